#pragma once

#include "app/codec/fields.h"

#include <optional>

namespace zyvo::control {

class StompCommands;

// A slider fraction 0..1 as the whole percent the device takes: rounded, limited to 0..100 and, when
// inverted, 100 less that. None for a fraction that is not a number.
std::optional<int> percentOfFraction(double fraction, bool invert);

// Writes the percent of a fraction into byte `index` of a byte field of the current preset and refreshes
// the preset state; the written percent, or none (no byte field, index outside it, no number).
std::optional<int> setPercentByte(StompCommands &controller, int index, bool invert, codec::ByteBlockField *field,
                                  double fraction);

// A block parameter from a slider on the third family: the control number is byte `index` of the
// selected block type's control-change list (from the device's CC map); the percent goes into the target
// field and, when both exist, is sent as a state control change. Returns the percent sent, or none.
std::optional<int> setBlockParamPercent(StompCommands &controller, int index, codec::ByteBlockField *field,
                                        double fraction, bool invert = true);

} // namespace zyvo::control
