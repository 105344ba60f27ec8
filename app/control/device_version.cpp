#include "app/control/device_version.h"

#include "app/codec/byte_utils.h"
#include "app/control/device_requests.h"
#include "app/frame/version.h"
#include "app/control/family_controller.h"
#include "engine/timers.h"

#include <QPointer>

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

QCoro::Task<std::optional<QString>> readFirmwareText(const FamilyController &controller, int tries) {
    QPointer<const FamilyController> guard(&controller);
    for (int attempt = 0; attempt < tries; ++attempt) {
        if (!guard) co_return std::nullopt;
        auto reading = getVersion(guard->link());
        const auto record = co_await reading;
        if (!guard) co_return std::nullopt;
        if (record) {
            const QString device = record->deviceText();
            const QString firmware = record->firmwareText();
            if (!device.isEmpty() && !firmware.isEmpty() && frame::versionToNumber(firmware) >= 0) co_return firmware;
        }
        // The wait only watches the controller's lifetime.
        if (attempt + 1 < tries) co_await engine::timers().sleep(200, const_cast<FamilyController *>(&controller));
    }
    co_return std::nullopt;
}

} // namespace zyvo::control
