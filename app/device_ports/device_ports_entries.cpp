// The device-ports library's entries (app/links/device_ports.h).

#include "app/device_ports/qt_ble_client.h"
#include "app/device_ports/rtmidi_device_client.h"

// C linkage keeps the name unmangled, so the entry can be looked up by plain text; each call
// creates a new client.
extern "C" __attribute__((visibility("default"))) zyvo::links::BleClient *zyvo_make_ble_client() {
    return new zyvo::links::QtBleClient;
}

extern "C" __attribute__((visibility("default"))) zyvo::links::MidiDeviceClient *zyvo_make_midi_device_client() {
    return new zyvo::links::RtMidiDeviceClient;
}
