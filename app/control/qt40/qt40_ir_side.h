#pragma once

// One IR side of the first family's cabinet block, as the home page's IR panels bind to it: the panels read
// this record and write through the named parameters below, so no page knows where a value lies in the
// block.

#include "app/control/qt40/qt40_protocol_numbers.h"

#include <QString>

#include <optional>

namespace zyvo::control {

class Qt40Controller;
class Qt40Commands;
class Qt40StateModel;

// Slots below this are factory cabinets, from it on user IRs (both sides).
inline constexpr int kQt40FirstUserIrSlot = Qt40CabByte::firstUserSlot;

struct Qt40IrSide {
    bool blockPresent = false; // the chain has a cabinet block and the preset its bytes
    bool stereo = false;       // the block's mono/stereo flag; a mono block sounds only on the left side
    int slot = 0;              // the side's slot byte as stored (0 without a block)
    bool userSlot = false;     // the slot is a user IR (60 and up)
    int mic = 0;               // microphone or pickup index
    int position = 0;          // microphone position, column x 4 + row
    int level = 50, lowCut = 0, highCut = 100, pan = 50;
};

enum class Qt40IrParam { level, lowCut, highCut, pan };

Qt40IrSide qt40IrSide(const Qt40StateModel &controller, bool leftSide);
// Rounds and clamps to 0..100, stores the byte, sends it and notifies (nothing without a cabinet block).
void setQt40IrParam(Qt40Commands &controller, Qt40IrParam param, bool leftSide, int value);

// The IR side the cabinet panel shows: the stored side, set back to the first side (and 0 returned) while
// the chain's cabinet block is mono; the stored value unchanged while the chain has no cabinet block.
int cabBlockStoredValue(const Qt40StateModel &controller);

// Gives the controller its IR import and export (the side's user slot from a picked WAV file, the side's IR
// saved as a WAV file) over the audio-file plugin of the application, and the IR transfer state they keep.
void installQt40IrFileActions(Qt40Controller &controller);

} // namespace zyvo::control
