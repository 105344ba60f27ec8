#pragma once

#include "app/controls/dialog_layer.h"
#include <QPointer>
#include "app/models/captures/capture_slot_dialog.h"
#include "app/models/site_pages/tone_site_entry.h"

namespace zyvo::control {
class Qt40Commands;
}

namespace zyvo::families::qt40 {

// The first family's capture slot dialog: the controller's 30 slots in three rows of ten; DELETE clears
// the chosen slot and IMPORT loads a capture file into it, both through the controller's link.
models::CaptureSlotDialogSpec qt40CaptureSlotDialogSpec(control::Qt40Commands &controller);
controls::DialogFuturePtr openQt40CaptureSlotDialog(control::Qt40Commands &controller);
// The tone site from the family: its narrow form is the Cloud tab's own route; models loaded into the
// device go to the capture slot dialog.
void openQt40ToneSite(QPointer<control::Qt40Commands> controller);
// The same dialog for a model downloaded from the tone site: IMPORT sends that file into the chosen slot.
controls::DialogFuturePtr openQt40CaptureSlotDialogForFile(control::Qt40Commands &controller,
                                                           models::site::DownloadedModelFile file);

} // namespace zyvo::families::qt40
