/*
 * Ties together the requests, incoming MIDI messages and listeners of a device link. A request is
 * framed with the link's id bytes and put in the SendQueue, which reaches the device through the
 * bound transports; a reply, a timeout or a missing device completes the completer the caller
 * waits on. An incoming message is offered to the queue's waiting item first. Only one not taken
 * there is sorted by status byte, and a SysEx also by message id and direction, then handed to the
 * listeners. Model events go to a separate list of receivers.
 */
#include "app/links/protocol_link.h"

#include "engine/logger.h"

namespace zyvo::links {

// The first outcome wins: a null or already completed completer is left alone, so a timeout that
// fires after the reply changes nothing.
void completeRequestTimeout(const QString &name, const CompleterPtr &completion, bool failAsError) {
    if (!completion || completion->isCompleted()) return;
    if (failAsError) {
        completion->fail(name + " timeout");
    } else {
        completion->complete({{"type", "u8list"}, {"data", name + " timeout"}, {"success", false}});
    }
}

// Follows the same first-outcome rule. Its map has the type "error" where a timeout has "u8list",
// so a caller can tell the two apart.
void completeRequestNotConnected(const QString &name, const CompleterPtr &completion, bool failAsError) {
    if (!completion || completion->isCompleted()) return;
    if (failAsError) {
        completion->fail(QStringLiteral("no connect"));
    } else {
        completion->complete({{"type", "error"}, {"data", name + " no device connect"}, {"success", false}});
    }
}

// Links made without a queue share one, so binding transports on one of them sets the probe and
// writer for the others too. With null transports the queue's present probe and writer stay as
// they are.
ProtocolLink::ProtocolLink(SendQueue *queue, TransportState *transports)
    : m_queue(queue ? queue : &SendQueue::shared()) {
    if (transports) bindTransports(transports);
}

void ProtocolLink::bindTransports(TransportState *transports) {
    m_transports = transports;
    if (!transports) {
        // Both functions are emptied because they hold the old transports pointer, which may not
        // be valid after unbinding.
        m_queue->setDeviceProbe({});
        m_queue->setWriter({});
        return;
    }
    // The lambdas keep the raw pointer, so the transports must be unbound, or others bound, before
    // they are destroyed.
    m_queue->setDeviceProbe([transports] { return transports->hasLinkDevice(); });
    m_queue->setWriter([transports](QByteArray packet) { return transports->writeToDevice(std::move(packet)); });
}

NEPStruct ProtocolLink::buildRequestFrame(int command, int dir, const QByteArray &payload) const {
    return buildNepFrame(m_vidBytes, kRequestUid, quint8(command), quint8(dir), payload);
}

// Built anew for every check, but parts points at the link's own member, so what is stored there
// is still present when the next message is checked.
ReplyLinkState ProtocolLink::replyState() {
    ReplyLinkState s;
    s.header = m_vidBytes;
    s.parts = &m_parts;
    s.usbLinkActive = m_transports && m_transports->isUsbMidiLinkActive();
    return s;
}

SendItemPtr ProtocolLink::requestItem(const QString &name, int command, int dir, const RequestOptions &options,
                                      const CompleterPtr &completion) {
    const ReplyOptions replyOptions{options.partLayout, options.assembleParts, options.acceptAnyDir};
    const bool failAsError = options.failAsError;
    SendItemOptions o;
    o.collapse = options.collapse;
    o.priority = 5;
    o.checking = true;
    o.completion = completion;
    // The check reads the link's state when a message arrives, not when the request is made, so it
    // uses the id bytes and USB state of that moment. It captures this, so the link must outlive
    // the queued item.
    o.check = [this, replyOptions](const QByteArray &request, const QByteArray &message, ZyvoSendItem &item,
                                   const CompleterPtr &c) {
        return matchReply(request, message, item, c, replyState(), replyOptions);
    };
    auto item = initSendItem(name, {buildRequestFrame(command, dir, options.payload).encode()}, options.timeout,
                             std::move(o));
    // The outcomes read the name from the item that holds them, so each fits in its function without a
    // heap block of its own (a request makes two per call, at any depth of the queue).
    const ZyvoSendItem *self = item.get();
    // A raw pointer is enough because the function belongs to the item it points to. An owning
    // pointer here would make the item hold itself and never be freed.
    item->onTimeout = [self, failAsError](const CompleterPtr &c) {
        completeRequestTimeout(self->name, c, failAsError);
    };
    item->onFailure = [self, failAsError](const CompleterPtr &c) {
        completeRequestNotConnected(self->name, c, failAsError);
    };
    return item;
}

QCoro::Task<QVariantMap> ProtocolLink::sendAndWaitReply(QString name, int command, int dir, RequestOptions options) {
    // The item is made outside the coroutine, so that its building blocks do not stay in the frame of every
    // request while it waits in the queue.
    auto completion = makeCompleter();
    {
        auto item = requestItem(name, command, dir, options, completion);
        // The coroutine suspends here only if the item cannot be queued at once. The block then
        // drops the local item, and just the completer is kept for the wait below.
        if (!m_queue->enqueueAtOnce(item)) co_await m_queue->enqueueSendItem(std::move(item));
    }
    co_return co_await *completion;
}

// The item has no completer and no check, so the caller learns neither a reply nor a failure.
// holdMs takes the place of the timeout.
void ProtocolLink::sendUncheckedRequest(const QString &name, int command, int dir, const QByteArray &payload, int holdMs) {
    SendItemOptions o;
    o.priority = 5;
    auto item = initSendItem(name, {buildRequestFrame(command, dir, payload).encode()}, holdMs, std::move(o));
    if (!m_queue->enqueueAtOnce(item)) m_queue->enqueueSendItem(std::move(item));
}

QCoro::Task<QVariantMap> ProtocolLink::sendRawAndWait(QString name, QByteArray packet, int prefixLength,
                                                      bool checking, int timeout) {
    // This early result has no "success" key, unlike the timeout and failure maps; reading the key
    // with toBool() still gives false.
    if (!m_transports || !m_transports->hasLinkDevice()) co_return QVariantMap{{"string", ""}, {"int", 0}};
    auto completion = makeCompleter();
    SendItemOptions o;
    o.checking = checking;
    o.completion = completion;
    o.check = [prefixLength](const QByteArray &request, const QByteArray &message, ZyvoSendItem &item,
                             const CompleterPtr &c) { return matchRawPrefix(request, message, item, c, prefixLength); };
    o.onTimeout = [name](const CompleterPtr &c) { completeRequestTimeout(name, c, false); };
    o.onFailure = [name](const CompleterPtr &c) { completeRequestNotConnected(name, c, false); };
    // The packet goes out exactly as given, without the frame that buildRequestFrame puts around
    // other requests.
    auto item = initSendItem(name, {packet}, timeout, std::move(o));
    co_await m_queue->enqueueSendItem(item);
    co_return co_await *completion;
}

// ---- incoming ----

bool ProtocolLink::onIncomingMidiMessage(const QByteArray &message, XDeviceType) {
    // The observer comes first, so it also sees replies. A message taken by the waiting item ends
    // on the next line and reaches neither the listeners nor m_dataActivity.
    if (m_rawObserver) m_rawObserver(message);
    if (m_queue->offerToWaitingItem(message)) return true;
    dispatchMidiMessage(message);
    if (m_dataActivity) m_dataActivity(false, message);
    return false;
}

void ProtocolLink::addMessageListener(DeviceMessageListener *listener) {
    // Null and repeated listeners are ignored, so each is called once per message.
    if (listener && std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end())
        m_listeners.push_back(listener);
}

void ProtocolLink::removeMessageListener(DeviceMessageListener *listener) { std::erase(m_listeners, listener); }

void ProtocolLink::dispatchMidiMessage(const QByteArray &message) {
    if (message.isEmpty()) return;
    const quint8 b0 = byteAt(message, 0);
    // The mask removes the channel, so 0xB3 is handled like 0xB0. Messages too short for their
    // kind, and other status bytes, are dropped.
    if ((b0 & 0xF0) == 0xB0 && message.size() >= 3) {
        if (m_ccHook) m_ccHook(byteAt(message, 1), byteAt(message, 2));
        const DeviceMessageEvent e{message, std::nullopt};
        // Runs over a copy, so a listener may add or remove listeners during the call. One removed
        // during the round is still called in it and must stay alive until the round ends.
        for (auto *l : std::vector(m_listeners)) l->onControlChangeMessage(e);
    } else if ((b0 & 0xF0) == 0xC0 && message.size() >= 2) {
        if (m_pcHook) m_pcHook(byteAt(message, 1));
        const DeviceMessageEvent e{message, std::nullopt};
        for (auto *l : std::vector(m_listeners)) l->onProgramChangeMessage(e);
    } else if (b0 == 0xF0) {
        parseIncomingSysex(message);
    }
}

void ProtocolLink::parseIncomingSysex(const QByteArray &raw) {
    const QByteArray repeat = kFixedTwoByteHeader + QByteArray::fromHex("707e");
    const QByteArray message = cutRepeatedPattern(raw, repeat);
    const auto frame = matchSysexHeader(message, m_vidBytes);
    if (!frame) return;

    const auto listeners = m_listeners;
    const auto decoded = [&] { return SyxReqCmdStruct::fromBytes(frame->data); };
    auto each = [&](auto &&call) {
        for (auto *l : listeners) call(l);
    };
    const int id = frame->msgId;
    const int dir = frame->dir;
    // Decoded once and shared by the cases below. The record is empty when the payload cannot be
    // decoded, so listeners must test it before use.
    const DeviceMessageEvent withRecord{message, decoded()};

    // These ids are passed on whatever their direction; the checks after the switch depend on the
    // direction too.
    switch (id) {
    case 24: each([&](auto *l) { l->onLoopMessage(withRecord); }); return;
    case 25: each([&](auto *l) { l->onDrumMessage(withRecord); }); return;
    case 91: each([&](auto *l) { l->onMessage91(withRecord); }); return;
    case 111: each([&](auto *l) { l->onTunerMessage(withRecord); }); return;
    case 117: each([&](auto *l) { l->onSpecialCommandMessage(withRecord); }); return;
    case 120: each([&](auto *l) { l->onPresetLinkMessage(withRecord); }); return;
    case 125: each([&](auto *l) { l->onMessage125(withRecord); }); return;
    case 3:
        each([&](auto *l) {
            // Decoded again for each listener, so a short payload is logged once per listener. The
            // event is still delivered, with an empty record.
            auto record = decoded();
            if (!record) engine::zlog("error _handerReceivedInData kSYX_BPM " + QStringLiteral("payload too short: ") +
                                      hexList(frame->data));
            l->onBpmMessage(DeviceMessageEvent{message, record});
        });
        return;
    // Delivered without a record, so the listener has to read the message itself; the wrapped form
    // of id 20 further down carries one.
    case 20: each([&](auto *l) { l->onSystemSetMessage(DeviceMessageEvent{message, std::nullopt}); }); return;
    default: break;
    }
    if (id == 99 && dir == 2) {
        each([&](auto *l) { l->onModuleInfoMessage(withRecord); });
        return;
    }
    if (id == 11 && dir == 2) return; // the direction "getPresetV2" requests use
    // Past this point only id 126 with direction 2 remains.
    if (id != 126 || dir != 2) {
        engine::zlog("收到未知消息 " + QString::number(id) + ", 数据:" + frame->toString());
        return;
    }

    // A wrapped report: the payload names the real report.
    const auto inner = SyxReqCmdStruct::fromBytes(frame->data);
    if (!inner) {
        engine::zlog("SyxReqCmdStruct fromBytes error " + hexList(frame->data));
        return;
    }
    const int m = inner->msgID;
    const int r = inner->dir;
    const DeviceMessageEvent e{message, inner};
    // Tests the direction inside the wrapped report, not the frame's own. A pair that is not
    // listed is dropped without a log entry: a wrapped 24 is passed on only with direction 3,
    // while an unwrapped 24 passes with any.
    auto in = [r](std::initializer_list<int> dirs) { return std::find(dirs.begin(), dirs.end(), r) != dirs.end(); };
    if (m == 12 && in({0, 2})) each([&](auto *l) { l->onMessage12(e); });
    else if (m == 11 && in({0, 2})) each([&](auto *l) { l->onPresetMessage(e); });
    else if (m == 13 && in({0, 2})) each([&](auto *l) { l->onPresetLinkMessage(e); });
    else if (m == 20 && in({0, 2})) each([&](auto *l) { l->onSystemSetMessage(e); });
    else if (m == 111 && in({0, 2})) each([&](auto *l) { l->onTunerMessage(e); });
    else if (m == 123 && in({2, 3})) each([&](auto *l) { l->onMessage123(e); });
    else if (m == 24 && in({3})) each([&](auto *l) { l->onLoopMessage(e); });
    else if (m == 14 && in({0, 2, 3})) each([&](auto *l) { l->onMessage14(); });
    else if (m == 3 && in({0, 2, 3})) each([&](auto *l) { l->onBpmMessage(e); });
    else if (m == 25 && in({2, 3})) each([&](auto *l) { l->onDrumMessage(e); });
    else if (m == 22 && in({2})) {
        // The argument is the ninth byte of the whole message, not of the decoded payload, so at
        // least nine bytes are needed. The task is not awaited, so parsing does not wait for the
        // handler.
        if (message.size() > 8) runReport22(byteAt(message, 8));
    } else if (m == 21 && in({1, 2})) each([&](auto *l) { l->onDeviceStateMessage(e); });
    else if (m == 120 && in({2})) each([&](auto *l) { l->onMessage120(e); });
    else if (m == 18 && in({2})) each([&](auto *l) { l->onPresetNameMessage(); });
}

QCoro::Task<void> ProtocolLink::runReport22(int argument) {
    if (m_report22) {
        // The local copy keeps the handler alive while it is suspended, even if m_report22 is
        // replaced meanwhile. The event below is posted after it finishes, or straight away when
        // there is no handler.
        auto handler = m_report22;
        co_await handler(argument);
    }
    postModelEvent(QStringLiteral("midiCCDataChanged"));
}

int ProtocolLink::addModelEventListener(ModelEventListener listener) {
    // Ids count upwards, so adding a listener never gives out an earlier one's id again.
    const int id = m_nextModelListenerId++;
    m_modelListeners.emplace_back(id, std::move(listener));
    return id;
}

void ProtocolLink::postModelEvent(const QString &event, const XDeviceSendResult &payload) {
    // The copy lets a listener register another during the call; the new one hears only later
    // events.
    const auto copy = m_modelListeners;
    for (const auto &[id, l] : copy) l(event, payload);
}

void DeviceDataListener::onControlChangeMessage(const DeviceMessageEvent &event) {
    const QByteArray &m = event.message;
    if (m.size() < 3 || (byteAt(m, 0) & 0xF0) != 0xB0) return;
    const int controller = byteAt(m, 1) & 0x7F;
    const int value = byteAt(m, 2) & 0x7F;
    // Only controller 20 with value 0 or 1 counts: B0 14 00 posts "current", B0 14 01 posts
    // "reset", and B0 14 02 is ignored.
    if (controller != 20 || (value != 0 && value != 1)) return;
    XDeviceSendResult payload;
    payload.detail = value == 0 ? QStringLiteral("current") : QStringLiteral("reset");
    m_link->postModelEvent(QStringLiteral("midiDataChanged"), payload);
}

} // namespace zyvo::links
