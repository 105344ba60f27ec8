#pragma once

#include "app/control/ir_slot_entry.h"
#include "app/ir/ir_names.h"
#include "app/ir/ir_transfers.h"

#include <QCoro/QCoroTask>
#include <QList>

#include <functional>
#include <memory>
#include <optional>

namespace zyvo::control {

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
    // The owner; an expired owner ends the read with an empty list.
    std::weak_ptr<bool> alive;
};

// Reads the records of the range, then gives each named slot its samples from its cache file or from the
// device (writing the file), with a 160 ms pause after each slot that got samples.
QCoro::Task<QList<std::optional<IrSlotListEntry>>> readIrSlotRange(IrSlotRangeRead spec);

} // namespace zyvo::control
