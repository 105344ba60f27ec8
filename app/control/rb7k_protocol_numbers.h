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
    // Byte position of the on/off byte in every block's list.
    static constexpr int blockOnOffPosition = 0;
};

struct Rb7kCommand {
    static constexpr int tempo = 3;              // dir 0 read ("getBPM"), dir 1 write
    static constexpr int storedPreset = 11;      // packaged read of a stored preset
    static constexpr int currentPreset = 12;     // packaged read of the current preset
    static constexpr int presetLink = 13;        // dir 0 ("getCurrentPresetLink")
    static constexpr int presetName = 18;        // dir 1 ("setPresetName")
    static constexpr int deviceState = 21;       // dir 0 ("getDeviceState")
    static constexpr int loop = 24;              // dir 1 ("setLoop")

    static constexpr int read = 0;
    static constexpr int write = 1;
};

} // namespace zyvo::control
