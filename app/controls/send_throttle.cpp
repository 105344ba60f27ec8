#include "app/controls/send_throttle.h"

#include "engine/timers.h"

namespace zyvo::controls {

void throttledRun(SendThrottle &throttle, const std::function<void()> &callback, bool throttlingOn) {
    if (!throttlingOn) {
        if (callback) callback();
        return;
    }
    auto &clock = engine::timers();
    if (!throttle.lastRunTime) {
        if (callback) callback();
        // The callback may have re-entered and stamped a time of its own; keep that one.
        if (!throttle.lastRunTime) throttle.lastRunTime = clock.now();
        return;
    }
    const qint64 elapsed = clock.now() - *throttle.lastRunTime;
    // A clock that went backwards gives a negative elapsed time, which is dropped as well.
    if (elapsed <= throttle.interval()) return;
    if (callback) callback();
    throttle.lastRunTime = clock.now();
}

} // namespace zyvo::controls
