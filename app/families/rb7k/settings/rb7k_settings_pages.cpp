/*
 * Implements the settings pages as body widgets that show values of the device's settings record
 * and send the user's edits back. Each constructor builds its controls and then calls follow(),
 * which subscribes to settings changes and runs the first refresh(). Levels go out through
 * rb7kSetSettingsLevel, while switches and USB choices use write coroutines that tell the user
 * when the device did not take them. Without a controller the pages show defaults and write
 * nothing. A route name selects the body, and a static registration ties those names to the route
 * host.
 */
#include "app/families/rb7k/settings/rb7k_settings_pages.h"
#include "app/controls/segmented_fader.h"

#include "app/control/rb7k/rb7k_commands.h"
#include "app/control/rb7k/rb7k_settings.h"
#include "app/controls/assets.h"
#include "app/controls/family_controls.h"
#include "app/controls/interaction_wrappers.h"
#include "app/controls/rotary_knob.h"
#include "app/controls/rounded_text_button.h"
#include "app/controls/screen_scaler.h"
#include "app/families/rb7k/settings/rb7k_confirm_dialog.h"
#include "app/families/rb7k/settings/rb7k_settings_controls.h"
#include "app/families/rb7k/shell/rb7k_route_host.h"
#include "app/families/rb7k/shell/rb7k_small_controls.h"
#include "app/frame/version.h"
#include "app/settings/system_settings.h"
#include "engine/log_levels.h"
#include "engine/logger.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <cmath>

namespace zyvo::families::rb7k {

using control::Rb7kLevelGroup;
using control::Rb7kSettingFlag;

namespace {

// Text is centred by default; a caller that needs another alignment sets it on the returned label,
// as the PARA and factory lines do. The size is in design units, with a floor of 8 px after
// scaling.
QLabel *textLabel(const QString &text, QWidget *parent, int size = 42, bool bold = true, const char *colour = "white") {
    auto *l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(Qt::AlignCenter);
    l->setStyleSheet(QStringLiteral("color: %1; font-size: %2px; font-weight: %3; background: transparent;")
                         .arg(QString::fromLatin1(colour))
                         .arg(std::max(8, controls::sp(size)))
                         .arg(bold ? 700 : 400));
    return l;
}

// The whole-record writes: the record is put back by the write helper when the device did not take it;
// the page then tells the user.
QCoro::Task<void> writeFlag(QPointer<control::Rb7kCommands> c, Rb7kSettingFlag flag, bool on) {
    // The pointer is tested before its single use, and nothing after the await touches the
    // controller, so it may disappear while the write is under way.
    if (!c) co_return;
    // Keep the task in a named local before awaiting it, here and in the coroutines below: with
    // GCC 12 a temporary inside the co_await expression would be destroyed twice.
    auto writing = settings::setSystemFlagAndWrite(*c, on, control::rb7kSettingsFlagField(c->model(), flag));
    const settings::SettingWriteResult r = co_await writing;
    // Applied but not written means the record was changed here and the device did not take it. A
    // value that was not applied at all brings no notice.
    if (r.applied && !r.written) showRb7kSettingNotSaved();
}

// The position counts within the USB block, not within the whole settings record;
// UsbSettingsPage::refresh reads back with the same positions.
QCoro::Task<void> writeUsbByte(QPointer<control::Rb7kCommands> c, int position, int value) {
    if (!c) co_return;
    auto writing = settings::applyAndWriteSystemSetting(*c, value, position, control::rb7kSettingsBlock(c->model(), Rb7kLevelGroup::usb));
    const settings::SettingWriteResult r = co_await writing;
    if (r.applied && !r.written) showRb7kSettingNotSaved();
}

} // namespace

QCoro::Task<void> confirmResetAllPresets(QPointer<control::Rb7kCommands> c, QString title) {
    auto asking = askRb7kConfirm(title, factoryResetMessage());
    const bool yes = co_await asking;
    // The question can stay open for any length of time, so the controller is tested after the
    // answer: it may have been destroyed meanwhile, and the QPointer is then null.
    if (!yes || !c) co_return;
    auto resetting = control::resetAllPresets(*c);
    co_await resetting;
}

// ---------------------------------------------------------------- levels

namespace {
// A settings level as the app's vertical dB fader in the family's look: the thumb picture 144 x 180 units,
// numbered scale marks on its right when asked for, the accent from 0 dB to the thumb. Every move and the
// release report the position as a fraction from the top.
controls::VerticalFader *levelFader(bool scale, std::function<void(double fromTop)> moved, QWidget *parent) {
    controls::VerticalFaderConfig c;
    c.scaleModes.textMode = QStringLiteral("none");
    c.scaleModes.scaleMode = scale ? QStringLiteral("numbered") : QStringLiteral("none");
    c.thumbSize = QSizeF(144, 180);
    c.trackColour = QColor(0x30, 0x30, 0x30);
    c.trackFillColour = QColor(kRb7kSettingsAccent.red(), kRb7kSettingsAccent.green(), kRb7kSettingsAccent.blue(), 150);
    c.fillFromZero = true;
    c.scaleGap = 74; // the scale stands clear of the wide thumb
    c.labelColour = QColor(0x88, 0x88, 0x88);
    c.tickColour = QColor(0x88, 0x88, 0x88);
    // The fader's own value argument is dropped. The pages turn the fraction into a byte with
    // settingsByteFromFraction, so rounding and limits are applied in one place for moves and
    // release alike.
    c.onChanged = [moved](double, double fromTop) { moved(fromTop); };
    c.onChangeEnd = [moved](double, double fromTop) { moved(fromTop); };
    auto *fader = new controls::VerticalFader(std::move(c), parent);
    controls::ClickRegion::attach(fader);
    // The design's track is longer than a small window is tall: the fader takes what the column leaves.
    fader->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    // The width is the thumb plus 150 units on either side, 144 + 300 = 444 in the design. The
    // right side holds the scale marks, and the equal left side keeps the track in the middle of
    // the column.
    fader->setFixedWidth(std::max(16, controls::wi(144)) + 2 * std::max(24, controls::wi(150)));
    // Two thumb heights, 360 units, is the least that leaves the thumb room to travel.
    fader->setMinimumHeight(std::max(60, controls::wi(180) * 2));
    return fader;
}

// What the device holds; the fader itself keeps a value it sent from being moved back by its echo.
void showLevel(controls::VerticalFader *fader, int raw) {
    // The current configuration is copied and just its value replaced, so the callbacks and
    // colours given in levelFader survive. The fader's value is in dB, hence the conversion from
    // the stored byte.
    controls::VerticalFaderConfig c = fader->config();
    c.value = settingsDbOfByte(raw);
    fader->setConfig(std::move(c));
}
} // namespace

// ---------------------------------------------------------------- base

Rb7kSettingsBody::Rb7kSettingsBody(control::Rb7kCommands *controller, const control::Rb7kStateModel *model, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_stateModel(model) {}

// Answers null once the controller has been destroyed, because the member is a QPointer.
control::Rb7kCommands *Rb7kSettingsBody::controller() const { return m_controller.data(); }

// To be called last in a page's constructor. It runs refresh(), which touches the page's controls,
// and a virtual call made during construction reaches no class further derived than the one being
// built.
void Rb7kSettingsBody::follow() {
    // Without a controller nothing is followed, but the refresh below still runs once and fills in
    // the defaults. The model is dereferenced behind the controller test, here and in the pages'
    // refresh functions.
    if (m_controller) control::followRb7kParts(*m_stateModel, this, {.settings = true}, [this] { refresh(); });
    refresh();
}

// ---------------------------------------------------------------- Global EQ

GlobalEqSettingsPage::GlobalEqSettingsPage(control::Rb7kCommands *controller, const control::Rb7kStateModel *model, QWidget *parent)
    : Rb7kSettingsBody(controller, model, parent) {
    setObjectName(QStringLiteral("GlobalEqSettingsPage"));
    auto *row = new QHBoxLayout(this);
    row->addStretch(1);
    const char *frequencies[] = {"80Hz", "500Hz", "4KHz"};
    const char *names[] = {"Bass", "Middle", "Treble"};
    // The loop index is also the byte's position in the globalEq group: 0 is Bass, 1 Middle and 2
    // Treble. Reordering the columns would change which level each slider writes.
    for (int band = 0; band < 3; ++band) {
        auto *column = new QWidget(this);
        column->setObjectName(QStringLiteral("globalEqBandColumn"));
        auto *v = new QVBoxLayout(column);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(0);
        v->addWidget(textLabel(QString::fromLatin1(frequencies[band]), column));
        v->addSpacing(controls::wi(80));
        // The Treble column draws no scale.
        auto *slider = levelFader(band != 2, [this, band](double f) { bandMoved(band, f); }, column);
        slider->setObjectName(QStringLiteral("globalEqSlider%1").arg(band));
        // Sliders are stored in band order, and refresh() indexes the list by band, so all three
        // have to be present before follow() runs.
        m_sliders.push_back(slider);
        v->addWidget(slider, 0, Qt::AlignHCenter);
        v->addSpacing(controls::wi(80));
        v->addWidget(textLabel(QString::fromLatin1(names[band]), column));
        row->addWidget(column, 1);
    }
    row->addStretch(1);
    follow();
}

void GlobalEqSettingsPage::refresh() {
    for (int band = 0; band < 3; ++band)
        showLevel(m_sliders[std::size_t(band)], m_controller ? control::rb7kSettingsByte(*m_stateModel, Rb7kLevelGroup::globalEq, band) : 0);
}

// A drag to a quarter from the top arrives as 0.25, becomes byte 75 and stands for +6 dB.
void GlobalEqSettingsPage::bandMoved(int band, double fromTop) {
    if (!m_controller) return;
    control::rb7kSetSettingsLevel(*m_controller, Rb7kLevelGroup::globalEq, band, settingsByteFromFraction(fromTop));
}

// ---------------------------------------------------------------- Mic&Pod out

MicPodOutPage::MicPodOutPage(control::Rb7kCommands *controller, const control::Rb7kStateModel *model, QWidget *parent) : Rb7kSettingsBody(controller, model, parent) {
    setObjectName(QStringLiteral("MicPodOutPage"));
    auto *v = new QVBoxLayout(this);
    // Stretches of 2 above and 3 below place the knobs a little higher than the middle of the
    // page.
    v->addStretch(2);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    const char *captions[] = {"Volume", "Thre.", "Decay"};
    for (int i = 0; i < 3; ++i) {
        FamilyKnobConfig k;
        k.caption = QString::fromLatin1(captions[i]);
        k.onChanged = [this, i](double position) { knobChanged(i, position); };
        auto *knob = new FamilyKnob(std::move(k), this);
        knob->setObjectName(QStringLiteral("micPodKnob%1").arg(i));
        // FamilyKnob has already set up its inner knob, so that configuration is read back and
        // only the formatter replaced. A fresh one would lose the callback and the look.
        auto kc = knob->knob()->config();
        // The knob works on 0..1 while the device stores 0..100, so 0.42 reads as "42".
        kc.labelFormatter = [](double v) { return QString::number(std::lround(v * 100)); };
        knob->knob()->setConfig(std::move(kc));
        m_knobs.push_back(knob);
        row->addWidget(knob, 1, Qt::AlignCenter);
    }
    row->addStretch(1);
    v->addLayout(row);
    v->addStretch(3);
    follow();
}

void MicPodOutPage::refresh() {
    // The block is fetched for the log line alone; the knobs below read their values byte by byte.
    const auto *block = m_controller ? control::rb7kSettingsBlock(*m_stateModel, Rb7kLevelGroup::micPod) : nullptr;
    engine::zdebug(QStringLiteral(" serialVM.zyvoSystem?.mic ") +
                 (block ? QString::fromLatin1(block->data().toHex(' ')) : QStringLiteral("null")));
    for (int i = 0; i < 3; ++i) {
        const int raw = m_controller ? control::rb7kSettingsByte(*m_stateModel, Rb7kLevelGroup::micPod, i) : 0;
        auto *knob = m_knobs[std::size_t(i)]->knob();
        auto c = knob->config();
        // The comparison is made in whole steps. A knob turned to 0.424 already stands for 42, so
        // an echo of 42 leaves it where the user put it instead of pulling it to 0.42.
        if (std::lround(c.value * 100) == raw) continue;
        c.value = raw / 100.0;
        knob->setConfig(std::move(c));
    }
}

void MicPodOutPage::knobChanged(int index, double position) {
    // Nothing is sent while the model has no CC map, even when a controller is there.
    if (!m_controller || !m_stateModel->ccMap()) return;
    // The rounding is the same as in the knob's label, so the stored byte is the number the user
    // sees: 0.426 shows and sends 43. The clamp keeps an overshoot such as 1.01 at 100.
    control::rb7kSetSettingsLevel(*m_controller, Rb7kLevelGroup::micPod, index,
                                  int(std::lround(std::clamp(position, 0.0, 1.0) * 100.0)));
}

// ---------------------------------------------------------------- Para.Follow and tempo mode

SettingsSwitchPage::SettingsSwitchPage(Kind kind, control::Rb7kCommands *controller, const control::Rb7kStateModel *model, QWidget *parent)
    : Rb7kSettingsBody(controller, model, parent), m_kind(kind) {
    // One class serves both pages. The kind decides the names, the track colour, the layout and
    // which flag is read and written.
    const bool para = kind == Kind::paraFollow;
    setObjectName(para ? QStringLiteral("ParaFollowPage") : QStringLiteral("TempoModePage"));
    controls::ToggleSwitchConfig t;
    t.family = controls::FamilyKind::rb7k;
    t.height = 90;
    t.borderWidth = 2;
    t.thumbColor = kRb7kSettingsAccent;
    if (!para) t.trackColor = Qt::black;
    t.onChanged = [this](bool v) { switchTurned(v); };
    // The switch starts on the stored value, so it does not jump when the first refresh runs.
    // switchValue() relies on m_kind and the base class members, which are set by now.
    t.value = switchValue();
    // The copy has to be taken before the move below. refresh() passes a complete configuration to
    // the switch, callback included, and changes just the value in it.
    m_toggleConfig = t;
    m_toggle = new controls::ToggleSwitch(std::move(t), this);
    m_toggle->setObjectName(para ? QStringLiteral("paraSwitch") : QStringLiteral("tempoSwitch"));
    auto *v = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    row->setSpacing(controls::wi(para ? 16 : 24));
    if (para) {
        // With 800 as the lower stretch, a third of the spare height goes above the picture and
        // two thirds below the switch.
        v->addStretch(400);
        auto *picture = new QLabel(this);
        const int width = std::max(40, controls::wi(920));
        picture->setPixmap(controls::assetPixmapForWidth(QStringLiteral("assets/image/settings/para/para_picture.png"), width));
        picture->setAlignment(Qt::AlignCenter);
        v->addWidget(picture, 0, Qt::AlignHCenter);
        v->addSpacing(controls::wi(84));
        auto *name = textLabel(QStringLiteral("PARA:"), this, 54, false);
        name->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The caption and the holder of the switch share the width equally. The right-aligned
        // caption therefore ends near the middle, where the switch group begins.
        row->addWidget(name, 1);
        auto *right = new QHBoxLayout;
        right->setSpacing(controls::wi(16));
        right->addWidget(textLabel(QStringLiteral("OFF"), this, 42, false, "#BBBBBB"));
        right->addWidget(m_toggle);
        right->addWidget(textLabel(QStringLiteral("ON"), this, 42, true, "#BBBBBB"));
        right->addStretch(1);
        auto *holder = new QWidget(this);
        holder->setLayout(right);
        row->addWidget(holder, 1);
        v->addLayout(row);
        v->addStretch(800);
    } else {
        v->addStretch(1);
        row->addStretch(1);
        row->addWidget(textLabel(QStringLiteral("PRESET"), this, 42, true, "#BBBBBB"));
        row->addWidget(m_toggle);
        row->addWidget(textLabel(QStringLiteral("GLOBAL"), this, 42, true, "#BBBBBB"));
        row->addStretch(1);
        v->addLayout(row);
        v->addStretch(1);
    }
    follow();
}

// The stored flag is the reverse of the switch: 1 shows as false and any other value as true.
// switchTurned reverses it again when writing, so both have to change together. Without a
// controller the switch shows true.
bool SettingsSwitchPage::switchValue() const {
    const auto flag = m_kind == Kind::paraFollow ? Rb7kSettingFlag::paraFollow : Rb7kSettingFlag::tempoMode;
    return !m_controller || control::rb7kSettingsFlag(*m_stateModel, flag) != 1;
}

void SettingsSwitchPage::refresh() {
    const bool v = switchValue();
    // The test uses what the switch shows, not m_toggleConfig, whose value goes stale as soon as
    // the user turns the switch. It also avoids setting the configuration again when the echo of
    // the user's own change arrives.
    if (m_toggle->shownValue() == v) return;
    m_toggleConfig.value = v;
    m_toggle->setConfig(m_toggleConfig);
}

void SettingsSwitchPage::switchTurned(bool value) {
    const auto flag = m_kind == Kind::paraFollow ? Rb7kSettingFlag::paraFollow : Rb7kSettingFlag::tempoMode;
    // Turning the switch to true sends false, matching the reversed reading in switchValue(). The
    // returned task is dropped: a QCoro task starts at once and runs to its end without being
    // awaited.
    writeFlag(m_controller, flag, !value);
}

// ---------------------------------------------------------------- USB settings

QString usbRoutingModeName(int mode) {
    // Modes other than 0 and 1 share the last name, so an unexpected byte still gets a text: 7
    // reads "DRY OUT".
    if (mode == 0) return QStringLiteral("REAMP");
    if (mode == 1) return QStringLiteral("Normal");
    return QStringLiteral("DRY OUT");
}

UsbSettingsPage::UsbSettingsPage(control::Rb7kCommands *controller, const control::Rb7kStateModel *model, QWidget *parent) : Rb7kSettingsBody(controller, model, parent) {
    setObjectName(QStringLiteral("UsbSettingsPage"));
    auto *row = new QHBoxLayout(this);
    row->addStretch(1);
    // Builds one column and stores its slider and text in the members chosen by the index, 0 for
    // IN and 1 for OUT. Both calls have to come before follow(), since refresh() uses all four
    // members.
    const auto levelColumn = [this](int index, const QString &name, bool scale) {
        auto *column = new QWidget(this);
        column->setObjectName(index == 0 ? QStringLiteral("usbLevelSliderIn") : QStringLiteral("usbLevelSliderOut"));
        auto *v = new QVBoxLayout(column);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(0);
        // Left empty here, because the first refresh fills in the dB text.
        auto *text = textLabel(QString(), column);
        v->addWidget(text);
        v->addSpacing(controls::wi(82));
        auto *slider = levelFader(scale, [this, index](double f) { levelMoved(index, f); }, column);
        v->addWidget(slider, 0, Qt::AlignHCenter);
        v->addSpacing(controls::wi(82));
        v->addWidget(textLabel(name, column));
        (index == 0 ? m_in : m_out) = slider;
        (index == 0 ? m_inText : m_outText) = text;
        return column;
    };
    row->addWidget(levelColumn(0, QStringLiteral("IN"), true));
    row->addWidget(levelColumn(1, QStringLiteral("OUT"), false));
    row->addSpacing(controls::wi(20));

    auto *mode = new QWidget(this);
    mode->setObjectName(QStringLiteral("routingModeSelector"));
    auto *mv = new QVBoxLayout(mode);
    mv->setContentsMargins(0, 0, 0, 0);
    mv->setSpacing(controls::wi(32));
    mv->addStretch(1);
    m_modeText = textLabel(QString(), mode, 36, false, "#BBBBBB");
    mv->addWidget(m_modeText);
    // A tap goes to chooseMode, which writes the byte; the light moves when refresh() calls
    // setIndex with the stored mode.
    m_mode = new Rb7kTurnedSelector(3, 0, [this](int i) { chooseMode(i); }, mode);
    mv->addWidget(m_mode, 0, Qt::AlignHCenter);
    mv->addWidget(textLabel(QStringLiteral("Routing\nMode"), mode, 36, false));
    mv->addStretch(1);
    row->addWidget(mode);

    m_loopbackColumn = new QWidget(this);
    m_loopbackColumn->setObjectName(QStringLiteral("loopbackSwitch"));
    auto *lv = new QVBoxLayout(m_loopbackColumn);
    // The gap to the mode selector is a margin inside this column, so it disappears together with
    // the column when that is hidden.
    lv->setContentsMargins(controls::wi(100), 0, 0, 0);
    lv->setSpacing(controls::wi(32));
    lv->addStretch(1);
    lv->addWidget(textLabel(QStringLiteral("ON"), m_loopbackColumn, 36, false, "#BBBBBB"));
    // The upper position, index 0, is ON, whereas the stored byte is 1 for on. The callback
    // converts one way and refresh() the other.
    m_loopback = new Rb7kTurnedSelector(2, 1, [this](int i) { setLoopback(i == 0); }, m_loopbackColumn);
    lv->addWidget(m_loopback, 0, Qt::AlignHCenter);
    lv->addWidget(textLabel(QStringLiteral("OFF"), m_loopbackColumn, 36, false, "#BBBBBB"));
    lv->addWidget(textLabel(QStringLiteral("Loopback"), m_loopbackColumn, 36, false));
    lv->addStretch(1);
    row->addWidget(m_loopbackColumn);
    row->addStretch(1);
    follow();
}

void UsbSettingsPage::refresh() {
    // Without a controller every byte reads 0, which shows -12 dB on both levels, the mode "REAMP"
    // and no loopback column.
    const auto byte = [this](int i) { return m_controller ? control::rb7kSettingsByte(*m_stateModel, Rb7kLevelGroup::usb, i) : 0; };
    const int in = byte(control::Rb7kSettingsField::usbInLevel), out = byte(control::Rb7kSettingsField::usbOutLevel);
    showLevel(m_in, in);
    showLevel(m_out, out);
    m_inText->setText(settingsDbText(in));
    m_outText->setText(settingsDbText(out));
    const int mode = byte(control::Rb7kSettingsField::usbRouting);
    m_modeText->setText(usbRoutingModeName(mode));
    // A mode past the selector's three positions reads "DRY OUT" and lights the last position.
    const int shown = std::clamp(mode, 0, 2);
    m_mode->setIndex(shown);
    // Exactly 1 counts as on; any other byte lights the lower OFF position.
    m_loopback->setIndex(byte(control::Rb7kSettingsField::usbLoopback) == 1 ? 0 : 1);
    // Loopback is offered in the mode "Normal" alone. Hiding the column writes nothing, so the
    // stored loopback byte stays as it is and shows again when mode 1 returns.
    m_loopbackColumn->setVisible(mode == 1);
}

void UsbSettingsPage::levelMoved(int index, double fromTop) {
    if (!m_controller) return;
    // The column index is the page's own numbering and has to be translated to the byte's position
    // in the USB block before it is written.
    const int position = index == 0 ? control::Rb7kSettingsField::usbInLevel : control::Rb7kSettingsField::usbOutLevel;
    const int value = settingsByteFromFraction(fromTop);
    // When the setter answers false, the text keeps the level it showed before.
    if (!control::rb7kSetSettingsLevel(*m_controller, Rb7kLevelGroup::usb, position, value)) return;
    // The text changes at once during a drag instead of waiting for the next refresh.
    levelText(index)->setText(settingsDbText(value));
}

// The selector is not moved here. The light follows the stored byte through refresh().
void UsbSettingsPage::chooseMode(int mode) { writeUsbByte(m_controller, control::Rb7kSettingsField::usbRouting, mode); }

void UsbSettingsPage::setLoopback(bool on) { writeUsbByte(m_controller, control::Rb7kSettingsField::usbLoopback, on ? 1 : 0); }

// ---------------------------------------------------------------- factory

QString factoryFirmwareLine(const std::optional<QString> &firmware) {
    // A missing text stands for no device. It is kept apart from an empty one, which would still
    // produce the "v" line.
    if (!firmware) return QStringLiteral("Firmware: (no device)");
    QString text = *firmware;
    // Each capital V is taken out and a small one put in front, so "V1.2.3" becomes "Firmware:
    // v1.2.3".
    text.remove(QLatin1Char('V'));
    return QStringLiteral("Firmware: v") + text;
}

QString factoryResetMessage() {
    return rb7kSettingsText(QStringLiteral("是否确定重置所有预设到默认值?"), QStringLiteral("重置所有預設到默認初始值？"),
                            QStringLiteral("Would you like to reset all presets to the default settings?"));
}

FactoryPage::FactoryPage(control::Rb7kCommands *controller, const control::Rb7kStateModel *model, QWidget *parent, bool withReset)
    : Rb7kSettingsBody(controller, model, parent) {
    setObjectName(QStringLiteral("FactoryPage"));
    auto *v = new QVBoxLayout(this);
    v->addStretch(1);
    auto *header = new QHBoxLayout;
    header->addStretch(1);
    auto *icon = new QLabel(this);
    icon->setPixmap(controls::assetPixmap(QStringLiteral("assets/image/settings/factory/factory_info_icon.png"),
                                          QSize(std::max(10, controls::wi(46)), std::max(10, controls::wi(46)))));
    header->addWidget(icon);
    header->addSpacing(controls::wi(8));
    header->addWidget(textLabel(QStringLiteral("INFO"), this));
    header->addStretch(1);
    v->addLayout(header);
    v->addSpacing(controls::wi(50));

    auto *info = new QHBoxLayout;
    info->addStretch(1);
    auto *picture = new QLabel(this);
    picture->setPixmap(controls::assetPixmapForWidth(QStringLiteral("assets/image/settings/factory/info_picture.png"),
                                                     std::max(30, controls::wi(300))));
    info->addWidget(picture);
    info->addSpacing(controls::wi(30));
    auto *lines = new QVBoxLayout;
    lines->setSpacing(controls::wi(20));
    const auto line = [this](const QString &text) {
        // textLabel centres its text; the information lines are set back to the left so that they
        // line up beside the picture.
        auto *l = textLabel(text, this, 46, false, "#BBBBBB");
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        return l;
    };
    m_model = line(QStringLiteral("Model:  ZRB-7K"));
    m_version = line(QStringLiteral("Version: ") + frame::appVersionLabel());
    // The line starts without a device, and refresh() replaces it once a firmware text is known.
    m_firmware = line(factoryFirmwareLine(std::nullopt));
    m_firmware->setObjectName(QStringLiteral("factoryFirmwareLine"));
    lines->addWidget(m_model);
    lines->addWidget(m_version);
    lines->addWidget(m_firmware);
    info->addLayout(lines);
    info->addStretch(1);
    v->addLayout(info);
    v->addSpacing(controls::wi(50));

    m_reset = new controls::RoundedTextButton(rb7kTextsOf().text(QStringLiteral("Factory Reset")), this);
    m_reset->setObjectName(QStringLiteral("factoryResetButton"));
    controls::TextStyle s;
    s.colour = Qt::black;
    s.size = std::max(8, controls::sp(52));
    s.weight = 700;
    m_reset->setLabelStyle(s);
    controls::RoundedButtonStyle st;
    st.fill = QColor(0x44, 0xD5, 0xB4);
    st.activeFill = QColor(0x44, 0xD5, 0xB4, 102);
    m_reset->setStyleRecord(st);
    m_reset->setCornerRadius(controls::w(40));
    m_reset->setFixedSize(std::max(120, controls::wi(955)), std::max(24, controls::wi(160)));
    // The controller is read from the member at the moment of the click, so a controller destroyed
    // since construction arrives as null. The question is then still asked, but no reset follows.
    connect(m_reset, &QAbstractButton::clicked, this, [this] { confirmResetAllPresets(m_controller, QStringLiteral("Factory Reset")); });
    v->addWidget(m_reset, 0, Qt::AlignHCenter);
    // The button is built in either case and merely hidden without the option, so m_reset is valid
    // on both kinds of page.
    m_reset->setVisible(withReset);
    v->addStretch(2);
    follow();
}

void FactoryPage::refresh() {
    // A missing controller and a controller without a firmware text lead to the same "(no device)"
    // line.
    const QString text = factoryFirmwareLine(m_controller ? control::rb7kFirmwareText(*m_stateModel) : std::nullopt);
    // Only the firmware line follows the controller.
    if (m_firmware->text() != text) m_firmware->setText(text);
}

// ---------------------------------------------------------------- routes

QWidget *newRb7kSettingsRoutePage(const QString &route, control::Rb7kCommands *controller) {
    const control::Rb7kStateModel *model = control::modelOf(controller);
    using Kind = SettingsSwitchPage::Kind;
    // The route name is passed on as the frame's object name too, so an open page can be found by
    // its route.
    if (route == QLatin1String("globalEqPage_rb7k"))
        return newRb7kSettingsFrame(QStringLiteral("Global EQ"), new GlobalEqSettingsPage(controller, model), route);
    if (route == QLatin1String("micPodOutPage_rb7k"))
        return newRb7kSettingsFrame(QStringLiteral("Mic&Pod out"), new MicPodOutPage(controller, model), route);
    if (route == QLatin1String("paraPage_rb7k"))
        return newRb7kSettingsFrame(QStringLiteral("PARA"), new SettingsSwitchPage(Kind::paraFollow, controller, model), route);
    if (route == QLatin1String("tempoPage_rb7k"))
        return newRb7kSettingsFrame(QStringLiteral("Tempo"), new SettingsSwitchPage(Kind::tempoMode, controller, model), route);
    if (route == QLatin1String("usbRoutingPage_rb7k"))
        return newRb7kSettingsFrame(QStringLiteral("USB Settings"), new UsbSettingsPage(controller, model), route);
    if (route == QLatin1String("settingFactoryPage_rb7k"))
        return newRb7kSettingsFrame(QStringLiteral("Factory"), new FactoryPage(controller, model), route);
    // An unknown route gives null instead of an empty frame, so callers have to test the result.
    return nullptr;
}

namespace {
// Runs during static initialisation. The names have to agree with the comparisons in
// newRb7kSettingsRoutePage: one listed here alone would get a builder that answers null, and one
// handled there alone would not be registered.
const bool g_settingsRoutesRegistered = [] {
    for (const char *route : {"globalEqPage_rb7k", "micPodOutPage_rb7k", "paraPage_rb7k", "tempoPage_rb7k",
                              "usbRoutingPage_rb7k", "settingFactoryPage_rb7k"}) {
        const QString name = QString::fromLatin1(route);
        // The closure holds its own copy of the name, because it is called long after the loop has
        // ended. The controller comes from the context at that later call, so each page gets the
        // one current when it is opened.
        setRb7kPageBuilder(name, [name](const Rb7kPageContext &context) -> QWidget * {
            return newRb7kSettingsRoutePage(name, context.controller);
        });
    }
    return true;
}();
} // namespace

} // namespace zyvo::families::rb7k
