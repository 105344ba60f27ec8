#pragma once

#include "app/frame/saved_devices.h"

#include <optional>

namespace zyvo::tools {

// The BLE and USB MIDI devices last connected together, as the link layer remembered them under the
// preference "edrum". None without a preferences store or a stored value; a value that is not a JSON map
// is logged ("getEdrum error: ...") and gives none.
std::optional<frame::SavedDevices> getEdrum();

} // namespace zyvo::tools
