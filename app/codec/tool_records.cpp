#include "app/codec/tool_records.h"

namespace zyvo::codec {

TunerState::TunerState() {
    status = make<Uint8Field>(0);
    tunerMode = make<Uint8Field>(0);
    tunerPitch = make<Uint8Field>(0);
    tunerMute = make<Uint8Field>(0);
    xmode = make<Uint8Field>(0);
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

} // namespace zyvo::codec
