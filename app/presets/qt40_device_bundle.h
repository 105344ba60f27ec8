#pragma once

#include "app/presets/qt40_bundle_record.h"

#include <QByteArray>
#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace zyvo::control {
class Qt40Commands;
class Qt40StateModel;
}

namespace zyvo::presets {

// Asks the first-family device for the current preset's link data ("getCurrentPresetLink", command 13,
// one retry), keeps the bytes on the controller (`currentPresetLink`) and returns them; nothing when
// there is no link or the device gave no byte data (the kept bytes then stay as they were).
QCoro::Task<std::optional<QByteArray>> fetchCurrentPresetLink(control::Qt40Commands &controller);

// The bundle's version bytes from the firmware the controller read from its device.
void fillFirmwareVersionQt40(PresetExportDataQt40 &record, const control::Qt40StateModel &controller);
std::unique_ptr<PresetExportDataQt40> newPresetExportDataQt40(int userAmpCount, int leftIrCount, int rightIrCount,
                                                              int capacity, const control::Qt40StateModel &controller);

} // namespace zyvo::presets
