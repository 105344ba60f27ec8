/*
 * Runs timers on a clock that moves only when told to. Callbacks wait ordered by due time, then by
 * sequence number, and both advanceBy and runAll take them from the front through fireNext.
 */
#include "tests/support/virtual_timers.h"

#include <limits>

namespace zyvo::testkit {

engine::TimerHandle VirtualTimers::singleShot(qint64 ms, QObject *context, std::function<void()> fn) {
    auto alive = std::make_shared<bool>(true);
    const qint64 due = m_now + std::max<qint64>(0, ms);
    m_pending.emplace(std::make_pair(due, m_seq++),
                      Pending{context != nullptr, QPointer<QObject>(context), alive, std::move(fn)});
    return engine::TimerHandle(alive);
}

bool VirtualTimers::fireNext(qint64 limit) {
    while (!m_pending.empty()) {
        auto it = m_pending.begin();
        if (it->first.first > limit) return false;
        Pending p = std::move(it->second);
        m_now = std::max(m_now, it->first.first);
        // Erased before the callback runs, so a callback that schedules or fires timers itself
        // does not meet this entry again.
        m_pending.erase(it);
        if (!*p.alive) continue;
        *p.alive = false;
        if (p.hasContext && p.context.isNull()) continue;
        p.fn();
        return true;
    }
    return false;
}

void VirtualTimers::advanceBy(qint64 ms) {
    const qint64 target = m_now + std::max<qint64>(0, ms);
    // Timers set by a callback fire too if due by the target: from 0, advanceBy(100) runs a
    // rearming 40 ms timer at 40 and 80.
    while (fireNext(target)) {
    }
    m_now = target;
}

void VirtualTimers::runAll(int maxSteps) {
    // The step limit ends the loop when callbacks keep rearming.
    for (int i = 0; i < maxSteps && fireNext(std::numeric_limits<qint64>::max()); ++i) {
    }
}

int VirtualTimers::pendingCount() const {
    int n = 0;
    for (const auto &[key, p] : m_pending) {
        if (*p.alive) ++n;
    }
    return n;
}

std::optional<qint64> VirtualTimers::nextDueIn() const {
    for (const auto &[key, p] : m_pending) {
        if (*p.alive) return std::max<qint64>(0, key.first - m_now);
    }
    return std::nullopt;
}

} // namespace zyvo::testkit
