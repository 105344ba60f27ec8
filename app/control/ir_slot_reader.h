#pragma once

#include "app/control/ir_slot_entry.h"
#include "app/ir/ir_names.h"
#include "app/ir/ir_transfers.h"

#include <QPointer>
#include <QCoro/QCoroTask>
#include <QList>

#include <functional>
#include <memory>
#include <optional>

namespace zyvo::control {

// One IR's samples read on the link a family's commands hold; the caller has checked that there is one.
template <class Commands>
QCoro::Task<ir::IrSamplesRead> readIrSamples(Commands &commands, ir::IrFamily family, int slot, ir::IrProgress onProgress) {
    return ir::readIrSamples(*commands.link(), family, slot, std::move(onProgress));
}

// How one controller reads a range of IR slots: its checksum-and-name request, its samples request and
// the family's cache folder. The third and second families differ only in these.
struct IrSlotRangeRead {
    int first = 0;
    int count = 0;
    // Cached factory files are taken only when their kind field is 1; user files always.
    bool factory = true;
    ir::IrFamily family = ir::IrFamily::Stomp;
    // One slot's record; nothing leaves an empty place. May throw to end the whole read.
    std::function<QCoro::Task<std::optional<IrSlotListEntry>>(int slot)> fetchCrcAndName;
    std::function<QCoro::Task<ir::IrSamplesRead>(int slot)> fetchSamples;
    // Checked before each slot when set; a lost link gives an empty list.
    std::function<bool()> isConnected;
    // Over BLE MIDI no samples move at all.
    bool bleMidi = false;
    // The cache folder; the family's folder below the storage root when unset.
    std::function<QCoro::Task<std::optional<QString>>()> cacheDirectory;
    // A device that stops answering: after this many unanswered records in a row the slots left are empty
    // places without a request (0: no bound); each unanswered record first waits, doubling from backOffFirstMs
    // up to backOffMaxMs.
    int maxUnanswered = 0;
    int backOffFirstMs = 0;
    int backOffMaxMs = 0;
    // The read's budget (engine::timers().now() values): slots still unread then are left empty places
    // without a request, and no samples are asked for after it.
    std::optional<qint64> endsAt;
    // The owner; an expired owner ends the read with an empty list.
    QPointer<QObject> alive;
};

// Reads the records of the range, then gives each named slot its samples from its cache file or from the
// device (writing the file), with a 160 ms pause after each slot that got samples.
QCoro::Task<QList<std::optional<IrSlotListEntry>>> readIrSlotRange(IrSlotRangeRead spec);

// The cache file of a slot in a folder, as the read above names it.
QString cachedIrFilePath(const QString &folder, int slot, const QString &displayName);
// Writes the slot's cache file under the name (through a save file), with the entry's checksum, which a
// later read compares with the device's; false when it has too few samples or the write failed.
bool writeCachedIrFile(const QString &folder, const IrSlotListEntry &entry, const QString &displayName);
// Removes the slot's cache file of that name; true when none is left (also when there was none).
bool deleteCachedIrFile(const QString &folder, int slot, const QString &displayName);
// A deleted user slot's entry: no samples, the empty name "--------" (made when the slot had none).
void emptyIrSlotEntry(std::optional<IrSlotListEntry> &entry, int slot);
// The cache after a user slot lost its IR: the file of its old name goes (an empty or unnamed slot has none).
void dropCachedIrFile(const QString &folder, int slot, const QString &oldName);
// The cache after a user slot was renamed: the old file goes, the renamed entry is written under its new name.
void renameCachedIrFile(const QString &folder, const IrSlotListEntry &renamed, const QString &oldName, const QString &newName);

} // namespace zyvo::control
