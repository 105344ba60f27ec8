#pragma once

#include "app/catalog/chain_blocks.h"
#include "app/controls/dialog_layer.h"

#include <QObject>
#include <QVector>

#include <optional>

namespace zyvo::controls {
class PickerSource;
}
namespace zyvo::control {
class Rb7kBlockEditor;
class Rb7kCommands;
class Rb7kStateModel;
} // namespace zyvo::control

namespace zyvo::families::rb7k {

inline const QString kRb7kEntryListTag = QStringLiteral("rb7kEntryListDialog");
inline const QString kRb7kUserIrListTag = QStringLiteral("rb7kUserIrListDialog");
inline const QString kRb7kIrLoadingToast = QStringLiteral("Ir is loading, please wait!");

// What the IR slot list shows: the factory rows (0..49, "1. " on), then under "User IR" the user rows from
// slot 50 ("51. " on; "Waiting..." while there are none), the current slot held to the last row.
void fillRb7kIrSlotSource(controls::PickerSource &source, const control::Rb7kStateModel &controller);
// The models of a block as its entry list shows them, the current one marked.
void fillRb7kEntrySource(controls::PickerSource &source, const control::Rb7kStateModel &controller,
                         catalog::Rb7kBlockType type, std::optional<int> currentModel);

// The model button's chooser: for the ir block the IR slot list (only once the IR names are read, else the
// "Ir is loading" toast), whose chosen slot goes into the ir block and out on its number; for any other block
// with more than one model its entry list, whose chosen row becomes the block's model. The dialog follows the
// controller while open; `context` owns the editor (or outlives it). None when nothing was shown.
controls::DialogFuturePtr openRb7kModelChooser(control::Rb7kCommands &controller, control::Rb7kBlockEditor &editor,
                                               QObject *context);

} // namespace zyvo::families::rb7k
