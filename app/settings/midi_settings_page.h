#pragma once

// The third family's MIDI settings: the receive channel (1 to 16 or OMNI) and the MIDI IN and OUT switches,
// in the settings record's MIDI group (offset 27).

#include "app/controls/tagged_dialog.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class QLabel;

namespace zyvo::controls {
class ToggleSwitch;
}
namespace zyvo::control {
class StompCommands;
class StompStateModel;
}

namespace zyvo::settings {

// "1" .. "16", "OMNI".
QStringList midiChannelLabels();
// The channel index the picker's result stores: the index, 16 for a negative one; none for a result that
// is not an integer.
std::optional<int> channelFromPickerResult(const QVariant &result);

// The grid of channel labels in rows of nine cells with the current one marked; a tap closes the popup
// with {"result": index}.
class ChannelPickerPopup : public controls::TaggedDialogView {
    Q_OBJECT
public:
    ChannelPickerPopup(QStringList labels, QString current, int width, QWidget *parent = nullptr);
    QRect cellRect(int index) const;
    int cellWidth() const;
    int currentIndex() const { return m_current; }
    void pick(int index);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;

private:
    QStringList m_labels;
    int m_current = -1;
    int m_width = 0;
};

struct MidiValues {
    int channel = 0;
    bool in = false;
    bool out = false;
};
// The values the page shows: channel 0, both off when there is no record or the group is short.
MidiValues midiValuesOf(const control::StompStateModel &controller);

class MidiSettingsPage : public QWidget {
    Q_OBJECT
public:
    // The tab form titles its section "MIDI:"; the routed form is titled "Midi" by its frame.
    MidiSettingsPage(control::StompCommands *controller, const control::StompStateModel *model, bool routed, QWidget *parent = nullptr);
    QWidget *channelBox() const { return m_channelBox; }
    QLabel *channelLabel() const { return m_channelText; }
    controls::ToggleSwitch *inSwitch() const { return m_in; }
    controls::ToggleSwitch *outSwitch() const { return m_out; }
    QCoro::Task<void> openChannelPicker();
    QCoro::Task<void> setChannel(int index);
    QCoro::Task<void> setSwitch(int groupIndex, bool on);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuild();
    QPointer<control::StompCommands> m_controller;
    QPointer<const control::StompStateModel> m_model;
    bool m_routed = false;
    QStringList m_labels = midiChannelLabels();
    QWidget *m_channelBox = nullptr;
    QLabel *m_channelText = nullptr;
    controls::ToggleSwitch *m_in = nullptr;
    controls::ToggleSwitch *m_out = nullptr;
};

// What the routed page's chart button does; the family that owns the chart installs it. Without one the
// page shows no button.
std::function<void()> &midiChartOpener();

QWidget *newMidiSettingsTab(control::StompCommands *controller, QWidget *parent = nullptr);
QWidget *newMidiSettingsRoutePage(control::StompCommands *controller, QWidget *parent = nullptr);

} // namespace zyvo::settings
