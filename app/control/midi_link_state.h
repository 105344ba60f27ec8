#pragma once

#include "app/links/link_records.h"

#include <functional>

namespace zyvo::links {
class DeviceTransports;
}

namespace zyvo::control {

// Whether a link device makes continuous controls throttle their sends: a BLE-MIDI device reached through
// our own BLE link, or a host MIDI port (outer MIDI) that we hold.
bool isMidiLinkDevice(const links::XDeviceOpt &device);

// Gives the control library its answer to "is a MIDI link active" (it cannot see the links), read from
// the current link device each time it is asked.
void installMidiLinkActiveProvider(std::function<links::XDeviceOpt()> currentDevice);
void installMidiLinkActiveProvider(links::DeviceTransports &transports);

} // namespace zyvo::control
