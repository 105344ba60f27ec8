#pragma once

// The first family's settings pages: global EQ, console, input trim, EXP, other settings and PARA. Each
// panel reads the controller's settings record through the controller's setting options, refreshes
// whenever the controller notifies and sends every change as the controller's select-and-value pair.
// Each has a routed page form (family frame, back control) and a tab form for the settings dialog.

#include "app/control/qt40/qt40_commands.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <vector>

class QLabel;
class QStackedWidget;

namespace zyvo::controls {
class RoundedTextButton;
class ExpandingLevelBar;
class ObservableDouble;
}

namespace zyvo::settings {

class SettingsFader;
class LabelledSwitch;
class SettingsSwitchRow;

// ---- global EQ ----
class Qt40GlobalEqPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFaderCount = 10; // HPF, seven bands, LPF, LEVEL
    Qt40GlobalEqPanel(control::Qt40Commands *controller, const control::Qt40StateModel *model, QWidget *parent = nullptr);
    SettingsFader *fader(int i) const { return m_faders[std::size_t(i)]; }
    controls::RoundedTextButton *filterButton(bool lpf) const { return lpf ? m_lpfButton : m_hpfButton; }
    QWidget *resetButton() const { return m_reset; }
    void refresh();

private:
    QPointer<control::Qt40Commands> m_controller;
    QPointer<const control::Qt40StateModel> m_model;
    std::array<SettingsFader *, kFaderCount> m_faders{};
    controls::RoundedTextButton *m_hpfButton = nullptr, *m_lpfButton = nullptr;
    QWidget *m_reset = nullptr;
};

// ---- console ----
// One level setting of these pages: the position the page owns, its bar, and the whole step last shown or sent.
struct Qt40Level {
    controls::ObservableDouble *position = nullptr;
    controls::ExpandingLevelBar *bar = nullptr;
    int step = 0;
    double opacity = 1.0; // the bar's colours carry it, so the trailing value text is not dimmed with them
};

class Qt40ConsolePanel : public QWidget {
    Q_OBJECT
public:
    Qt40ConsolePanel(control::Qt40Commands *controller, const control::Qt40StateModel *model, QWidget *parent = nullptr);
    SettingsFader *fader(int strip) const { return m_faders[std::size_t(strip)]; }
    controls::RoundedTextButton *muteButton(int strip) const { return m_mutes[std::size_t(strip)]; }
    LabelledSwitch *usbModeSwitch() const { return m_usbMode; }
    LabelledSwitch *usbPairSwitch() const { return m_usbPair; }
    LabelledSwitch *thirdSwitch() const { return m_third; }
    controls::ExpandingLevelBar *mixBar() const { return m_mix.bar; }
    int mixStep() const { return m_mix.step; }
    QLabel *mixValue() const { return m_mixValue; }
    bool showsReampPicture() const;
    void refresh();

private:
    QPointer<control::Qt40Commands> m_controller;
    QPointer<const control::Qt40StateModel> m_model;
    std::array<SettingsFader *, 5> m_faders{};
    std::array<controls::RoundedTextButton *, 5> m_mutes{};
    LabelledSwitch *m_usbMode = nullptr, *m_usbPair = nullptr, *m_third = nullptr;
    Qt40Level m_mix;
    QLabel *m_mixValue = nullptr;
    QStackedWidget *m_usbBody = nullptr;
};

// ---- input trim (the six instrument inputs and the active one) ----
class Qt40InputTrimPanel : public QWidget {
    Q_OBJECT
public:
    Qt40InputTrimPanel(control::Qt40Commands *controller, const control::Qt40StateModel *model, QWidget *parent = nullptr);
    controls::ExpandingLevelBar *trimBar(int input) const { return m_trims[std::size_t(input)].bar; }
    int trimStep(int input) const { return m_trims[std::size_t(input)].step; }
    QLabel *valueLabel(int input) const { return m_values[std::size_t(input)]; }
    QWidget *row(int input) const { return m_rows[std::size_t(input)]; }
    int activeInput() const;
    double sliderOpacity(int input) const;
    void refresh();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<control::Qt40Commands> m_controller;
    QPointer<const control::Qt40StateModel> m_model;
    std::array<Qt40Level, 6> m_trims{};
    std::array<QLabel *, 6> m_values{};
    std::array<QWidget *, 6> m_rows{};
};

// ---- EXP switch ----
class Qt40ExpPanel : public QWidget {
    Q_OBJECT
public:
    Qt40ExpPanel(control::Qt40Commands *controller, const control::Qt40StateModel *model, QWidget *parent = nullptr);
    LabelledSwitch *expSwitch() const { return m_switch; }
    void refresh();

private:
    QPointer<control::Qt40Commands> m_controller;
    QPointer<const control::Qt40StateModel> m_model;
    LabelledSwitch *m_switch = nullptr;
};

// ---- other settings ----
class Qt40OtherSettingsPanel : public QWidget {
    Q_OBJECT
public:
    Qt40OtherSettingsPanel(control::Qt40Commands *controller, const control::Qt40StateModel *model, QWidget *parent = nullptr);
    SettingsSwitchRow *row(int i) const { return m_rows[std::size_t(i)]; }
    controls::RoundedTextButton *languageButton() const { return m_language; }
    QStringList versionLines() const;
    QWidget *versionBlock() const { return m_version; }
    void refresh();
    // The line texts of the version block for the given versions.
    static QStringList versionLinesFor(const QString &appVersion, const std::optional<QString> &build,
                                       const std::optional<QString> &firmware);
    // Opens the language list; a test may pick an entry through the returned menu.
    QWidget *openLanguageList();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<control::Qt40Commands> m_controller;
    QPointer<const control::Qt40StateModel> m_model;
    std::array<SettingsSwitchRow *, 5> m_rows{};
    controls::RoundedTextButton *m_language = nullptr;
    QWidget *m_version = nullptr;
    std::vector<QLabel *> m_versionLabels;
};

// ---- PARA ----
class Qt40ParaPanel : public QWidget {
    Q_OBJECT
public:
    Qt40ParaPanel(control::Qt40Commands *controller, const control::Qt40StateModel *model, QWidget *parent = nullptr);
    LabelledSwitch *firstSwitch() const { return m_first; }
    SettingsSwitchRow *secondRow() const { return m_second; }
    bool showsSecondSwitch() const;
    void refresh();

private:
    QPointer<control::Qt40Commands> m_controller;
    QPointer<const control::Qt40StateModel> m_model;
    LabelledSwitch *m_first = nullptr;
    SettingsSwitchRow *m_second = nullptr;
};

// The routed pages ("globalEqPage_qt_40", "consolePage_qt_40", "inputTrimPage_qt_40", "otherPage_qt_40",
// "paraPage_qt_40"). The EXP settings have no route: they show only as a tab of the settings dialog.
QWidget *newQt40GlobalEqPage(control::Qt40Commands *controller, QWidget *parent = nullptr);
QWidget *newQt40ConsolePage(control::Qt40Commands *controller, QWidget *parent = nullptr);
QWidget *newQt40InputTrimPage(control::Qt40Commands *controller, QWidget *parent = nullptr);
QWidget *newQt40OtherSettingsPage(control::Qt40Commands *controller, QWidget *parent = nullptr);
QWidget *newQt40ParaPage(control::Qt40Commands *controller, QWidget *parent = nullptr);

// The same panels as tabs of the settings dialog.
QWidget *newQt40GlobalEqTab(control::Qt40Commands *controller, QWidget *parent = nullptr);
QWidget *newQt40ConsoleTab(control::Qt40Commands *controller, QWidget *parent = nullptr);
QWidget *newQt40InputTrimTab(control::Qt40Commands *controller, QWidget *parent = nullptr);
QWidget *newQt40ExpTab(control::Qt40Commands *controller, QWidget *parent = nullptr);
QWidget *newQt40OtherSettingsTab(control::Qt40Commands *controller, QWidget *parent = nullptr);
QWidget *newQt40ParaTab(control::Qt40Commands *controller, QWidget *parent = nullptr);

} // namespace zyvo::settings
