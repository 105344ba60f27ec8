#pragma once

// The tuner, looper and drum state records that the "getTuner"/"setTuner" (command 111), "getLoop"/"setLoop"
// (command 24) and "getDrum"/"setDrum" (command 25) requests carry. All are plain runs of one-byte fields, so a
// record's bytes are its values in order.

#include "app/codec/record_base.h"

namespace zyvo::codec {

// Five bytes: status (1 on), tunerMode (0..3), tunerPitch (A4 = 430 + value Hz), tunerMute, xmode (0..2).
class TunerState : public OwningRecord {
public:
    TunerState();
    static constexpr int kSize = 5;
    Uint8Field *status;
    Uint8Field *tunerMode;
    Uint8Field *tunerPitch;
    Uint8Field *tunerMute;
    Uint8Field *xmode;
    // "status:{value:01}, tunerMode:{value:00}, ..." (each field prints its own text form)
    QString toString() const override;
    QString typeName() const override { return QStringLiteral("TunerState"); }
};

// Six bytes: enable, loopVol, loopState, loopArnr, loopType, position.
class LoopState : public OwningRecord {
public:
    LoopState();
    static constexpr int kSize = 6;
    Uint8Field *enable;
    Uint8Field *loopVol;
    Uint8Field *loopState;
    Uint8Field *loopArnr;
    Uint8Field *loopType;
    Uint8Field *position;
    // "{loopVol:80;loopState:2;loopArnr: 0;loopType:1;position:3}" in decimal; enable is not printed.
    QString toString() const override;
    QString typeName() const override { return QStringLiteral("LoopState"); }
};

// Nine bytes (second family): drumMode (1 while the drum page is open), drumPlay, drumPattern (0..99),
// drumLevel, drumBass, drumMiddle, drumTreble, tempoHigh (tempo >> 7), tempoLow (tempo & 127).
class DrumState : public Uint8Record {
public:
    DrumState();
    static constexpr int kSize = 9;
    Uint8Field *drumMode;
    Uint8Field *drumPlay;
    Uint8Field *drumPattern;
    Uint8Field *drumLevel;
    Uint8Field *drumBass;
    Uint8Field *drumMiddle;
    Uint8Field *drumTreble;
    Uint8Field *tempoHigh;
    Uint8Field *tempoLow;
    // tempoHigh << 7 | tempoLow (14 bits).
    int tempo() const;
    // Both tempo bytes from a tempo (7 bits each).
    void setTempo(int tempo);
    QString typeName() const override { return QStringLiteral("DrumState"); }
};

// A tempo as it travels: two 7-bit bytes, high = (tempo >> 7) & 127, low = tempo & 127, read back as
// high << 7 | low.
inline int tempoHighByte(int tempo) { return (tempo >> 7) & 0x7F; }
inline int tempoLowByte(int tempo) { return tempo & 0x7F; }
inline int tempoFromBytes(int high, int low) { return (high & 0x7F) << 7 | (low & 0x7F); }
// The slowest tap tempo: 30 BPM from firmware 1.1.1 on, 40 before.
inline int minimumTempo(bool firmwareAtLeast111) { return firmwareAtLeast111 ? 30 : 40; }

} // namespace zyvo::codec
