/*
 * Waits for the device's firmware text and stores it in the controller, unless no text came or the
 * controller was destroyed during the wait.
 */
#include "app/settings/firmware_version.h"

#include "app/control/qt40/qt40_commands.h"

#include <QPointer>

namespace zyvo::settings {

QCoro::Task<bool> requestFirmwareVersion(control::Qt40Commands &controller) {
    QPointer<control::Qt40Commands> guard(&controller);
    auto reading = controller.readFirmwareText(5);
    const auto firmware = co_await reading;
    if (!guard || !firmware) co_return false;
    guard->storeFirmwareVersion(*firmware);
    co_return true;
}

} // namespace zyvo::settings
