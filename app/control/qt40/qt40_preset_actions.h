#pragma once

// The first family's preset actions that the pages share: storing the edited group into a user slot, the
// preset level, and the CTRL/EXP assignment items.

#include "app/control/qt40/qt40_commands.h"

#include <QVariant>

#include <QCoro/QCoroTask>

#include <optional>

namespace zyvo::control {

// Puts a copy of the group into the preset number on the device (its three scene copies, paused between
// them) and, once the device took them all, keeps the copy as the stored preset there and refreshes the
// edit flags. False without a group or outside the user slots. Where the device does not confirm every copy,
// the stored preset stays as it was while the user is told and offered to write it again or restore the old
// one (saveSlotWhole); false unless the new preset landed in the end.
QCoro::Task<bool> saveQt40PresetToSlot(Qt40Commands &controller, const catalog::Qt40PresetGroup *group, int slot);
// After a save the device did not confirm whole and the user left as it is: the editor's copy of the slot
// becomes what the device holds, or none where even the read fails (the list reads it again when needed);
// with `showIfCurrent`, a slot that is the current preset is shown as read too.
QCoro::Task<void> rereadSlotQt40(Qt40Commands &controller, int slot, bool showIfCurrent);

// Which IR slots the group's cabinet block names: the cab byte (left) and the IR byte (right); -1 for a
// side that names none (no cabinet block in the first scene).
struct Qt40GroupIrSlots {
    int left = -1;
    int right = -1;
    bool any() const { return left >= 0 || right >= 0; }
};
Qt40GroupIrSlots qt40GroupIrSlots(const Qt40StateModel &controller, const catalog::Qt40PresetGroup &group);

// Whether an IR slot of the controller's lists holds an IR of its own (samples other than the unit impulse).
bool qt40SlotCarriesOwnIr(const Qt40StateModel &controller, int slot);

// The level (0..100) into the current preset, its dB text refreshed, CC 100 sent. No level: nothing.
void setPresetLevel(Qt40Commands &controller, std::optional<int> level);

// ---- CTRL/EXP assignment ----
// The extra item a CTRL/EXP button writes for its type (0, 1, 3, 4) and kind (0, 1 effect; 2 index); none
// for a pair that has no item.
std::optional<int> ctrlExpExtraItem(int type, int kind);
// An effect assignment value: block type in bits 0..4, signal path (0..3) in bits 5 and 6.
int ctrlExpEffectValue(int blockType, int signalPath);
// What the attach dialog answers: an effect choice {"type", "path"} or {"index": n}.
QVariant ctrlExpEffectChoice(int blockType, int signalPath);
QVariant ctrlExpIndexChoice(int index);
// Writes the item of the type and kind from the dialog's answer; false when nothing was written (no answer,
// an answer of the wrong shape for the kind, or a pair without item). An effect choice is written under the
// controller's loading overlay. Always logs the answer.
bool applyCtrlExpAssignment(Qt40Commands &controller, int type, int kind, const QVariant &result);

} // namespace zyvo::control
