#pragma once

#include "app/links/ble_client.h"
#include "app/links/midi_device_client.h"

namespace zyvo::links {

// The real BLE and MIDI port clients are in a library of their own beside this one (app/device_ports),
// loaded on a pool thread as the application logic starts (loadDevicePortsAhead), or else when the links
// first need a transport: with them come the toolkit's Bluetooth and the MIDI library with the sound
// servers under it, none of which the first screen needs.
inline constexpr const char *kDevicePortsLibrary = "zyvo_device_ports";
inline constexpr const char *kMakeBleClientEntry = "zyvo_make_ble_client";
inline constexpr const char *kMakeMidiDeviceClientEntry = "zyvo_make_midi_device_client";
using MakeBleClient = BleClient *(*)();
using MakeMidiDeviceClient = MidiDeviceClient *(*)();

struct DevicePortsEntries {
    MakeBleClient makeBleClient = nullptr;
    MakeMidiDeviceClient makeMidiDeviceClient = nullptr;
};
// The library's entries (null where it or an entry is missing), loading it on the first call.
const DevicePortsEntries &devicePortsEntries();
// Starts loading the library on a pool thread, once: the device list, the screen a player goes on to
// first, makes the clients, and loading the library with the toolkit's Bluetooth and the sound servers
// costs about as much as building that screen.
void loadDevicePortsAhead();

// A new client of the system's Bluetooth, or, without the library, one whose adapter is "unsupported"
// and that finds no device.
BleClient *makeBleClient();
// A new client of the system's MIDI ports, or, without the library, one that cannot list any and says why.
MidiDeviceClient *makeMidiDeviceClient();

} // namespace zyvo::links
