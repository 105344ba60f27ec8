/*
 * Overloads that read the firmware text from the state model and pass it on to the functions
 * taking an optional string, so the record code itself does not depend on the device model.
 */
#include "app/presets/qt40_device_bundle.h"

#include "app/control/qt40/qt40_state_model.h"

namespace zyvo::presets {

void fillFirmwareVersionQt40(PresetExportDataQt40 &record, const control::Qt40StateModel &controller) {
    fillFirmwareVersionQt40(record, controller.firmwareVersion());
}

std::unique_ptr<PresetExportDataQt40> newPresetExportDataQt40(int userAmpCount, int leftIrCount, int rightIrCount,
                                                              int capacity, const control::Qt40StateModel &controller) {
    return newPresetExportDataQt40(userAmpCount, leftIrCount, rightIrCount, capacity, controller.firmwareVersion());
}

} // namespace zyvo::presets
