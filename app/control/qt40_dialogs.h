#pragma once

#include "app/control/qt40_controller.h"
#include "app/controls/dialog_layer.h"

#include <QStringList>
#include <QWidget>

#include <QCoro/QCoroTask>

namespace zyvo::control {

inline const QString kQt40PresetListDialogTag = QStringLiteral("Qt40PresetListDialog");
inline const QString kQt40SceneCopyPopupTag = QStringLiteral("Qt40SceneCopyPopup");
inline const QString kQt40ChainLayoutPopupTag = QStringLiteral("Qt40ChainLayoutPopup");
// The scene-copy pop-up's answer for "copy to another preset"; any other answer is the target scene.
constexpr int kSceneCopyToAnotherPreset = 20;

// One row per preset of the device: its number (from 1) and name.
QStringList qt40PresetListRows(const Qt40Controller &controller);
// The preset list as a custom dialog (no animation); completes with the chosen preset number or none.
controls::DialogFuturePtr showQt40PresetListDialog(const Qt40Controller &controller, const QString &title,
                                                   const QString &tag = kQt40PresetListDialogTag);

// Picks a preset from the list and loads it, at scene 0 (the device is not told about the scene).
QCoro::Task<void> openPresetSelectListQt40(Qt40Controller &controller);
// Copies the current scene onto another scene, or (after choosing a preset and a scene) onto another preset.
QCoro::Task<void> showSceneCopyPopup(Qt40Controller &controller, QWidget *context);
// Chooses one of the chain layouts (rows in layout order) and applies it.
QCoro::Task<void> showChainLayoutPopup(Qt40Controller &controller, QWidget *context, QStringList layoutNames);

} // namespace zyvo::control
