#pragma once

#include "engine/timers.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>

namespace zyvo::control {

class StompCommands;

// What a tuner, tempo or picture page does when its state is created: read the device, then switch the
// tuner on after a short settle time unless the user has left the page by then. One per page; at most one
// pending timer.
class PageOpener {
public:
    static constexpr int kTunerSettleMs = 300;
    static constexpr int kImageSettleMs = 200;

    PageOpener() = default;
    ~PageOpener() { leave(); }
    PageOpener(const PageOpener &) = delete;
    PageOpener &operator=(const PageOpener &) = delete;

    // The page is disposed: the pending step is dropped.
    void leave() {
        m_left = true;
        m_timer.cancel();
    }
    bool hasLeft() const { return m_left; }
    bool stepPending() const { return m_timer.isActive(); }

    using Read = std::function<QCoro::Task<void>()>;
    using Step = std::function<void()>;

    // The second family's and the generic form: read, start the settle timer, rebuild once; after the
    // settle time, unless left, switch on.
    QCoro::Task<void> openTunerPage(Read read, Step switchOn, Step rebuild);
    // The first family's form also clears the left flag and the pending timer before its read.
    QCoro::Task<void> openTunerPageFirstFamily(Read read, Step switchOn, Step rebuild);
    // Reads the tempo into the page, waits one event-loop turn, marks it loaded and rebuilds; the
    // after-frame callback runs on the next turn.
    QCoro::Task<void> openTempoPage(Read readTempo, Step markLoaded, Step rebuild, Step afterFrame);
    // Clears the page's flag, pre-loads its picture on the next turn and rebuilds 200 ms later.
    void openImagePage(Step clearFlag, Step preload, Step rebuild);

private:
    void startTimer(int ms, Step step);
    bool m_left = false;
    engine::TimerHandle m_timer;
    engine::WaitContext m_waits;
};

// The third family's tuner page: the tuner state read, then the tuner switched on without a loading
// dialog.
QCoro::Task<void> openTunerPageDeviceState(PageOpener &opener, StompCommands &controller, PageOpener::Step rebuild);

} // namespace zyvo::control
