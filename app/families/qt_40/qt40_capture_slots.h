#pragma once

#include "app/controls/dialog_layer.h"
#include "app/models/captures/capture_slot_dialog.h"

namespace zyvo::control {
class Qt40Controller;
}

namespace zyvo::families::qt40 {

// The first family's capture slot dialog: the controller's 30 slots in three rows of ten; DELETE clears
// the chosen slot and IMPORT loads a capture file into it, both through the controller's link.
models::CaptureSlotDialogSpec qt40CaptureSlotDialogSpec(control::Qt40Controller &controller);
controls::DialogFuturePtr openQt40CaptureSlotDialog(control::Qt40Controller &controller);

} // namespace zyvo::families::qt40
