/*
 * Computes its answers afresh from the arguments and keeps no state, so a result holds only for
 * the moment of the call. The connection checks read the manager's USB and BLE transports, while
 * the product checks go through the registry, with the list search resting on the single-device
 * test.
 */
#include "app/links/link_state.h"

#include "app/links/device_transports.h"

namespace zyvo::links {

bool eventIsBluetooth(const XDeviceSendResult &event) { return event.kindText() == QLatin1String("BLUETOOTH"); }

bool eventIsUsb(const XDeviceSendResult &event) { return event.kindText() == QLatin1String("USB"); }

bool isOuterMidiConnected(const LinkManager &manager) {
    const auto &current = manager.transports().usb().currentDevice;
    // The first test keeps type from being read when no device is held.
    return current && current->type == XDeviceType::outerMidi;
}

bool isSecondConnectionInUse(const LinkManager &manager) { return manager.transports().ble().currentDevice.has_value(); }

bool isAnyDeviceConnected(const LinkManager &manager) { return manager.transports().hasLinkDevice(); }

bool isLinkBusy(const LinkManager &manager) {
    const auto &t = manager.transports();
    return t.ble().connecting() || t.usb().connecting();
}

bool isDeviceSupported(const ProductRegistry &registry, const XDeviceOpt &device) {
    return device && registry.matchProductForDevice(*device).has_value();
}

XDeviceOpt firstSupportedDevice(const ProductRegistry &registry, const QList<XDeviceInfo> &devices) {
    for (const auto &d : devices) {
        if (isDeviceSupported(registry, d)) return d;
    }
    return std::nullopt;
}

} // namespace zyvo::links
