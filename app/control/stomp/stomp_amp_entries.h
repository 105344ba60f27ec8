#pragma once

#include "app/codec/ir_records.h"

namespace zyvo::control {

class StompCommands;

// Third family: the amp list entry of a user-amp slot (the list ends with those slots) takes the header's
// name and kind, in the controller's list and in the app state's amp list.
void setUserAmpModelEntry(StompCommands &c, int slot, const codec::BlackboxInfoT &info);

} // namespace zyvo::control
