#pragma once

// The small controls the first family's settings pages share: the vertical fader strip, the headed
// two-way switch, the on/off button, the setting row with a switch between two texts, and the page frames.

#include "app/control/qt40/qt40_commands.h"
#include "app/controls/send_throttle.h"

#include <QPointer>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;

namespace zyvo::controls {
class RoundedTextButton;
class ToggleSwitch;
} // namespace zyvo::controls

namespace zyvo::settings {

using Qt40Setting = control::Qt40StateModel::GlobalSetting;

// The setting groups of the first family as the controller names them.
inline constexpr Qt40Setting kQt40InputTrim = Qt40Setting::inputByte;
inline constexpr Qt40Setting kQt40GlobalEq = Qt40Setting::eqFilterByte;
inline constexpr Qt40Setting kQt40Console = Qt40Setting::levelByte;
inline constexpr Qt40Setting kQt40General = Qt40Setting::systemByteE;
inline constexpr Qt40Setting kQt40Exp = Qt40Setting::settingsByte80;

// A byte of the controller's settings, 0 while none are held.
int qt40SettingByte(const control::Qt40StateModel *controller, Qt40Setting option, int index);
// The pair every first-family setting goes out as: the select-only call, then the value call.
void sendQt40Setting(control::Qt40Commands *controller, Qt40Setting option, int index, int value);

// The localised text of a first-family key (the key itself where the table has none).
QString qt40SettingText(const QString &key);
// Labels of buttons and switches are shown upper-cased.
QString labelTextTransform(const QString &text);

// The fader position (0 top .. 1 bottom) of a point at y over a vertical track.
double faderPositionAt(double y, const QRectF &track);

struct SettingsFaderConfig {
    double min = 0;
    double max = 100;
    double value = 0;
    int divisions = 6;
    QString name;        // under the track
    QString topLabel;    // beside the track's ends
    QString bottomLabel;
    std::function<QString(double value)> valueText; // above the track; none: no text
    // While dragging, at most once per throttle interval (the first move at once); then on release.
    std::function<void(double value, double positionFromTop)> onMoved;
    std::function<void(double value, double positionFromTop)> onReleased;
    int throttleMs = 200;
};

// A vertical fader strip: value text, track with scale ticks and a knob, name. The top is the largest value.
class SettingsFader : public QWidget {
    Q_OBJECT
public:
    explicit SettingsFader(SettingsFaderConfig config, QWidget *parent = nullptr);
    // Takes a value from the device; ignored while the user drags.
    void setValue(double value);
    double value() const { return m_value; }
    bool dragging() const { return m_dragging; }
    QString shownText() const;
    QString name() const { return m_config.name; }
    QRectF trackRect() const;
    // What a drag does, for callers that move the fader themselves.
    void dragTo(double positionFromTop);
    void release();
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseMoveEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;

private:
    double positionOf(double value) const;
    SettingsFaderConfig m_config;
    double m_value = 0;
    double m_position = 1;
    bool m_dragging = false;
    controls::SendThrottle m_throttle;
};

// A rounded text button that is either "lit" (its own fill, white or dark text) or plain grey.
controls::RoundedTextButton *newOnOffButton(const QString &text, QWidget *parent = nullptr);
enum class OnOffLook { cyan, red };
void showOnOff(controls::RoundedTextButton *button, const QString &text, bool on, OnOffLook look);

// A heading over a two-way switch between two texts; on is the left (upper) end.
class LabelledSwitch : public QWidget {
    Q_OBJECT
public:
    LabelledSwitch(const QString &heading, const QString &onText, const QString &offText, std::function<void(bool)> onChanged,
                   QWidget *parent = nullptr);
    void setOn(bool on);
    bool isOn() const;
    controls::ToggleSwitch *toggle() const { return m_switch; }

private:
    QLabel *m_heading = nullptr;
    controls::ToggleSwitch *m_switch = nullptr;
    std::function<void(bool)> m_onChanged;
};

// A setting row: a caption on the left and, right-aligned, the left text and picture, the switch, the
// right picture and text, with a faint line under it.
struct SettingsSwitchRowConfig {
    QString caption;
    bool value = false; // true: the switch stands left
    std::function<void(bool)> onChanged;
    QString leftText;  // empty: the localised first-state word
    QString rightText; // empty: the localised second-state word
    QString leftPicture, rightPicture; // asset paths
    bool separator = true;
};
class SettingsSwitchRow : public QWidget {
    Q_OBJECT
public:
    explicit SettingsSwitchRow(SettingsSwitchRowConfig config, QWidget *parent = nullptr);
    void setValue(bool value);
    bool value() const;
    controls::ToggleSwitch *toggle() const { return m_switch; }
    QString caption() const;
    QString leftText() const;
    QString rightText() const;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    SettingsSwitchRowConfig m_config;
    QLabel *m_caption = nullptr, *m_left = nullptr, *m_right = nullptr;
    controls::ToggleSwitch *m_switch = nullptr;
};

// The routed form of a first-family settings page: the family frame with back control and back picture.
QWidget *newQt40SettingsPage(const QString &title, QWidget *body, const QString &objectName, QWidget *parent = nullptr);
// The tab form of the settings dialog: the section titled with the label and ":".
QWidget *newQt40SettingsTab(const QString &title, QWidget *body, const QString &objectName, QWidget *parent = nullptr);

} // namespace zyvo::settings
