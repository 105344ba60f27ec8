#pragma once

#include "app/controls/dialog_layer.h"
#include "app/models/captures/capture_slot_dialog.h"

namespace zyvo::control {
class StompController;
}

namespace zyvo::families::vantor_stomp {

// The third family's "Image" dialog: every user capture slot of the controller, three to a row, scrolling;
// DELETE clears the chosen slot and IMPORT loads a capture file into it. The dialog stays open meanwhile.
models::CaptureSlotDialogSpec stompImageSlotDialogSpec(control::StompController &controller);
controls::DialogFuturePtr openStompImageSlotDialog(control::StompController &controller);

} // namespace zyvo::families::vantor_stomp
