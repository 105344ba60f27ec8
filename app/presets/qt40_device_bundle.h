#pragma once

#include "app/presets/qt40_bundle_record.h"

#include <QByteArray>

#include <memory>

namespace zyvo::control {
class Qt40StateModel;
}

namespace zyvo::presets {

// The bundle's version bytes from the firmware the controller read from its device.
void fillFirmwareVersionQt40(PresetExportDataQt40 &record, const control::Qt40StateModel &controller);
std::unique_ptr<PresetExportDataQt40> newPresetExportDataQt40(int userAmpCount, int leftIrCount, int rightIrCount,
                                                              int capacity, const control::Qt40StateModel &controller);

} // namespace zyvo::presets
