#pragma once

// The request/reply commands of the device's tools (tuner, looper, tempo, drum machine) and the result
// every write gives back. The commands themselves are control's named device requests; the tool pages and
// their helpers use them under these names.

#include "app/codec/tool_records.h"
#include "app/control/device_requests.h"

namespace zyvo::tools {

using control::CommandResult;
using control::decodeToolRecord;
using control::getTuner;
using control::isAnswered;
using control::sendToolCommand;
using control::setTuner;

} // namespace zyvo::tools
