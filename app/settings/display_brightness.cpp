/*
 * Connects two sliders, brightness and control icon, to the settings of two device families.
 * Positions run from 0 to 1 in the sliders and as whole levels in the device, and a logic object
 * per family converts between them. A user's change goes from slider through panel to logic, which
 * compares it with the value noted at the last rebuild and writes to the controller only if it
 * differs. A change in the device's settings comes back the other way: the logic notes the new
 * values first, then moves the sliders.
 */
#include "app/settings/display_brightness.h"

#include "app/control/qt40/qt40_commands.h"
#include "app/control/stomp/stomp_commands.h"
#include "app/controls/screen_scaler.h"
#include "app/controls/titled_page.h"
#include "app/frame/helpers.h"
#include "app/frame/l10n.h"
#include "app/frame/service_registry.h"
#include "app/settings/settings_frames.h"
#include "app/settings/system_settings.h"
#include "engine/logger.h"

#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <exception>

namespace zyvo::settings {

namespace {


int truncatedLevel(double position, int steps) {
    // The small addition keeps a product that falls just short of a whole number from losing a
    // level: 0.29 * 100 is 28.999999999999996 in floating point and would otherwise give 28.
    return int(std::floor(std::clamp(position, 0.0, 1.0) * steps + 1e-9));
}

QString qt40Text(const char *key) {
    const QString k = QString::fromUtf8(key);
    const auto texts = frame::appTextsOrNull();
    // Without loaded texts the key itself is shown.
    return texts ? texts->text(k) : k;
}

QWidget *padded(QWidget *panel) {
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(controls::wi(80), controls::wi(60), controls::wi(80), controls::wi(60));
    layout->setSpacing(0);
    panel->setParent(box);
    layout->addWidget(panel);
    // Takes up the spare height, so the panel stays at the top.
    layout->addStretch(1);
    return box;
}

} // namespace

// ---------------------------------------------------------------- rules

double tappedPosition(double x, double width, double margin, int steps) {
    const double usable = width - 2 * margin;
    if (x - margin <= 0) return 0;
    // Also catches a width that the margins use up: usable is then 0 or less, any x beyond the
    // margin returns here, and the division below is not reached.
    if (x - margin >= usable) return 1;
    const int s = std::max(1, steps);
    // Rounds up to the step whose segment was touched. With a width of 500, a margin of 100 and 10
    // steps, x = 215 gives 115 / 300 * 10 = 3.83, hence step 4 and position 0.4.
    return std::ceil((x - margin) / usable * s) / s;
}

QString levelPercentText(int level, int steps) {
    // Level 1 of 4 gives 25.0 and level 1 of 3 gives 33.3, before trailing zeros are trimmed.
    const double v = double(level) * 100.0 / std::max(1, steps);
    return frame::trimTrailingZeros(QString::number(v, 'f', 1)) + QLatin1Char('%');
}

// Compares as text with two decimals, so 0.301 and 0.304 count as equal and rounding noise does
// not cause a write.
bool samePosition(double a, double b) { return QString::number(a, 'f', 2) == QString::number(b, 'f', 2); }

std::array<double, 2> displaySliderValues(int brightness, int ctrlIcon) {
    // Callers index this array by slider number, so the brightness has to stay first and the
    // control icon second.
    return {std::clamp(brightness / double(kDisplayLevelSteps[displayBrightness]), 0.0, 1.0),
            std::clamp(ctrlIcon / double(kDisplayLevelSteps[ctrlIconLevel]), 0.0, 1.0)};
}

void DisplayLevelsLogic::onTap(int slider, double x, double width, double margin) {
    // Moves the position only; sending is left to the handlers of the derived classes.
    position[slider].setValue(tappedPosition(x, width, margin, kDisplayLevelSteps[slider]));
}

// ---------------------------------------------------------------- third family

StompDisplayLevels::StompDisplayLevels(control::StompCommands *controller, QObject *parent)
    : DisplayLevelsLogic(parent), m_controller(controller) {
    const auto start = displaySliderValues(storedLevel(displayBrightness), storedLevel(ctrlIconLevel));
    for (int s = 0; s < 2; ++s) position[s].setValue(start[s]);
    rebuild();
    if (controller) {
        connect(&controller->model(), &control::FamilyController::settingsChanged, this, [this] {
            // Runs before the sliders move, so that a change reported by that move equals the
            // noted value and is not written back to the device.
            rebuild();
            applyDeviceLevels();
        });
    }
}

StompDisplayLevels::~StompDisplayLevels() = default;

int StompDisplayLevels::storedLevel(int slider) const {
    // Without a controller both sliders rest at level 0.
    if (!m_controller) return 0;
    return intValue(m_controller->model().systemSettings(), slider == displayBrightness ? vk5a::kDisplayBrightness : vk5a::kCtrlIconLevel);
}

QString StompDisplayLevels::labelText(int slider) const {
    return levelPercentText(m_labelLevel[slider], kDisplayLevelSteps[slider]);
}

void StompDisplayLevels::rebuild() {
    for (int s = 0; s < 2; ++s) {
        m_labelLevel[s] = storedLevel(s);
        m_build[s] = double(m_labelLevel[s]) / kDisplayLevelSteps[s];
    }
    emit rebuilt();
}

void StompDisplayLevels::applyDeviceLevels() {
    try {
        const auto target = displaySliderValues(storedLevel(displayBrightness), storedLevel(ctrlIconLevel));
        // Sets only what differs, so an unchanged slider is not notified.
        for (int s = 0; s < 2; ++s)
            if (position[s].value() != target[s]) position[s].setValue(target[s]);
    } catch (const std::exception &e) {
        engine::zlog(QStringLiteral("DisplaySettingDialogWidget error : ") + QString::fromUtf8(e.what()));
    }
}

void StompDisplayLevels::store(int slider, double pos) {
    // The new level goes into a copy of the settings, which is then handed over whole. With no
    // controller, copy or field, nothing is written.
    auto copy = m_controller ? m_controller->settingsCopy() : nullptr;
    auto *field = copy ? intField(copy.get(), slider == displayBrightness ? vk5a::kDisplayBrightness : vk5a::kCtrlIconLevel) : nullptr;
    if (!field) return;
    field->setValue(truncatedLevel(pos, kDisplayLevelSteps[slider]));
    // Not awaited: a slider keeps moving while the record goes out.
    m_controller->writeSettingsCopy(std::move(copy));
}

void StompDisplayLevels::onChanged(int slider, double rounded) {
    const bool ble = m_controller && m_controller->isBleMidiLink && m_controller->isBleMidiLink();
    controls::throttledRun(
        throttle,
        [this, slider, rounded] {
            // Compared inside the throttled function, so the value noted at the time it runs
            // counts, not the one at the time of the slider's move.
            if (!samePosition(rounded, m_build[slider])) store(slider, rounded);
        },
        ble);
}

void StompDisplayLevels::onTapReleased(int slider) {
    // Bypasses the throttle, so the position where a tap ends is stored at once.
    const double current = position[slider].value();
    if (!samePosition(current, m_build[slider])) store(slider, current);
}

// ---------------------------------------------------------------- first family

Qt40DisplayLevels::Qt40DisplayLevels(control::Qt40Commands *controller, bool clampPositions, QObject *parent)
    : DisplayLevelsLogic(parent), m_controller(controller), m_clamp(clampPositions) {
    for (int s = 0; s < 2; ++s) {
        m_lastUser[s] = storedLevel(s);
        // Brightness counts in tenths and the control icon in quarters: level 7 gives 0.7 and
        // level 3 gives 0.75.
        double p = s == displayBrightness ? storedLevel(s) / 10.0 : storedLevel(s) * 0.25;
        if (m_clamp) p = std::clamp(p, 0.0, 1.0);
        position[s].setValue(p);
    }
    // Has to follow the loop, because it notes the brightness from the slider position just set.
    rebuild();
    if (controller) {
        connect(&controller->model(), &control::FamilyController::settingsChanged, this, [this] {
            rebuild();
            applyDeviceLevels();
        });
    }
}

Qt40DisplayLevels::~Qt40DisplayLevels() = default;

int Qt40DisplayLevels::storedLevel(int slider) const {
    if (!m_controller) return 0;
    return blockByte(m_controller->model().settings(), qt40::kGeneral, slider == displayBrightness ? 2 : 3);
}

int Qt40DisplayLevels::levelOf(int slider, double position) {
    // Cuts down to the level reached: a position of 0.7 is brightness 7, but control icon 2, since
    // 0.7 / 0.25 = 2.8. The small addition guards whole levels against rounding errors.
    return slider == displayBrightness ? int(10 * position + 1e-9) : int(position / 0.25 + 1e-9);
}

QString Qt40DisplayLevels::labelText(int slider) const {
    // Shows the level last noted from the slider, not the stored one, so the text can run ahead of
    // the device during a drag.
    return levelPercentText(m_lastUser[slider], kDisplayLevelSteps[slider]);
}

void Qt40DisplayLevels::rebuild() {
    // The two entries use different units: a position from the slider for brightness, a whole
    // level from the device for the control icon. onChanged compares each in its own unit, so a
    // change here has to be matched there.
    m_build[displayBrightness] = position[displayBrightness].value();
    m_build[ctrlIconLevel] = storedLevel(ctrlIconLevel);
    emit rebuilt();
}

void Qt40DisplayLevels::applyDeviceLevels() {
    const int bright = storedLevel(displayBrightness);
    // A slider under the user's finger is left alone; the device's value is looked at again when
    // the drag ends.
    if (!samePosition(position[displayBrightness].value(), bright / 10.0) && !m_dragging[displayBrightness]) {
        // Cleared first, so that taking the device's value sends nothing back.
        m_touched[displayBrightness] = false;
        const double p = bright / 10.0;
        position[displayBrightness].setValue(m_clamp ? std::clamp(p, 0.0, 1.0) : p);
    }
    const int ctrl = storedLevel(ctrlIconLevel);
    // Compared with the last level noted from the slider, not with the position as for brightness.
    if (ctrl != m_lastUser[ctrlIconLevel] && !m_dragging[ctrlIconLevel]) {
        m_touched[ctrlIconLevel] = false;
        const double p = ctrl * 0.25;
        position[ctrlIconLevel].setValue(m_clamp ? std::clamp(p, 0.0, 1.0) : p);
    }
}

void Qt40DisplayLevels::send(int slider, int level, bool selectOnly) {
    if (!m_controller) return;
    using G = control::Qt40StateModel::GlobalSetting;
    // The dispatcher notifies after each half of the pair; the page takes device values only once the
    // pair is out, so its own select does not pull the thumb back.
    const QSignalBlocker block(m_controller.data());
    m_controller->sendGlobalSettingsCc(0, slider == displayBrightness ? G::displayOptionA : G::displayOptionB, level, selectOnly);
}

void Qt40DisplayLevels::onTap(int slider, double x, double width, double margin) {
    // Set before the position moves, because onChanged sends nothing for an untouched slider.
    m_touched[slider] = true;
    DisplayLevelsLogic::onTap(slider, x, width, margin);
}

void Qt40DisplayLevels::onChanged(int slider, double rounded) {
    const int level = levelOf(slider, rounded);
    // Noted even when nothing is sent, because the label and applyDeviceLevels read it.
    m_lastUser[slider] = level;
    if (!m_touched[slider]) return;
    controls::throttledRun(
        throttle,
        [this, slider, rounded, level] {
            const bool differs = slider == displayBrightness ? !samePosition(rounded, m_build[slider])
                                                             : !samePosition(level, m_build[slider]);
            if (!differs) return;
            // Each change goes out as a pair, first the select alone and then the value, and the
            // device's levels are taken over only after both.
            send(slider, level, true);
            send(slider, level, false);
            takeDeviceLevels();
        },
        true);
}

void Qt40DisplayLevels::onDragStart(int slider, double) {
    m_dragging[slider] = true;
    // Only brightness is marked here. Unless an earlier tap marked the control icon slider, its
    // moves send nothing and its level goes out when the drag ends.
    if (slider == displayBrightness) m_touched[slider] = true;
    send(slider, 0, true);
}

void Qt40DisplayLevels::onDragEnd(int slider, double rounded) {
    // Cleared first, since applyDeviceLevels at the end of this method skips a slider that is
    // still being dragged.
    m_dragging[slider] = false;
    const int level = levelOf(slider, rounded);
    m_lastUser[slider] = level;
    // Sent without throttle or comparison, so the final level goes out even if it equals the last
    // one.
    send(slider, level, true);
    send(slider, level, false);
    takeDeviceLevels();
}

void Qt40DisplayLevels::takeDeviceLevels() {
    if (!m_controller) return;
    // Notes the values before the sliders are moved, the same order as when the settings change.
    rebuild();
    applyDeviceLevels();
}

// ---------------------------------------------------------------- views

DisplayLevelsPanel::DisplayLevelsPanel(DisplayLevelsLogic *logic, const QString &brightnessIcon, const QString &ctrlIcon,
                                       QWidget *parent)
    : QWidget(parent), m_logic(logic) {
    // The panel takes ownership of the logic, whose positions and handlers the sliders below use
    // through plain pointers.
    logic->setParent(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(controls::wi(60));
    const QString icons[2] = {brightnessIcon, ctrlIcon};
    for (int s = 0; s < 2; ++s) {
        controls::SteppedPercentSliderConfig c;
        c.position = &logic->position[s];
        c.divisions = kDisplayLevelSteps[s];
        c.icon = icons[s];
        c.label = logic->labelText(s);
        c.onChanged = [logic, s](double rounded) { logic->onChanged(s, rounded); };
        c.onDragStart = [logic, s](double p) { logic->onDragStart(s, p); };
        c.onDragEnd = [logic, s](double rounded) { logic->onDragEnd(s, rounded); };
        c.onTap = [logic, s](double x, double width) {
            // The position is set first, because the release handler reads it to decide whether to
            // store.
            logic->onTap(s, x, width, controls::w(100));
            logic->onTapReleased(s);
        };
        auto *slider = new controls::SteppedPercentSlider(c, this);
        slider->setObjectName(s == displayBrightness ? QStringLiteral("displayBrightness") : QStringLiteral("ctrlIconLevel"));
        m_sliders[s] = slider;
        layout->addWidget(slider);
    }
    connect(logic, &DisplayLevelsLogic::rebuilt, this, [this] {
        for (int s = 0; s < 2; ++s) m_sliders[s]->setLabel(m_logic->labelText(s));
    });
}

QString stompDisplayIcon(int slider) {
    return frame::stompAssetPath(slider == displayBrightness ? QStringLiteral("assets/image/settings/display/display_icon_small.png")
                                                             : QStringLiteral("assets/image/ctrlIonTap/ctrl_icon_efx.png"));
}

QString qt40DisplayIcon(int slider) {
    return slider == displayBrightness ? QStringLiteral("plugins/qt_40/assets/image/settings/display/display_icon_small.png")
                                       : QStringLiteral("plugins/qt_40/assets/image/settings/display/ic_ctrl.png");
}

namespace {
DisplayLevelsPanel *stompPanel(control::StompCommands *controller) {
    // Each panel gets a logic object of its own, so two open views agree only through the
    // controller's settings.
    return new DisplayLevelsPanel(new StompDisplayLevels(controller), stompDisplayIcon(0), stompDisplayIcon(1));
}
DisplayLevelsPanel *qt40Panel(control::Qt40Commands *controller, bool clamp) {
    return new DisplayLevelsPanel(new Qt40DisplayLevels(controller, clamp), qt40DisplayIcon(0), qt40DisplayIcon(1));
}
} // namespace

QWidget *newDisplaySettingDialogWidget(control::StompCommands *controller, QWidget *parent) {
    auto *w = new SettingsSection(QStringLiteral("Display:"), stompPanel(controller), parent);
    w->setObjectName(QStringLiteral("DisplaySettingDialogWidget"));
    return w;
}

QWidget *newDisplaySettingPage(control::StompCommands *controller, QWidget *parent) {
    controls::TitledPageConfig c;
    c.title = QStringLiteral("Display");
    c.body = padded(stompPanel(controller));
    c.showBack = true;
    c.backgroundColor = QColor(0x15, 0x15, 0x15);
    c.backgroundImage = frame::stompAssetPath(QStringLiteral("assets/image/icon/back_picture.png"));
    auto *page = new controls::TitledPage(c, parent);
    page->setObjectName(QStringLiteral("DisplaySettingPage"));
    return page;
}

QWidget *newBrightnessSettingWidget(control::Qt40Commands *controller, QWidget *parent) {
    // The section leaves positions unclamped while the page below clamps them: a stored brightness
    // of 12 would be 1.2 here and 1.0 there.
    auto *w = new SettingsSection(qt40Text("Display") + QLatin1Char(':'), qt40Panel(controller, false), parent);
    w->setObjectName(QStringLiteral("BrightnessSettingWidget"));
    return w;
}

QWidget *newBrightnessSettingPage(control::Qt40Commands *controller, QWidget *parent) {
    controls::TitledPageConfig c;
    c.title = qt40Text("Brightness");
    c.body = padded(qt40Panel(controller, true));
    c.showBack = true;
    c.backgroundImage = QStringLiteral("plugins/qt_40/assets/image/icon/back_picture.png");
    auto *page = new controls::TitledPage(c, parent);
    page->setObjectName(QStringLiteral("BrightnessSettingPage"));
    return page;
}

} // namespace zyvo::settings
