/*
 * Turns slider fractions into device percents and numbers into short display text.
 */
#include "app/control/block_param_percent.h"

#include <algorithm>
#include <cmath>

namespace zyvo::control {

std::optional<int> percentOfFraction(double fraction, bool invert) {
    // Tested first because clamp lets NaN through and lround has no defined result for it.
    if (std::isnan(fraction)) return std::nullopt;
    const int percent = int(std::lround(std::clamp(fraction * 100.0, 0.0, 100.0)));
    return invert ? 100 - percent : percent;
}

QString trimmedNumber(double v) {
    QString t = QString::number(v, 'f', 2);
    if (t.contains('.')) {
        while (t.endsWith('0')) t.chop(1);
        if (t.endsWith('.')) t.chop(1);
    }
    return t;
}

} // namespace zyvo::control
