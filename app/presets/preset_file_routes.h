#pragma once

#include "app/presets/preset_pages.h"

#include <QVariant>

class QWidget;

namespace zyvo::presets {

// The routed import slot picker: the import button closes the family page with its result (the slot, or
// true after a direct import) so the opener's route future completes with it.
QWidget *newRoutedImportSlotPage(SlotPickerConfig config);
// The routed export selection page; closes its family page when the export is done.
QWidget *newRoutedExportSelectionPage(ExportSelectionConfig config);

} // namespace zyvo::presets
