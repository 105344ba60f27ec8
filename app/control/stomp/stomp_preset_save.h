#pragma once

#include "app/control/stomp/stomp_commands.h"

#include <QString>

#include <QCoro/QCoroTask>

#include <array>
#include <optional>

namespace zyvo::control {

// The third family keeps its stored presets under the stored-preset command, one transfer per scene copy
// with the header [number lo, number hi, scene].
constexpr int kStompStoredPresetCommand = 11;
// Presets 0..26 are the user presets (U1A..U9C); the rest are factory presets.
constexpr int kStompUserPresetCount = 27;
inline bool isStompFactoryPreset(int number) { return number >= kStompUserPresetCount; }

// A text of the third family's table, in Chinese when the controller's interface is Chinese.
QString stompText(const StompStateModel &controller, const QString &key);

// Saves the current preset in place: every scene copy of the edit buffer goes into the stored preset of the
// current number under a loading overlay. On success the stored copy takes the saved bytes (the preset no
// longer counts as modified) and, with `showMessage`, "Preset saved successfully!" is shown. Where the device
// does not confirm every copy, the stored copy stays the old preset while the user is told and offered to
// write the new one again or restore the old one (saveSlotWhole); a slot left as it is is read back. False
// unless the new preset landed in the end.
// With a target the copies go into that preset number instead (a factory preset saved into a user slot).
QCoro::Task<bool> saveCurrentStompPreset(StompCommands &controller, bool showMessage = true,
                                         std::optional<int> target = std::nullopt);

// The save under it, for any copies (a preset from a file too): writes them into the stored preset of the
// number as one whole (saveSlotWhole), keeps them as the stored copy once the device confirmed them all (a
// missing copy keeps the stored one) and reads the slot back where the user left it as it is.
QCoro::Task<bool> saveStompCopiesToSlot(StompCommands &controller, int number, std::array<std::optional<QByteArray>, 3> copies,
                                        bool showBusy);

} // namespace zyvo::control
