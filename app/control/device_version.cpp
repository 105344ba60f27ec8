#include "app/control/device_version.h"

#include "app/codec/byte_utils.h"
#include "app/control/device_requests.h"
#include "app/frame/version.h"
#include "app/control/family_controller.h"
#include "engine/timers.h"

#include <QPointer>

#include <functional>

namespace zyvo::control {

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

QCoro::Task<std::unique_ptr<DeviceVersionRecord>> getVersion(links::ProtocolLink *link) {
    auto sending = requestVersionBytes(link);
    const auto data = co_await sending;
    if (!data) co_return std::unique_ptr<DeviceVersionRecord>();
    auto record = std::make_unique<DeviceVersionRecord>();
    record->fromBytesPadded(data->left(DeviceVersionRecord::kSize), DeviceVersionRecord::kSize);
    co_return record;
}

namespace {

// Asks for the version record up to `tries` times, 200 ms apart, until `take` accepts one; none once the
// controller went or when no answer was taken.
QCoro::Task<std::unique_ptr<DeviceVersionRecord>> readVersionRecord(FamilyController &controller, int tries,
                                                                    std::function<bool(const DeviceVersionRecord &)> take) {
    QPointer<FamilyController> guard(&controller);
    for (int attempt = 0; attempt < tries; ++attempt) {
        if (!guard) co_return std::unique_ptr<DeviceVersionRecord>();
        auto reading = getVersion(guard->link());
        auto record = co_await reading;
        if (!guard) co_return std::unique_ptr<DeviceVersionRecord>();
        if (record && take(*record)) co_return record;
        // The wait only watches the controller's lifetime.
        if (attempt + 1 < tries) co_await engine::timers().sleep(200, &controller);
    }
    co_return std::unique_ptr<DeviceVersionRecord>();
}

bool hasFirmwareNumber(const QString &device, const QString &firmware) {
    return !device.isEmpty() && !firmware.isEmpty() && frame::versionToNumber(firmware) >= 0;
}

} // namespace

QCoro::Task<std::optional<DeviceVersionTexts>> readVersionTexts(FamilyController &controller, int tries) {
    auto reading = readVersionRecord(controller, tries, [](const DeviceVersionRecord &) { return true; });
    const auto record = co_await reading;
    if (!record) co_return std::nullopt;
    DeviceVersionTexts texts;
    texts.device = record->deviceText().trimmed();
    const QString firmware = record->firmwareText();
    if (hasFirmwareNumber(texts.device, firmware)) texts.firmware = firmware;
    co_return texts;
}

std::optional<QString> foreignDeviceText(const QString &deviceText, const QStringList &ownNames, const QString &familyName) {
    // The product names the families' devices report of themselves.
    static const QStringList known{QStringLiteral("QT-40"), QStringLiteral("ZRB-7K"), QStringLiteral("ZVK-5A"),
                                   QStringLiteral("ZVK-5M"), QStringLiteral("ZP-16")};
    const QString text = deviceText.trimmed();
    for (const QString &own : ownNames)
        if (text.startsWith(own, Qt::CaseInsensitive)) return std::nullopt;
    for (const QString &name : known)
        if (text.startsWith(name, Qt::CaseInsensitive))
            return QStringLiteral("The connected device is a %1, not a %2.").arg(name, familyName);
    return std::nullopt;
}

QCoro::Task<std::optional<QString>> readFirmwareText(FamilyController &controller, int tries) {
    auto reading = readVersionRecord(controller, tries, [](const DeviceVersionRecord &r) {
        return hasFirmwareNumber(r.deviceText(), r.firmwareText());
    });
    const auto record = co_await reading;
    if (!record) co_return std::nullopt;
    co_return record->firmwareText();
}

} // namespace zyvo::control
