#pragma once

// The two front-panel levels of the first and third families: the display brightness (0..10) and the
// CTRL-icon level (0..4), each on a stepped slider.

#include "app/controls/send_throttle.h"
#include "app/controls/stepped_percent_slider.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>

namespace zyvo::control {
class Qt40Commands;
class StompCommands;
} // namespace zyvo::control

namespace zyvo::settings {

enum DisplayLevel { displayBrightness = 0, ctrlIconLevel = 1 };
constexpr int kDisplayLevelSteps[2] = {10, 4};

// The position a tap at x of a slider of width w sets, with the track inset by margin at both ends:
// rounded up to the next step.
double tappedPosition(double x, double width, double margin, int steps);
// level x 100 / steps without a trailing ".0", then "%".
QString levelPercentText(int level, int steps);
// Two positions count as equal when they read the same with two decimals.
bool samePosition(double a, double b);
// Third family: the two slider positions for the record's levels (brightness / 10, CTRL icon / 4), each
// within 0..1 so that a level the device reports beyond its range puts the thumb at an end.
std::array<double, 2> displaySliderValues(int brightness, int ctrlIcon);

// What a levels page does with its two sliders; the page's widgets call in and read the labels back.
class DisplayLevelsLogic : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    controls::PositionNotifier position[2];
    virtual QString labelText(int slider) const = 0;
    virtual void onChanged(int slider, double rounded) = 0;
    virtual void onTap(int slider, double x, double width, double margin);
    virtual void onTapReleased(int slider) {}
    virtual void onDragStart(int slider, double position) {}
    virtual void onDragEnd(int slider, double rounded) {}

signals:
    // The labels are to be read again.
    void rebuilt();
};

// Third family: the record's fields 3 and 11; each change is stored, the whole record written without
// waiting and the revision bumped. Changes are thinned to one per 200 ms on a BLE-MIDI link only.
class StompDisplayLevels : public DisplayLevelsLogic {
    Q_OBJECT
public:
    explicit StompDisplayLevels(control::StompCommands *controller, QObject *parent = nullptr);
    ~StompDisplayLevels() override;
    int storedLevel(int slider) const;
    QString labelText(int slider) const override;
    void onChanged(int slider, double rounded) override;
    void onTapReleased(int slider) override;
    controls::SendThrottle throttle;

private:
    void rebuild();
    void applyDeviceLevels();
    void store(int slider, double position);
    QPointer<control::StompCommands> m_controller;
    std::array<double, 2> m_build{};
    std::array<int, 2> m_labelLevel{};
};

// First family: bytes 2 and 3 of the record's fifth field, sent through the global-setting dispatcher
// (CC 86 = 50 / 51 to select, CC 87 with the level). Sends run only after a press on the track (touched) or
// during a drag, thinned to one per 200 ms; the drag end sends the final level.
class Qt40DisplayLevels : public DisplayLevelsLogic {
    Q_OBJECT
public:
    Qt40DisplayLevels(control::Qt40Commands *controller, bool clampPositions, QObject *parent = nullptr);
    ~Qt40DisplayLevels() override;
    int storedLevel(int slider) const;
    bool touched(int slider) const { return m_touched[slider]; }
    bool dragging(int slider) const { return m_dragging[slider]; }
    QString labelText(int slider) const override;
    void onChanged(int slider, double rounded) override;
    void onTap(int slider, double x, double width, double margin) override;
    void onDragStart(int slider, double position) override;
    void onDragEnd(int slider, double rounded) override;
    controls::SendThrottle throttle;

private:
    void rebuild();
    void applyDeviceLevels();
    // Once a pair is out, the page shows the device's levels again.
    void takeDeviceLevels();
    void send(int slider, int level, bool selectOnly);
    static int levelOf(int slider, double position);
    QPointer<control::Qt40Commands> m_controller;
    bool m_clamp = false;
    std::array<int, 2> m_lastUser{};
    std::array<bool, 2> m_touched{}, m_dragging{};
    std::array<double, 2> m_build{};
};

// The two sliders stacked, displayBrightness first, over a logic object the panel owns.
class DisplayLevelsPanel : public QWidget {
    Q_OBJECT
public:
    DisplayLevelsPanel(DisplayLevelsLogic *logic, const QString &brightnessIcon, const QString &ctrlIcon,
                       QWidget *parent = nullptr);
    DisplayLevelsLogic *logic() const { return m_logic; }
    controls::SteppedPercentSlider *slider(int i) const { return m_sliders[i]; }

private:
    DisplayLevelsLogic *m_logic;
    std::array<controls::SteppedPercentSlider *, 2> m_sliders{};
};

// The four forms. Third family: the "Display:" section of the settings dialog and the routed page
// "displayPage_vk5a" (title "Display"). First family: the section titled with the localised display
// label and ":", and the page "brightPage_qt_40" titled with the localised brightness label.
QWidget *newDisplaySettingDialogWidget(control::StompCommands *controller, QWidget *parent = nullptr);
QWidget *newDisplaySettingPage(control::StompCommands *controller, QWidget *parent = nullptr);
QWidget *newBrightnessSettingWidget(control::Qt40Commands *controller, QWidget *parent = nullptr);
QWidget *newBrightnessSettingPage(control::Qt40Commands *controller, QWidget *parent = nullptr);

// Asset paths of the sliders' icons.
QString stompDisplayIcon(int slider);
QString qt40DisplayIcon(int slider);

} // namespace zyvo::settings
