#pragma once

#include <QObject>

#include <functional>

namespace zyvo::controls {

// Runs an animation of `ms` in `steps` equal steps on engine::timers(): step(t) gets t = i / steps at
// i x ms / steps. Steps stop once the context is gone or `wanted()` answers false (a newer animation
// of the same property took over).
void runSteppedAnimation(QObject *context, int ms, int steps, std::function<bool()> wanted, std::function<void(double t)> step);

} // namespace zyvo::controls
