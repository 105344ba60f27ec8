#include "app/control/factory_reset_reports.h"

#include "app/control/controller_teardown.h"
#include "app/control/family_controller.h"
#include "app/links/connection_manager.h"
#include "app/links/device_message_listener.h"

namespace zyvo::control {

namespace {
// The first byte of a slot-command frame: 0x5A over a BLE-MIDI link, 0x5B over any other.
bool isLinkMarker(quint8 b) { return b == 0x5A || b == 0x5B; }
bool isResetStatus(int s) { return s == 0 || s == 2; }
} // namespace

std::optional<int> factoryResetStatusOf(frame::FamilySlot family, const QByteArray &data) {
    if (family == frame::FamilySlot::Second) {
        if (data.isEmpty() || isLinkMarker(quint8(data[0]))) return std::nullopt;
        const int status = quint8(data[0]);
        return isResetStatus(status) ? std::optional<int>(status) : std::nullopt;
    }
    if (data.size() < 3 || !isLinkMarker(quint8(data[0]))) return std::nullopt;
    const int status = quint8(data[2]);
    return isResetStatus(status) ? std::optional<int>(status) : std::nullopt;
}

void forwardFactoryResetReport(FamilyController &controller, frame::FamilySlot family,
                               const links::DeviceMessageEvent &event) {
    if (!event.record || controller.isDisposed()) return;
    const QByteArray &data = event.record->buffer;
    const auto status = factoryResetStatusOf(family, data);
    if (!status) return;
    if (*status == 0) {
        if (auto *manager = appTeardownPeers().manager) manager->reset(false);
    }
    emit controller.factoryResetReported(data);
}

} // namespace zyvo::control
