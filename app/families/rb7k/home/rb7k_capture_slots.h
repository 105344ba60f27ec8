#pragma once

#include "app/controls/dialog_layer.h"
#include "app/models/captures/capture_slot_dialog.h"
#include "app/models/site_pages/tone_site_entry.h"

namespace zyvo::control {
class Rb7kCommands;
}

namespace zyvo::families::rb7k {

constexpr int kRb7kImageSlots = 20;

// The second family's image slot dialog: 20 user amp slots in two columns of ten (slots 1-10 on the left);
// DELETE clears the chosen slot and IMPORT loads a NAM capture into it. The dialog stays open meanwhile.
models::CaptureSlotDialogSpec imageSlotDialogSpec(control::Rb7kCommands &controller);
controls::DialogFuturePtr openImageSlotDialog(control::Rb7kCommands &controller);
// The tone site from the family (its Cloud tab, the Image dialog); models loaded into the device go to
// the Image dialog.
void openRb7kToneSite();
// The same dialog for a model downloaded from the tone site: IMPORT sends that file into the chosen slot.
controls::DialogFuturePtr openImageSlotDialogForFile(control::Rb7kCommands &controller,
                                                     models::site::DownloadedModelFile file);

} // namespace zyvo::families::rb7k
