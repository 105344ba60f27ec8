#pragma once

#include "app/links/midi_device_client.h"
#include "engine/timers.h"

#include <QObject>

#include <map>
#include <memory>

class RtMidiIn;
class RtMidiOut;

namespace zyvo::links {

// MIDI ports through RtMidi (the ALSA sequencer on Linux). RtMidi has no hot-plug notification, so the
// port names are polled once a second and a change is posted as the system's set-up notification.
// Where no sequencer can be opened the client lists no ports and says so once in the log.
class RtMidiDeviceClient : public QObject, public MidiDeviceClient {
    Q_OBJECT
public:
    static constexpr int kPollMs = 1000;

    explicit RtMidiDeviceClient(QObject *parent = nullptr);
    ~RtMidiDeviceClient() override;

    bool available() const { return m_available; }
    const QString &unavailableReason() const { return m_reason; }

    QList<MidiDeviceRecordPtr> devices() override;
    QCoro::Task<void> connectDevice(MidiDeviceRecordPtr device) override;
    void disconnectDevice(MidiDeviceRecordPtr device) override;
    void sendData(const QByteArray &data) override;

private:
    struct Open;
    QStringList portNames() const;
    void poll();
    void deliver(const QByteArray &data, double deltaSeconds, const QString &deviceId);

    std::unique_ptr<RtMidiIn> m_probeIn;
    std::unique_ptr<RtMidiOut> m_probeOut;
    bool m_available = false;
    QString m_reason;
    QStringList m_lastPorts;
    std::map<QString, std::unique_ptr<Open>> m_open;
    std::map<QString, MidiDeviceRecordPtr> m_records;
    engine::TimerHandle m_pollTimer;
};

} // namespace zyvo::links
