#pragma once

#include "app/tools/tuner_state.h"

#include <QString>

namespace zyvo::tools {

// "state:1,note:3,number:2,cent:-4": the reading's four numbers in their order, nothing around them.
QString tunerReadingText(const TunerReading &reading);

} // namespace zyvo::tools
