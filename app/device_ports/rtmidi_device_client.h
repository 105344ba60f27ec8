#pragma once

#include "app/links/midi_api_choice.h"
#include "app/links/midi_device_client.h"
#include "engine/timers.h"

#include <QObject>

#include <map>
#include <memory>

class RtMidiIn;
class RtMidiOut;

namespace zyvo::links {

// MIDI ports through RtMidi: the ALSA sequencer where it opens, JACK where it does not (or where
// ZYVO_MIDI_API=jack asks for it); the log says which and why. RtMidi has no hot-plug notification, so
// the port names are polled once a second and a change is posted as the system's set-up notification:
// a device whose port goes away is found gone on the next poll. Where neither service opens the client
// lists no ports and says so once in the log.
class RtMidiDeviceClient : public QObject, public MidiDeviceClient {
    Q_OBJECT
public:
    static constexpr int kPollMs = 1000;
    // A JACK MIDI port carries about 2 KB per process cycle and drops an event that does not fit, so
    // long SysEx goes to a JACK port in pieces, a little apart.
    static constexpr int kJackPieceBytes = 256;
    static constexpr int kJackPieceGapMs = 2;
    // The client name our own ports carry; they are not devices.
    static constexpr const char *kClientName = "Zyvo Audio";

    explicit RtMidiDeviceClient(QObject *parent = nullptr);
    ~RtMidiDeviceClient() override;

    bool available() const { return opened().m_available; }
    const QString &unavailableReason() const { return opened().m_reason; }
    MidiApiKind api() const { return opened().m_api; }

    QList<MidiDeviceRecordPtr> devices() override;
    QCoro::Task<void> connectDevice(MidiDeviceRecordPtr device) override;
    void disconnectDevice(MidiDeviceRecordPtr device) override;
    void sendData(const QByteArray &data) override;

    // The service to use now (the preference from ZYVO_MIDI_API), with the reason; opens and closes a
    // client of each service it has to ask. The device simulator uses the same choice.
    static MidiApiChoice chooseApi();
    // The device a port belongs to. The ALSA sequencer names ports "client:port client-no:port-no" and a
    // device's ports share its client name; JACK names them "client:port", and since every RtMidi
    // object is a JACK client of its own (a second one of a name gets "-01" appended), the port's own
    // name ("QT-40 MIDI 1") is the device's name there.
    static QString deviceNameOfPort(MidiApiKind api, const QString &port);
    // Whether a port is one of the editor's own (its client name is ours).
    static bool isOwnPort(const QString &port);

private:
    struct Open;
    struct Opening;
    // The client once its service is open: the service is chosen and opened on a thread of its own from
    // the construction on (asking a sound server can take longer than drawing the first screen), and the
    // first use waits for it.
    const RtMidiDeviceClient &opened() const;
    RtMidiDeviceClient &opened();
    void finishOpening();
    QStringList portNames() const;
    void poll();
    void deliver(const QByteArray &piece, double deltaSeconds, const QString &deviceId);

    MidiApiKind m_api = MidiApiKind::none;
    std::unique_ptr<RtMidiIn> m_probeIn;
    std::unique_ptr<RtMidiOut> m_probeOut;
    bool m_available = false;
    QString m_reason;
    QStringList m_lastPorts;
    std::map<QString, std::unique_ptr<Open>> m_open;
    std::map<QString, MidiDeviceRecordPtr> m_records;
    engine::TimerHandle m_pollTimer;
    std::unique_ptr<Opening> m_opening;
};

} // namespace zyvo::links
