#pragma once

// Read-only questions about the link manager's two connections and about a device-change event, asked by
// the device-change handler (and the screens) before it decides between disconnect and connect handling.
// The current connection is the MIDI-port link (USB MIDI, or an outer MIDI port reached through it); the
// second connection is our own BLE-MIDI link.

#include "app/links/device_events.h"
#include "app/links/link_records.h"
#include "app/links/product_registry.h"

#include <QList>

namespace zyvo::links {

// The event's link kind name is "BLUETOOTH" / "USB".
bool eventIsBluetooth(const XDeviceSendResult &event);
bool eventIsUsb(const XDeviceSendResult &event);

// The current connection holds a device and it is an outer MIDI port.
bool isOuterMidiConnected(const LinkManager &manager);
// The second (BLE) connection holds a device.
bool isSecondConnectionInUse(const LinkManager &manager);
// Either connection holds a device.
bool isAnyDeviceConnected(const LinkManager &manager);
// A connection attempt is running on either link.
bool isLinkBusy(const LinkManager &manager);

// A product matches the device's name for its kind (BLE and outer MIDI by the BLE names, USB MIDI by the
// USB names); no device or an empty name is not supported.
bool isDeviceSupported(const ProductRegistry &registry, const XDeviceOpt &device);
// The first supported device of a list, in list order.
XDeviceOpt firstSupportedDevice(const ProductRegistry &registry, const QList<XDeviceInfo> &devices);

} // namespace zyvo::links
