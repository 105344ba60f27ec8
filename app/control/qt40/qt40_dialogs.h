#pragma once

#include "app/control/qt40/qt40_commands.h"
#include "app/controls/dialog_layer.h"

#include <QStringList>

#include <functional>
#include <optional>

#include <QCoro/QCoroTask>

namespace zyvo::control {

class Qt40Controller;

inline const QString kQt40PresetListDialogTag = QStringLiteral("Qt40PresetListDialog");
inline const QString kQt40SceneCopyPopupTag = QStringLiteral("Qt40SceneCopyPopup");
inline const QString kQt40ChainLayoutPopupTag = QStringLiteral("Qt40ChainLayoutPopup");
// The scene-copy pop-up's answer for "copy to another preset"; any other answer is the target scene.
constexpr int kSceneCopyToAnotherPreset = 20;

// One row per preset of the device: its number (from 1) and name.
QStringList qt40PresetListRows(const Qt40StateModel &controller);
// The preset list as a custom dialog (no animation); completes with the chosen preset number or none.
controls::DialogFuturePtr showQt40PresetListDialog(const Qt40StateModel &controller, const QString &title,
                                                   const QString &tag = kQt40PresetListDialogTag);

// Asked before the editor itself moves the device off a preset that holds unsaved edits: the save warning.
// SAVE stores the edits into the preset's own slot first and answers true once the device took them;
// CANCEL answers true without saving (the edits are dropped with the preset left); a dismissed question
// answers false (the user stays on the edited preset, the edits kept). A preset without edits, the
// same preset again, or no preset at all asks nothing and answers true. A refused save, or a device that
// switched presets by itself while the question was open, answers false.
QCoro::Task<bool> confirmLeavingEditedPreset(Qt40Commands &controller, int target);

// Picks a preset from the list and loads it, at scene 0 (the device is not told about the scene). Leaving a
// preset with edits asks the save warning first.
QCoro::Task<void> openPresetSelectListQt40(Qt40Commands &controller);
// Copies the current scene onto another scene, or (after choosing a preset and a scene) onto another preset.
// The list offers the other scenes by the numbers their buttons show ("Scene 2" beside S2), the third one
// only while the device has it switched on.
QCoro::Task<void> showSceneCopyPopup(Qt40Commands &controller, QWidget *context, bool thirdSceneEnabled = true);
// The family's picker of a target preset and scene for "copy to another preset" (none: the preset list, then
// a row of scene cells). Completes with (preset, scene) or none when the user closed it.
using PresetScenePicker = std::function<QCoro::Task<std::optional<std::pair<int, int>>>(Qt40Commands &, int sceneCount)>;
void setQt40PresetScenePicker(PresetScenePicker picker);
// Chooses one of the chain layouts (rows in layout order) and applies it.
QCoro::Task<void> showChainLayoutPopup(Qt40Commands &controller, QWidget *context, QStringList layoutNames);

inline const QString kQt40ListReadDialogTag = QStringLiteral("Qt40ListReadDialog");
// Tells the user how a background list read ended short (the report's text) and offers to read again; "Retry"
// closes the dialog and reads the list again (only what it misses), "Close" just closes it.
controls::DialogFuturePtr showListReadDialog(Qt40Controller &controller, const Qt40ListReadReport &report);

inline const QString kEffectOperationPopupTag = QStringLiteral("AppEffectOperationAttach");

// The family's designed dialogs for the flows above. The family's pages register them; the flows fall back
// to plain lists while none is set. Each completes through the dialog layer with the answer noted, or
// with none when dismissed.
struct Qt40DialogViews {
    // Answer: the preset number (the list's position).
    std::function<controls::DialogFuturePtr(const Qt40StateModel &, const QString &title, const QString &tag)> presetList;
    // Answer: the target scene 0..2, or kSceneCopyDialogOtherPreset.
    std::function<controls::DialogFuturePtr(QWidget *context, int currentScene, bool thirdSceneEnabled)> sceneCopy;
    // Answer: the layout mode 0..2 (setChainIndex's argument); `layoutCount` is the controller's 3, 2 or 1.
    std::function<controls::DialogFuturePtr(QWidget *context, int layoutCount)> chainLayout;
    // Answer: 0 clears the position, 1 changes its model.
    std::function<controls::DialogFuturePtr(QWidget *context)> effectOperation;
};
// The scene copy dialog's last button: copy onto a scene of another preset.
constexpr int kSceneCopyDialogOtherPreset = 10;
void setQt40DialogViews(Qt40DialogViews views);
const Qt40DialogViews &qt40DialogViews();

// What the effect model picker answers: the block type and the model index as the picker lists it.
struct PickedEffect {
    catalog::Qt40BlockType type = catalog::Qt40BlockType::none;
    int effectIndex = 0;
};
// The family page's model picker for a chain item; none when the user closed it.
using EffectModelPicker = std::function<QCoro::Task<std::optional<PickedEffect>>(catalog::ChainBlockItem item)>;
inline const QString kEffectModelPickerTag = QStringLiteral("ModelPicker");
// The control library's model picker: the chain item's models as rows with the given model selected (a
// captured model behind the amp list cut at its row after the cut). Answers the item's type and the tapped
// row; none when it was dismissed.
EffectModelPicker controlLibraryModelPicker(std::optional<int> selectedModel, int ampListCut);

// Puts an effect model into a chain position. The item defaults to the selected one and the slot to the
// current slot; without a type the picker is asked (indexes behind the amp list cut continue at 97) — the
// control library's model picker with the slot's model selected unless another one is given. False when
// nothing was added.
QCoro::Task<bool> pickAndAddEffect(Qt40Commands &controller, std::optional<int> slot = std::nullopt,
                                   std::optional<catalog::ChainBlockItem> item = std::nullopt,
                                   std::optional<catalog::Qt40BlockType> type = std::nullopt,
                                   std::optional<int> effectIndex = std::nullopt, EffectModelPicker picker = {},
                                   int ampListCut = 1000);
// The clear / change pop-up of a chain position: each closes the pop-up, waits 300 ms and then clears the
// position (bypass, model 0) or opens the picker.
QCoro::Task<void> showEffectOperationPopup(Qt40Commands &controller, int slot, catalog::ChainBlockItem item,
                                           QWidget *context, EffectModelPicker picker = {}, int ampListCut = 1000);

} // namespace zyvo::control
