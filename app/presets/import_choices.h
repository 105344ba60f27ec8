#pragma once

#include "app/presets/preset_pages.h"
#include "app/presets/qt40_preset_import.h"
#include "app/presets/rb7k_preset_files.h"
#include "app/presets/stomp_preset_files.h"

#include <QStringList>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace zyvo::presets {

inline const QString kImportQuestionTag = QStringLiteral("PresetImportQuestion");
inline const QString kImportSlotPickerTag = QStringLiteral("PresetImportSlotPicker");

// A question about overwriting what the device holds: the title, the text, the file's items beside the
// device's ones, and the two answers; true for the confirm button.
struct ImportQuestion {
    QString title, text, confirm, cancel;
    QString fileColumn, deviceColumn;
    QStringList fileItems, deviceItems;
};
QCoro::Task<bool> askImportQuestion(ImportQuestion question);

// The slot picker page shown over the app; the chosen slot, or nothing when it was closed.
QCoro::Task<std::optional<int>> pickImportSlot(SlotPickerConfig config);

// The families' import choices: the overwrite questions and the slot picker, as the importers ask for them.
std::function<QCoro::Task<std::optional<Rb7kImportChoice>>(const Rb7kBundleContent &)> rb7kImportChooser(control::Rb7kCommands *c);
std::function<QCoro::Task<std::optional<StompImportChoice>>(const StompBundle &)> stompImportChooser(control::StompCommands *c);
std::function<QCoro::Task<std::optional<Qt40ImportSelection>>(const Qt40Bundle &)> qt40ImportChooser(control::Qt40Commands *c);

// The import buttons: the file picker (in the folder used last, the family's suffixes), then the import with
// the family's choices. False when nothing was imported.
// What the import buttons give the importers for a file's settings chunk: the whole settings record written
// to the device (true when it was taken), then read back.
std::function<QCoro::Task<bool>(QByteArray)> importedSettingsWriter(control::Rb7kCommands &controller);
std::function<QCoro::Task<bool>(QByteArray)> importedSettingsWriter(control::Qt40Commands &controller);
QCoro::Task<bool> pickAndImportRb7kPresetFile(control::Rb7kCommands &controller);
QCoro::Task<bool> pickAndImportStompPresetFile(control::StompCommands &controller);
// The first family may bring its own chooser of a single preset's target slot (none: the slot list page).
using Qt40SlotChooser = std::function<QCoro::Task<std::optional<int>>(int suggestedSlot)>;
QCoro::Task<bool> pickAndImportQt40PresetFile(control::Qt40Commands &controller, Qt40SlotChooser chooseSlot = {});

} // namespace zyvo::presets
