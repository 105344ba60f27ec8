#pragma once

#include "app/links/midi_device_client.h"
#include "virtual_devices/virtual_device.h"

#include <memory>

namespace zyvo::virtual_devices {

// A MIDI port client with one port whose far end is a virtual device: what the USB link sends reaches the
// device, what the device sends comes back as received packets. The editor's --virtual-device option
// builds the shared transport set over it, so the device is found, connected and read like a USB device.
class VirtualMidiClient : public links::MidiDeviceClient {
public:
    explicit VirtualMidiClient(std::unique_ptr<VirtualDevice> device, int replyDelayMs = 2);

    VirtualDevice &device() const { return *m_device; }
    links::MidiDeviceRecordPtr port() const { return m_port; }

    QList<links::MidiDeviceRecordPtr> devices() override { return {m_port}; }
    QCoro::Task<void> connectDevice(links::MidiDeviceRecordPtr device) override;
    void disconnectDevice(links::MidiDeviceRecordPtr device) override;
    void sendData(const QByteArray &data) override;

    // Cuts a byte run into whole MIDI messages (system-exclusive up to F7, channel messages by their length).
    static QList<QByteArray> splitMessages(const QByteArray &data);

private:
    std::unique_ptr<VirtualDevice> m_device;
    links::MidiDeviceRecordPtr m_port;
};

} // namespace zyvo::virtual_devices
