#pragma once

// The single IR side of the second family's ir block, as the home page's IR panel binds to it: the panel
// reads this record and writes through the functions below, so no page knows where a value lies in the
// block or which control change carries it.

#include "app/control/ir_slot_entry.h"
#include "app/control/ir_slot_reader.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace zyvo::control {

class Rb7kCommands;
class Rb7kStateModel;

// The ir block's bytes the panel uses (the block's CC list gives each byte's control change).
struct Rb7kIrByte {
    static constexpr int slot = 1;
    static constexpr int mic = 2;
    static constexpr int position = 3;
    static constexpr int highPass = 4, lowPass = 5, volume = 6;
    // Slots below this are the device's built-in IRs, from it on user IRs.
    static constexpr int firstUserSlot = 50;
    // The user IR slots the device holds (50..69).
    static constexpr int userSlotCount = 20;
};

struct Rb7kIrSide {
    bool blockPresent = false; // a current preset with its ir block
    int slot = 0;              // the slot byte as stored
    bool userSlot = true;      // 50 and up (a missing preset counts as 50)
    int mic = 0;
    int position = 0; // 0 EDGE, 1 MIDDLE, 2 CENTER
    int highPass = 100, lowPass = 0, volume = 50;
};

Rb7kIrSide rb7kIrSide(const Rb7kStateModel &controller);
// The entry of a slot number: the built-in list below 50, the user list from 50; null outside both.
const std::optional<IrSlotListEntry> *rb7kIrSlotEntry(const Rb7kStateModel &controller, int slot);
// The slot's display name ("" when unknown).
QString rb7kIrSlotNameOf(const Rb7kStateModel &controller, int slot);
// The highest slot number the lists reach (-1 when both are empty).
int rb7kLastIrSlot(const Rb7kStateModel &controller);

// Writes the slot byte, sends it on the block's control change for that byte and puts the slot's name
// into the IR name text. False without a preset or a CC map (then nothing is stored).
bool chooseRb7kIrSlot(Rb7kCommands &controller, int slot);
// Microphone (byte 2), microphone position (byte 3): stored, sent, notified; nothing without the CC map.
bool setRb7kIrMic(Rb7kCommands &controller, int index);
bool setRb7kIrPosition(Rb7kCommands &controller, int position);
// High pass, low pass or volume from a knob value 0..100 (rounded and clamped); nothing without the map.
bool setRb7kIrKnob(Rb7kCommands &controller, int byte, int value);

// Deletes the user IR of the current slot on the device (command 87 [lo, hi, 12] between the IR module's
// start and end steps), then empties the slot's entry and its cache file. Factory slots are never deleted;
// a busy IR task is refused with a toast. True when the device deleted it.
QCoro::Task<bool> deleteRb7kUserIr(Rb7kCommands &controller);
// Gives the current user slot the IR name text (cut to the 32-byte block at a character boundary): the
// device's name record (87/6) between the start and end steps; once the device took it the entry and its
// cache file follow. Nothing when the text is the slot's name already.
QCoro::Task<bool> renameRb7kUserIr(Rb7kCommands &controller);
// The user IR import into the current user slot and the export of the current slot as a WAV file, over
// the application's audio-file plugin (nothing when none is registered).
QCoro::Task<void> loadIRRb7k(Rb7kCommands &controller);
QCoro::Task<void> exportIRDataActualRb7k(Rb7kCommands &controller);
// How the controller reads a range of its slots over command 87 (records, then samples), into its cache.
IrSlotRangeRead rb7kIrSlotRangeRead(Rb7kCommands &controller, int first, int count, bool factory);
// Reads the user slots' checksum-and-name records (and samples) into the controller's user list.
QCoro::Task<void> readRb7kUserIrSlots(Rb7kCommands &controller);

} // namespace zyvo::control
