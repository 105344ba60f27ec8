#pragma once

#include "app/controls/dialog_layer.h"
#include "app/models/captures/capture_slot_dialog.h"
#include "app/models/site_pages/tone_site_entry.h"

namespace zyvo::control {
class StompCommands;
}

namespace zyvo::families::vantor_stomp {

// The third family's "Image" dialog: every user capture slot of the controller, three to a row, scrolling;
// DELETE clears the chosen slot and IMPORT loads a capture file into it. The dialog stays open meanwhile.
models::CaptureSlotDialogSpec stompImageSlotDialogSpec(control::StompCommands &controller);
controls::DialogFuturePtr openStompImageSlotDialog(control::StompCommands &controller);
// The tone site from the family (its Cloud tab, the Image dialog); models loaded into the device go to
// the Image dialog.
void openStompToneSite();
// The same dialog for a model downloaded from the tone site: IMPORT sends that file into the chosen slot.
controls::DialogFuturePtr openStompImageSlotDialogForFile(control::StompCommands &controller,
                                                          models::site::DownloadedModelFile file);

} // namespace zyvo::families::vantor_stomp
