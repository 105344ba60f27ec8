#pragma once

#include "app/control/stomp/stomp_commands.h"
#include "app/controls/dialog_layer.h"

#include <QStringList>

#include <functional>

#include <QCoro/QCoroTask>

namespace zyvo::control {

inline const QString kStompPresetListDialogTag = QStringLiteral("PresetSelectListDialog");
inline const QString kUnsavedChangesQuestionTag = QStringLiteral("UnsavedChangesQuestion");

// The label of a preset number: U1A..U9C for the user presets, F1A.. for the factory presets.
QString stompPresetLabel(int number);
// One row per preset of the device: its label and name.
QStringList stompPresetListRows(const StompStateModel &controller);
// The preset list as a custom dialog (no animation); completes with the chosen preset number or none.
controls::DialogFuturePtr showStompPresetListDialog(const StompStateModel &controller);
// Asks whether the changed preset is to be saved before another one opens; true for yes.
QCoro::Task<bool> askToSaveChangedPreset(const StompStateModel &controller);

using SaveQuestion = std::function<QCoro::Task<bool>()>;
// The dialog that lists the presets; it completes with the chosen preset number or none.
using PresetListDialog = std::function<controls::DialogFuturePtr(StompCommands &controller)>;

// Opens the preset list and selects the picked preset. Unless `direct`, a changed user preset is first
// offered for saving: saved on yes (a save the device refuses ends it here, the list stays closed), then
// 200 ms later the list opens. A factory preset cannot be saved in place, so its list opens at once. The
// question defaults to `askToSaveChangedPreset`, the list to `showStompPresetListDialog`.
QCoro::Task<void> openPresetSelectList(StompCommands &controller, bool direct = false, SaveQuestion ask = {},
                                       PresetListDialog dialog = {});

} // namespace zyvo::control
