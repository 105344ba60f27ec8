#pragma once

#include "app/tools/drum_machine.h"
#include "app/tools/tempo_tap.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <optional>

class QLabel;
class QPushButton;
class QSlider;

namespace zyvo::control {
class Rb7kCommands;
class Rb7kStateModel;
}

namespace zyvo::families::rb7k {

class Rb7kFaceButton;
class Rb7kNameDropdownRow;

// The room for a picker's list on the side the option pop-up chose (below while the picker's top lies in the
// upper half of the screen, else above): below, screen − top − 24 − picker height − 20 − the bottom inset;
// above, top − 24; never below 0. Lengths in pixels, the margins scaled by `scale`.
double drumListHeight(bool below, double pickerTop, double pickerHeight, double screenHeight, double bottomInset, double scale = 1);

// The texts the drum dialog shows for a pattern 0..99 (outside: pattern 0): its category and its own name.
QString drumCategoryText(int pattern);
QString drumPatternText(int pattern);
// The tempo the dialog shows: the record's tempo held to 40..240 (no record: 40).
int drumShownTempo(std::optional<int> recordTempo);

// The family's drum dialog ("DrumDialog"): the on/off switch, the rhythm by category and pattern (each a
// picker whose list opens attached to it), Bass, Middle, Treble and Volume, the drum tempo with a TAP button.
// Each change goes out at once with the drum record; the dialog follows every controller notification. It
// switches the drum on 300 ms after it opens and off when it closes.
class Rb7kDrumDialog : public QWidget {
    Q_OBJECT
public:
    Rb7kDrumDialog(control::Rb7kCommands &controller, const control::Rb7kStateModel &model, QWidget *parent = nullptr);
    ~Rb7kDrumDialog() override;

    Rb7kFaceButton *onOffSwitch() const { return m_switch; }
    Rb7kNameDropdownRow *categoryPicker() const { return m_category; }
    Rb7kNameDropdownRow *patternPicker() const { return m_pattern; }
    // Bass, Middle, Treble, Volume (0..100), then the tempo (0..200 above 40).
    QSlider *slider(int i) const { return m_sliders[std::size_t(i)]; }
    QLabel *valueLabel(int i) const { return m_values[std::size_t(i)]; }
    QPushButton *tapButton() const { return m_tap; }

    void toggleOn();
    // Opens the category (false) or pattern (true) list; the chosen row sets the pattern.
    void openPicker(bool patterns);
    void choosePattern(int pattern);
    void setLevel(int slider, int percent);
    void setTempo(int bpm);
    void tap();

public slots:
    void refresh();

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QPointer<control::Rb7kCommands> m_controller;
    QPointer<const control::Rb7kStateModel> m_model;
    tools::DrumPage m_page;
    tools::TapTempoDetector m_taps;
    Rb7kFaceButton *m_switch = nullptr;
    Rb7kNameDropdownRow *m_category = nullptr;
    Rb7kNameDropdownRow *m_pattern = nullptr;
    std::array<QSlider *, 5> m_sliders{};
    std::array<QLabel *, 5> m_values{};
    QPushButton *m_tap = nullptr;
    bool m_refreshing = false;
};

// The dialog tag's list pop-up of the pickers.
inline const QString kRb7kDrumListTag = QStringLiteral("rb7kDrumList");

} // namespace zyvo::families::rb7k
