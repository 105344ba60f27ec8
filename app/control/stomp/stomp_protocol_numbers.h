#pragma once

// The third family's (ZVK-5A, ZVK-5M) device numbers, declared once. Its control-change numbers are not
// fixed: the device sends them as its CC map ("getMidiPara", cc_map.h), so here stand the keys of that map
// and the request numbers (msgId) of its framed requests and packaged transfers.

#include "app/control/stomp/stomp_ir_layout.h"

#include <QString>

namespace zyvo::control {

struct StompCcKey {
    // The single numbers of the map.
    static inline const QString level = QStringLiteral("level");
    static inline const QString scene = QStringLiteral("scene");
    static inline const QString looper = QStringLiteral("looper");
    static inline const QString blockSelect = QStringLiteral("blockSelect");
    static inline const QString mode = QStringLiteral("mode");
    // Byte positions in a block's list that mean the same for every block: on/off, the model, and the
    // model's parameters from here on (catalogue parameter index + firstParamPosition).
    static constexpr int blockOnOffPosition = 0;
    static constexpr int blockModelPosition = 1;
    static constexpr int firstParamPosition = 2;
    // The loop-level control number is not in the map's lists: it is this byte of the parameter record.
    static constexpr int loopLevelRecordByte = 114;
};

// Byte positions of the blocks whose bytes are not the model's parameters.
struct StompBlockPosition {
    static constexpr int irStereo = StompIrLayout::stereo; // 1 stereo, 0 mono
    static constexpr int irLeftCab = StompIrLayout::leftSlotByte;
    static constexpr int irRightCab = StompIrLayout::rightSlotByte;
    static constexpr int routParallel = 2;   // 1 parallel, 0 serial
    static constexpr int srMode = 4;         // 0 serial, 1 branch
    static constexpr int ampPowerType = 14;  // the power-amp tube, then its two knobs
    static constexpr int ampPowerFirstKnob = 15;
};

struct StompCommand {
    static constexpr int tempo = 3;              // dir 0 read ("getBPM"), dir 1 write ("setBpmV2")
    static constexpr int switchPresets = 6;      // dir 1 ("switchPresent"): two user presets swap places
    static constexpr int irCrcAndName = 9;       // dir 0 ("getAllIRCrcAndName")
    static constexpr int storedPreset = 11;      // packaged read of a stored preset scene
    static constexpr int currentPreset = 12;     // packaged read of the current preset scene
    static constexpr int presetLink = 13;        // dir 0 ("getCurrentPresetLink")
    static constexpr int deviceInfo = 14;        // packaged read of the device information
    static constexpr int midiParams = 15;        // dir 0 ("getMidiPara"): the CC map
    static constexpr int presetName = 18;        // dir 1 ("setPresetName")
    static constexpr int deviceState = 21;       // dir 0 ("getDeviceState")
    static constexpr int tuner = 111;            // dir 0 read ("getTuner"), dir 1 write ("setTuner")

    static constexpr int read = 0;
    static constexpr int write = 1;
};

// The settings record ("getSystemSet", 34 bytes): its fields by position among the record's fields, and the
// byte positions inside the groups the settings pages edit. Pages bind to these names, never to offsets.
struct StompSettingsField {
    static constexpr int globalEq = 0;  // 4 bytes: input trim, BASS, MIDDLE, TREBLE (percent, 50 = 0 dB)
    static constexpr int level = 1;     // 3 bytes: PHONES, OUTPUT LEVEL (percent)
    static constexpr int para = 4;      // 1 on, anything else off
    static constexpr int tapTarget = 5; // 0 preset, 1 scene, 2 global
    static constexpr int usbRouting = 7; // 4 bytes: rec level, play level, routing byte, unused
    static constexpr int midi = 9;       // 4 bytes: channel index (0..15 = channel 1..16, 16 OMNI), IN, OUT, unused
    static constexpr int midiOmni = 16;
    static constexpr int midiChannel = 0, midiIn = 1, midiOut = 2; // the MIDI group's bytes

    static constexpr int eqBandCount = 4;
    static constexpr int levelPhones = 0;
    static constexpr int levelOutput = 1;
    static constexpr int usbRecLevel = 0;
    static constexpr int usbPlayLevel = 1;
    static constexpr int usbRoutingByte = 2;
    // The routing byte: low four bits the mode, high four bits the loopback.
    static constexpr int usbModeDryOut = 0, usbModeNormal = 1, usbModeReamp = 2;
    static constexpr int usbLoopbackShift = 4;
};

} // namespace zyvo::control
