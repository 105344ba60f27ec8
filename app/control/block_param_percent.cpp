#include "app/control/block_param_percent.h"

#include <algorithm>
#include <cmath>

namespace zyvo::control {

std::optional<int> percentOfFraction(double fraction, bool invert) {
    if (std::isnan(fraction)) return std::nullopt;
    const int percent = int(std::lround(std::clamp(fraction * 100.0, 0.0, 100.0)));
    return invert ? 100 - percent : percent;
}

} // namespace zyvo::control
