#include "app/control/blackbox_gen.h"

#include "app/links/protocol_link.h"

namespace zyvo::control {

QCoro::Task<std::optional<BlackBoxGenRecord>> readBlackBoxGen(links::ProtocolLink &link) {
    std::optional<BlackBoxGenRecord> none;
    QByteArray packet;
    packet.append(char(0xF0));
    packet.append(link.vidBytes());
    packet.append(char(0x60));
    packet.append(char(0xF7));
    const QString name = QStringLiteral("getBlackBoxGen");
    // Bound first: GCC 12 destroys an awaited temporary twice when it finishes at once (no device linked).
    auto request = link.sendRawAndWait(name, packet, 3, true, 1000);
    const QVariantMap reply = co_await request;
    if (!reply.value(QStringLiteral("success")).toBool() ||
        reply.value(QStringLiteral("data")).typeId() != QMetaType::QByteArray)
        co_return none;
    const QByteArray d = reply.value(QStringLiteral("data")).toByteArray();
    // The header is the echoed request start and the status byte.
    const int headerSize = int(link.vidBytes().size()) + 3;
    if (d.size() < headerSize + 24 + 8 + 1) co_return none;
    BlackBoxGenRecord r;
    r.header = d.left(headerSize);
    r.block24 = d.mid(headerSize, 24);
    r.block8 = d.mid(headerSize + 24, 8);
    r.tail = quint8(d[headerSize + 32]);
    co_return r;
}

} // namespace zyvo::control
