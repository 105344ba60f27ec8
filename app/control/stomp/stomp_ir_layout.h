#pragma once

// The third family's IR block as the device holds it in a preset and takes it as control changes, one byte
// per control: byte 1 the stereo flag (0 mono: only the left side sounds), then seven bytes per side, the
// left side from byte 2 and the right side from byte 9. A side's first byte is its slot, which names the IR
// it plays: a factory cabinet below 60, the user IR (slot - 60) from 60 on; then the microphone or pickup
// of a factory cabinet, the microphone position (column x 4 + row), LEVEL, LOW CUT, HIGH CUT and PAN.
//
// The home page's IR area, the IR block's editors, the export and the virtual device all read and write the
// block through this one definition: a second reading of the same bytes once sent an export to another slot.

namespace zyvo::control {

struct StompIrLayout {
    static constexpr int stereo = 1;
    // A side's bytes, counted from its slot byte.
    static constexpr int slot = 0;
    static constexpr int mic = 1;
    static constexpr int position = 2;
    static constexpr int level = 3;
    static constexpr int lowCut = 4;
    static constexpr int highCut = 5;
    static constexpr int pan = 6;
    static constexpr int sideBytes = 7;

    static constexpr int leftSlotByte = 2;
    static constexpr int rightSlotByte = leftSlotByte + sideBytes;
    static constexpr int lastByte = rightSlotByte + pan;

    // Slot numbers from here on are user IRs.
    static constexpr int firstUserSlot = 60;

    // The block position of a side's byte; the position is also its parameter code.
    static constexpr int at(bool leftSide, int sideByte) { return (leftSide ? leftSlotByte : rightSlotByte) + sideByte; }
};

} // namespace zyvo::control
