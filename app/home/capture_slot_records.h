#pragma once

// The callback the first family's capture slot transfer runs to fetch the delay-time record (120) while the
// page lacks it.

#include <functional>

namespace zyvo::control {
class Qt40Commands;
}

namespace zyvo::home {

// Runs `loadRecord120IfSupported` when the controller's copy of record 120 is still empty; nothing otherwise.
std::function<void()> refreshRecord120Callback(control::Qt40Commands &controller);

} // namespace zyvo::home
