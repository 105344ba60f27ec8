/*
 * Builds the six settings panels of the qt40 family and wraps them as pages and tabs. A panel's
 * constructor lays out its controls and gives them callbacks that send one byte of a settings
 * block to the controller. Going the other way, the model's settingsChanged signal runs refresh(),
 * which reads the stored bytes and sets the controls from them. The constructors end with
 * followModel() and a first refresh(), so all the widgets that refresh() touches must exist by
 * then. Callbacks and refresh() share byte positions and on/off polarity, so a change to one side
 * needs the same change on the other.
 */
#include "app/settings/qt40_settings_pages.h"

#include "app/controls/expanding_level_bar.h"
#include "app/controls/family_controls.h"
#include "app/controls/fader_scale.h"
#include "app/controls/rounded_text_button.h"
#include "app/controls/screen_scaler.h"
#include "app/controls/spinning_action_button.h"
#include "app/frame/app_environment.h"
#include "app/frame/l10n.h"
#include "app/frame/version.h"
#include "app/settings/firmware_version.h"
#include "app/settings/qt40_setting_controls.h"
#include "app/settings/qt40_setting_rules.h"
#include "app/settings/system_settings.h"
#include "engine/log_levels.h"
#include "engine/logger.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <cmath>
#include <functional>

namespace zyvo::settings {

namespace {

// Byte positions inside a settings block. A number has no meaning without its block: 10 is the HPF
// switch in kQt40GlobalEq, the mix level in kQt40Console and the second follow switch in
// kQt40General.
constexpr int kHpfOn = 10, kLpfOn = 11;
constexpr int kUsbReamp = 13, kUsbPair = 12, kUsbThird = 14, kMix = 10;
constexpr int kParaFirst = 4, kParaSecond = 10;
constexpr int kExpByte = 2;

// Returns finished text, so whatever has to appear in a newly chosen language must call this again
// and set the result.
QString t(const char *key) { return qt40SettingText(QString::fromUtf8(key)); }

// The text is set as plain so that characters such as "<" in a translation are drawn and not read
// as markup. The size scales with the screen but is held to at least 11 pixels. Callers that want
// another colour replace the style sheet afterwards.
QLabel *whiteText(const QString &text, QWidget *parent, int size = 30, bool bold = false) {
    auto *l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    QFont f = l->font();
    f.setPixelSize(std::max(11, controls::sp(size)));
    f.setBold(bold);
    l->setFont(f);
    return l;
}

// A level drawn as the shared bar with its value text trailing. The device hears whole steps only: `onStep`
// when the step under the pointer changes (as a slider's value would), `onRelease` when the bar is let go;
// a refresh moves the bar with `step` already set, so what the device said is never sent back to it.
void buildLevel(Qt40Level &level, int divisions, QLabel *valueText, std::function<void(int)> onStep,
                std::function<void(int)> onRelease, QWidget *parent) {
    // The callbacks below keep a pointer to `level`, so it has to stay at one address for as long
    // as the bar lives. The callers pass members of their panel for this reason, never a local.
    level.position = new controls::ObservableDouble(0, parent);
    controls::ExpandingLevelBarConfig config;
    config.position = level.position;
    config.divisions = divisions;
    config.trailing = valueText;
    config.trackColour = QColor(0x33, 0x33, 0x33);
    Qt40Level *l = &level;
    config.onChanged = [l, divisions, onStep = std::move(onStep)](double snapped) {
        // Rounds because the product can fall just short of the step: 0.29 x 100 is
        // 28.999999999999996 in doubles, which truncation would turn into 28.
        const int step = int(std::lround(snapped * divisions));
        if (step == l->step) return;
        // Stored before the call, so code that onStep reaches already reads the new step.
        l->step = step;
        onStep(step);
    };
    // An empty onRelease leaves the bar without a release callback; the trim bars do this and rely
    // on onStep alone. Where it is given, it runs with the final step even if that step was
    // already reported.
    if (onRelease) config.onReleased = [divisions, onRelease = std::move(onRelease)](double snapped) { onRelease(int(std::lround(snapped * divisions))); };
    level.bar = new controls::ExpandingLevelBar(std::move(config), parent);
}

// Shows a stored step unless the user is holding the bar. In that case both the bar and `step`
// stay as the drag left them, so an answer from the device can't pull the bar away from the
// pointer. Callers should take the text they show from level.step and not from the stored byte.
// `step` must lie in 0..divisions, and callers clamp it first: 18 of 24 divisions puts the bar at
// 0.75.
void showLevel(Qt40Level &level, int step) {
    if (level.bar->isHeld()) return;
    level.step = step;
    level.position->setValue(double(step) / level.bar->config().divisions);
}

// The device's settings refresh a panel for as long as both live.
template <class Panel> void followModel(Panel *panel, const control::Qt40StateModel *model) {
    // With a null model no connection is made. The panel is the receiver, so Qt drops the
    // connection when either object is destroyed and no panel needs to disconnect by hand.
    if (model) QObject::connect(model, &control::FamilyController::settingsChanged, panel, &Panel::refresh);
}

// The transparent spacers that keep the filter columns lined up with the bands.
QLabel *spacerText(const char *text, QWidget *parent) {
    // A transparent label still takes up its width in the layout, which a hidden one would not.
    // The text is therefore chosen for its width alone.
    auto *l = whiteText(QString::fromLatin1(text), parent);
    l->setStyleSheet(QStringLiteral("color: transparent; background: transparent;"));
    return l;
}

} // namespace

// ---------------------------------------------------------------- global EQ

Qt40GlobalEqPanel::Qt40GlobalEqPanel(control::Qt40Commands *controller, const control::Qt40StateModel *model, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_model(model) {
    // Fader slots carry the same numbers as the bytes they show: 0 is the HPF frequency, 1 to 7
    // are the bands, 8 is the LPF frequency and 9 is the level. refresh() depends on this match
    // when it fills the slots by index.
    setObjectName(QStringLiteral("Qt40GlobalEqPanel"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    auto *row = new QHBoxLayout;
    row->setSpacing(controls::wi(12));
    static const char *const kBands[] = {"100", "200", "500", "1.2K", "2.6K", "6.4K", "10K"};
    // The callbacks copy this guarded pointer instead of the raw one, so they see null, not a
    // dangling address, once the controller has been destroyed.
    QPointer<control::Qt40Commands> c = controller;
    // Builds an on/off button above a frequency fader. The same lambda serves both filters; `lpf`
    // selects the bytes, the labels, the value text and the member that receives the button.
    auto filterColumn = [&](int index, bool lpf) {
        auto *col = new QVBoxLayout;
        auto *button = newOnOffButton(QString(), this);
        button->setObjectName(lpf ? QStringLiteral("lpfOnOff") : QStringLiteral("hpfOnOff"));
        const int byte = lpf ? kLpfOn : kHpfOn;
        connect(button, &QAbstractButton::clicked, this, [c, byte] {
            // The new state comes from the model at the moment of the click, not from the button:
            // a stored 0 sends 1, anything else sends 0. The button's look is set in refresh().
            sendQt40Setting(c, kQt40GlobalEq, byte, qt40SettingByte(control::modelOf(c), kQt40GlobalEq, byte) == 0 ? 1 : 0);
        });
        (lpf ? m_lpfButton : m_hpfButton) = button;
        col->addWidget(button, 0, Qt::AlignHCenter);
        SettingsFaderConfig fc;
        fc.min = 0;
        fc.max = 100;
        fc.name = lpf ? QStringLiteral("LPF") : QStringLiteral("HPF");
        fc.topLabel = lpf ? QStringLiteral("20KHz") : QStringLiteral("1kHz");
        fc.bottomLabel = lpf ? QStringLiteral("5Hz") : QStringLiteral("20Hz");
        fc.valueText = lpf ? [](double v) { return lpfValueText(v); } : [](double v) { return hpfValueText(v); };
        const int eqByte = lpf ? 8 : 0;
        // Truncates just as the value text does, so the byte sent and the frequency shown use the
        // same table entry: at 49.9 both use position 49. Rounding here would send 50 under the
        // text for 49.
        auto send = [c, eqByte](double value, double) { sendQt40Setting(c, kQt40GlobalEq, eqByte, std::clamp(int(value), 0, 100)); };
        fc.onMoved = send;
        // The same callback serves the release, so the value the fader comes to rest on is sent as
        // well.
        fc.onReleased = send;
        m_faders[std::size_t(index)] = new SettingsFader(fc, this);
        col->addWidget(m_faders[std::size_t(index)], 1);
        return col;
    };
    // Builds a gain fader in decibels, -12 to 12, for a byte stored as 0..100. It serves the seven
    // bands and the overall level.
    auto bandFader = [&](int index, const QString &name, int eqByte) {
        SettingsFaderConfig fc;
        fc.min = -12;
        fc.max = 12;
        fc.name = name;
        // Goes through the stored scale so that the text shows a gain the byte can hold. A fader
        // at 3.1 gives 15.1 x 100 / 24 = 62.9, rounded to byte 63, and the text shows that byte's
        // gain of 3.12 dB.
        fc.valueText = [](double v) { return eqGainText(int(std::lround((v + 12) * 100 / 24))); };
        // Works from the fader's position and ignores its decibel value. A quarter of the way
        // down, 0.25 becomes 100 - 25 = 75, which reads back as 75 x 24 / 100 - 12 = 6 dB.
        auto send = [c, eqByte](double, double position) { sendQt40Setting(c, kQt40GlobalEq, eqByte, invertedPercentAt(position)); };
        fc.onMoved = send;
        fc.onReleased = send;
        m_faders[std::size_t(index)] = new SettingsFader(fc, this);
        return m_faders[std::size_t(index)];
    };
    row->addLayout(filterColumn(0, false), 1);
    row->addWidget(spacerText("2", this));
    auto *bands = new QVBoxLayout;
    auto *bandRow = new QHBoxLayout;
    for (int b = 0; b < 7; ++b) bandRow->addWidget(bandFader(1 + b, QString::fromLatin1(kBands[b]), 1 + b), 1);
    // Takes the place of the on/off button that sits above the filter faders, so the band faders
    // start lower down as well. The level column uses the same amount; change the two together or
    // their faders no longer line up.
    bands->addSpacing(std::max(26, controls::wi(64)));
    bands->addLayout(bandRow, 1);
    // Seven shares for seven bands, against one share each for the two filter columns and the
    // level column, which keeps the faders at roughly equal widths.
    row->addLayout(bands, 7);
    row->addWidget(spacerText("20", this));
    row->addLayout(filterColumn(8, true), 1);
    auto *level = new QVBoxLayout;
    level->addSpacing(std::max(26, controls::wi(64)));
    level->addWidget(bandFader(9, QStringLiteral("LEVEL"), 9), 1);
    row->addLayout(level, 1);
    v->addLayout(row, 1);
    auto *reset = new controls::RoundedTextButton(QString(), this);
    reset->setObjectName(QStringLiteral("globalEqReset"));
    reset->setToolTip(t("Reset"));
    auto *resetIcon = new QLabel;
    resetIcon->setText(QString::fromUtf8("⟲"));
    resetIcon->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    QFont rf = resetIcon->font();
    rf.setPixelSize(std::max(22, controls::wi(60)));
    resetIcon->setFont(rf);
    reset->setChild(resetIcon);
    reset->setPressedOpacity(0.4, 1);
    connect(reset, &QAbstractButton::clicked, this, [c] {
        // resetGlobalSetting() takes a reference, so the guarded pointer has to be tested before
        // it is dereferenced. No fader is moved here; they follow when the model reports new
        // settings.
        if (c) resetGlobalSetting(*c);
    });
    m_reset = reset;
    v->addWidget(reset, 0, Qt::AlignHCenter);
    followModel(this, model);
    refresh();
}

// Puts the stored bytes into the controls. The filter faders take their byte unchanged, as it is
// already a position from 0 to 100. The eight gain faders need decibels, so byte 50 becomes 0 and
// byte 100 becomes 12.
void Qt40GlobalEqPanel::refresh() {
    auto byte = [this](int i) { return qt40SettingByte(m_model.data(), kQt40GlobalEq, i); };
    m_faders[0]->setValue(byte(0));
    m_faders[8]->setValue(byte(8));
    for (int i : {1, 2, 3, 4, 5, 6, 7, 9}) m_faders[std::size_t(i)]->setValue(eqGainDb(byte(i)));
    // Any value other than 0 counts as on, which is the same test the button's click handler makes
    // before it flips the byte.
    showOnOff(m_hpfButton, labelTextTransform(t(byte(kHpfOn) ? "ON" : "OFF")), byte(kHpfOn) != 0, OnOffLook::cyan);
    showOnOff(m_lpfButton, labelTextTransform(t(byte(kLpfOn) ? "ON" : "OFF")), byte(kLpfOn) != 0, OnOffLook::cyan);
}

// ---------------------------------------------------------------- console

namespace {
// Our own drawing of the re-amp routing: the computer's USB return into the amp chain and back.
class ReampPicture : public QWidget {
public:
    using QWidget::QWidget;
    // The height never falls below 90 pixels, so the boxes and the caption under them keep some
    // room on small screens.
    QSize sizeHint() const override { return {controls::wi(900), std::max(90, controls::wi(220))}; }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QStringList boxes{QStringLiteral("USB OUT 3/4"), QStringLiteral("AMP / FX"), QStringLiteral("USB IN 1/2")};
        // A box is width / 4.2, about 0.24 of the widget, and boxes start 0.33 apart, which leaves
        // some 0.09 for an arrow. At a width of 900 the first box runs from 45 to about 259 and
        // the next starts at 342. A wider box would squeeze the arrows out.
        const double w = width() / 4.2, h = std::min(height() * 0.5, 60.0), y = (height() - h) / 2;
        QFont f = font();
        f.setPixelSize(std::max(11, controls::sp(26)));
        p.setFont(f);
        for (int i = 0; i < 3; ++i) {
            const QRectF r(width() * (0.05 + i * 0.33), y, w, h);
            p.setPen(QPen(QColor(116, 236, 237), 2));
            p.setBrush(QColor(30, 30, 30));
            p.drawRoundedRect(r, 8, 8);
            p.setPen(Qt::white);
            p.drawText(r, Qt::AlignCenter, boxes[i]);
            // Arrows run from a box to the one after it, so the third box has none. They keep 6
            // pixels clear of the box edges at both ends.
            if (i < 2) {
                const double x0 = r.right() + 6, x1 = width() * (0.05 + (i + 1) * 0.33) - 6, cy = r.center().y();
                p.setPen(QPen(QColor(187, 187, 187), 2));
                p.drawLine(QPointF(x0, cy), QPointF(x1, cy));
                p.drawLine(QPointF(x1, cy), QPointF(x1 - 8, cy - 6));
                p.drawLine(QPointF(x1, cy), QPointF(x1 - 8, cy + 6));
            }
        }
        p.setPen(QColor(187, 187, 187));
        // The caption gets whatever height remains below the boxes, starting 4 pixels under them.
        p.drawText(QRectF(0, y + h + 4, width(), height() - y - h - 4), Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("REAMP"));
    }
};
} // namespace

// Lays out five input strips above a USB section. A strip owns two neighbouring bytes of
// kQt40Console, its level and then its mute: strip 0 uses 0 and 1, and strip 4 uses 8 and 9. The
// USB section uses the bytes from 10 upwards.
Qt40ConsolePanel::Qt40ConsolePanel(control::Qt40Commands *controller, const control::Qt40StateModel *model, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_model(model) {
    setObjectName(QStringLiteral("Qt40ConsolePanel"));
    QPointer<control::Qt40Commands> c = controller;
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(controls::wi(30));
    auto *strips = new QHBoxLayout;
    const QString names[5] = {labelTextTransform(t("Guitar")), labelTextTransform(t("Mic")), labelTextTransform(t("Line")),
                              QStringLiteral("USB IN 1/2"), QStringLiteral("USB IN 3/4")};
    for (int s = 0; s < 5; ++s) {
        const int levelByte = 2 * s, muteByte = 2 * s + 1;
        // The last two strips are the USB returns. They show decibels where the other three show
        // the bare number, and they also work out the byte to send in a different way.
        const bool usb = s >= 3;
        auto *col = new QVBoxLayout;
        auto *mute = newOnOffButton(t("Mute"), this);
        mute->setObjectName(QStringLiteral("consoleMute%1").arg(s + 1));
        connect(mute, &QAbstractButton::clicked, this, [c, muteByte] {
            sendQt40Setting(c, kQt40Console, muteByte, qt40SettingByte(control::modelOf(c), kQt40Console, muteByte) == 0 ? 1 : 0);
        });
        m_mutes[std::size_t(s)] = mute;
        col->addWidget(mute, 0, Qt::AlignHCenter);
        SettingsFaderConfig fc;
        fc.min = 0;
        fc.max = 100;
        fc.name = names[s];
        if (usb) {
            fc.bottomLabel = QString::fromUtf8("-∞");
            if (s == 4) fc.topLabel = QStringLiteral("+12");
            fc.valueText = [](double value) { return consoleLevelText(value); };
        } else {
            fc.valueText = [](double value) { return QString::number(int(value)); };
        }
        auto send = [c, levelByte, usb](double value, double position) {
            // A USB strip sends the rounded percentage of its position: halfway down gives byte
            // 50, shown as "0.0dB". The other strips truncate the value as their text does, so
            // 72.8 shows 72 and sends 72.
            sendQt40Setting(c, kQt40Console, levelByte, usb ? invertedPercentAt(position) : std::clamp(int(value), 0, 100));
        };
        fc.onMoved = send;
        fc.onReleased = send;
        m_faders[std::size_t(s)] = new SettingsFader(fc, this);
        col->addWidget(m_faders[std::size_t(s)], 1);
        strips->addLayout(col, 1);
    }
    v->addLayout(strips, 3);

    auto *usbFrame = new QWidget(this);
    // This name is also the selector in the style sheet below, so the two must be changed
    // together. Selecting by name keeps the background and border off the widgets inside the
    // frame.
    usbFrame->setObjectName(QStringLiteral("consoleUsbSection"));
    usbFrame->setAttribute(Qt::WA_StyledBackground);
    usbFrame->setStyleSheet(QStringLiteral("#consoleUsbSection { background: #161616; border: 1px solid #333333; border-radius: 12px; }"));
    auto *usb = new QHBoxLayout(usbFrame);
    usb->setContentsMargins(controls::wi(30), controls::wi(20), controls::wi(30), controls::wi(20));
    // Byte 13 is 1 in re-amp mode; the switch stands on (left) for normal operation.
    m_usbMode = new LabelledSwitch(QStringLiteral("USB"), labelTextTransform(t("Normal")), labelTextTransform(t("Reamp")),
                                   [c](bool normal) { sendQt40Setting(c, kQt40Console, kUsbReamp, normal ? 0 : 1); }, usbFrame);
    usb->addWidget(m_usbMode);
    // The order in which the pages are added sets their index: 0 is the controls and 1 the
    // picture. refresh() and showsReampPicture() use these numbers.
    m_usbBody = new QStackedWidget(usbFrame);
    auto *controlsBox = new QWidget;
    auto *cb = new QHBoxLayout(controlsBox);
    cb->setContentsMargins(0, 0, 0, 0);
    auto *mixBox = new QVBoxLayout;
    mixBox->addWidget(whiteText(t("Mix"), controlsBox, 28, true), 0, Qt::AlignHCenter);
    auto *mixRow = new QHBoxLayout;
    // Must exist before buildLevel() runs, because the bar takes it as its trailing widget.
    m_mixValue = whiteText(QStringLiteral("0"), controlsBox, 26);
    buildLevel(
        m_mix, 100, m_mixValue,
        [this, c](int value) {
            // Set at once so that the number follows the drag without waiting for the device to
            // answer.
            m_mixValue->setText(QString::number(value));
            sendQt40Setting(c, kQt40Console, kMix, value);
        },
        [c](int value) { sendQt40Setting(c, kQt40Console, kMix, value); }, controlsBox);
    m_mix.bar->setObjectName(QStringLiteral("consoleMix"));
    m_mix.bar->setMinimumWidth(controls::wi(300));
    mixRow->addWidget(m_mix.bar, 1);
    mixBox->addLayout(mixRow);
    auto *ends = new QHBoxLayout;
    ends->addWidget(whiteText(t("Input"), controlsBox, 22));
    ends->addStretch(1);
    ends->addWidget(whiteText(QStringLiteral("USB"), controlsBox, 22));
    mixBox->addLayout(ends);
    cb->addLayout(mixBox, 2);
    // On is the left text, so "USB3/4" stands for a stored 1 and "USB3" for 0.
    m_usbPair = new LabelledSwitch(t("USB Output"), QStringLiteral("USB3/4"), QStringLiteral("USB3"),
                                   [c](bool on) { sendQt40Setting(c, kQt40Console, kUsbPair, on ? 1 : 0); }, controlsBox);
    cb->addWidget(m_usbPair, 1);
    m_third = new LabelledSwitch(t("Loopback"), labelTextTransform(t("ON")), labelTextTransform(t("OFF")),
                                 [c](bool on) { sendQt40Setting(c, kQt40Console, kUsbThird, on ? 1 : 0); }, controlsBox);
    cb->addWidget(m_third, 1);
    m_usbBody->addWidget(controlsBox);
    m_usbBody->addWidget(new ReampPicture);
    usb->addWidget(m_usbBody, 1);
    v->addWidget(usbFrame, 1);
    followModel(this, model);
    refresh();
}

// Reads the page on show and not the model, so the answer is as recent as the last refresh().
bool Qt40ConsolePanel::showsReampPicture() const { return m_usbBody->currentIndex() == 1; }

void Qt40ConsolePanel::refresh() {
    auto byte = [this](int i) { return qt40SettingByte(m_model.data(), kQt40Console, i); };
    for (int s = 0; s < 5; ++s) {
        // The stored byte goes in as it is, for USB strips too. Their top is the largest value, so
        // a fader a quarter of the way down sends 75 and comes back to the same place when 75 is
        // read.
        m_faders[std::size_t(s)]->setValue(byte(2 * s));
        showOnOff(m_mutes[std::size_t(s)], t("Mute"), byte(2 * s + 1) == 1, OnOffLook::red);
    }
    // Re-amp is on for exactly 1. The switch above shows normal operation, so it takes the
    // opposite of this flag.
    const bool reamp = byte(kUsbReamp) == 1;
    m_usbMode->setOn(!reamp);
    m_usbBody->setCurrentIndex(reamp ? 1 : 0);
    m_usbPair->setOn(byte(kUsbPair) != 0);
    m_third->setOn(byte(kUsbThird) != 0);
    // Held to the bar's 100 divisions, since showLevel() divides by them and a larger byte would
    // put the bar past its end.
    showLevel(m_mix, std::clamp(byte(kMix), 0, 100));
    // Taken from the level and not from the byte: while the bar is held, showLevel() keeps the
    // user's step, and the number has to agree with the bar.
    m_mixValue->setText(QString::number(m_mix.step));
}

// ---------------------------------------------------------------- input trim

Qt40InputTrimPanel::Qt40InputTrimPanel(control::Qt40Commands *controller, const control::Qt40StateModel *model, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_model(model) {
    // Byte 0 of kQt40InputTrim is the active input, counted from 0, and bytes 1 to 6 are the trims
    // of the six inputs. That is why row i reads and writes byte i + 1.
    setObjectName(QStringLiteral("Qt40InputTrimPanel"));
    QPointer<control::Qt40Commands> c = controller;
    auto *grid = new QVBoxLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(controls::wi(20));
    for (int i = 0; i < 6; ++i) {
        auto *tile = new QWidget(this);
        tile->setObjectName(QStringLiteral("inputTrimRow%1").arg(i + 1));
        tile->setAttribute(Qt::WA_StyledBackground);
        // Lets a click on the row choose the input. A plain QLabel passes mouse events on to its
        // parent, so a click on the row's name reaches the filter as well.
        tile->installEventFilter(this);
        auto *line = new QHBoxLayout(tile);
        line->setContentsMargins(controls::wi(40), controls::wi(20), controls::wi(40), controls::wi(20));
        line->setSpacing(controls::wi(40));
        auto *name = whiteText(QStringLiteral("INST.%1").arg(i + 1), tile, 30, true);
        name->setMinimumWidth(controls::wi(160));
        line->addWidget(name);
        m_values[std::size_t(i)] = whiteText(QString(), tile, 30, true);
        // Reserves a width so that the bar beside the text keeps its length as the text changes
        // between "0dB" and "-12dB".
        m_values[std::size_t(i)]->setMinimumWidth(controls::wi(140));
        m_values[std::size_t(i)]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // 25 positions: a step is 0.1 of the bar's 0.0..2.4, one trim byte.
        buildLevel(
            m_trims[std::size_t(i)], 24, m_values[std::size_t(i)],
            [this, c, i](int value) {
                m_values[std::size_t(i)]->setText(inputTrimText(value));
                // The step is turned into the slider value that inputTrimByte() expects and comes
                // back as the same number: step 15 becomes 1.5, which is written as byte 15 and
                // shown as "+3dB".
                sendQt40Setting(c, kQt40InputTrim, i + 1, inputTrimByte(value / 10.0));
            },
            {}, tile);
        m_trims[std::size_t(i)].bar->setObjectName(QStringLiteral("inputTrim%1").arg(i + 1));
        line->addWidget(m_trims[std::size_t(i)].bar, 1);
        m_rows[std::size_t(i)] = tile;
        grid->addWidget(tile);
    }
    grid->addStretch(1);
    followModel(this, model);
    refresh();
}

// Clamped so that the result can be used as a row index whatever the device stored; a stored 9
// gives 5.
int Qt40InputTrimPanel::activeInput() const { return std::clamp(qt40SettingByte(m_model.data(), kQt40InputTrim, 0), 0, 5); }

// Gives the opacity that refresh() last applied. `input` must be 0 to 5, as it indexes the array
// without a check.
double Qt40InputTrimPanel::sliderOpacity(int input) const {
    return m_trims[std::size_t(input)].opacity;
}

// Updates the six rows: bar, value text, dimming and the highlight on the active input.
void Qt40InputTrimPanel::refresh() {
    const int active = activeInput();
    for (int i = 0; i < 6; ++i) {
        const int stored = std::clamp(qt40SettingByte(m_model.data(), kQt40InputTrim, i + 1), 0, 24);
        Qt40Level &level = m_trims[std::size_t(i)];
        showLevel(level, stored);
        // Uses the level's step so that, during a drag, the text stays with the bar instead of
        // jumping to the stored value.
        m_values[std::size_t(i)]->setText(inputTrimText(level.step));
        // Only the bar dims on an input that is not active; its value text stays readable.
        const double opacity = i == active ? 1.0 : 0.2;
        // The bar is given a new config only when its opacity changes, not on each refresh.
        if (level.opacity != opacity) {
            level.opacity = opacity;
            // Starts from the bar's own config so that its callbacks, divisions, position and
            // trailing text carry over. Only the alpha of the two colours is changed.
            controls::ExpandingLevelBarConfig config = level.bar->config();
            config.fillColour.setAlphaF(float(opacity));
            config.trackColour.setAlphaF(float(opacity));
            level.bar->setConfig(std::move(config));
        }
        // The selector is the row's object name, which keeps the background from spreading to the
        // labels and the bar inside it.
        m_rows[std::size_t(i)]->setStyleSheet(
            QStringLiteral("#%1 { background: %2; border-radius: 12px; }")
                .arg(m_rows[std::size_t(i)]->objectName(), i == active ? QStringLiteral("#1f3a3a") : QStringLiteral("#161616")));
    }
}

// A mouse release on a row makes that row's input the active one by sending its index as byte 0.
// The button isn't checked, so any mouse button counts. The event is consumed; the highlight
// itself moves in refresh().
bool Qt40InputTrimPanel::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        for (int i = 0; i < 6; ++i) {
            if (watched == m_rows[std::size_t(i)]) {
                sendQt40Setting(m_controller, kQt40InputTrim, 0, i);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------- EXP

Qt40ExpPanel::Qt40ExpPanel(control::Qt40Commands *controller, const control::Qt40StateModel *model, QWidget *parent) : QWidget(parent), m_controller(controller), m_model(model) {
    setObjectName(QStringLiteral("Qt40ExpPanel"));
    QPointer<control::Qt40Commands> c = controller;
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    auto *first = whiteText(t("Exp Independent W Patch"), this, 30);
    first->setWordWrap(true);
    v->addWidget(first);
    v->addSpacing(controls::wi(60));
    // The caption is left empty because the wrapped text above the switch already names the
    // setting.
    m_switch = new LabelledSwitch(QString(), labelTextTransform(t("ON")), labelTextTransform(t("OFF")),
                                  [c](bool on) { sendQt40Setting(c, kQt40Exp, kExpByte, on ? 1 : 0); }, this);
    v->addWidget(m_switch, 0, Qt::AlignLeft);
    v->addSpacing(controls::wi(60));
    auto *second = whiteText(t("When on, the expression pedal keeps its own setting across presets."), this, 26);
    second->setWordWrap(true);
    second->setStyleSheet(QStringLiteral("color: #BBBBBB; background: transparent;"));
    v->addWidget(second);
    v->addStretch(1);
    // The controller is tested first, so without one the model is not dereferenced. The three
    // bytes are logged once, as the panel is built, and only if settings have arrived by then; the
    // entry looks like "expset [0, 0, 1]".
    if (controller && model->settings()) {
        QStringList bytes;
        for (int i = 0; i < 3; ++i) bytes << QString::number(qt40SettingByte(model, kQt40Exp, i));
        engine::zdebug(QStringLiteral("expset [") + bytes.join(QStringLiteral(", ")) + QLatin1Char(']'));
    }
    followModel(this, model);
    refresh();
}

void Qt40ExpPanel::refresh() { m_switch->setOn(qt40SettingByte(m_model.data(), kQt40Exp, kExpByte) != 0); }

// ---------------------------------------------------------------- other settings

namespace {
// One row of the panel below. `left` is the choice stored as 0 and `right` the one stored as 1.
// The strings are translation keys and not finished texts, because the table is filled once while
// t() runs each time a panel is built. A null text or picture leaves that side of the row unset.
struct OtherRow {
    Qt40Setting option;
    int byte;
    const char *caption;
    const char *left;
    const char *right;
    const char *leftPicture;
    const char *rightPicture;
};
// The row count of five is repeated in the constructor and in refresh(), so a new row means
// changing those loops too.
const OtherRow kOtherRows[5] = {
    {Qt40Setting::switchE5, 5, "S3", "Tap Tempo", "Scene", nullptr, nullptr},
    {Qt40Setting::switchE6, 6, "Tempo", "Preset", "Global", nullptr, nullptr},
    {Qt40Setting::switchE7, 7, "Output", "Phones", "XLR", "plugins/qt_40/assets/image/settings/setting_ic_output.png",
     "plugins/qt_40/assets/image/settings/setting_ic_xlr.png"},
    {Qt40Setting::switchE9, 9, "Knob Direction", "CW", "CCW", "plugins/qt_40/assets/image/icon/ic_cw.png",
     "plugins/qt_40/assets/image/icon/ic_ccw.png"},
    {Qt40Setting::switchE11, 11, "Patch Tail", nullptr, nullptr, nullptr, nullptr},
};
} // namespace

Qt40OtherSettingsPanel::Qt40OtherSettingsPanel(control::Qt40Commands *controller, const control::Qt40StateModel *model, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_model(model) {
    setObjectName(QStringLiteral("Qt40OtherSettingsPanel"));
    QPointer<control::Qt40Commands> c = controller;
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    for (int i = 0; i < 5; ++i) {
        const OtherRow &r = kOtherRows[i];
        SettingsSwitchRowConfig rc;
        // The first row builds its caption from its left text, "S3 (Tap Tempo):", and gets no side
        // texts. The others use their caption key and a colon, as in "Tempo:".
        rc.caption = i == 0 ? QStringLiteral("S3 (") + t(r.left) + QStringLiteral("):") : t(r.caption) + QLatin1Char(':');
        if (i != 0 && r.left) rc.leftText = labelTextTransform(t(r.left));
        if (i != 0 && r.right) rc.rightText = labelTextTransform(t(r.right));
        if (r.leftPicture) rc.leftPicture = QString::fromLatin1(r.leftPicture);
        if (r.rightPicture) rc.rightPicture = QString::fromLatin1(r.rightPicture);
        const Qt40Setting option = r.option;
        const int byte = r.byte;
        // The switch stands left for a stored 0: left sends 0, right sends 1.
        rc.onChanged = [c, option, byte](bool left) {
            if (!c) return;
            // One change makes two sends: a 0 with the last argument set to true, then the choice
            // itself. The order matters, because the chosen value has to be the last one sent.
            c->sendGlobalSettingsCc(byte, option, 0, true);
            c->sendGlobalSettingsCc(byte, option, left ? 0 : 1);
        };
        m_rows[std::size_t(i)] = new SettingsSwitchRow(rc, this);
        m_rows[std::size_t(i)]->setObjectName(QStringLiteral("otherRow%1").arg(i + 1));
        v->addWidget(m_rows[std::size_t(i)]);
    }
    auto *lang = new QHBoxLayout;
    lang->setContentsMargins(controls::wi(20), controls::wi(30), controls::wi(30), controls::wi(30));
    lang->addWidget(whiteText(t("Language") + QLatin1Char(':'), this));
    lang->addStretch(1);
    m_language = new controls::RoundedTextButton(QString(), this);
    m_language->setObjectName(QStringLiteral("languageChooser"));
    m_language->setLabelStyle(controls::TextStyle{Qt::white, double(std::max(12, controls::sp(30))), 700});
    m_language->setPadding(QMargins(controls::wi(24), controls::wi(8), controls::wi(24), controls::wi(8)));
    m_language->setCornerRadius(controls::wi(12));
    controls::RoundedButtonStyle ls;
    ls.fill = QColor(34, 34, 34);
    m_language->setStyleRecord(ls);
    connect(m_language, &QAbstractButton::clicked, this, [this] { openLanguageList(); });
    lang->addWidget(m_language);
    v->addLayout(lang);
    m_version = new QWidget(this);
    m_version->setObjectName(QStringLiteral("versionBlock"));
    // Clicks on the version block are handled in eventFilter(), which can ask the device for its
    // firmware version again.
    m_version->installEventFilter(this);
    auto *vb = new QVBoxLayout(m_version);
    vb->setContentsMargins(controls::wi(20), controls::wi(30), controls::wi(20), controls::wi(20));
    // Four labels cover the longest result of versionLinesFor(). refresh() shows no more lines
    // than there are labels, so a fifth line would need a fifth label here.
    for (int i = 0; i < 4; ++i) {
        auto *l = whiteText(QString(), m_version, 26);
        l->setStyleSheet(QStringLiteral("color: #BBBBBB; background: transparent;"));
        // Lets clicks on the text fall through to the block, which is the widget the event filter
        // watches.
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_versionLabels.push_back(l);
        vb->addWidget(l);
    }
    v->addWidget(m_version);
    v->addStretch(1);
    followModel(this, model);
    // A language change reaches the panel through the locale holder and not the model, so it needs
    // its own connection. refresh() then sets the language name and the version lines again.
    connect(&frame::appLocaleHolder(), &frame::LocaleHolder::changed, this, &Qt40OtherSettingsPanel::refresh);
    refresh();
}

// Builds the version texts from its arguments alone. A missing or empty build number reads as
// "+0". Without a firmware text there are three lines, the last ending in "(Not connected)". With
// one there are four, the firmware standing on a line of its own.
QStringList Qt40OtherSettingsPanel::versionLinesFor(const QString &appVersion, const std::optional<QString> &build,
                                                    const std::optional<QString> &firmware) {
    QStringList lines;
    lines << QStringLiteral("App ") + t("Version") + QStringLiteral(": v") + appVersion + QLatin1Char('+') +
                 (build && !build->isEmpty() ? *build : QStringLiteral("0"));
    lines << t("Suggested Firmware Version") + QStringLiteral(": v1.1.1");
    if (!firmware) {
        lines << t("Connecting Product Firmware Version") + QStringLiteral(": (") + t("Not connected") + QLatin1Char(')');
    } else {
        lines << t("Connecting Product Firmware Version") + QLatin1Char(':');
        lines << firmwareShownText(*firmware);
    }
    return lines;
}

// Tests isHidden() because it reports only an explicit hide. isVisible() would be false for all
// the labels while the page itself isn't on screen, and the list would come out empty.
QStringList Qt40OtherSettingsPanel::versionLines() const {
    QStringList out;
    for (auto *l : m_versionLabels)
        if (!l->isHidden()) out << l->text();
    return out;
}

void Qt40OtherSettingsPanel::refresh() {
    // The controller is tested before the model is used. Without a controller or settings, the
    // rows below are all set to false.
    const bool have = m_controller && m_model->settings();
    for (int i = 0; i < 5; ++i) {
        const OtherRow &r = kOtherRows[i];
        // True is the left side and stands for a stored 0, the same polarity the row's onChanged
        // sends.
        m_rows[std::size_t(i)]->setValue(have && qt40SettingByte(m_model.data(), r.option, r.byte) == 0);
    }
    // Uses the locale kept in the holder if there is one, else the one the app currently runs in.
    // openLanguageList() chooses the same way, so the ticked entry and the button text come from
    // the same locale.
    const auto &held = frame::appLocaleHolder().locale();
    m_language->setText(appLanguageName(held ? *held : frame::currentAppLocale()));
    // Without a controller the firmware is passed as absent, which gives the "Not connected" line.
    const QStringList lines = versionLinesFor(frame::appVersionName(), frame::appBuildNumber(),
                                              m_controller ? m_model->firmwareVersion() : std::nullopt);
    for (std::size_t i = 0; i < m_versionLabels.size(); ++i) {
        // Labels without a line are hidden, not emptied, so they take no room and versionLines()
        // leaves them out.
        m_versionLabels[i]->setVisible(int(i) < lines.size());
        if (int(i) < lines.size()) m_versionLabels[i]->setText(lines[int(i)]);
    }
}

// Opens the language menu and returns while it is still open, since popup() doesn't wait for a
// choice. The menu deletes itself on closing, so the returned pointer must not be kept beyond
// that.
QWidget *Qt40OtherSettingsPanel::openLanguageList() {
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("languageList"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setStyleSheet(QStringLiteral("QMenu { background: #222222; color: white; font-weight: bold; }"
                                       "QMenu::item:selected { background: #333333; }"));
    const auto &held = frame::appLocaleHolder().locale();
    const int current = appLanguageIndex(held ? *held : frame::currentAppLocale());
    const auto &all = appLanguageLocales();
    for (int i = 0; i < all.size(); ++i) {
        auto *a = menu->addAction(appLanguageName(all[i]));
        a->setCheckable(true);
        a->setChecked(i == current);
        // Copied so that the action's callback owns its locale after the loop has moved on. The
        // button text isn't set here; refresh() does that when the holder reports a change.
        const frame::AppLocale locale = all[i];
        connect(a, &QAction::triggered, this, [locale] { frame::changeLocale(frame::appLocaleHolder(), locale); });
    }
    // Kept in screen coordinates because popup() needs them. For the choice of side, the window's
    // own top is subtracted, so only the place within the window counts.
    const QPoint top = m_language->mapToGlobal(QPoint(0, 0));
    const QWidget *win = window();
    // The device pages' sided rule: below an item in the upper half of the window, else above it.
    const auto side = win ? controls::sidedChoicePlacement(double(top.y() - win->mapToGlobal(QPoint(0, 0)).y()), double(win->height()))
                          : std::nullopt;
    const bool below = !side || side->alignmentY > 0;
    // The point is the menu's top left corner. With the button's top at 600 and a height of 50,
    // the menu opens below at 674. Above, a menu 300 high starts at 280 and ends 20 pixels over
    // the button. The size hint is used because the menu has not been shown yet and has no final
    // size.
    menu->popup(below ? top + QPoint(0, m_language->height() + 24) : top - QPoint(0, menu->sizeHint().height() + 20));
    return menu;
}

namespace {
// The request stores the text it reads without telling anyone; the page shows it once the request is over.
QCoro::Task<void> askFirmwareThenRefresh(QPointer<Qt40OtherSettingsPanel> panel, QPointer<control::Qt40Commands> controller) {
    // Both guarded pointers are taken by value, so they live in the coroutine itself across the
    // wait. The controller is tested before it is dereferenced.
    if (!controller) co_return;
    auto asking = requestFirmwareVersion(*controller);
    co_await asking;
    // Tested after the wait because the panel may have been closed while the request was running.
    if (panel) panel->refresh();
}
} // namespace

bool Qt40OtherSettingsPanel::eventFilter(QObject *watched, QEvent *event) {
    // Handles a click on the version block. The device is asked again only if a firmware text is
    // present and versionToNumber() gives a negative number for it. The click is consumed either
    // way. Without a controller the event takes the normal route.
    if (watched == m_version && event->type() == QEvent::MouseButtonRelease && m_controller) {
        const auto &fw = m_model->firmwareVersion();
        // The returned task is dropped on purpose: a QCoro task starts at once and runs on without
        // its handle.
        if (fw && frame::versionToNumber(*fw) < 0) askFirmwareThenRefresh(this, m_controller);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------- PARA

namespace {
// Our own drawing of parameter follow: two presets whose knob keeps its setting across the change.
class ParaPicture : public QWidget {
public:
    using QWidget::QWidget;
    QSize sizeHint() const override { return {controls::wi(700), std::max(110, controls::wi(300))}; }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Sizes follow the height, and the width is capped so that two boxes fit side by side. At
        // 700 x 200 the boxes are 140 high and min(210, 196) = 196 wide, starting 30 from the top.
        const double h = height() * 0.7, w = std::min(width() * 0.3, h * 1.4), y = (height() - h) / 2;
        QFont f = font();
        f.setPixelSize(std::max(11, controls::sp(26)));
        p.setFont(f);
        for (int i = 0; i < 2; ++i) {
            // The boxes stand 40 pixels either side of the middle. At a width of 700 they span 114
            // to 310 and 390 to 586, and the arrow drawn last, from 320 to 380, fits between them
            // with 10 pixels to spare at each end.
            const QRectF r(width() / 2.0 + (i == 0 ? -w - 40 : 40), y, w, h);
            p.setPen(QPen(QColor(80, 80, 80), 2));
            p.setBrush(QColor(28, 28, 28));
            p.drawRoundedRect(r, 10, 10);
            const double d = std::min(r.width(), r.height()) * 0.45;
            const QRectF knob(r.center().x() - d / 2, r.top() + r.height() * 0.2, d, d);
            p.setBrush(QColor(60, 60, 60));
            p.setPen(QPen(QColor(116, 236, 237), 3));
            p.drawEllipse(knob);
            // Both knobs use the same offset, so their pointers stand at the same angle; that
            // sameness is what the picture has to show.
            p.drawLine(knob.center(), knob.center() + QPointF(d * 0.35, -d * 0.2));
            p.setPen(Qt::white);
            p.drawText(QRectF(r.left(), knob.bottom() + 4, r.width(), r.bottom() - knob.bottom() - 4), Qt::AlignCenter,
                       QStringLiteral("PRESET %1").arg(i + 1));
        }
        p.setPen(QPen(QColor(187, 187, 187), 2));
        const double cy = height() / 2.0;
        p.drawLine(QPointF(width() / 2.0 - 30, cy), QPointF(width() / 2.0 + 30, cy));
        p.drawLine(QPointF(width() / 2.0 + 30, cy), QPointF(width() / 2.0 + 22, cy - 6));
        p.drawLine(QPointF(width() / 2.0 + 30, cy), QPointF(width() / 2.0 + 22, cy + 6));
    }
};
} // namespace

Qt40ParaPanel::Qt40ParaPanel(control::Qt40Commands *controller, const control::Qt40StateModel *model, QWidget *parent) : QWidget(parent), m_controller(controller), m_model(model) {
    setObjectName(QStringLiteral("Qt40ParaPanel"));
    QPointer<control::Qt40Commands> c = controller;
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(controls::wi(40));
    v->addWidget(new ParaPicture(this));
    // Byte 4 is 1 when parameter follow is on.
    m_first = new LabelledSwitch(t("Para.Follow"), labelTextTransform(t("ON")), labelTextTransform(t("OFF")),
                                 [c](bool on) { sendQt40Setting(c, kQt40General, kParaFirst, on ? 1 : 0); }, this);
    v->addWidget(m_first, 0, Qt::AlignHCenter);
    SettingsSwitchRowConfig rc;
    // The row gets no left or right text here; its caption alone says what it switches.
    rc.caption = t("Scene") + QLatin1Char(' ') + t("Para.Follow") + QLatin1Char(':');
    rc.separator = false;
    // Byte 10 reads the other way round: 0 is on.
    rc.onChanged = [c](bool on) { sendQt40Setting(c, kQt40General, kParaSecond, on ? 0 : 1); };
    m_second = new SettingsSwitchRow(rc, this);
    v->addWidget(m_second);
    v->addStretch(1);
    followModel(this, model);
    refresh();
}

// isHidden() reports the decision made in refresh() even before the page is on screen, when
// isVisible() would still be false.
bool Qt40ParaPanel::showsSecondSwitch() const { return !m_second->isHidden(); }

// The two bytes have opposite polarity: the first switch is on for a stored 1, the second for a
// stored 0. The tests must stay the mirror of what the callbacks send.
void Qt40ParaPanel::refresh() {
    m_first->setOn(qt40SettingByte(m_model.data(), kQt40General, kParaFirst) == 1);
    m_second->setValue(qt40SettingByte(m_model.data(), kQt40General, kParaSecond) == 0);
    // The second switch appears from firmware 1.0.3 on, that version included. It is decided anew
    // on each refresh, and without a controller the row is hidden before the model is touched.
    m_second->setVisible(m_controller && frame::versionAtLeast(m_model->firmwareVersion(), QStringLiteral("1.0.3")));
}

// ---------------------------------------------------------------- forms

QWidget *newQt40GlobalEqPage(control::Qt40Commands *c, QWidget *parent) {
    // The panel reads from the model that belongs to the controller it sends to, so what it shows
    // and what it changes concern the same device. It is made without a parent and handed to the
    // page together with its title.
    return newQt40SettingsPage(t("Global Eq"), new Qt40GlobalEqPanel(c, control::modelOf(c)), QStringLiteral("globalEqPage_qt_40"), parent);
}
QWidget *newQt40ConsolePage(control::Qt40Commands *c, QWidget *parent) {
    return newQt40SettingsPage(t("Console"), new Qt40ConsolePanel(c, control::modelOf(c)), QStringLiteral("consolePage_qt_40"), parent);
}
QWidget *newQt40InputTrimPage(control::Qt40Commands *c, QWidget *parent) {
    return newQt40SettingsPage(t("Input Trim"), new Qt40InputTrimPanel(c, control::modelOf(c)), QStringLiteral("inputTrimPage_qt_40"), parent);
}
QWidget *newQt40OtherSettingsPage(control::Qt40Commands *c, QWidget *parent) {
    return newQt40SettingsPage(t("Other"), new Qt40OtherSettingsPanel(c, control::modelOf(c)), QStringLiteral("otherPage_qt_40"), parent);
}
QWidget *newQt40ParaPage(control::Qt40Commands *c, QWidget *parent) {
    return newQt40SettingsPage(t("Parameter"), new Qt40ParaPanel(c, control::modelOf(c)), QStringLiteral("paraPage_qt_40"), parent);
}

// The tab forms wrap the same panel classes as the pages, so a change to a panel shows up in both.
// They differ in the frame around the panel and in the object name.
QWidget *newQt40GlobalEqTab(control::Qt40Commands *c, QWidget *parent) {
    return newQt40SettingsTab(t("Global Eq"), new Qt40GlobalEqPanel(c, control::modelOf(c)), QStringLiteral("GlobalEqSettingWidget"), parent);
}
QWidget *newQt40ConsoleTab(control::Qt40Commands *c, QWidget *parent) {
    return newQt40SettingsTab(t("Console"), new Qt40ConsolePanel(c, control::modelOf(c)), QStringLiteral("ConsoleSettingWidget"), parent);
}
QWidget *newQt40InputTrimTab(control::Qt40Commands *c, QWidget *parent) {
    return newQt40SettingsTab(t("Input Trim"), new Qt40InputTrimPanel(c, control::modelOf(c)), QStringLiteral("InputTrimSettingWidget"), parent);
}
// The expression pedal panel is offered as a tab only; there is no page form for it beside the
// five above.
QWidget *newQt40ExpTab(control::Qt40Commands *c, QWidget *parent) {
    return newQt40SettingsTab(t("Exp Setup"), new Qt40ExpPanel(c, control::modelOf(c)), QStringLiteral("ExpSettingWidget"), parent);
}
QWidget *newQt40OtherSettingsTab(control::Qt40Commands *c, QWidget *parent) {
    return newQt40SettingsTab(t("Other"), new Qt40OtherSettingsPanel(c, control::modelOf(c)), QStringLiteral("OtherSettingWidget"), parent);
}
QWidget *newQt40ParaTab(control::Qt40Commands *c, QWidget *parent) {
    return newQt40SettingsTab(t("Parameter"), new Qt40ParaPanel(c, control::modelOf(c)), QStringLiteral("ParaSettingWidget"), parent);
}

} // namespace zyvo::settings
