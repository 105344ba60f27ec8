#pragma once

#include "app/control/ir_slot_entry.h"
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

// Adds `value` to `pending` unless it is there already.
void addUnique(QList<int> &pending, int value);

// The bundle progress of call n (0-based) of total: ceil((n + 1) / (total - 1) * 100) in 0..100.
int bundleProgressPercent(int n, int total);

// A captured-model slot of kind 3 needs firmware 1.1.1; a refused slot sets `skipped`.
bool userAmpSlotAccepted(const codec::BlackboxInfoT &header, const std::optional<QString> &firmware, bool *skipped);

} // namespace zyvo::presets
