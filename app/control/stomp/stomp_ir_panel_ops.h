#pragma once

// One IR side of the third family's IR block (stomp_ir_layout.h) as the home page's IR panels bind to it.
// The panels read this record and write through the functions below, which send each byte on the control
// change the CC map gives it.

#include "app/control/ir_slot_entry.h"
#include "app/control/stomp/stomp_ir_layout.h"
#include "app/ir/ir_slot_host.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>
#include <vector>

namespace zyvo::control {

class StompCommands;
class StompStateModel;

struct StompIrPanelSide {
    bool blockPresent = false;
    bool stereo = false;
    int slot = 0;
    bool userSlot = true; // a missing preset counts as slot 60
    int mic = 0;
    int position = 0;
    int level = 50, lowCut = 0, highCut = 100, pan = 50;
    bool changing = false; // the side's 3.6 s changing flag
};

StompIrPanelSide stompIrPanelSide(StompCommands &controller, bool leftSide);
// The IR slot host's side whose selected slot is the one the left (or right) panel shows.
ir::IrSide stompHostIrSide(bool leftPanel);
// The entry of a slot: the factory cabinets below 60, the user IRs from 60; none outside both lists.
std::optional<IrSlotListEntry> stompIrSlotEntry(const StompStateModel &controller, int slot);
QString stompIrSlotNameOf(const StompStateModel &controller, int slot);
// The highest slot the side's list reaches (-1 when empty).
int stompLastIrSlot(const StompStateModel &controller);
// What the response plot draws for a side: the slot entry's samples, else the factory response the
// controller holds for the side, else nothing.
std::vector<double> stompIrSideSamples(StompCommands &controller, bool leftSide);

// The microphone or pickup of a side: sent on the CC map's number for its byte, stored, the factory
// response with that microphone loaded and the side marked as changing. False without a preset or map.
bool setStompIrMicChoice(StompCommands &controller, bool leftSide, int index);
// The microphone position (column x 4 + row) of a side.
bool setStompIrPanelPosition(StompCommands &controller, bool leftSide, int position);
// LEVEL (0), LOW CUT (1), HIGH CUT (2) or PAN (3) of a side from a knob value 0..100.
bool setStompIrPanelKnob(StompCommands &controller, bool leftSide, int knob, int value);
// After a slot choice: the side's factory response for its microphone loaded (cleared for a user slot)
// and the side marked as changing.
void afterStompIrSlotChoice(StompCommands &controller, bool leftSide, int slot);

// Imports an audio file as the side's user IR (the controller's IR host, over the audio-file plugin).
QCoro::Task<void> importStompSideIr(StompCommands &controller, bool leftSide);

// Deletes the side's user IR on the device ("deleteIR" 22/1 [slot - 60]), then empties the entry and its
// cache file. Factory slots are never deleted; a busy IR transfer is refused with a toast.
QCoro::Task<bool> deleteStompUserIr(StompCommands &controller, bool leftSide);
// Names the side's user IR (cut to the 32-byte block at a character boundary) with "setIRCrcAndName";
// once the device took it the entry and its cache file follow. Nothing when the text is the name already.
QCoro::Task<bool> renameStompUserIr(StompCommands &controller, bool leftSide, QString text);

} // namespace zyvo::control
