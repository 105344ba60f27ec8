#include "app/tools/looper_poll.h"

#include "app/tools/looper_model.h"

#include <QPointer>
#include <algorithm>

namespace zyvo::tools {

qint64 looperPollIntervalMs(int refusals) {
    qint64 ms = LooperKeepOnPoll::kIntervalMs;
    for (int i = 0; i < refusals && ms < LooperKeepOnPoll::kMaxIntervalMs; ++i) ms *= 2;
    return std::min<qint64>(ms, LooperKeepOnPoll::kMaxIntervalMs);
}

LooperKeepOnPoll::LooperKeepOnPoll(LooperPort &port) : m_port(port) {}

LooperKeepOnPoll::~LooperKeepOnPoll() {
    m_waits.end();
    m_timer.cancel();
}

void LooperKeepOnPoll::start() {
    if (m_running) return;
    m_running = true;
    m_gaveUp = GaveUp::none;
    m_writes = 0;
    m_streak = 0;
    m_looksWithoutRecord = 0;
    look();
}

void LooperKeepOnPoll::stop() {
    m_running = false;
    m_timer.cancel();
}

void LooperKeepOnPoll::finish(GaveUp why) {
    stop();
    m_gaveUp = why;
}

void LooperKeepOnPoll::look() {
    if (!m_running) return;
    const auto record = m_port.record();
    if (!record) {
        if (++m_looksWithoutRecord >= kMaxLooksWithoutRecord) return finish(GaveUp::noRecord);
    } else {
        m_looksWithoutRecord = 0;
        if ((*record)[0] != 0) {
            m_streak = 0;
        } else if (!m_paused) {
            // The switch-on is stored as sent, so finding the looper off again on the next look means the
            // device turned it off since: a refusal, or the player leaving looper mode on the device.
            m_port.enableOnOpen();
            ++m_streak;
            if (++m_writes >= kMaxEnableWrites) return finish(GaveUp::deviceRefused);
        }
    }
    const QPointer<QObject> alive(m_waits);
    m_timer = engine::timers().singleShot(intervalMs(), [this, alive] {
        if (alive) look();
    });
}

} // namespace zyvo::tools
