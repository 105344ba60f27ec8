#pragma once

#include "app/control/stomp/stomp_ir_layout.h"

#include <QCoro/QCoroTask>

#include <optional>

namespace zyvo::control {

class StompCommands;
class StompStateModel;

// What the IR block's pages change, over the controller's block parameters (the IR block's bytes of
// stomp_ir_layout.h and the control numbers of its CC list). A side is 0 (left) or 1 (right); a side's
// byte is one of StompIrLayout's side bytes.

// The IR block position of a side's byte (left 2..8, right 9..15); the position is also its parameter code.
int stompIrPosition(int side, int sideByte);
// A byte of the current preset's IR block; 0 while there is none (so a missing cabinet is no built-in one
// only through stompSlotHoldsBuiltInCab).
int stompIrByte(const StompStateModel &controller, int position);
// Whether the side holds a built-in cabinet (its slot byte below 60); false without a preset.
bool stompSlotHoldsBuiltInCab(const StompStateModel &controller, int side);

// The side the pages edit: stored and the preset state refreshed only when it changes.
void setStompIrSide(StompCommands &controller, int side);
// Flips the IR mode (byte 1: 0 mono, 1 stereo) on the device and in the preset; the new value, or none when
// there is no preset (then nothing is sent).
std::optional<int> toggleStompIrStereo(StompCommands &controller);

// LEVEL, LOW CUT, HIGH CUT or PAN of a side (sideByte 3..6) from a slider position 0..100: the side is
// marked as edited and the percent stored and sent. False when nothing was sent (no CC list, no preset).
bool setStompIrSideParam(StompCommands &controller, int side, int sideByte, double sliderValue);
// The microphone position word (column x 4 + row) of a side.
bool setStompIrMicPosition(StompCommands &controller, int side, int word);
// The slot of a side (a factory cabinet below 60, a user IR from 60): sent, stored, the side's factory
// response loaded for its microphone (cleared for a user IR) and the side marked as edited.
bool setStompIrSlotChoice(StompCommands &controller, int side, int slot);
// The microphone or pickup of a side's factory cabinet.
bool setStompIrMicIndex(StompCommands &controller, int side, int index);

// The IR slot a side plays: its slot byte.
int stompIrSideSlot(const StompStateModel &controller, int side);
// Saves the side's IR as a WAV file where the user chooses (the controller's IR host does the work, over
// the app's audio-file plugin). False when nothing was written or no plugin is registered.
QCoro::Task<bool> exportStompSideIr(StompCommands &controller, int side);

} // namespace zyvo::control
