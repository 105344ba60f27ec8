#pragma once

#include "app/links/link_records.h"
#include "app/links/once_promise.h"
#include "app/links/reply_matcher.h"
#include "engine/async_mutex.h"
#include "engine/timers.h"

#include <QByteArray>
#include <QHash>
#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>

namespace zyvo::links {

using ReplyCheck = std::function<ReplyVerdict(const QByteArray &request, const QByteArray &message,
                                              ZyvoSendItem &item, const CompleterPtr &completion)>;
using CompletionAction = std::function<void(const CompleterPtr &completion)>;

// One queued request: a name (items of equal name collapse), its packets, how long to wait after the
// last one, and how its answer is recognised.
struct ZyvoSendItem {
    QString name;
    int timeout = 0;
    QList<QByteArray> packets;
    ReplyCheck check;
    bool collapse = true;
    CompletionAction onTimeout;
    CompletionAction onFailure;
    CompleterPtr completion;
    int priority = 5;
    bool checking = false;
    int timeoutCount = 0;

    QString toString() const;
};
using SendItemPtr = std::shared_ptr<ZyvoSendItem>;

struct SendItemOptions {
    bool collapse = true;
    int priority = 5;
    bool checking = false;
    CompletionAction onTimeout;
    CompletionAction onFailure;
    ReplyCheck check;
    CompleterPtr completion;
};

// Priorities outside 0..10 are clamped.
SendItemPtr initSendItem(const QString &name, const QList<QByteArray> &packets, int timeout,
                         SendItemOptions options = {});

QVariantMap duplicateResult(const QString &name);

// The one send queue of the application: one item on the wire at a time, highest priority first, newer
// requests of one name replacing waiting ones, re-sent after time-outs, all failed at once without a
// device.
class SendQueue {
public:
    using Writer = std::function<QCoro::Task<bool>(QByteArray packet)>;
    using DeviceProbe = std::function<bool()>;
    using Listener = std::function<void(const QString &event, const XDeviceSendResult &payload)>;

    static constexpr int kMaxResends = 3;
    static constexpr int kPacketSpacingMs = 10;

    SendQueue() = default;
    SendQueue(const SendQueue &) = delete;
    SendQueue &operator=(const SendQueue &) = delete;
    ~SendQueue();

    static SendQueue &shared();

    // Whether a device is linked (either transport has a current device).
    void setDeviceProbe(DeviceProbe probe) { m_hasDevice = std::move(probe); }
    // The transport write; absent until link options are attached.
    void setWriter(Writer writer) { m_writer = std::move(writer); }
    bool hasWriter() const { return bool(m_writer); }

    // Appends under the queue mutex and starts the runner; returns once the item is queued.
    QCoro::Task<void> enqueueSendItem(SendItemPtr item);

    // Offers an incoming message to the item being answered; true when it was taken.
    bool offerToWaitingItem(const QByteArray &message);

    // An answerless control change named "cc_<channel>_<controller>".
    void sendControlChangeOnChannel(int controller, int value, int timeout, int channel = 0, int priority = 5,
                                    bool collapse = true);

    // Drops every queued item (their callers get the no-device failure) and ends the pending wait.
    void clearQueue();

    int addListener(Listener listener);
    void removeListener(int id);

    // The queued items in queue order (a copy: for inspection, not for the runner's own steps).
    QList<SendItemPtr> items() const;
    bool isRunning() const { return m_running; }
    int currentPriority() const { return m_currentPriority; }
    int runDepth() const { return m_runDepth; }

    // Pieces of the runner, public for the link layer and its tests.
    SendItemPtr nextSendItemByPriority();
    SendItemPtr findCurrentSendItem() const;
    QCoro::Task<SendItemPtr> takeNextItem();

private:
    QCoro::Task<void> runSendQueue();
    QCoro::Task<void> removeSentItem(SendItemPtr item);
    QCoro::Task<bool> waitFor(int ms);
    void cancelWait();
    void finishAsDuplicate(const SendItemPtr &item);
    static void failItem(const SendItemPtr &item);
    void postToListeners(const QString &event);
    bool hasDevice() const { return m_hasDevice && m_hasDevice(); }

    // The queue is kept in `m_order` under increasing position keys; a replacement takes over the key of
    // the item it replaces. Beside it, indexes that keep every step of the runner logarithmic or constant
    // at any depth: the keys of each priority (the earliest item of the highest non-empty priority is
    // the next to send), the keys of each name (its namesakes for the collapse) and the keys of each item
    // object (removal by identity). Name and priority are taken when an item is placed; neither changes
    // while it is queued.
    struct Entry {
        SendItemPtr item;
        int priority;
        QString name;
    };
    void appendItem(const SendItemPtr &item);
    void placeItem(quint64 key, const SendItemPtr &item);
    void eraseKey(quint64 key);
    void eraseAll();
    std::optional<quint64> firstKeyOf(const ZyvoSendItem *item) const;
    static constexpr int kPriorities = 11;

    std::map<quint64, Entry> m_order;
    std::array<std::set<quint64>, kPriorities> m_byPriority;
    QHash<QString, std::set<quint64>> m_byName;
    std::unordered_multimap<const ZyvoSendItem *, quint64> m_keysOfItem;
    quint64 m_nextKey = 1;
    engine::AsyncMutex m_queueMutex;
    engine::AsyncMutex m_runMutex;
    bool m_running = false;
    bool m_closing = false; // set first thing in the destructor
    int m_currentPriority = 5;
    int m_runDepth = 0;
    std::shared_ptr<OncePromise<bool>> m_pendingWait;
    engine::TimerHandle m_pendingTimer;
    DeviceProbe m_hasDevice;
    Writer m_writer;
    std::vector<std::pair<int, Listener>> m_listeners;
    int m_nextListenerId = 1;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace zyvo::links
