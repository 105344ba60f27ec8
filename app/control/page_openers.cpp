/*
 * Sequences what a page does on opening: await a read, then run the remaining steps directly or
 * from a timer. All delayed steps share one timer handle, and leave() both cancels it and sets the
 * flag that the timer callback checks.
 */
#include "app/control/page_openers.h"

#include "app/control/stomp/stomp_controller.h"

#include <QPointer>

namespace zyvo::control {

void PageOpener::startTimer(int ms, Step step) {
    m_timer.cancel();
    // The flag is read when the timer fires, so a page left during its read still drops a step
    // that was scheduled afterwards.
    m_timer = engine::timers().singleShot(ms, m_waits, [this, step] {
        if (m_left) return;
        if (step) step();
    });
}

QCoro::Task<void> PageOpener::openTunerPage(Read read, Step switchOn, Step rebuild) {
    const QPointer<QObject> alive(m_waits);
    if (read) {
        auto reading = read();
        co_await reading;
    }
    // The opener may be destroyed during the read; its members must not be touched before this
    // test.
    if (!alive) co_return;
    startTimer(kTunerSettleMs, switchOn);
    if (rebuild) rebuild();
}

QCoro::Task<void> PageOpener::openTunerPageFirstFamily(Read read, Step switchOn, Step rebuild) {
    // Without this reset an opener that was left once would drop the switch-on step when its timer
    // fires.
    m_left = false;
    m_timer.cancel();
    auto opening = openTunerPage(std::move(read), std::move(switchOn), std::move(rebuild));
    co_await opening;
}

QCoro::Task<void> PageOpener::openTempoPage(Read readTempo, Step markLoaded, Step rebuild, Step afterFrame) {
    const QPointer<QObject> alive(m_waits);
    if (readTempo) {
        auto reading = readTempo();
        co_await reading;
    }
    if (!alive) co_return;
    co_await engine::timers().sleep(0, m_waits);
    // Tested again because the page can close during the extra event-loop turn as well.
    if (!alive || m_left) co_return;
    if (markLoaded) markLoaded();
    if (rebuild) rebuild();
    startTimer(0, afterFrame);
}

void PageOpener::openImagePage(Step clearFlag, Step preload, Step rebuild) {
    if (clearFlag) clearFlag();
    const QPointer<QObject> alive(m_waits);
    startTimer(0, [this, alive, preload, rebuild] {
        if (preload) preload();
        // The preload step may destroy the opener, so its pointer is tested before the timer is
        // used again.
        if (alive) startTimer(kImageSettleMs, rebuild);
    });
}

QCoro::Task<void> openTunerPageDeviceState(PageOpener &opener, StompCommands &controller, PageOpener::Step rebuild) {
    // A plain pointer: the controller must live until the read has finished and the switch-on step
    // has run or been dropped.
    StompCommands *c = &controller;
    PageOpener::Read read = [c]() -> QCoro::Task<void> {
        // Runs on copies in its own frame: the closure may be gone after the first suspension.
        return [](auto c) -> QCoro::Task<void> {
            auto reading = c->getTunerState();
            co_await reading;
        }(c);
    };
    PageOpener::Step switchOn = [c] { c->applyTunerSettings(1, std::nullopt, std::nullopt, std::nullopt, std::nullopt, false); };
    auto opening = opener.openTunerPage(std::move(read), std::move(switchOn), std::move(rebuild));
    co_await opening;
}

} // namespace zyvo::control
