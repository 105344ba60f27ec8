#pragma once

#include "app/links/link_records.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <map>
#include <stdexcept>

namespace zyvo::links {

class MidiClientError : public std::runtime_error {
public:
    explicit MidiClientError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

struct MidiPacket {
    QByteArray data;
    qint64 timestamp = 0;
    MidiDeviceRecordPtr device;
};

// The text a client posts on its set-up stream when the system's MIDI set-up changed.
inline const QString kMidiSetupChanged = QStringLiteral("MIDINotificationMessageID(rawValue: 1)");

// The platform's MIDI port client as the USB link needs it: listing, connect and disconnect of a port
// device, sending bytes, and three streams (set-up notifications, received packets, sent packets).
class MidiDeviceClient {
public:
    virtual ~MidiDeviceClient() = default;

    // Throws MidiClientError when the system cannot be asked.
    virtual QList<MidiDeviceRecordPtr> devices() = 0;
    virtual QCoro::Task<void> connectDevice(MidiDeviceRecordPtr device) = 0;
    virtual void disconnectDevice(MidiDeviceRecordPtr device) = 0;
    // To every connected port device; also posted on the sent-packet stream.
    virtual void sendData(const QByteArray &data) = 0;

    int subscribeSetup(std::function<void(const QString &)> fn) { return add(m_setup, std::move(fn)); }
    int subscribeReceived(std::function<void(const MidiPacket &)> fn) { return add(m_received, std::move(fn)); }
    int subscribeSent(std::function<void(const QByteArray &)> fn) { return add(m_sent, std::move(fn)); }
    void unsubscribe(int id) {
        m_setup.erase(id);
        m_received.erase(id);
        m_sent.erase(id);
    }
    int subscriberCount() const { return int(m_setup.size() + m_received.size() + m_sent.size()); }

protected:
    void emitSetup(const QString &text) { for (auto &[id, fn] : copy(m_setup)) fn(text); }
    void emitReceived(const MidiPacket &p) { for (auto &[id, fn] : copy(m_received)) fn(p); }
    void emitSent(const QByteArray &d) { for (auto &[id, fn] : copy(m_sent)) fn(d); }

private:
    template <typename M, typename F>
    int add(M &map, F fn) {
        const int id = m_nextId++;
        map.emplace(id, std::move(fn));
        return id;
    }
    template <typename M>
    static M copy(const M &m) { return m; }
    std::map<int, std::function<void(const QString &)>> m_setup;
    std::map<int, std::function<void(const MidiPacket &)>> m_received;
    std::map<int, std::function<void(const QByteArray &)>> m_sent;
    int m_nextId = 1;
};

} // namespace zyvo::links
