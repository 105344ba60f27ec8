#pragma once

#include "app/tools/drum_machine.h"
#include "app/tools/tempo_tap.h"

#include <QPointer>
#include <QWidget>

#include <array>

class QComboBox;
class QLabel;
class QPushButton;
class QSlider;

namespace zyvo::tools {

// The second family's drum page (and the body of "DrumDialog"): play, the pattern by category and name,
// volume, the three EQ bands and a tap button for the drum's tempo. It switches the drum mode on 300 ms
// after opening and off when it closes.
class DrumPageView : public QWidget {
    Q_OBJECT
public:
    explicit DrumPageView(control::Rb7kController &controller, QWidget *parent = nullptr);
    ~DrumPageView() override;

    DrumPage &page() { return m_page; }
    QPushButton *playButton() const { return m_play; }
    QComboBox *categoryBox() const { return m_category; }
    QComboBox *patternBox() const { return m_pattern; }
    // Volume, Bass, Middle, Treble.
    QSlider *slider(int i) const { return m_sliders[std::size_t(i)]; }
    QLabel *tempoLabel() const { return m_tempo; }
    void tap();
    void choosePattern(int number);

public slots:
    void refresh();

private:
    QPointer<control::Rb7kController> m_controller;
    DrumPage m_page;
    TapTempoDetector m_taps;
    QPushButton *m_play = nullptr;
    QComboBox *m_category = nullptr;
    QComboBox *m_pattern = nullptr;
    std::array<QSlider *, 4> m_sliders{};
    QLabel *m_tempo = nullptr;
    bool m_refreshing = false;
};

// The second family's "DrumDialog" body over the controller of its registry; installed when the library loads.
void installDrumDialogBody();

} // namespace zyvo::tools
