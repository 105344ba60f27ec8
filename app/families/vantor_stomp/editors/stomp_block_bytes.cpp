/*
 * Turns catalogue kinds, list positions, percents and option indexes into the numbers, texts and
 * picture paths the block editors show. The lookups keep no state and take byte positions and the
 * level scale from the control layer. Lists are read by index, so the order of their entries
 * carries meaning. The only shared state is the counter behind InPlaceEdit.
 */
#include "app/families/vantor_stomp/editors/stomp_block_bytes.h"

#include "app/control/stomp/stomp_block_params.h"

#include <cmath>

namespace zyvo::families::vantor_stomp {

using K = catalog::ParamControlKind;

// A kind without a case of its own gets 13, the same number as dlyMusicImageBox.
int stompEditorKindNumber(K kind) {
    switch (kind) {
    case K::cricleSlider: return 0;
    case K::verticalSlider: return 2;
    case K::efxModel: return 4;
    case K::ampInput2: return 5;
    case K::ampInput4: return 6;
    case K::verticalSwitch: return 7;
    case K::horiSwitch: return 8;
    case K::verticalSwitch3: return 9;
    case K::horiSwitch3: return 10;
    case K::listString: return 11;
    case K::modKey: return 12;
    case K::dlyMusicImageBox: return 13;
    }
    return 13;
}

int stompParamByte(const catalog::StompModelParam &param) { return control::StompBlockParams::positionOf(param); }

double levelSliderShownValue(int p, const catalog::ZYVORange &r) { return control::stompLevelShownValue(p, r); }

// User slots fill the end of the amp table: in a table of 100 entries with 30 slots, first is 70
// and position 72 gives slot 2.
std::optional<int> stompUserAmpSlotOf(int position) {
    const int first = int(catalog::ampModelTable().size()) - catalog::kStompUserAmpSlots;
    if (position < first) return std::nullopt;
    return position - first;
}

bool stompShowsPowerAmp(catalog::EffectBlockType type, int position) {
    return type == catalog::EffectBlockType::amp && control::stompAmpHasPowerAmp(position);
}

// The index is the tube number that powerAmpKnobLabels tests (0 EL84, 4 SOLID STATE), and
// powerAmpPictures follows the same order, so the three must change together.
QStringList powerAmpNames() {
    return {QStringLiteral("EL84"), QStringLiteral("EL34"), QStringLiteral("6V6"), QStringLiteral("6L6"),
            QStringLiteral("SOLID STATE")};
}

QStringList powerAmpPictures() {
    QStringList out;
    for (const char *n : {"EL84", "EL34", "6V6", "6L6", "solid_state"})
        out << QStringLiteral("assets/image/model_icon/amp/more/%1.png").arg(QString::fromLatin1(n));
    return out;
}

QStringList powerAmpKnobLabels(int tube) {
    if (tube == 4) return {QStringLiteral("LEVEL")};
    return {tube == 0 ? QStringLiteral("CUT") : QStringLiteral("BIAS"), QStringLiteral("LEVEL")};
}

// 75 gives 22.5 - 15 = 7.5 dB, and 50 gives 0.
double sendReturnDb(int percent) { return percent * 30.0 / 100.0 - 15.0; }

QStringList sendReturnModePictures() {
    return {QStringLiteral("assets/image/srIcon/icon_serial.png"), QStringLiteral("assets/image/srIcon/icon_branch.png")};
}

QStringList inputSocket2Pictures() {
    return {QStringLiteral("assets/image/inputSocket/input_socket2_1.png"),
            QStringLiteral("assets/image/inputSocket/input_socket2_2.png")};
}

QStringList inputSocket4Pictures() {
    QStringList out;
    // The list index is the chooser's position, not the picture's number: index 0 shows picture 3
    // and index 4 picture 8.
    for (int n : {3, 1, 4, 2, 8, 6, 7, 5}) out << QStringLiteral("assets/image/inputSocket/input_socket4_%1.png").arg(n);
    return out;
}

QStringList fourWayOptions() { return {QStringLiteral("CRY"), QStringLiteral("VX"), QStringLiteral("FULL"), QStringLiteral("TALK")}; }

QStringList keyNames() {
    return {QStringLiteral("C"), QStringLiteral("C#"), QStringLiteral("D"), QStringLiteral("Eb"),
            QStringLiteral("E"), QStringLiteral("F"), QStringLiteral("F#"), QStringLiteral("G"),
            QStringLiteral("Ab"), QStringLiteral("A"), QStringLiteral("Bb"), QStringLiteral("B")};
}

QString knobPercentText(catalog::EffectBlockType type, double position) {
    // An ir position is cut, not scaled or rounded, so 12.9 reads 12; elsewhere 0.456 becomes 45.6
    // and reads 46.
    if (type == catalog::EffectBlockType::ir) return QString::number(int(position));
    return control::trimmedNumber(std::round(position * 100));
}

std::optional<QString> optionKnobText(const catalog::StompModelParam &param, int index) {
    if (index < 0 || index >= param.optionLabels.size()) return std::nullopt;
    const QString text = param.optionLabels[index];
    // Only SEMI NOTE texts are rewritten: "3" becomes "+3", while "0" and "-2" get no plus. Text
    // that is not a whole number is returned unchanged.
    if (param.name != QLatin1String("SEMI NOTE")) return text;
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (!ok) return text;
    return n >= 1 ? QStringLiteral("+%1").arg(n) : QString::number(n);
}

} // namespace zyvo::families::vantor_stomp

namespace zyvo::families::vantor_stomp {

namespace {
// A count instead of a flag, so guards may nest: active() stays true until the last one is
// destroyed.
int g_inPlaceEdits = 0;
}

InPlaceEdit::InPlaceEdit() { ++g_inPlaceEdits; }
InPlaceEdit::~InPlaceEdit() { --g_inPlaceEdits; }
bool InPlaceEdit::active() { return g_inPlaceEdits > 0; }

} // namespace zyvo::families::vantor_stomp

#include "app/controls/screen_scaler.h"

#include <QSlider>

namespace zyvo::families::vantor_stomp {

void styleEditorSlider(QSlider &slider) {
    const int groove = std::max(4, controls::wi(12));
    const int handle = std::max(12, controls::wi(48));
    const bool vertical = slider.orientation() == Qt::Vertical;
    const QString across = vertical ? QStringLiteral("width") : QStringLiteral("height");
    // The negative margin lets the handle stand out past the groove on both sides: a handle of 48
    // on a groove of 12 gives -18px.
    const QString margin = vertical ? QStringLiteral("0 -%1px").arg((handle - groove) / 2) : QStringLiteral("-%1px 0").arg((handle - groove) / 2);
    // The filled part is below the handle on a vertical slider and left of it on a horizontal one.
    const QString filled = vertical ? QStringLiteral("add-page") : QStringLiteral("sub-page");
    const QString empty = vertical ? QStringLiteral("sub-page") : QStringLiteral("add-page");
    // Each arg() fills the lowest placeholder still open, so the calls must keep the order %1 to
    // %8; the call with two texts fills %4 and %5.
    slider.setStyleSheet(QStringLiteral("QSlider::groove { background: #333333; border-radius: %1px; %2: %3px; }"
                                        "QSlider::%4 { background: #98E8E8; border-radius: %1px; }"
                                        "QSlider::%5 { background: #333333; border-radius: %1px; }"
                                        "QSlider::handle { background: white; border: 2px solid #98E8E8; width: %6px; height: %6px;"
                                        " margin: %7; border-radius: %8px; }")
                             .arg(groove / 2)
                             .arg(across)
                             .arg(groove)
                             .arg(filled, empty)
                             .arg(handle)
                             .arg(margin)
                             .arg(handle / 2));
}

} // namespace zyvo::families::vantor_stomp
