#pragma once

// Keeping the first family's looper switched on while its page is open. The device leaves looper mode on
// its own (a footswitch, a preset change), so the page looks again every 300 ms and switches an idle
// looper back on. A device that keeps refusing, or that never sent a loop record, must not be written to
// or watched for as long as the page happens to stay open: the waits double after each write and the poll
// gives up after a bound.

#include "engine/timers.h"

#include <QtGlobal>

#include <memory>

namespace zyvo::tools {

class LooperPort;

// The wait before the next look after `refusals` switch-ons in a row that the device did not keep (each
// look after the first that found the looper off again): 300 ms, doubled for each (600, 1200, ...), never
// more than 4800 ms.
qint64 looperPollIntervalMs(int refusals);

class LooperKeepOnPoll {
public:
    static constexpr int kIntervalMs = 300;
    static constexpr int kMaxIntervalMs = 4800;
    // Switch-ons one opening of the page may send; the poll stops after the last of them.
    static constexpr int kMaxEnableWrites = 8;
    // Looks in a row that found no loop record (the device never answered the read): 3 s.
    static constexpr int kMaxLooksWithoutRecord = 10;

    explicit LooperKeepOnPoll(LooperPort &port);
    ~LooperKeepOnPoll();
    LooperKeepOnPoll(const LooperKeepOnPoll &) = delete;
    LooperKeepOnPoll &operator=(const LooperKeepOnPoll &) = delete;

    // Looks once now and then keeps looking; a second start while running does nothing.
    void start();
    void stop();
    // A paused page (covered by another page) looks but sends nothing.
    void setPaused(bool paused) { m_paused = paused; }
    bool isPaused() const { return m_paused; }
    bool isRunning() const { return m_running; }
    // Why the poll ended on its own (none while running or after stop()).
    enum class GaveUp { none, deviceRefused, noRecord };
    GaveUp gaveUp() const { return m_gaveUp; }
    int writes() const { return m_writes; }
    // The wait before the next look.
    qint64 intervalMs() const { return looperPollIntervalMs(m_streak > 0 ? m_streak - 1 : 0); }

private:
    void look();
    void finish(GaveUp why);

    LooperPort &m_port;
    engine::TimerHandle m_timer;
    bool m_running = false;
    bool m_paused = false;
    int m_writes = 0;
    int m_streak = 0; // looks in a row that had to switch the looper on
    int m_looksWithoutRecord = 0;
    GaveUp m_gaveUp = GaveUp::none;
    engine::WaitContext m_waits;
};

} // namespace zyvo::tools
