#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace zyvo::control {
class Qt40Commands;
class Qt40StateModel;
}

class QLabel;
class QPushButton;

namespace zyvo::home {

// "1" .. "16", then "OMNI": the label at position n names channel byte value n.
const QStringList &midiChannelLabels();
// The channel box text: the label padded to two characters with "0" ("01", "16", "OMNI").
QString midiChannelBoxText(int channelByte);
// A picker result as the channel value: negative is OMNI (16).
int channelValueOfPick(int picked);
// The program-change range buttons' labels, by range number.
const QStringList &programChangeRangeLabels();

// What a settings tab's build gives the tab view.
struct SettingsTabPage {
    QString title;
    QWidget *body = nullptr;
};

// The four MIDI settings of the first family (channel, two switches, program-change range), read from the
// controller's MIDI setting bytes at every build and written through its global-setting send (the setting code,
// then the value). Tab: one row of four columns; page: a column with the page background.
class MidiSettingsView : public QWidget {
    Q_OBJECT
public:
    enum class Layout { Tab, Page };
    MidiSettingsView(control::Qt40Commands *controller, const control::Qt40StateModel *model, Layout layout, QWidget *parent = nullptr);

    QString channelText() const;
    bool firstSwitchOn() const;
    bool secondSwitchOn() const;
    int selectedRange() const;
    QString rangeCaption() const; // the tab's caption under the range buttons
    QWidget *channelBox() const { return m_channelBox; }
    QPushButton *rangeButton(int range) const;

    // The picker's geometry for this layout (design units): cells across, rows, width, height.
    struct PickerGeometry {
        int columns, rows;
        double width, height;
    };
    PickerGeometry pickerGeometry(double boxWidth, double availableWidth) const;
    // Opens the channel picker attached to the box.
    void openChannelPicker();
    // The picker's close: an integer result sets the channel; anything else changes nothing.
    void applyPickerResult(const QVariant &result);
    void setSwitch(int which, bool on);
    void chooseRange(int range);

public slots:
    void rebuild();

private:
    void send(int option, int value);

    QPointer<control::Qt40Commands> m_controller;

    QPointer<const control::Qt40StateModel> m_model;
    Layout m_layout;
    QWidget *m_content = nullptr;
    QWidget *m_channelBox = nullptr;
    QLabel *m_channelLabel = nullptr;
    QList<QPushButton *> m_rangeButtons;
    QLabel *m_rangeCaption = nullptr;
};

// The tab of the family's settings tab view: the localised MIDI-settings title followed by ":".
SettingsTabPage midiSettingsTab(control::Qt40Commands *controller);
// The full page of the route "midiPage_qt_40": the title without ":" above the controls.
QWidget *midiSettingsPage(control::Qt40Commands *controller);

} // namespace zyvo::home
