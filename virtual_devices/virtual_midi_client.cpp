/*
 * Carries MIDI both ways between the link layer and the virtual devices. Outgoing data is reported
 * as sent at once, then cut into messages and given to every connected device from a timer
 * callback; a device's output returns as a received packet marked with its port. The connected
 * flag of the port record gates both directions.
 */
#include "virtual_devices/virtual_midi_client.h"

#include "app/links/paced_midi_writer.h"
#include "engine/timers.h"

namespace zyvo::virtual_devices {

VirtualMidiClient::VirtualMidiClient(std::unique_ptr<VirtualDevice> device, int replyDelayMs)
    : m_replyDelayMs(replyDelayMs) {
    addDevice(std::move(device));
}

void VirtualMidiClient::addDevice(std::unique_ptr<VirtualDevice> device) {
    auto port = std::make_shared<links::MidiDeviceRecord>();
    port->id = QStringLiteral("virtual:") + device->modelName();
    port->name = device->portName();
    port->type = QStringLiteral("usb");
    port->inputPorts = {0};
    port->outputPorts = {0};
    device->replyDelayMs = m_replyDelayMs;
    links::MidiDeviceRecordPtr record = port;
    device->setOutput([this, record](const QByteArray &message) {
        // The handler shares the port record and reads the flag for each message, so an answer
        // that comes out after disconnectDevice is dropped.
        if (!record->connected) return;
        links::MidiPacket p;
        p.data = message;
        p.timestamp = engine::timers().now();
        p.device = record;
        emitReceived(p);
    });
    m_ports.push_back(Port{std::move(device), std::move(port)});
}

QList<links::MidiDeviceRecordPtr> VirtualMidiClient::devices() {
    QList<links::MidiDeviceRecordPtr> out;
    for (const auto &p : m_ports) out << p.port;
    return out;
}

// A null or unmatched record changes nothing, and the task still completes normally.
QCoro::Task<void> VirtualMidiClient::connectDevice(links::MidiDeviceRecordPtr device) {
    for (auto &p : m_ports)
        if (device && device->id == p.port->id) p.port->connected = true;
    co_return;
}

void VirtualMidiClient::disconnectDevice(links::MidiDeviceRecordPtr device) {
    for (auto &p : m_ports)
        if (device && device->id == p.port->id) p.port->connected = false;
}

void VirtualMidiClient::sendData(const QByteArray &data) {
    emitSent(data);
    // The answer never arrives inside the write, but no later than the event loop's next turn: the link's
    // own waits are then the only ones in a read.
    std::weak_ptr<bool> alive = m_alive;
    engine::timers().singleShot(0, [this, alive, data] {
        if (alive.expired()) return;
        for (auto &p : m_ports) {
            // Checked when the callback runs, not at the write: data sent just before a disconnect
            // does not reach the device.
            if (!p.port->connected) continue;
            for (const QByteArray &m : splitMessages(data)) p.device->receive(m);
        }
    });
}

QList<QByteArray> VirtualMidiClient::splitMessages(const QByteArray &data) {
    return links::PacedMidiWriter::pieces(data, 0);
}

} // namespace zyvo::virtual_devices
