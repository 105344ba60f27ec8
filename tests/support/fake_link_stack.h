#pragma once

// The app's link layers over fake BLE and MIDI clients, up to a connection manager, for tests that drive
// the device lists and the current link device by hand.

#include "app/links/connection_manager.h"
#include "tests/support/fake_ble_client.h"
#include "tests/support/fake_midi_client.h"

namespace zyvo::testkit {

struct FakeLinkStack {
    FakeBleClient bleClient;
    FakeMidiClient midiClient;
    links::BleMidiLink ble{&bleClient};
    links::UsbMidiLink usb{&midiClient, &ble};
    links::DeviceTransports transports{&ble, &usb};
    links::SendQueue queue;
    links::ProtocolLink link{&queue, &transports};
    links::LinkManager manager{&link, &transports};
    links::ProductRegistry registry;
    links::ConnectionManager cm{&manager, &registry};
};

} // namespace zyvo::testkit
