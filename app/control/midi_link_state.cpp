/*
 * Decides from a device's type and link record whether it counts as a MIDI link, and hands that
 * test to the control library as a callback.
 */
#include "app/control/midi_link_state.h"

#include "app/controls/link_state.h"
#include "app/links/device_transports.h"

namespace zyvo::control {

bool isMidiLinkDevice(const links::XDeviceOpt &device) {
    if (!device) return false;
    switch (device->type) {
    case links::XDeviceType::bleMidi: return bool(device->bleRecord());
    case links::XDeviceType::outerMidi: return bool(device->midiRecord());
    case links::XDeviceType::usbMidi: break;
    }
    return false;
}

// An empty function clears the provider, since calling an empty std::function would throw.
void installMidiLinkActiveProvider(std::function<links::XDeviceOpt()> currentDevice) {
    if (!currentDevice) {
        controls::setMidiLinkActiveProvider({});
        return;
    }
    controls::setMidiLinkActiveProvider([currentDevice = std::move(currentDevice)] { return isMidiLinkDevice(currentDevice()); });
}

void installMidiLinkActiveProvider(links::DeviceTransports &transports) {
    // Holds a reference, so the transports must outlive the provider or it must be cleared first.
    installMidiLinkActiveProvider([&transports] { return transports.currentLinkDevice(); });
}

} // namespace zyvo::control
