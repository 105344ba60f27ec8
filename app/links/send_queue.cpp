#include "app/links/send_queue.h"

#include "engine/logger.h"

#include <QPointer>
#include <algorithm>

namespace zyvo::links {

QString ZyvoSendItem::toString() const {
    QStringList ps;
    for (const auto &p : packets) ps << hexList(p);
    return "ZyvoSendItem(name: " + name + ", timeout: " + QString::number(timeout) + ", data: [" + ps.join(", ") +
           "], check: " + (check ? "true" : "false") + ", checking: " + (checking ? "true" : "false") +
           ", timeoutCount: " + QString::number(timeoutCount) + ")";
}

SendItemPtr initSendItem(const QString &name, const QList<QByteArray> &packets, int timeout, SendItemOptions o) {
    auto item = std::make_shared<ZyvoSendItem>();
    item->name = name;
    item->timeout = timeout;
    item->packets = packets;
    item->check = std::move(o.check);
    item->collapse = o.collapse;
    item->onTimeout = std::move(o.onTimeout);
    item->onFailure = std::move(o.onFailure);
    item->completion = std::move(o.completion);
    item->priority = std::clamp(o.priority, 0, 10);
    item->checking = o.checking;
    item->timeoutCount = 0;
    item->lagKey = std::move(o.lagKey);
    return item;
}

QVariantMap duplicateResult(const QString &name) {
    return {{"type", "error"}, {"data", name + " duplicate"}, {"success", false}, {"cancelled", true}};
}

SendQueue::~SendQueue() {
    // Every coroutine still waiting on this queue is resumed with a failure so that it finishes (a frame
    // left suspended is never freed). Its waits end first: what resumes sees the queue gone and
    // touches nothing of it. A caller that goes on to its next request meanwhile has it failed at once.
    m_closing = true;
    m_waits.end();
    m_pendingTimer.cancel();
    const QList<SendItemPtr> dropped = items();
    eraseAll();
    auto wait = std::move(m_pendingWait);
    m_pendingWait.reset();
    if (wait) wait->complete(false);
    for (const auto &item : dropped) failItem(item);
}

SendQueue &SendQueue::shared() {
    static SendQueue *queue = new SendQueue; // lives for the whole run
    return *queue;
}

QCoro::Task<void> SendQueue::enqueueSendItem(SendItemPtr item) {
    // A queue that is going would never send or answer the item: it fails at once.
    if (m_closing) {
        failItem(item);
        co_return;
    }
    const bool locked = co_await m_queueMutex.lock();
    if (!locked) {
        failItem(item);
        co_return;
    }
    appendItem(item);
    m_queueMutex.unlock();
    // A running runner takes the item on its next round. The flag changes only under the run mutex, which
    // is never held across a suspension, so it is read here as the runner itself would find it.
    if (!m_running) runSendQueue(); // not awaited: the runner outlives this call
}

bool SendQueue::enqueueAtOnce(const SendItemPtr &item) {
    if (m_closing || !m_queueMutex.tryLock()) return false;
    appendItem(item);
    m_queueMutex.unlock();
    if (!m_running) runSendQueue(); // not awaited: the runner outlives this call
    return true;
}

QList<SendItemPtr> SendQueue::items() const {
    QList<SendItemPtr> out;
    out.reserve(qsizetype(m_order.size()));
    for (const auto &[key, entry] : m_order) out.append(entry.item);
    return out;
}

SendItemPtr SendQueue::lastItem() const {
    if (m_order.empty()) return nullptr;
    return m_order.rbegin()->second.item;
}

SendQueue::KeyRun::KeyRun(const KeyRun &other)
    : m_one(other.m_one),
      m_more(other.m_more ? std::make_unique<std::pmr::set<quint64>>(*other.m_more) : nullptr) {}

SendQueue::KeyRun &SendQueue::KeyRun::operator=(const KeyRun &other) {
    if (this != &other) *this = KeyRun(other);
    return *this;
}

void SendQueue::KeyRun::insert(quint64 key, std::pmr::memory_resource *pool) {
    if (m_more) {
        m_more->insert(key);
    } else if (m_one == 0) {
        m_one = key;
    } else if (m_one != key) {
        m_more = std::make_unique<std::pmr::set<quint64>>(pool);
        m_more->insert({m_one, key});
        m_one = 0;
    }
}

void SendQueue::KeyRun::erase(quint64 key) {
    if (!m_more) {
        if (m_one == key) m_one = 0;
        return;
    }
    m_more->erase(key);
    if (m_more->size() == 1) {
        m_one = *m_more->begin();
        m_more.reset();
    }
}

void SendQueue::appendItem(const SendItemPtr &item) { placeItem(m_nextKey++, item); }

void SendQueue::placeItem(quint64 key, const SendItemPtr &item) {
    const auto placed = m_order.insert_or_assign(key, Entry{item, item->priority, item->name}).first;
    // An item built without initSendItem may carry a priority outside 0..10: it is queued but never
    // picked, as no priority pass looks for it.
    if (item->priority >= 0 && item->priority < kPriorities)
        m_byPriority[std::size_t(item->priority)].insert_or_assign(key, &placed->second);
    m_byName[item->name].insert(key, &m_pool);
    m_keysOfItem[item.get()].insert(key, &m_pool);
}

void SendQueue::eraseKey(quint64 key) {
    const auto it = m_order.find(key);
    if (it == m_order.end()) return;
    const Entry &e = it->second;
    if (e.priority >= 0 && e.priority < kPriorities) m_byPriority[std::size_t(e.priority)].erase(key);
    if (auto named = m_byName.find(e.name); named != m_byName.end()) {
        named->erase(key);
        if (named->empty()) m_byName.erase(named);
    }
    if (auto keys = m_keysOfItem.find(e.item.get()); keys != m_keysOfItem.end()) {
        keys->erase(key);
        if (keys->empty()) m_keysOfItem.erase(keys);
    }
    m_order.erase(it);
}

void SendQueue::eraseAll() {
    m_order.clear();
    for (auto &bucket : m_byPriority) bucket.clear();
    m_byName.clear();
    m_keysOfItem.clear();
}

std::optional<quint64> SendQueue::firstKeyOf(const ZyvoSendItem *item) const {
    const auto keys = m_keysOfItem.constFind(item);
    if (keys == m_keysOfItem.cend()) return std::nullopt;
    return keys->first();
}

void SendQueue::sendControlChangeOnChannel(int controller, int value, int timeout, int channel, int priority,
                                           bool collapse, const QString &name) {
    QByteArray packet;
    packet.append(char(0xB0 | (channel & 0x0F)));
    packet.append(char(controller & 0x7F));
    packet.append(char(value & 0x7F));
    SendItemOptions o;
    o.collapse = collapse;
    o.priority = priority;
    auto item = initSendItem(name.isEmpty() ? QStringLiteral("cc_%1_%2").arg(channel).arg(controller) : name, {packet},
                             timeout, o);
    enqueueSendItem(item);
}

SendItemPtr SendQueue::nextSendItemByPriority() {
    for (int p = kPriorities - 1; p >= 0; --p) {
        const auto &bucket = m_byPriority[std::size_t(p)];
        if (!bucket.empty()) {
            m_currentPriority = p;
            return bucket.begin()->second->item;
        }
    }
    return nullptr;
}

SendItemPtr SendQueue::findCurrentSendItem() const {
    if (m_currentPriority < 0 || m_currentPriority >= kPriorities) return nullptr;
    const auto &bucket = m_byPriority[std::size_t(m_currentPriority)];
    return bucket.empty() ? nullptr : bucket.begin()->second->item;
}

std::optional<SendItemPtr> SendQueue::takeWithoutNamesakes() {
    SendItemPtr picked = nextSendItemByPriority();
    if (!picked) return SendItemPtr{};
    if (!picked->collapse || m_order.size() == 1) return picked;
    const auto named = m_byName.constFind(picked->name);
    if (named == m_byName.cend() || named->size() < 2) return picked;
    return std::nullopt;
}

QCoro::Task<SendItemPtr> SendQueue::takeNextItem() {
    if (auto atOnce = takeWithoutNamesakes()) co_return *atOnce;
    SendItemPtr picked = nextSendItemByPriority();
    const auto named = m_byName.constFind(picked->name);
    // The namesakes in queue order, whatever their priority or collapse flag.
    QList<SendItemPtr> same;
    same.reserve(qsizetype(named->size()));
    named->forEach([&](quint64 key) { same.append(m_order.at(key).item); });

    // The newest request of the name is sent in the place of the oldest one; all others are collapsed.
    SendItemPtr toSend = same.last();
    QList<SendItemPtr> collapsed;
    try {
        const bool locked = co_await m_queueMutex.lock();
        if (!locked) co_return SendItemPtr{}; // the queue went away meanwhile
        try {
            // Looked up again after the lock: the queue may have changed while it was awaited.
            if (const auto first = firstKeyOf(same.first().get())) {
                collapsed.append(m_order.at(*first).item);
                // Every later place of the namesakes (the newest one's own included) is cleared, from
                // the back of the queue to the front; the collapsed ones are finished in that order.
                std::vector<quint64> later;
                const ZyvoSendItem *seen = nullptr;
                for (const auto &item : same) {
                    if (item.get() == seen) continue;
                    seen = item.get();
                    if (const auto keys = m_keysOfItem.constFind(item.get()); keys != m_keysOfItem.cend()) {
                        keys->forEach([&](quint64 key) {
                            if (key > *first) later.push_back(key);
                        });
                    }
                }
                std::sort(later.begin(), later.end(), std::greater<>());
                later.erase(std::unique(later.begin(), later.end()), later.end());
                eraseKey(*first);
                placeItem(*first, toSend);
                for (const quint64 key : later) {
                    const auto it = m_order.find(key);
                    if (it == m_order.end()) continue;
                    if (it->second.item != toSend) collapsed.append(it->second.item);
                    eraseKey(key);
                }
            }
        } catch (const std::exception &e) {
            engine::zlog(QStringLiteral("removeDuplicate ") + e.what());
        }
        m_queueMutex.unlock();
    } catch (const std::exception &e) {
        engine::zlog(QStringLiteral("removeDuplicate ") + e.what());
    }
    for (const auto &c : collapsed) finishAsDuplicate(c);
    co_return toSend;
}

bool SendQueue::removeSentItemAtOnce(const SendItemPtr &item) {
    if (!firstKeyOf(item.get())) return true;
    if (!m_queueMutex.tryLock()) return false;
    if (const auto key = firstKeyOf(item.get())) eraseKey(*key);
    m_queueMutex.unlock();
    return true;
}

QCoro::Task<void> SendQueue::removeSentItem(SendItemPtr item) {
    // By identity: two items of one name and priority must not remove each other.
    if (!firstKeyOf(item.get())) co_return;
    const bool locked = co_await m_queueMutex.lock();
    if (!locked) co_return;
    if (const auto key = firstKeyOf(item.get())) eraseKey(*key);
    m_queueMutex.unlock();
}

QCoro::Task<bool> SendQueue::waitFor(int ms) {
    auto wait = std::make_shared<OncePromise<bool>>();
    m_pendingTimer.cancel();
    m_pendingWait = wait;
    const QPointer<QObject> alive(m_waits);
    m_pendingTimer = engine::timers().singleShot(ms, [this, wait, alive] {
        if (!alive) return;
        if (m_pendingWait == wait) {
            m_pendingWait.reset();
            m_pendingTimer = {};
        }
        wait->complete(true);
    });
    co_return co_await *wait;
}

void SendQueue::cancelWait(bool asTimedOut) {
    m_pendingTimer.cancel();
    m_pendingTimer = {};
    auto wait = std::move(m_pendingWait);
    m_pendingWait.reset();
    if (wait) wait->complete(asTimedOut);
}

int SendQueue::lateAnswerGrace(const ZyvoSendItem &item) const {
    const qint64 grace = std::max<qint64>(kLateAnswerGraceMs, 2 * m_lastAnswerMs);
    return int(std::min<qint64>(grace, std::max(item.timeout, kLateAnswerGraceMs)));
}

void SendQueue::answered(const QByteArray &packet) {
    const auto it = std::find(m_unanswered.begin(), m_unanswered.end(), packet);
    if (it != m_unanswered.end()) m_unanswered.erase(it);
}

void SendQueue::finishAsDuplicate(const SendItemPtr &item) {
    if (item && item->completion) item->completion->complete(duplicateResult(item->name));
}

void SendQueue::failItem(const SendItemPtr &item) {
    if (item && item->onFailure) item->onFailure(item->completion);
}

void SendQueue::clearQueue() {
    const auto dropped = items();
    eraseAll();
    cancelWait();
    // A dropped request must not leave its caller waiting for ever.
    for (const auto &item : dropped) failItem(item);
}

int SendQueue::addListener(Listener listener) {
    const int id = m_nextListenerId++;
    m_listeners.emplace_back(id, std::move(listener));
    return id;
}

void SendQueue::removeListener(int id) {
    std::erase_if(m_listeners, [id](const auto &p) { return p.first == id; });
}

void SendQueue::postToListeners(const QString &event) {
    const auto copy = m_listeners;
    for (const auto &[id, listener] : copy) {
        if (listener) listener(event, XDeviceSendResult{});
    }
}

bool SendQueue::offerToWaitingItem(const QByteArray &message) {
    if (m_order.empty()) return false;
    SendItemPtr item = findCurrentSendItem();
    if (!item) item = nextSendItemByPriority();
    if (!item || !item->check) return false;
    if (message.isEmpty()) return true;
    if (item->packets.isEmpty()) return false;
    const QByteArray request = item->packets.first();
    const bool lateBefore = item->answeredLate;
    switch (item->check(request, message, *item, item->completion)) {
    case ReplyVerdict::ok:
        answered(item->packets.last());
        m_lastAnswerMs = std::max<qint64>(0, engine::timers().now() - m_lastWriteAt);
        if (!item->lagKey.isEmpty()) {
            if (item->resentForLate) m_lagging.insert(item->lagKey);
            else if (item->timeoutCount == 0) m_lagging.remove(item->lagKey);
        }
        item->checking = false;
        cancelWait();
        return true;
    case ReplyVerdict::waitNext:
        return true;
    case ReplyVerdict::noNeed:
        // A late answer to an earlier request: the wait for this one's own is cut to the grace, once.
        if (item->answeredLate && !lateBefore && m_pendingWait) {
            auto wait = m_pendingWait;
            m_pendingTimer.cancel();
            const QPointer<QObject> alive(m_waits);
            m_pendingTimer = engine::timers().singleShot(lateAnswerGrace(*item), [this, wait, alive] {
                if (!alive) return;
                if (m_pendingWait == wait) {
                    m_pendingWait.reset();
                    m_pendingTimer = {};
                }
                wait->complete(true);
            });
        }
        return false;
    case ReplyVerdict::damaged:
        // Its answer came, only not whole: waiting out the time-out would gain nothing.
        answered(item->packets.last());
        item->answeredDamaged = true;
        cancelWait(true);
        return true;
    }
    return false;
}

QCoro::Task<void> SendQueue::runSendQueue() {
    const QPointer<QObject> alive(m_waits);
    const bool locked = co_await m_runMutex.lock();
    if (!locked) co_return;
    if (m_running) {
        m_runMutex.unlock();
        co_return;
    }
    m_running = true;
    m_runMutex.unlock();

    while (!m_order.empty()) {
        // Most takes have no namesakes to collapse and need no lock: they are done without a frame of
        // their own, which at depth cost as much as the rest of the step.
        SendItemPtr item;
        if (auto atOnce = takeWithoutNamesakes()) {
            item = std::move(*atOnce);
        } else {
            item = co_await takeNextItem();
            if (!alive) co_return;
        }
        if (!item) break;
        item->checking = true;

        if (!hasDevice()) {
            failItem(item);
            const auto queued = items();
            eraseAll();
            for (const auto &other : queued) failItem(other);
            cancelWait();
            continue;
        }

        bool writeFailed = false;
        QString writeError;
        bool timedOut = false;
        item->answeredDamaged = false;
        item->answeredLate = false;
        bool graceWait = false;
        for (qsizetype i = 0; i < item->packets.size(); ++i) {
            bool ok = false;
            // Noted before it goes out: a device may answer while the packet is being written.
            if (i == item->packets.size() - 1) m_lastWriteAt = engine::timers().now();
            m_unanswered.push_back(item->packets[i]);
            if (m_unanswered.size() > kUnansweredKept) m_unanswered.pop_front();
            if (m_writer) {
                auto writer = m_writer; // the writer may be replaced while this write runs
                try {
                    auto bound1 = writer(item->packets[i]);
                    ok = co_await bound1;
                } catch (const std::exception &e) {
                    writeError = QString::fromUtf8(e.what());
                    ok = false;
                }
                if (!alive) co_return;
            } else {
                writeError = QStringLiteral("no sender");
            }
            if (!ok) {
                // Not written, so owed no answer (the newest of its copies is the one noted above).
                const auto it = std::find(m_unanswered.rbegin(), m_unanswered.rend(), item->packets[i]);
                if (it != m_unanswered.rend()) m_unanswered.erase(std::next(it).base());
                writeFailed = true;
                break;
            }
            const bool last = i == item->packets.size() - 1;
            if (!last) {
                co_await waitFor(kPacketSpacingMs);
            } else if (item->check && !item->checking) {
                timedOut = false; // answered while the packet was being written
            } else if (item->answeredDamaged) {
                timedOut = true; // answered damaged while it was being written
            } else {
                // A late answer that came while the packet was being written, or a link known to lag, cuts the wait.
                graceWait = item->answeredLate || (item->timeoutCount == 0 && !item->lagKey.isEmpty() && m_lagging.contains(item->lagKey));
                timedOut = co_await waitFor(graceWait ? lateAnswerGrace(*item) : item->timeout);
                graceWait = graceWait || item->answeredLate;
            }
            if (!alive) co_return;
        }

        if (writeFailed) {
            if (!removeSentItemAtOnce(item)) {
                co_await removeSentItem(item);
                if (!alive) co_return;
            }
            failItem(item);
            engine::zlog("mainSentData error " + (writeError.isEmpty() ? QStringLiteral("mainSentData error") : writeError));
            continue;
        }

        if (!timedOut || !item->check) {
            if (!removeSentItemAtOnce(item)) {
                co_await removeSentItem(item);
                if (!alive) co_return;
            }
            // An answerless item has done its work once written and paused after.
            if (!item->check && item->completion)
                item->completion->complete({{QStringLiteral("type"), QStringLiteral("u8list")},
                                            {QStringLiteral("data"), QByteArray()},
                                            {QStringLiteral("success"), true}});
        } else if (item->timeoutCount < kMaxResends) {
            item->timeoutCount += 1;
            item->resentForLate = graceWait;
            postToListeners(item->answeredDamaged ? QStringLiteral("damaged") : QStringLiteral("timeout"));
        } else {
            if (!removeSentItemAtOnce(item)) {
                co_await removeSentItem(item);
                if (!alive) co_return;
            }
            if (item->onTimeout) item->onTimeout(item->completion);
        }
    }

    const bool relocked = co_await m_runMutex.lock();
    if (!relocked) co_return;
    m_running = false;
    m_runMutex.unlock();
}

} // namespace zyvo::links
