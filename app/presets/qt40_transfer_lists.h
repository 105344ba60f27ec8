#pragma once

#include "app/control/ir_slot_entry.h"
#include "app/catalog/qt40_preset_record.h"
#include "app/presets/qt40_preset_import.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace zyvo::codec {
class BlackboxInfoT;
}

namespace zyvo::presets {

// One selectable row of the import and export lists: what a file holds (fromFile) or a device slot.
struct TransferEntry {
    QString label;
    bool fromFile = false;
    int index = 0;
    std::optional<bool> imageUsable; // user amps only, when the caller checks the slot header
    bool operator==(const TransferEntry &) const = default;
};
using TransferList = std::optional<QList<TransferEntry>>;

// What a bundle holds. Presets by their slot label ("U2B"; the bodies carry no name); left IRs by their
// transfer slot (stored slot - 60), right IRs by the stored slot, both sorted by index; user amps by their
// name with the slot index, imageUsable from `usable` when given. An empty list is none.
TransferList presetFileEntries(const Qt40Bundle &bundle);
TransferList leftIrFileEntries(const Qt40Bundle &bundle);
TransferList rightIrFileEntries(const Qt40Bundle &bundle);
TransferList userAmpFileEntries(const Qt40Bundle &bundle,
                                const std::function<bool(const codec::BlackboxInfoT &)> &usable = {});

// The same lists from lists already loaded (the bundle's presets or user amps): each item is read from a
// copy of its own, so a list the page keeps is never changed by reading it.
TransferList presetListEntries(const std::vector<std::shared_ptr<Qt40BundlePreset>> &presets);
TransferList userAmpListEntries(const std::vector<std::shared_ptr<codec::BlackboxData>> &amps,
                                const std::function<bool(const codec::BlackboxInfoT &)> &usable = {});

// A separate bundle preset: the given one's encoding decoded into a new record.
std::shared_ptr<Qt40BundlePreset> copyPresetEntry(const Qt40BundlePreset &entry);
// The preset group a bundle preset stands for: its number, and each body as the block area of a scene record
// built from bytes, whose level is 50.
std::unique_ptr<catalog::Qt40PresetGroup> presetGroupFromStruct(const Qt40BundlePreset &entry);

// What the device holds: one entry per listed slot, index = its position; none for a missing or empty
// list. An IR named "OD S112" is shown as "ODS 112".
TransferList deviceIrEntries(const QList<std::optional<control::IrSlotListEntry>> &entries);
TransferList deviceUserAmpEntries(const QList<std::shared_ptr<codec::BlackboxInfoT>> &amps);

// The bundle tests of the import page.
bool hasOnePreset(const Qt40Bundle &bundle);
bool hasBothIrLists(const Qt40Bundle &bundle);
bool hasUserAmps(const Qt40Bundle &bundle);
bool hasAnyIr(const Qt40Bundle &bundle);

// Byte 1 of a block: kind in the low 5 bits, instance (path) in bits 5-6.
struct BlockTypeByte {
    int kind = 0;
    int instance = 0;
};
BlockTypeByte decodeBlockTypeByte(int byte);

// Block-reference bytes 6, 7 and 8 of the current scene's preset that name the scene or tap tile are the
// preset's, not the scene's: each such byte is written into all three scenes of the group. A scene out of
// range or missing changes nothing.
void shareSceneAndTapBlocks(catalog::Qt40PresetGroup &group, int currentScene);

// Adds `value` to `pending` unless it is there already.
void addUnique(QList<int> &pending, int value);

// The bundle progress of call n (0-based) of total: ceil((n + 1) / (total - 1) * 100) in 0..100.
int bundleProgressPercent(int n, int total);

// A captured-model slot of kind 3 needs firmware 1.1.1; a refused slot sets `skipped`.
bool userAmpSlotAccepted(const codec::BlackboxInfoT &header, const std::optional<QString> &firmware, bool *skipped);

} // namespace zyvo::presets
