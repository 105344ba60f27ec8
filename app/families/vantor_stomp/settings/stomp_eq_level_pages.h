#pragma once

// The device's global equaliser with its input trim, and the headphone and output levels: two groups of
// percent bytes in the settings record, shown as dB faders and as knobs. Each move stores the byte, notifies
// and writes the whole record.

#include <QPointer>
#include <QWidget>

#include <array>

namespace zyvo::codec {
class ByteBlockField;
}
namespace zyvo::controls {
class RotaryKnob;
class VerticalFader;
} // namespace zyvo::controls
namespace zyvo::control {
class StompCommands;
class StompStateModel;
}

namespace zyvo::families::vantor_stomp {

// A control position 0..1 as a whole percent, clamped to 0..100; inverted gives 100 minus it.
int percentOfPosition(double position, bool inverted);
// Stores the percent of the position into byte `index` of the block; false (nothing stored) without a block or
// with the index outside it.
bool setPercentByte(codec::ByteBlockField *block, int index, double position, bool inverted = true);
// setPercentByte on byte `index` of settings field `field` of a copy of the settings, and the copy to the
// device, which the pages show once the device took it (not awaited: the next move writes again). False
// when nothing was stored (no settings, no such byte).
bool setPercentByteAndNotify(control::StompCommands &controller, int index, int field, double position, bool inverted = true);

// A stored percent as dB: raw x 24 / 100 - 12.
double eqDbOfPercent(int raw);
// Trim, BASS, MIDDLE, TREBLE; all 0 unless the group holds four bytes.
std::array<int, 4> globalEqPercents(const control::StompStateModel *controller);
// PHONES, OUTPUT LEVEL; both 0 unless the group holds three bytes.
std::array<int, 2> levelPercents(const control::StompStateModel *controller);

class GlobalEqPanel : public QWidget {
    Q_OBJECT
public:
    // The section form carries "-12dB" / "+12dB" at the trim fader's ends.
    GlobalEqPanel(control::StompCommands *controller, const control::StompStateModel *model, bool sectionForm, QWidget *parent = nullptr);
    controls::VerticalFader *fader(int index) const { return m_faders.at(std::size_t(index)); }
    // What a fader reports, position measured from the top.
    void faderMoved(int index, double positionFromTop);

private:
    void rebuild();
    QPointer<control::StompCommands> m_controller;
    QPointer<const control::StompStateModel> m_model;
    std::array<controls::VerticalFader *, 4> m_faders{};
};

class LevelPanel : public QWidget {
    Q_OBJECT
public:
    LevelPanel(control::StompCommands *controller, const control::StompStateModel *model, QWidget *parent = nullptr);
    controls::RotaryKnob *knob(int index) const { return m_knobs.at(std::size_t(index)); }
    void knobTurned(int index, double position);

private:
    void rebuild();
    QPointer<control::StompCommands> m_controller;
    QPointer<const control::StompStateModel> m_model;
    std::array<controls::RotaryKnob *, 2> m_knobs{};
};

// The routed pages "Global EQ (IN)" and "Level", and their titled sections "Global EQ:" and "Level:".
QWidget *newGlobalEqRoutePage(control::StompCommands *controller);
QWidget *newLevelRoutePage(control::StompCommands *controller);
QWidget *newGlobalEqSection(control::StompCommands *controller);
QWidget *newLevelSection(control::StompCommands *controller);

} // namespace zyvo::families::vantor_stomp
