#pragma once

// The app's link layers over fake BLE and MIDI clients, up to a connection manager, for tests that drive
// the device lists and the current link device by hand.

#include "app/links/connection_manager.h"
#include "tests/support/fake_ble_client.h"
#include "tests/support/fake_midi_client.h"
#include "tests/support/virtual_timers.h"

#include <QTemporaryDir>

namespace zyvo::testkit {

// Virtual time and a folder (for the preferences): a first base, so both are there before the links and
// gone after them.
struct TimeAndFolder {
    ScopedVirtualTime vt;
    QTemporaryDir dir;
};

// The fake clients, the two device links over them and the transports that choose between those.
struct FakeTransportLayers {
    FakeBleClient bleClient;
    FakeMidiClient midiClient;
    links::BleMidiLink ble{&bleClient};
    links::UsbMidiLink usb{&midiClient, &ble};
    links::DeviceTransports transports{&ble, &usb};
};

// What a connection manager stands on: the transports, the protocol link over them, the link manager and
// the product registry.
struct FakeLinkLayers : FakeTransportLayers {
    links::SendQueue queue;
    links::ProtocolLink link{&queue, &transports};
    links::LinkManager manager{&link, &transports};
    links::ProductRegistry registry;
};

struct FakeLinkStack : FakeLinkLayers {
    links::ConnectionManager cm{&manager, &registry};
};

} // namespace zyvo::testkit
