/*
 * Rounds a thumb position to whole hundredths, flips it and scales it to the value range: 0.25 on
 * the gain fader becomes 75, then 6.
 */
#include "app/controls/update_rules.h"

#include <algorithm>
#include <cmath>

namespace zyvo::controls {

namespace {
double notch(double p) {
    return 100 - std::clamp(static_cast<double>(std::lround(p * 100)), 0.0, 200.0);
}
} // namespace

double gainFaderValueAtPosition(double p) {
    return notch(p) * 24 / 100 - 12;
}

double bubbleSliderValueAtPosition(double p, double M, double m) {
    const double n = notch(p);
    if (M < 0 || m < 0) return n * (M - m) / 100 - M;
    return n * (M - m) / 100 + m;
}

} // namespace zyvo::controls
