#pragma once

#include <QString>

#include <optional>

namespace zyvo::control {

// A slider fraction 0..1 as the whole percent the device takes: rounded, limited to 0..100 and, when
// inverted, 100 less that. None for a fraction that is not a number.
std::optional<int> percentOfFraction(double fraction, bool invert);

// A number with at most two decimals and no trailing zeros: 2.50 -> "2.5", 3.00 -> "3".
QString trimmedNumber(double value);

} // namespace zyvo::control
