/*
 * Schedules every step of an animation up front as separate single-shot timers, each checking at
 * its own time whether it may still run.
 */
#include "app/controls/stepped_animation.h"

#include "engine/timers.h"

#include <QPointer>

namespace zyvo::controls {

void runSteppedAnimation(QObject *context, int ms, int steps, std::function<bool()> wanted, std::function<void(double)> step) {
    if (steps <= 0) steps = 1;
    QPointer<QObject> guard(context);
    for (int i = 1; i <= steps; ++i) {
        // Multiplying before dividing keeps the last step exactly at ms: 100 ms in 3 steps fires
        // at 33, 66 and 100.
        engine::timers().singleShot(qint64(ms) * i / steps, context, [guard, wanted, step, i, steps] {
            if (!guard || (wanted && !wanted())) return;
            step(double(i) / steps);
        });
    }
}

} // namespace zyvo::controls
