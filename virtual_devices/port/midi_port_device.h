#pragma once

#include "app/links/midi_api_choice.h"
#include "app/links/midi_message_assembler.h"
#include "app/links/paced_midi_writer.h"
#include "virtual_devices/virtual_device.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class RtMidiIn;
class RtMidiOut;

namespace zyvo::virtual_devices {

// A scripted virtual device served on a real MIDI port (ALSA sequencer or JACK, through RtMidi), named
// as the device names its own USB port, so an editor finds it like a plugged-in device.
class MidiPortDevice : public QObject {
    Q_OBJECT
public:
    // Throws std::runtime_error with a readable text when the port cannot be opened.
    MidiPortDevice(std::unique_ptr<VirtualDevice> device, links::MidiApiKind api, QObject *parent = nullptr);
    ~MidiPortDevice() override;

    VirtualDevice &device() const { return *m_device; }
    // What the device's ports are called: its client name and, for each direction, "<name> MIDI 1".
    QString clientName() const;
    QString portName() const;
    // Called with every request the device took in (after it handled it).
    std::function<void(const VirtualRequest &)> onRequest;

private:
    void takeIn(const QByteArray &piece);

    std::unique_ptr<VirtualDevice> m_device;
    std::unique_ptr<RtMidiIn> m_in;
    std::unique_ptr<RtMidiOut> m_out;
    std::unique_ptr<links::PacedMidiWriter> m_writer;
    links::MidiMessageAssembler m_assembler;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// One line for a request as the simulator prints it ("cc channel=15 controller=70 value=64").
QString describeRequest(const VirtualRequest &request);

} // namespace zyvo::virtual_devices
