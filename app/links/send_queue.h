#pragma once

#include "app/links/link_records.h"
#include "app/links/once_promise.h"
#include "app/links/reply_matcher.h"
#include "engine/async_mutex.h"
#include "engine/timers.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <array>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <memory_resource>
#include <optional>
#include <set>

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
    // Its answer to the latest write came damaged: it is written again without waiting out its time-out.
    bool answeredDamaged = false;
    // A late answer to an earlier request came while it waited for its own: on a link that lags by a message
    // its own answer goes out only after the next write, so it is written again after a short grace
    // instead of its whole time-out.
    bool answeredLate = false;
    // Requests of one key learn together that the link lags (a key's late answers made its last request be
    // written again): its next first wait is the short grace too, as its late answer may have gone to another
    // request in between. Empty: none.
    QString lagKey;
    // Its last wait was the grace and ran out, so it was written again for the lag.
    bool resentForLate = false;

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
    QString lagKey;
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
    // The shortest wait after a late answer before the request is written again; the wait is twice the time
    // the latest answer took, so a link that is only slow answers inside it and is not asked twice.
    static constexpr int kLateAnswerGraceMs = 20;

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
    // enqueueSendItem without a suspension, when the queue mutex is free; false (and nothing queued) when
    // the caller must await enqueueSendItem instead.
    bool enqueueAtOnce(const SendItemPtr &item);

    // Offers an incoming message to the item being answered; true when it was taken.
    bool offerToWaitingItem(const QByteArray &message);

    // An answerless control change named "cc_<channel>_<controller>", or by the caller's name where one
    // controller carries several independent settings that must each collapse on their own.
    void sendControlChangeOnChannel(int controller, int value, int timeout, int channel = 0, int priority = 5,
                                    bool collapse = true, const QString &name = {});

    // Drops every queued item (their callers get the no-device failure) and ends the pending wait.
    void clearQueue();

    int addListener(Listener listener);
    void removeListener(int id);

    // The queued items in queue order (a copy: for inspection, not for the runner's own steps).
    QList<SendItemPtr> items() const;
    // The item queued last (nothing when the queue is empty), without copying the queue.
    SendItemPtr lastItem() const;
    // The packets written lately whose answer has not come, oldest first (at most kUnansweredKept): an answer
    // that names one of them may be its late answer, one that names none was damaged on the way. A check that
    // takes a message for such a late answer removes the packet it answers.
    static constexpr std::size_t kUnansweredKept = 64;
    std::deque<QByteArray> &unansweredWrites() { return m_unanswered; }
    bool isRunning() const { return m_running; }
    int currentPriority() const { return m_currentPriority; }

    // Pieces of the runner, public for the link layer and its tests.
    SendItemPtr nextSendItemByPriority();
    SendItemPtr findCurrentSendItem() const;
    QCoro::Task<SendItemPtr> takeNextItem();
    // The take when no namesake is to be collapsed (the item, or null on an empty queue); nullopt when
    // the collapse is due and takeNextItem must do it under the lock.
    std::optional<SendItemPtr> takeWithoutNamesakes();

private:
    QCoro::Task<void> runSendQueue();
    QCoro::Task<void> removeSentItem(SendItemPtr item);
    // removeSentItem without a suspension, when the queue mutex is free; false when it must be awaited.
    bool removeSentItemAtOnce(const SendItemPtr &item);
    QCoro::Task<bool> waitFor(int ms);
    // How long an item whose wait saw a late answer still waits for its own (at most its time-out).
    int lateAnswerGrace(const ZyvoSendItem &item) const;
    // Ends the pending wait: as an answer would, or as its time-out would.
    void cancelWait(bool asTimedOut = false);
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
    // The keys of one name or of one item object, in increasing order. Nearly always there is one, kept
    // inline; only a second one makes a set (from the queue's pool). Keys start at 1, so 0 is "none".
    class KeyRun {
    public:
        KeyRun() = default;
        KeyRun(const KeyRun &other);
        KeyRun &operator=(const KeyRun &other);
        KeyRun(KeyRun &&) noexcept = default;
        KeyRun &operator=(KeyRun &&) noexcept = default;

        bool empty() const { return !m_more && m_one == 0; }
        std::size_t size() const { return m_more ? m_more->size() : (m_one ? 1 : 0); }
        quint64 first() const { return m_more ? *m_more->begin() : m_one; }
        void insert(quint64 key, std::pmr::memory_resource *pool);
        void erase(quint64 key);
        template <typename F>
        void forEach(F &&f) const {
            if (m_more) {
                for (const quint64 key : *m_more) f(key);
            } else if (m_one) {
                f(m_one);
            }
        }

    private:
        quint64 m_one = 0;
        std::unique_ptr<std::pmr::set<quint64>> m_more;
    };
    void appendItem(const SendItemPtr &item);
    void placeItem(quint64 key, const SendItemPtr &item);
    void eraseKey(quint64 key);
    void eraseAll();
    std::optional<quint64> firstKeyOf(const ZyvoSendItem *item) const;
    static constexpr int kPriorities = 11;

    // The index nodes come from a pool of the queue's own: a deep queue makes and frees several of them
    // per request, and from the general heap that dominated the cost of every step.
    std::pmr::unsynchronized_pool_resource m_pool;
    std::pmr::map<quint64, Entry> m_order{&m_pool};
    // Each priority's keys with their entries (nodes of `m_order` stay where they are), so the next item
    // to send is read without a search of the whole queue.
    using Bucket = std::pmr::map<quint64, const Entry *>;
    std::array<Bucket, kPriorities> m_byPriority{Bucket(&m_pool), Bucket(&m_pool), Bucket(&m_pool), Bucket(&m_pool),
                                                 Bucket(&m_pool), Bucket(&m_pool), Bucket(&m_pool), Bucket(&m_pool),
                                                 Bucket(&m_pool), Bucket(&m_pool), Bucket(&m_pool)};
    QHash<QString, KeyRun> m_byName;
    QHash<const ZyvoSendItem *, KeyRun> m_keysOfItem;
    quint64 m_nextKey = 1;
    engine::AsyncMutex m_queueMutex;
    engine::AsyncMutex m_runMutex;
    bool m_running = false;
    bool m_closing = false; // set first thing in the destructor
    int m_currentPriority = 5;
    std::shared_ptr<OncePromise<bool>> m_pendingWait;
    engine::TimerHandle m_pendingTimer;
    DeviceProbe m_hasDevice;
    Writer m_writer;
    std::vector<std::pair<int, Listener>> m_listeners;
    int m_nextListenerId = 1;
    engine::WaitContext m_waits;
    std::deque<QByteArray> m_unanswered;
    // When the current item's last packet went out, and how long the latest answer took after its write.
    qint64 m_lastWriteAt = 0;
    qint64 m_lastAnswerMs = 0;
    // The lag keys whose latest answer came only after a re-send for the lag.
    QSet<QString> m_lagging;
    void answered(const QByteArray &packet);
};

} // namespace zyvo::links
