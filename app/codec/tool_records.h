#pragma once

// The tuner and looper state records that the "getTuner"/"setTuner" (command 111) and "getLoop"/"setLoop"
// (command 24) requests carry. Both are plain runs of one-byte fields, so a record's bytes are its values in order.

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

} // namespace zyvo::codec
