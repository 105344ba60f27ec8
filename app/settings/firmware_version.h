#pragma once

// The first family's firmware text, kept in its controller from the device's version record.

#include "app/control/device_requests.h"
#include "app/control/device_version.h"

#include <QCoro/QCoroTask>

namespace zyvo::control {
class Qt40Commands;
}

namespace zyvo::settings {

// The version request and its record are shared by every family's controller.
using control::DeviceVersionRecord;
using control::getVersion;
using control::sendSysExRequest;
using control::versionRequestPacket;

// Up to five tries 200 ms apart: stores the firmware text in the controller when the device text is not
// empty and the firmware text is a version; false after the fifth failed try.
QCoro::Task<bool> requestFirmwareVersion(control::Qt40Commands &controller);

} // namespace zyvo::settings
