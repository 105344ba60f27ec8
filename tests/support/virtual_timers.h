#pragma once

#include "engine/timers.h"

#include <map>
#include <optional>
#include <tuple>

namespace zyvo::testkit {

// Virtual time for tests: nothing fires until the test advances the clock, and then every due timer fires
// in time order (ties in the order they were set), with now() standing at the timer's due time.
class VirtualTimers final : public engine::Timers {
public:
    qint64 now() const override { return m_now; }
    engine::TimerHandle singleShot(qint64 ms, QObject *context, std::function<void()> fn) override;

    // Moves time forward by ms, firing everything that falls due on the way (including timers set by
    // the callbacks themselves, when they fall inside the window).
    void advanceBy(qint64 ms);
    // Fires timers until none is left, at most maxSteps (guards against a timer that re-arms for ever).
    void runAll(int maxSteps = 100000);
    int pendingCount() const;
    // How far ahead the next live timer is due; none when nothing is pending.
    std::optional<qint64> nextDueIn() const;

private:
    struct Pending {
        bool hasContext;
        QPointer<QObject> context;
        std::shared_ptr<bool> alive;
        std::function<void()> fn;
    };
    bool fireNext(qint64 limit);

    qint64 m_now = 0;
    quint64 m_seq = 0;
    std::map<std::pair<qint64, quint64>, Pending> m_pending;
};

// Installs a VirtualTimers as the process-wide Timers for the life of this object. When it goes, what is
// still pending is run out first, as the application's own clock would go on running it: a coroutine
// sleeping on this clock (its owner usually gone by now, which it checks when it wakes) finishes instead
// of being left suspended for ever.
class ScopedVirtualTime {
public:
    ScopedVirtualTime() { engine::setTimers(&timers); }
    ~ScopedVirtualTime() {
        timers.runAll();
        engine::setTimers(nullptr);
    }
    VirtualTimers timers;
    void advanceBy(qint64 ms) { timers.advanceBy(ms); }
    qint64 now() const { return timers.now(); }
};

} // namespace zyvo::testkit
