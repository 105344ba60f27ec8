#pragma once

#include <optional>

namespace zyvo::control {

// A slider fraction 0..1 as the whole percent the device takes: rounded, limited to 0..100 and, when
// inverted, 100 less that. None for a fraction that is not a number.
std::optional<int> percentOfFraction(double fraction, bool invert);

} // namespace zyvo::control
