#pragma once

#include "app/tools/preset_selection_export_host.h"

namespace zyvo::tools {

// The preset selection page's file side over the first family's preset export: the folder picker, the
// all-presets bundle (built, then written as "qt40AllPreset") and one file per chosen preset.
Qt40PresetExportHost::FileHooks qt40PresetFileHooks(control::Qt40Commands *controller);

} // namespace zyvo::tools
