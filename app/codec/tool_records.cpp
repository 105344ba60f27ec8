/*
 * Builds the byte layout of three small state records. The tuner and looper records create their
 * fields one by one, while the drum record puts names on the slots of a ready-made run of bytes.
 * The drum tempo spans two of those bytes and goes through the shared 7-bit helpers in both
 * directions.
 */
#include "app/codec/tool_records.h"

namespace zyvo::codec {

TunerState::TunerState() {
    status = make<Uint8Field>(0);
    tunerMode = make<Uint8Field>(0);
    tunerPitch = make<Uint8Field>(0);
    tunerMute = make<Uint8Field>(0);
    xmode = make<Uint8Field>(0);
    // Runs after the last make so that the layout covers all five fields.
    computeLayout();
}

QString TunerState::toString() const {
    return QStringLiteral("status:") + status->toString() + QStringLiteral(", tunerMode:") + tunerMode->toString() +
           QStringLiteral(", tunerPitch:") + tunerPitch->toString() + QStringLiteral(", tunerMute:") +
           tunerMute->toString() + QStringLiteral(", xmode: ") + xmode->toString();
}

LoopState::LoopState() {
    enable = make<Uint8Field>(0);
    loopVol = make<Uint8Field>(0);
    loopState = make<Uint8Field>(0);
    loopArnr = make<Uint8Field>(0);
    loopType = make<Uint8Field>(0);
    position = make<Uint8Field>(0);
    computeLayout();
}

QString LoopState::toString() const {
    return QStringLiteral("{loopVol:") + QString::number(loopVol->value()) + QStringLiteral(";loopState:") +
           QString::number(loopState->value()) + QStringLiteral(";loopArnr: ") + QString::number(loopArnr->value()) +
           QStringLiteral(";loopType:") + QString::number(loopType->value()) + QStringLiteral(";position:") +
           QString::number(position->value()) + QLatin1Char('}');
}

DrumState::DrumState() : Uint8Record(kSize) {
    drumMode = at(0);
    drumPlay = at(1);
    drumPattern = at(2);
    drumLevel = at(3);
    drumBass = at(4);
    drumMiddle = at(5);
    drumTreble = at(6);
    tempoHigh = at(7);
    tempoLow = at(8);
}

int DrumState::tempo() const { return tempoFromBytes(int(tempoHigh->value()), int(tempoLow->value())); }

// A tempo of 300 is stored as high 2 and low 44, and tempo() gives back 2 * 128 + 44 = 300. Bits
// above the fourteenth are masked off, so 16384 would be stored as 0.
void DrumState::setTempo(int tempo) {
    tempoHigh->setValue(tempoHighByte(tempo));
    tempoLow->setValue(tempoLowByte(tempo));
}

} // namespace zyvo::codec
