/*
 * Shows two groups of percent bytes from the device settings as four vertical EQ faders and two
 * level knobs, and sends the user's moves back. A move goes through faderMoved or knobTurned to
 * setPercentByteAndNotify, which edits a copy of the settings and hands it to the controller. The
 * way back starts at the model's settingsChanged signal, on which rebuild reads the bytes again
 * and sets the controls from them. The functions at the end wrap the same panels either as routed
 * pages or as titled sections.
 */
#include "app/families/vantor_stomp/settings/stomp_eq_level_pages.h"

#include "app/codec/fields.h"
#include "app/control/stomp/stomp_commands.h"
#include "app/control/stomp/stomp_protocol_numbers.h"
#include "app/controls/rotary_knob.h"
#include "app/controls/screen_scaler.h"
#include "app/controls/segmented_fader.h"
#include "app/controls/view_parts.h"
#include "app/families/vantor_stomp/theme/stomp_theme.h"
#include "app/settings/system_settings.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPropertyAnimation>
#include <QVBoxLayout>

#include <cmath>

namespace zyvo::families::vantor_stomp {

using control::StompSettingsField;

namespace {

// Passes a missing model on as a missing block, so the readers below need a single null check for
// both cases.
codec::ByteBlockField *groupOf(const control::StompStateModel *c, int field) {
    return c ? settings::blockField(c->systemSettings(), field) : nullptr;
}

// The band name under a fader fades in once the column has its width.
void fadeIn(QLabel *name) {
    auto *effect = new QGraphicsOpacityEffect(name);
    // Opacity is set to 0 before the effect is attached, so the name is not drawn at full strength
    // before the animation starts.
    effect->setOpacity(0);
    name->setGraphicsEffect(effect);
    auto *a = new QPropertyAnimation(effect, "opacity", name);
    a->setDuration(160);
    a->setStartValue(0.0);
    a->setEndValue(1.0);
    // The animation deletes itself when it ends; the effect stays with the label at opacity 1.
    a->start(QAbstractAnimation::DeleteWhenStopped);
}

// The fixed texts and scale modes of one fader column.
struct BandSpec {
    const char *caption;
    const char *name;
    const char *textMode;
    const char *scaleMode;
};
// The order is the byte order of the settings group: entry i describes byte i, which is also fader
// i. The first caption holds a non-ASCII sign and is therefore read as UTF-8 by the constructor.
const BandSpec kBands[4] = {{"\u00B112dB", "INPUT TRIM", "onlyTopBtnText", "onlyScale"},
                            {"80Hz", "BASS", "none", "onlyScale"},
                            {"500Hz", "MIDDLE", "none", "onlyScale"},
                            {"4KHz", "TREBLE", "none", "none"}};

} // namespace

// For example 0.256 gives 26, or 74 when inverted. A NaN or infinite position counts as 0 before
// the inversion, so its inverted result is 100.
int percentOfPosition(double position, bool inverted) {
    if (!std::isfinite(position)) position = 0;
    // Clamping comes before the inversion, which keeps both results within 0..100: a position of
    // 1.3 gives 100, and 0 when inverted.
    const int percent = std::clamp(int(std::lround(position * 100.0)), 0, 100);
    return inverted ? 100 - percent : percent;
}

bool setPercentByte(codec::ByteBlockField *block, int index, double position, bool inverted) {
    // The upper bound is the block's actual length, so a shorter block from the device rejects the
    // index instead of being written past its end.
    if (!block || index < 0 || index >= block->length()) return false;
    block->setByteAt(index, quint8(percentOfPosition(position, inverted)));
    return true;
}

// Works on a copy so that the shown settings change only through the model's own update. If there
// is no copy, no such field or no such byte, the copy is dropped and nothing is sent.
bool setPercentByteAndNotify(control::StompCommands &controller, int index, int field, double position, bool inverted) {
    auto copy = controller.settingsCopy();
    const bool stored = copy && setPercentByte(settings::blockField(copy.get(), field), index, position, inverted);
    // Ownership of the copy passes to the controller here, so it must not be used after this line.
    if (stored) controller.writeSettingsCopy(std::move(copy));
    return stored;
}

// Maps 0 to -12 dB, 50 to 0 dB and 100 to +12 dB; one percent step is 0.24 dB.
double eqDbOfPercent(int raw) { return raw * 24.0 / 100.0 - 12.0; }

std::array<int, 4> globalEqPercents(const control::StompStateModel *controller) {
    std::array<int, 4> out{};
    const auto *g = groupOf(controller, StompSettingsField::globalEq);
    // A group that is too short gives zeros for the whole array, not a partial reading. Through
    // eqDbOfPercent those zeros appear as -12 dB.
    if (!g || g->length() < StompSettingsField::eqBandCount) return out;
    for (int i = 0; i < 4; ++i) out[std::size_t(i)] = g->byteAt(i);
    return out;
}

std::array<int, 2> levelPercents(const control::StompStateModel *controller) {
    std::array<int, 2> out{};
    const auto *g = groupOf(controller, StompSettingsField::level);
    // Checked once for the whole group, before the two named positions are read from it.
    if (!g || g->length() < 3) return out;
    out[0] = g->byteAt(StompSettingsField::levelPhones);
    out[1] = g->byteAt(StompSettingsField::levelOutput);
    return out;
}

// ---------------------------------------------------------------- global EQ

GlobalEqPanel::GlobalEqPanel(control::StompCommands *controller, const control::StompStateModel *model, bool sectionForm, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_model(model) {
    setObjectName(QStringLiteral("GlobalEqPanel"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(controls::wi(130), 0, controls::wi(130), 0);
    row->setSpacing(controls::wi(100) / 3);
    // The first values are read here because rebuild runs only on a later settingsChanged.
    const auto values = globalEqPercents(control::modelOf(controller));
    for (int i = 0; i < 4; ++i) {
        auto *col = new QWidget(this);
        auto *v = new QVBoxLayout(col);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(controls::wi(30));
        v->addWidget(controls::centred(controls::scaledLabel(QString::fromUtf8(kBands[i].caption), QColor(0xBB, 0xBB, 0xBB), 36, true,
                                                             col, controls::LabelColour::sheet, 8)));
        controls::VerticalFaderConfig c;
        c.value = eqDbOfPercent(values[std::size_t(i)]);
        c.scaleModes.textMode = QString::fromLatin1(kBands[i].textMode);
        c.scaleModes.scaleMode = QString::fromLatin1(kBands[i].scaleMode);
        c.unitText = QStringLiteral("dB");
        c.thumbImage = QStringLiteral("assets/image/icon/eq_slider.png");
        // Only the trim fader of the section form gets the end texts.
        if (sectionForm && i == 0) {
            c.topEndText = QStringLiteral("+12dB");
            c.bottomEndText = QStringLiteral("-12dB");
        }
        // The fader reports its value and its position; only the position is used, since the
        // stored byte is a percent and not dB. The index is captured by value because the loop
        // variable is gone when the callback runs.
        c.onChanged = [this, i](double, double pos) { faderMoved(i, pos); };
        // The end of a drag stores the final position once more through the same path.
        c.onChangeEnd = [this, i](double, double pos) { faderMoved(i, pos); };
        auto *f = new controls::VerticalFader(c, col);
        f->setObjectName(QStringLiteral("eqFader%1").arg(i));
        f->setMinimumHeight(controls::wi(sectionForm ? 700 : 900));
        // Room beside the thumb for the value bubble.
        f->setMinimumWidth(controls::wi(96 + 2 * 170));
        m_faders[std::size_t(i)] = f;
        v->addWidget(f, 1, Qt::AlignHCenter);
        auto *name = controls::centred(
            controls::scaledLabel(QString::fromLatin1(kBands[i].name), Qt::white, 36, true, col, controls::LabelColour::sheet, 8));
        name->setObjectName(QStringLiteral("bandName"));
        v->addWidget(name);
        fadeIn(name);
        row->addWidget(col, 1);
    }
    // Using the panel as the context object ends the connection when the panel is destroyed.
    if (controller) connect(model, &control::FamilyController::settingsChanged, this, [this] { rebuild(); });
}

// A thumb a quarter of the way down reports 0.25, which is stored as 75 and reads back as +6 dB.
void GlobalEqPanel::faderMoved(int index, double positionFromTop) {
    // The QPointer turns null when the controller is deleted, so a late callback does nothing.
    if (!m_controller) return;
    // The faders measure from the top, where +12 dB (100) is: the inverted form.
    setPercentByteAndNotify(*m_controller, index, StompSettingsField::globalEq, positionFromTop, true);
}

void GlobalEqPanel::rebuild() {
    const auto values = globalEqPercents(m_model.data());
    for (int i = 0; i < 4; ++i) {
        auto *f = m_faders[std::size_t(i)];
        // Without this skip, a settings update arriving during a drag would pull the thumb back
        // under the finger. The other faders are still refreshed.
        if (f->isActive()) continue; // the user's drag owns the thumb
        // Starts from the fader's present configuration so that its callbacks, texts and scale
        // modes survive; only the value is replaced.
        controls::VerticalFaderConfig c = f->config();
        c.value = eqDbOfPercent(values[std::size_t(i)]);
        f->setConfig(c);
    }
}

// ---------------------------------------------------------------- levels

LevelPanel::LevelPanel(control::StompCommands *controller, const control::StompStateModel *model, QWidget *parent) : QWidget(parent), m_controller(controller), m_model(model) {
    setObjectName(QStringLiteral("LevelPanel"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(controls::wi(240));
    // Together with the stretch after the loop this keeps the two knobs centred in the row.
    row->addStretch(1);
    const auto values = levelPercents(control::modelOf(controller));
    const char *names[2] = {"PHONES", "OUTPUT LEVEL"};
    for (int i = 0; i < 2; ++i) {
        auto *col = new QWidget(this);
        auto *v = new QVBoxLayout(col);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(controls::wi(40));
        controls::RotaryKnobConfig c;
        // The division is in floating point: 73 becomes 0.73, where integer division would give 0.
        // The knob's range of 0 to 1 matches the position it reports back.
        c.value = values[std::size_t(i)] / 100.0;
        c.min = 0;
        c.max = 1;
        c.size = controls::w(360);
        c.onChanged = [this, i](double pos) { knobTurned(i, pos); };
        auto *k = new controls::RotaryKnob(c, col);
        k->setObjectName(QStringLiteral("levelKnob%1").arg(i));
        m_knobs[std::size_t(i)] = k;
        v->addWidget(k, 0, Qt::AlignHCenter);
        auto *caption = controls::centred(
            controls::scaledLabel(QString::fromLatin1(names[i]), Qt::white, 40, true, col, controls::LabelColour::sheet, 8));
        caption->setObjectName(QStringLiteral("knobCaption"));
        caption->setWordWrap(true);
        // Limits a wrapped caption to two lines of its font, with 2 pixels to spare.
        caption->setMaximumHeight(caption->fontMetrics().lineSpacing() * 2 + 2);
        v->addWidget(caption);
        row->addWidget(col);
    }
    row->addStretch(1);
    if (controller) connect(model, &control::FamilyController::settingsChanged, this, [this] { rebuild(); });
}

// The knob's position grows with the level, so it is stored as it is: 0.73 becomes 73. The false
// has to be passed because the parameter defaults to the inverted form.
void LevelPanel::knobTurned(int index, double position) {
    if (!m_controller) return;
    setPercentByteAndNotify(*m_controller, index, StompSettingsField::level, position, false);
}

void LevelPanel::rebuild() {
    // If the model has been deleted, the QPointer gives null and both levels read as 0.
    const auto values = levelPercents(m_model.data());
    for (int i = 0; i < 2; ++i) {
        auto *k = m_knobs[std::size_t(i)];
        controls::RotaryKnobConfig c = k->config();
        c.value = values[std::size_t(i)] / 100.0;
        k->setConfig(c);
    }
}

// ---------------------------------------------------------------- pages

namespace {
// Puts a panel made without a parent into a new body with space above and below. The body becomes
// its owner, and the caller passes the body on to a page or section.
QWidget *padded(QWidget *panel, int top) {
    auto *body = new QWidget;
    auto *v = new QVBoxLayout(body);
    v->setContentsMargins(0, controls::wi(top), 0, controls::wi(80));
    panel->setParent(body);
    v->addWidget(panel, 1);
    return body;
}
} // namespace

QWidget *newGlobalEqRoutePage(control::StompCommands *controller) {
    auto *page = new StompSettingsPageFrame(QStringLiteral("Global EQ (IN)"), padded(new GlobalEqPanel(controller, control::modelOf(controller), false), 120));
    page->setObjectName(QStringLiteral("globalEqPage_vk5a"));
    return page;
}

QWidget *newLevelRoutePage(control::StompCommands *controller) {
    auto *body = new QWidget;
    auto *v = new QVBoxLayout(body);
    // Stretches of 1 above and 2 below leave a third of the spare height over the panel and two
    // thirds under it.
    v->addStretch(1);
    v->addWidget(new LevelPanel(controller, control::modelOf(controller), body));
    v->addStretch(2);
    auto *page = new StompSettingsPageFrame(QStringLiteral("Level"), body);
    page->setObjectName(QStringLiteral("levelPage_vk5a"));
    return page;
}

// The section form has shorter faders than the routed page, 700 units against 900, and a smaller
// top margin.
QWidget *newGlobalEqSection(control::StompCommands *controller) {
    auto *w = new StompTitledSection(QStringLiteral("Global EQ:"), padded(new GlobalEqPanel(controller, control::modelOf(controller), true), 40));
    w->setObjectName(QStringLiteral("GlobalEqSection"));
    return w;
}

QWidget *newLevelSection(control::StompCommands *controller) {
    auto *body = new QWidget;
    auto *v = new QVBoxLayout(body);
    v->addStretch(1);
    v->addWidget(new LevelPanel(controller, control::modelOf(controller), body));
    v->addStretch(2);
    auto *w = new StompTitledSection(QStringLiteral("Level:"), body);
    w->setObjectName(QStringLiteral("LevelSection"));
    return w;
}

} // namespace zyvo::families::vantor_stomp
