#pragma once

#include <QtGlobal>

#include <functional>
#include <optional>

namespace zyvo::controls {

// Bounds the stream of sends a continuous control makes: the first edit passes, then at most one per
// interval; edits in between are dropped, never delivered later. The control sends its final value
// by another path when the gesture ends.
struct SendThrottle {
    // Monotonic ms (engine::timers().now()) taken right after the last delivered throttled call.
    std::optional<qint64> lastRunTime;
    // Unset means 200 ms.
    std::optional<int> intervalMs;

    static constexpr int kDefaultIntervalMs = 200;
    int interval() const { return intervalMs.value_or(kDefaultIntervalMs); }
};

void throttledRun(SendThrottle &throttle, const std::function<void()> &callback, bool throttlingOn);

} // namespace zyvo::controls
