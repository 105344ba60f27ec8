#include "virtual_devices/virtual_midi_client.h"

#include "engine/timers.h"

namespace zyvo::virtual_devices {

VirtualMidiClient::VirtualMidiClient(std::unique_ptr<VirtualDevice> device, int replyDelayMs)
    : m_device(std::move(device)), m_port(std::make_shared<links::MidiDeviceRecord>()) {
    m_port->id = QStringLiteral("virtual:") + m_device->modelName();
    m_port->name = m_device->portName();
    m_port->type = QStringLiteral("usb");
    m_port->inputPorts = {0};
    m_port->outputPorts = {0};
    // Answers come a little later than the write, as from a real port.
    m_device->replyDelayMs = replyDelayMs;
    m_device->setOutput([this](const QByteArray &message) {
        if (!m_port->connected) return;
        links::MidiPacket p;
        p.data = message;
        p.timestamp = engine::timers().now();
        p.device = m_port;
        emitReceived(p);
    });
}

QCoro::Task<void> VirtualMidiClient::connectDevice(links::MidiDeviceRecordPtr device) {
    if (device && device->id == m_port->id) m_port->connected = true;
    co_return;
}

void VirtualMidiClient::disconnectDevice(links::MidiDeviceRecordPtr device) {
    if (device && device->id == m_port->id) m_port->connected = false;
}

void VirtualMidiClient::sendData(const QByteArray &data) {
    emitSent(data);
    if (!m_port->connected) return;
    for (const QByteArray &m : splitMessages(data)) m_device->receive(m);
}

QList<QByteArray> VirtualMidiClient::splitMessages(const QByteArray &data) {
    QList<QByteArray> out;
    qsizetype i = 0;
    while (i < data.size()) {
        const quint8 b = quint8(data[i]);
        qsizetype length = 1;
        if (b == 0xF0) {
            const qsizetype end = data.indexOf(char(0xF7), i);
            length = (end < 0 ? data.size() : end + 1) - i;
        } else if ((b & 0xF0) == 0xC0 || (b & 0xF0) == 0xD0) {
            length = 2;
        } else if (b >= 0x80 && b < 0xF0) {
            length = 3;
        }
        out.append(data.mid(i, length));
        i += length;
    }
    return out;
}

} // namespace zyvo::virtual_devices
