#pragma once

#include "app/control/stomp_controller.h"

#include <QString>

#include <QCoro/QCoroTask>

namespace zyvo::control {

// The third family keeps its stored presets under the stored-preset command, one transfer per scene copy
// with the header [number lo, number hi, scene].
constexpr int kStompStoredPresetCommand = 11;
// Presets 0..26 are the user presets (U1A..U9C); the rest are factory presets.
constexpr int kStompUserPresetCount = 27;
inline bool isStompFactoryPreset(int number) { return number >= kStompUserPresetCount; }

// A text of the third family's table, in Chinese when the controller's interface is Chinese.
QString stompText(const StompController &controller, const QString &key);

// Saves the current preset in place: every scene copy of the edit buffer goes into the stored preset of the
// current number under a loading overlay. On success the stored copy takes the saved bytes (the preset no
// longer counts as modified) and, with `showMessage`, "Preset saved successfully!" is shown. It stops at the
// first copy the device refuses and reports false; copies already accepted are kept as the stored state,
// since that is what the device now holds.
// With a target the copies go into that preset number instead (a factory preset saved into a user slot).
QCoro::Task<bool> saveCurrentStompPreset(StompController &controller, bool showMessage = true,
                                         std::optional<int> target = std::nullopt);

} // namespace zyvo::control
