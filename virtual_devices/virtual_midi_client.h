#pragma once

#include "app/links/midi_device_client.h"
#include "virtual_devices/virtual_device.h"

#include <memory>
#include <vector>

namespace zyvo::virtual_devices {

// A MIDI port client with one port per virtual device: what the USB link sends to a connected port reaches
// its device, what a device sends comes back as received packets of its port. The editor's --virtual-device
// option builds the shared transport set over it, so the devices are found, connected and read like USB
// devices.
class VirtualMidiClient : public links::MidiDeviceClient {
public:
    // A device takes what was written in the next turn of the event loop, as from a real port, and answers
    // at once unless replyDelayMs asks for a fixed delay on top (tests of late answers).
    explicit VirtualMidiClient(std::unique_ptr<VirtualDevice> device, int replyDelayMs = 0);

    // Another device on a port of its own (found, not connected).
    void addDevice(std::unique_ptr<VirtualDevice> device);

    // The first device and its port.
    VirtualDevice &device() const { return *m_ports.front().device; }
    links::MidiDeviceRecordPtr port() const { return m_ports.front().port; }
    int deviceCount() const { return int(m_ports.size()); }
    VirtualDevice &device(int index) const { return *m_ports.at(std::size_t(index)).device; }

    QList<links::MidiDeviceRecordPtr> devices() override;
    QCoro::Task<void> connectDevice(links::MidiDeviceRecordPtr device) override;
    void disconnectDevice(links::MidiDeviceRecordPtr device) override;
    void sendData(const QByteArray &data) override;

    // Cuts a byte run into whole MIDI messages (system-exclusive up to F7, channel messages by their length).
    static QList<QByteArray> splitMessages(const QByteArray &data);

private:
    struct Port {
        std::unique_ptr<VirtualDevice> device;
        links::MidiDeviceRecordPtr port;
    };
    std::vector<Port> m_ports;
    int m_replyDelayMs;
    // Writes handed to the devices later must not reach a client that is gone.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace zyvo::virtual_devices
