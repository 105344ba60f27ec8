#include "app/home/capture_slot_records.h"

#include "app/control/qt40_controller.h"

#include <QPointer>

namespace zyvo::home {

std::unique_ptr<CaptureSlotInfoRecord> newCaptureSlotInfoRecord() { return std::make_unique<CaptureSlotInfoRecord>(); }

std::unique_ptr<CaptureSlotInfoRecord> captureSlotInfoFromReply(const std::optional<QByteArray> &reply) {
    if (!reply) return nullptr;
    auto record = newCaptureSlotInfoRecord();
    if (!record->tryFromBytes(codec::ByteView(*reply))) return nullptr;
    return record;
}

std::function<void()> refreshRecord120Callback(control::Qt40Controller &controller) {
    QPointer<control::Qt40Controller> guard(&controller);
    return [guard] {
        if (!guard || guard->record120) return;
        [](QPointer<control::Qt40Controller> c) -> QCoro::Task<void> {
            if (!c) co_return;
            auto loading = c->loadRecord120IfSupported();
            co_await loading;
        }(guard);
    };
}

} // namespace zyvo::home
