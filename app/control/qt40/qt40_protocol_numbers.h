#pragma once

// The first family's (QT-40) device numbers, declared once: the control changes the controller sends and
// follows on its channel, and the request numbers (msgId) of its framed requests and packaged transfers.
// Code names a number from here; no method spells one out.

namespace zyvo::control {

struct Qt40Cc {
    static constexpr int selectBlockSlot = 64;   // value: chain slot 0..15
    static constexpr int blockOnOff = 65;        // 1 on, 0 off, for the slot selected just before
    static constexpr int reportedBlockModel = 66; // the device's model change of the slot selected just before
    static constexpr int blockModel = 67;        // model byte of the selected slot
    static constexpr int firstBlockParam = 68;   // parameter n of the selected block is firstBlockParam + n
    static constexpr int lastBlockParam = 82;    // parameter 14
    static constexpr int presetBank = 84;        // preset number / 3
    static constexpr int presetInBank = 85;      // preset number % 3
    static constexpr int settingsAddress = 86;   // the settings address the next settingsValue goes to
    static constexpr int settingsValue = 87;
    static constexpr int looperCode = 88;        // which looper field the next looperValue sets
    static constexpr int looperValue = 89;
    static constexpr int tunerCode = 90;         // which tuner field the next tunerValue sets
    static constexpr int tunerValue = 91;
    static constexpr int selectChainItem = 92;   // the chain item the page selected
    static constexpr int scene = 93;             // 0..2
    static constexpr int chainLayout = 94;
    static constexpr int globalSwitchItem = 95;  // always followed by globalSwitchValue
    static constexpr int globalSwitchValue = 96;
    static constexpr int presetExtraItem = 97;   // extra-parameter item, then its value
    static constexpr int presetExtraValue = 98;
    static constexpr int resetBlock = 99;        // value: the slot whose parameters go back to the model's defaults
    static constexpr int presetLevel = 100;      // 0..100

    // The item number the global switch is sent under.
    static constexpr int globalSwitchItemNumber = 16;
    // The preset extra item that switches the CTRL/EXP assignment view.
    static constexpr int ctrlExpItem = 10;
    // The parameter whose change on a cab or amp block changes the cab and IR names shown.
    static constexpr int cabIrParam = 7;
    // The looper code of the looper state (the other looper codes: Qt40LooperCode).
    static constexpr int looperStateCode = 2;
    static constexpr int blockParamCount = lastBlockParam - firstBlockParam + 1;

    static constexpr int blockParam(int n) { return firstBlockParam + n; }
};

// Byte offsets in one 18-byte block record of a preset.
struct Qt40BlockByte {
    static constexpr int onOff = 0;      // catalog::kQt40BlockOnByte / kQt40BlockOffByte
    static constexpr int typeCode = 1;   // low five bits
    static constexpr int model = 2;
    static constexpr int firstParam = 3; // parameter n at firstParam + n, sent on Qt40Cc::blockParam(n)
};

// The cabinet block's bytes as the IR panels use them; each is sent as its byte index + 65 (the block's
// parameter n = byte - firstParam on Qt40Cc::blockParam(n)).
struct Qt40CabByte {
    static constexpr int stereo = 2;
    static constexpr int leftSlot = 3, leftMic = 4, leftPosition = 5;
    static constexpr int leftLevel = 6, leftLowCut = 7, leftHighCut = 8, leftPan = 9;
    static constexpr int rightSlot = 10, rightMic = 11, rightPosition = 12;
    static constexpr int rightLevel = 13, rightLowCut = 14, rightHighCut = 15, rightPan = 16;
    // The same meaning on the other side lies this many bytes further.
    static constexpr int sideStride = rightSlot - leftSlot;
    static constexpr int onSide(int leftByte, bool left) { return left ? leftByte : leftByte + sideStride; }
    static constexpr int controlChange(int byte) { return Qt40Cc::blockParam(byte - Qt40BlockByte::firstParam); }
    static constexpr int firstUserSlot = 60;
};

// The looper field a looperCode names: the loop record's field number less one.
struct Qt40LooperCode {
    static constexpr int field1 = 0;
    static constexpr int field2 = 1;
    static constexpr int state = Qt40Cc::looperStateCode;
    static constexpr int field4 = 3;
    static constexpr int field6 = 5;
};

// The tuner field a tunerCode names (the tuner record's fields 2 to 5).
struct Qt40TunerCode {
    static constexpr int field2 = 5;
    static constexpr int field3 = 7;
    static constexpr int field4 = 4;
    static constexpr int field5 = 6;
};

struct Qt40Command {
    static constexpr int tempo = 3;              // dir 0 read ("getBPM"), dir 1 write ("setBpmV2")
    static constexpr int language = 4;           // dir 0 ("getLanguage")
    static constexpr int storedPreset = 11;      // packaged read of a stored preset scene
    static constexpr int currentPreset = 12;     // packaged read and write of the current preset scene
    static constexpr int reorderedPreset = 13;   // packaged write of the current scene after a chain reorder
    static constexpr int presetLink = 13;        // dir 0 ("getCurrentPresetLink"): the current preset's link data
    static constexpr int deviceInfo = 14;        // packaged read of the device information
    static constexpr int systemSettings = 20;    // dir 0 ("getSystemSet")
    static constexpr int deviceState = 21;       // dir 0 ("getDeviceState")
    static constexpr int displayPicture = 97;    // packaged write of the display's custom picture
    static constexpr int moduleInfo = 99;        // dir 1, the preset name ("setModuleInfo")
    static constexpr int record120 = 120;        // packaged read ("readRecord120")

    // The request directions.
    static constexpr int read = 0;
    static constexpr int write = 1;
};

} // namespace zyvo::control
