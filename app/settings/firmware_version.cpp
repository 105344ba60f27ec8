#include "app/settings/firmware_version.h"

#include "app/codec/byte_utils.h"
#include "app/control/qt40_controller.h"
#include "app/frame/version.h"
#include "app/links/protocol_link.h"
#include "engine/timers.h"

#include <QPointer>

namespace zyvo::settings {

DeviceVersionRecord::DeviceVersionRecord() {
    make<codec::ByteBlockField>(2);
    for (int i = 0; i < 3; ++i) make<codec::Uint8Field>(0);
    make<codec::ByteBlockField>(16);
    for (int i = 0; i < 3; ++i) make<codec::ByteBlockField>(8);
    make<codec::Uint8Field>(0);
    computeLayout();
}

QString DeviceVersionRecord::deviceText() const { return codec::bytesToText(deviceTextBlock()->data()); }
QString DeviceVersionRecord::firmwareText() const { return codec::bytesToText(firmwareTextBlock()->data()); }

QByteArray versionRequestPacket(const QByteArray &identifier) {
    QByteArray p;
    p.append(char(0xF0));
    p.append(identifier.left(3).leftJustified(3, '\0'));
    p.append('\0');
    p.append(char(0xF7));
    return p;
}

QCoro::Task<QVariantMap> sendSysExRequest(links::ProtocolLink *link, QString name, QByteArray packet, int prefixLength,
                                          bool flag, int timeoutMs) {
    if (!link) co_return QVariantMap{{QStringLiteral("string"), QString()}, {QStringLiteral("int"), 0}};
    auto sending = link->sendRawAndWait(name, packet, prefixLength, flag, timeoutMs);
    co_return co_await sending;
}

QCoro::Task<std::unique_ptr<DeviceVersionRecord>> getVersion(links::ProtocolLink *link) {
    std::unique_ptr<DeviceVersionRecord> none;
    if (!link) co_return none;
    const QByteArray packet = versionRequestPacket(link->vidBytes());
    auto sending = sendSysExRequest(link, QStringLiteral("getVersion"), packet, 4, false, 5000);
    const QVariantMap reply = co_await sending;
    const QVariant data = reply.value(QStringLiteral("data"));
    if (data.typeId() != QMetaType::QByteArray) co_return none;
    auto record = std::make_unique<DeviceVersionRecord>();
    record->fromBytesPadded(data.toByteArray().left(DeviceVersionRecord::kSize), DeviceVersionRecord::kSize);
    co_return record;
}

QCoro::Task<bool> requestFirmwareVersion(control::Qt40Controller &controller) {
    QPointer<control::Qt40Controller> guard(&controller);
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (!guard) co_return false;
        auto reading = getVersion(guard->link());
        const auto record = co_await reading;
        if (!guard) co_return false;
        if (record) {
            const QString device = record->deviceText();
            const QString firmware = record->firmwareText();
            if (!device.isEmpty() && !firmware.isEmpty() && frame::versionToNumber(firmware) >= 0) {
                guard->firmwareVersion = firmware;
                co_return true;
            }
        }
        if (attempt < 4) co_await engine::timers().sleep(200);
    }
    co_return false;
}

} // namespace zyvo::settings
