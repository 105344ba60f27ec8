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
    // After the start byte: the echoed request and the status byte, then the record's blocks.
    const auto record = captureSlotInfoFromReply(d.mid(1));
    if (!record) co_return none;
    BlackBoxGenRecord r;
    r.header = record->header.toBytes();
    r.block24 = record->block24.data();
    r.block8 = record->block8.data();
    r.tail = int(record->tail.value());
    co_return r;
}

std::unique_ptr<CaptureSlotInfoRecord> newCaptureSlotInfoRecord() { return std::make_unique<CaptureSlotInfoRecord>(); }

std::unique_ptr<CaptureSlotInfoRecord> captureSlotInfoFromReply(const std::optional<QByteArray> &reply) {
    if (!reply) return nullptr;
    auto record = newCaptureSlotInfoRecord();
    if (!record->tryFromBytes(codec::ByteView(*reply))) return nullptr;
    return record;
}

} // namespace zyvo::control
