#include "virtual_devices/port/midi_port_device.h"

#include "app/device_ports/rtmidi_device_client.h"

#include <RtMidi.h>

#include <QMetaObject>

#include <stdexcept>

namespace zyvo::virtual_devices {

namespace {
RtMidi::Api rtApi(links::MidiApiKind api) {
    return api == links::MidiApiKind::jack ? RtMidi::UNIX_JACK : RtMidi::LINUX_ALSA;
}

} // namespace

MidiPortDevice::MidiPortDevice(std::unique_ptr<VirtualDevice> device, links::MidiApiKind api, QObject *parent)
    : QObject(parent), m_device(std::move(device)) {
    const std::string client = clientName().toStdString();
    const std::string port = portName().toStdString();
    try {
        m_out = std::make_unique<RtMidiOut>(rtApi(api), client);
        m_out->openVirtualPort(port);
        m_in = std::make_unique<RtMidiIn>(rtApi(api), client);
        m_in->ignoreTypes(false, true, true);
        m_in->setCallback(
            [](double, std::vector<unsigned char> *message, void *user) {
                auto *self = static_cast<MidiPortDevice *>(user);
                const QByteArray data(reinterpret_cast<const char *>(message->data()), qsizetype(message->size()));
                // From RtMidi's thread to the device's (main) thread, in arrival order.
                QMetaObject::invokeMethod(self, [self, data] { self->takeIn(data); }, Qt::QueuedConnection);
            },
            this);
        m_in->openVirtualPort(port);
    } catch (const RtMidiError &e) {
        throw std::runtime_error(e.getMessage());
    }
    const bool jack = api == links::MidiApiKind::jack;
    RtMidiOut *out = m_out.get();
    m_writer = std::make_unique<links::PacedMidiWriter>(
        [out](const QByteArray &piece) {
            const std::vector<unsigned char> bytes(piece.begin(), piece.end());
            try {
                out->sendMessage(&bytes);
            } catch (const RtMidiError &) {
            }
        },
        jack ? links::RtMidiDeviceClient::kJackPieceBytes : 0, links::RtMidiDeviceClient::kJackPieceGapMs, this);
    m_device->setOutput([this](const QByteArray &message) { m_writer->send(message); });
}

MidiPortDevice::~MidiPortDevice() {
    *m_alive = false;
    // The input thread stops before anything it calls into goes.
    m_in.reset();
    m_device->detach();
    m_writer->clear();
}

QString MidiPortDevice::clientName() const { return m_device->portName(); }

QString MidiPortDevice::portName() const { return m_device->portName() + QStringLiteral(" MIDI 1"); }

void MidiPortDevice::takeIn(const QByteArray &piece) {
    for (const QByteArray &message : m_assembler.feed(piece)) {
        const qsizetype before = m_device->requests().size();
        m_device->receive(message);
        if (onRequest && m_device->requests().size() > before) onRequest(m_device->requests().back());
    }
}

QString describeRequest(const VirtualRequest &r) {
    using K = VirtualRequest::Kind;
    switch (r.kind) {
    case K::controlChange:
        return QStringLiteral("cc channel=%1 controller=%2 value=%3").arg(r.channel).arg(r.controller).arg(r.value);
    case K::programChange: return QStringLiteral("pc channel=%1 program=%2").arg(r.channel).arg(r.value);
    case K::framed: return QStringLiteral("framed command=%1 dir=%2 bytes=%3").arg(r.command).arg(r.dir).arg(r.message.size());
    case K::packagedRead:
        return QStringLiteral("packaged-read command=%1 offset=%2 bytes=%3").arg(r.command).arg(r.offset).arg(r.message.size());
    case K::packagedWrite:
        return QStringLiteral("packaged-write command=%1 offset=%2 total=%3 bytes=%4")
            .arg(r.command).arg(r.offset).arg(r.total).arg(r.message.size());
    case K::raw: return QStringLiteral("raw code=%1 bytes=%2").arg(r.command).arg(r.message.size());
    case K::other: break;
    }
    const bool whole = r.message.startsWith(char(0xF0)) && r.message.endsWith(char(0xF7));
    return QStringLiteral("other bytes=%1%2").arg(r.message.size()).arg(whole ? QStringLiteral(" whole-sysex") : QString());
}

} // namespace zyvo::virtual_devices
