#pragma once

#include "app/links/device_message_listener.h"
#include "app/links/link_records.h"
#include "app/links/reply_matcher.h"
#include "app/links/send_queue.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QVariantMap>

#include <functional>
#include <vector>

namespace zyvo::links {

// What the protocol link needs of the transports below it. DeviceTransports is the real one; tests
// plug a recording fake in.
class TransportState {
public:
    virtual ~TransportState() = default;
    virtual bool hasLinkDevice() const = 0;
    // A USB port (not an outer MIDI one) carries the current device.
    virtual bool isUsbMidiLinkActive() const = 0;
    virtual QCoro::Task<bool> writeToDevice(QByteArray packet) = 0;
};

struct RequestOptions {
    QByteArray payload;
    int timeout = 1000;
    bool collapse = true;
    int partLayout = 1;
    bool assembleParts = true;
    bool acceptAnyDir = false;
    // Failures throw DeviceRequestError ("<name> timeout", "no connect") instead of answering a map.
    bool failAsError = true;
};

void completeRequestTimeout(const QString &name, const CompleterPtr &completion, bool failAsError);
void completeRequestNotConnected(const QString &name, const CompleterPtr &completion, bool failAsError);

// The object through which a device family talks to its device: the identifier bytes of its frames,
// the multi-part answer state, the listeners of unsolicited messages; it reaches the one send queue and
// the one transport set.
class ProtocolLink {
public:
    using ModelEventListener = std::function<void(const QString &event, const XDeviceSendResult &payload)>;

    explicit ProtocolLink(SendQueue *queue = nullptr, TransportState *transports = nullptr);
    ProtocolLink(const ProtocolLink &) = delete;
    ProtocolLink &operator=(const ProtocolLink &) = delete;

    SendQueue &queue() const { return *m_queue; }
    TransportState *transports() const { return m_transports; }
    // Makes these transports the queue's writer and device probe.
    void bindTransports(TransportState *transports);

    const QByteArray &vidBytes() const { return m_vidBytes; }
    void setVidBytes(const QByteArray &bytes) { m_vidBytes = bytes; }

    // ---- requests ----
    NEPStruct buildRequestFrame(int command, int dir, const QByteArray &payload = {}) const;
    QCoro::Task<QVariantMap> sendAndWaitReply(QString name, int command, int dir, RequestOptions options = {});
    // The queue item of a request: its frame, reply check and failure completions.
    SendItemPtr requestItem(const QString &name, int command, int dir, const RequestOptions &options,
                            const CompleterPtr &completion);
    // A request whose answer no reply check takes (the device confirms it in no form a request can match):
    // queued like a control change, holding the queue for holdMs, and never awaited.
    void sendUncheckedRequest(const QString &name, int command, int dir, const QByteArray &payload, int holdMs = 10);
    QCoro::Task<QVariantMap> sendRawAndWait(QString name, QByteArray packet, int prefixLength = 3,
                                            bool checking = false, int timeout = 1000);
    void sendControlChangeOnChannel(int controller, int value, int timeout, int channel = 0, int priority = 5,
                                    bool collapse = true, const QString &name = {}) {
        m_queue->sendControlChangeOnChannel(controller, value, timeout, channel, priority, collapse, name);
    }

    // ---- incoming ----
    // The data handler the transports call once per complete MIDI message.
    // True when a waiting request took the message; else it went to this link's listeners.
    bool onIncomingMidiMessage(const QByteArray &message, XDeviceType kind = XDeviceType::bleMidi);
    void dispatchMidiMessage(const QByteArray &message);
    void parseIncomingSysex(const QByteArray &message);

    void addMessageListener(DeviceMessageListener *listener);
    void removeMessageListener(DeviceMessageListener *listener);
    // Empties the listener set (the device manager's disposal).
    void removeAllMessageListeners() { m_listeners.clear(); }
    const std::vector<DeviceMessageListener *> &messageListeners() const { return m_listeners; }

    // Called with every incoming message before anything else sees it.
    void setRawMessageObserver(std::function<void(const QByteArray &)> observer) { m_rawObserver = std::move(observer); }
    // Called with (false, message) for every message no waiting request claimed.
    void setDataActivityCallback(std::function<void(bool, const QByteArray &)> cb) { m_dataActivity = std::move(cb); }
    // The struct-path model's hooks for control and program changes.
    void setControlChangeHook(std::function<void(int controller, int value)> hook) { m_ccHook = std::move(hook); }
    void setProgramChangeHook(std::function<void(int program)> hook) { m_pcHook = std::move(hook); }
    // The refresh that a wrapped report 22 triggers (given the report's byte 8); "midiCCDataChanged" is
    // posted when it completes.
    void setWrappedReport22Handler(std::function<QCoro::Task<void>(int)> handler) { m_report22 = std::move(handler); }

    // Events of the link's device model ("midiDataChanged", "midiCCDataChanged").
    int addModelEventListener(ModelEventListener listener);
    void postModelEvent(const QString &event, const XDeviceSendResult &payload = {});

private:
    ReplyLinkState replyState();
    QCoro::Task<void> runReport22(int argument);

    SendQueue *m_queue;
    TransportState *m_transports = nullptr;
    QByteArray m_vidBytes = kFixedTwoByteHeader;
    MultipartState m_parts;
    std::vector<DeviceMessageListener *> m_listeners;
    std::function<void(const QByteArray &)> m_rawObserver;
    std::function<void(bool, const QByteArray &)> m_dataActivity;
    std::function<void(int, int)> m_ccHook;
    std::function<void(int)> m_pcHook;
    std::function<QCoro::Task<void>(int)> m_report22;
    std::vector<std::pair<int, ModelEventListener>> m_modelListeners;
    int m_nextModelListenerId = 1;
};

// Posts "midiDataChanged" on its link for control change 20: value 0 with detail "current", 1 with
// "reset".
class DeviceDataListener : public DeviceMessageListener {
public:
    explicit DeviceDataListener(ProtocolLink *link) : m_link(link) {}
    void onControlChangeMessage(const DeviceMessageEvent &event) override;

private:
    ProtocolLink *m_link;
};

} // namespace zyvo::links
