#pragma once

// The family's settings pages, each over the family controller's settings record: they read it on every
// rebuild (the controller notifies after each device message and each edit) and keep no copy of a value.

#include "app/controls/family_controls.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <optional>
#include <vector>

class QLabel;

namespace zyvo::control {
class Rb7kCommands;
class Rb7kStateModel;
}
namespace zyvo::controls {
class ToggleSwitch;
class VerticalFader;
class RoundedTextButton;
}

namespace zyvo::families::rb7k {

class FamilyKnob;
class Rb7kTurnedSelector;

// Base of the pages: holds the controller and calls refresh() whenever it notifies.
class Rb7kSettingsBody : public QWidget {
    Q_OBJECT
public:
    Rb7kSettingsBody(control::Rb7kCommands *controller, const control::Rb7kStateModel *model, QWidget *parent = nullptr);
    control::Rb7kCommands *controller() const;
    virtual void refresh() = 0;

protected:
    void follow();
    QPointer<control::Rb7kCommands> m_controller;
    QPointer<const control::Rb7kStateModel> m_stateModel;
};

// Global EQ: three dB sliders over bytes 0..2 of the global EQ block (Bass 80Hz, Middle 500Hz, Treble 4KHz);
// every move and the release send the band as one control change.
class GlobalEqSettingsPage : public Rb7kSettingsBody {
    Q_OBJECT
public:
    GlobalEqSettingsPage(control::Rb7kCommands *controller, const control::Rb7kStateModel *model, QWidget *parent = nullptr);
    void refresh() override;
    controls::VerticalFader *slider(int band) const { return m_sliders.at(std::size_t(band)); }
    // A band's slider moved to a fraction from its top.
    void bandMoved(int band, double fromTop);

private:
    std::vector<controls::VerticalFader *> m_sliders;
};

// Mic&Pod out: three knobs over bytes 0..2 of the Mic&Pod block (Volume, Thre., Decay), not inverted.
class MicPodOutPage : public Rb7kSettingsBody {
    Q_OBJECT
public:
    MicPodOutPage(control::Rb7kCommands *controller, const control::Rb7kStateModel *model, QWidget *parent = nullptr);
    void refresh() override;
    FamilyKnob *knob(int index) const { return m_knobs.at(std::size_t(index)); }
    void knobChanged(int index, double position);

private:
    std::vector<FamilyKnob *> m_knobs;
};

// One two-state switch over a one-byte field: true (left) while the field is not 1; turning it stores the
// negation (1 for ON / GLOBAL, 0 for OFF / PRESET) and writes the whole record.
class SettingsSwitchPage : public Rb7kSettingsBody {
    Q_OBJECT
public:
    enum class Kind { paraFollow, tempoMode };
    SettingsSwitchPage(Kind kind, control::Rb7kCommands *controller, const control::Rb7kStateModel *model, QWidget *parent = nullptr);
    void refresh() override;
    controls::ToggleSwitch *toggle() const { return m_toggle; }
    bool switchValue() const;
    // The user turned the switch to `value` (true: the left label).
    void switchTurned(bool value);

private:
    Kind m_kind;
    controls::ToggleSwitch *m_toggle = nullptr;
    controls::ToggleSwitchConfig m_toggleConfig;
};
using ParaFollowPage = SettingsSwitchPage;
using TempoModePage = SettingsSwitchPage;

// USB settings: IN and OUT level sliders (control changes), the routing mode selector and, in the Normal mode,
// the loopback switch (both written with the whole record).
class UsbSettingsPage : public Rb7kSettingsBody {
    Q_OBJECT
public:
    UsbSettingsPage(control::Rb7kCommands *controller, const control::Rb7kStateModel *model, QWidget *parent = nullptr);
    void refresh() override;
    controls::VerticalFader *levelSlider(int index) const { return index == 0 ? m_in : m_out; }
    QLabel *levelText(int index) const { return index == 0 ? m_inText : m_outText; }
    QLabel *modeText() const { return m_modeText; }
    Rb7kTurnedSelector *modeSelector() const { return m_mode; }
    Rb7kTurnedSelector *loopbackSwitch() const { return m_loopback; }
    QWidget *loopbackColumn() const { return m_loopbackColumn; }
    void levelMoved(int index, double fromTop);
    void chooseMode(int mode);
    void setLoopback(bool on);

private:
    controls::VerticalFader *m_in = nullptr, *m_out = nullptr;
    QLabel *m_inText = nullptr, *m_outText = nullptr, *m_modeText = nullptr;
    Rb7kTurnedSelector *m_mode = nullptr, *m_loopback = nullptr;
    QWidget *m_loopbackColumn = nullptr;
};

// The routing mode's name: 0 "REAMP", 1 "Normal", anything else "DRY OUT".
QString usbRoutingModeName(int mode);

// Factory: the model, app and firmware lines and the Factory Reset button, which asks first.
class FactoryPage : public Rb7kSettingsBody {
    Q_OBJECT
public:
    // Without the reset button it is the side view's Factory tab, which only informs.
    FactoryPage(control::Rb7kCommands *controller, const control::Rb7kStateModel *model, QWidget *parent = nullptr, bool withReset = true);
    void refresh() override;
    QLabel *modelLine() const { return m_model; }
    QLabel *versionLine() const { return m_version; }
    QLabel *firmwareLine() const { return m_firmware; }
    controls::RoundedTextButton *resetButton() const { return m_reset; }

private:
    QLabel *m_model = nullptr, *m_version = nullptr, *m_firmware = nullptr;
    controls::RoundedTextButton *m_reset = nullptr;
};

// "Firmware: (no device)" without a firmware text, else "Firmware: v" and the text with every "V" removed.
QString factoryFirmwareLine(const std::optional<QString> &firmware);
// The factory reset question's message in the app's language.
QString factoryResetMessage();
// Asks the reset question under the title (YES/NO) and, on YES only, resets every preset of the device.
QCoro::Task<void> confirmResetAllPresets(QPointer<control::Rb7kCommands> controller, QString title);

// The routed page of a settings route: the page in its titled frame; null for another name.
QWidget *newRb7kSettingsRoutePage(const QString &route, control::Rb7kCommands *controller);

} // namespace zyvo::families::rb7k
