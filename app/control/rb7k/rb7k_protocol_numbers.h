#pragma once

// The second family's (ZRB-7K) device numbers, declared once. Its control-change numbers come from the
// parameter index map the controller turns into a CC map (rb7kCcMapFrom, cc_map.h), so here stand the keys
// of that map and the request numbers (msgId) of its framed requests and packaged transfers.

#include <QString>

namespace zyvo::control {

struct Rb7kCcKey {
    static inline const QString presetValue = QStringLiteral("presetValue");
    static inline const QString blockSelect = QStringLiteral("blockSelect");
    static inline const QString switchToggle = QStringLiteral("switch");
    static inline const QString looper = QStringLiteral("looper");
    static inline const QString looperField2 = QStringLiteral("looperField2");
    static inline const QString looperField4 = QStringLiteral("looperField4");
    static inline const QString looperField5 = QStringLiteral("looperField5");
    // Byte positions of the on/off byte and of the model byte in every block's list (and record).
    static constexpr int blockOnOffPosition = 0;
    static constexpr int blockModelPosition = 1;
};

struct Rb7kCommand {
    static constexpr int tempo = 3;              // dir 0 read ("getBPM"), dir 1 write
    static constexpr int storedPreset = 11;      // packaged read of a stored preset
    static constexpr int currentPreset = 12;     // packaged read of the current preset
    static constexpr int presetLink = 13;        // dir 0 ("getCurrentPresetLink")
    static constexpr int presetName = 18;        // dir 1 ("setPresetName")
    static constexpr int deviceState = 21;       // dir 0 ("getDeviceState")
    static constexpr int loop = 24;              // dir 1 ("setLoop")
    static constexpr int systemSettings = 20;    // dir 0 read, dir 1 write ("getSystemSet")
    static constexpr int specialCommand = 117;   // dir 1 ("resetAllPreset")

    static constexpr int read = 0;
    static constexpr int write = 1;
};

// Where the settings pages' values live in the family's 27-byte settings record: field indexes of the
// record (codec::SystemSettingsRb7k) and the byte of each value inside its block.
struct Rb7kSettingsField {
    static constexpr int globalEq = 2;   // 5 bytes: Bass, Middle, Treble, two more
    static constexpr int paraFollow = 3; // 1 = ON, anything else OFF
    static constexpr int usb = 6;        // 4 bytes: IN level, OUT level, routing mode, loopback
    static constexpr int micPod = 7;     // 4 bytes: Volume, Thre., Decay, one more
    static constexpr int tempoMode = 8;  // 1 = GLOBAL, anything else PRESET
    // The four single bytes the CC map's "singleSettings" list numbers, in its order.
    static constexpr int singles[4] = {0, 3, 4, 8};

    static constexpr int usbInLevel = 0, usbOutLevel = 1, usbRouting = 2, usbLoopback = 3;
};

} // namespace zyvo::control
