#pragma once

// The parts of the IR slot panel that the third and second families lay out below the heading: the third
// family's upper area (microphone position grid or response plot), the second family's cabinet position
// picker, and the row of selector and knobs both use.

#include "app/controls/rotary_knob.h"
#include "app/home/ir_slot_panel.h"
#include "engine/timers.h"

#include <QPointer>
#include <QWidget>

#include <optional>

namespace zyvo::controls {
class FrequencyResponseView;
}

namespace zyvo::home {

// Third family: the plot while the side is changing or for a user slot; slot 59 always has the grid;
// otherwise the plot for an empty slot ("--------") of a non-empty list, else the grid.
bool irUpperAreaShowsPlot(bool changing, int slot, bool listEmpty, const QString &slotName);

// Second family's position picker: 0 EDGE, 1 MIDDLE, 2 CENTER; a tap steps down, 0 going round to 2.
int cabPositionAfterTap(int position);
QString cabPositionName(int position); // "" for a value that marks no position
// The three markers (EDGE, MIDDLE, CENTER) of a picture rectangle: EDGE's right edge at 13.7 % of the
// width, MIDDLE's at 33.9 %, CENTER centred; each a square of the marker side, vertically centred.
QList<QRectF> cabPositionMarkers(const QRectF &picture, double markerSide);

// The value a double tap puts on a knob (none: the knob keeps its value).
std::optional<int> irKnobResetValue(IrPanelForm form, IrKnob knob, bool leftSide, bool stereo);

// Starts the one load of the IR cut-curve tables (a plot draws its low and high cuts from them) and repaints
// the plot once they are there, if it is still shown.
void loadCutCurvesFor(controls::FrequencyResponseView *plot);

// The third family's upper area: the grid or the plot with its axis titles, cross-fading over 250 ms.
class IrResponseArea : public QWidget {
    Q_OBJECT
public:
    explicit IrResponseArea(QWidget *parent = nullptr);
    void setState(const IrSideState &state, const QString &side);
    bool showsPlot() const { return m_plotShown; }
    MicPositionGrid *grid() const;
    controls::FrequencyResponseView *plot() const;

signals:
    void positionChosen(int position);

private:
    QWidget *buildGrid(const IrSideState &state);
    QWidget *buildPlot(const IrSideState &state, const QString &side);
    CrossFadeSlot *m_slot = nullptr;
    bool m_plotShown = false;
    bool m_built = false;
};

// A speaker with its three microphone positions; a tap anywhere steps the position.
class CabPositionPicker : public QWidget {
    Q_OBJECT
public:
    explicit CabPositionPicker(QWidget *parent = nullptr);
    void setPosition(int position);
    int position() const { return m_position; }
    QRectF pictureRect() const;
    QSize sizeHint() const override;

signals:
    void positionChosen(int position);

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    void enterEvent(QEnterEvent *) override;
    void leaveEvent(QEvent *) override;

private:
    int m_position = 0;
    bool m_pressed = false;
    bool m_hovered = false;
};

// The selector column and the knobs (third family: LEVEL, LOW CUT, HIGH CUT, PAN; second family: the
// microphone, the position picker, High Pass, Low Pass, Volume). A double tap on a knob resets it.
class IrControlsRow : public QWidget {
    Q_OBJECT
public:
    IrControlsRow(IrPanelForm form, QWidget *parent = nullptr);
    void setState(const IrSideState &state);
    MicSelector *selector() const { return m_selector; }
    QLabel *selectorCaption() const { return m_selectorCaption; }
    CabPositionPicker *positionPicker() const { return m_picker; }
    QWidget *knob(IrKnob which) const;
    QList<IrKnob> knobs() const { return m_order; }
    // The text a knob shows now.
    QString knobText(IrKnob which) const;
    // As a double tap does.
    void resetKnob(IrKnob which);

signals:
    void selectorTapped();
    void positionChosen(int position);
    void knobChanged(IrKnob which, int value);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setKnobValue(IrKnob which, int value);
    IrPanelForm m_form;
    IrSideState m_state;
    QWidget *m_selectorColumn = nullptr;
    MicSelector *m_selector = nullptr;
    QLabel *m_selectorCaption = nullptr;
    CabPositionPicker *m_picker = nullptr;
    QList<IrKnob> m_order;
    QWidget *m_knobs[5] = {};
    int m_values[5] = {-1, -1, -1, -1, -1};
    controls::BasicKnobConfig m_basic[5];
    controls::RotaryKnobConfig m_rotary[5];
};

// The "Import IR" button of the IR pages: the import icon and the bold label on a teal rounded box, 150
// units high with 30-unit corners; 60 % while pressed, 40 % when disabled (no taps then), changes over 150 ms.
class IrImportButton : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFadeMs = 150;
    explicit IrImportButton(QWidget *parent = nullptr);
    void setDisabledLook(bool disabled);
    // The opacity the button shows once its change has run.
    double targetOpacity() const;
    double shownOpacity() const { return m_opacity; }
    QSize sizeHint() const override;

signals:
    void tapped();

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;

private:
    void fadeTo(double opacity);
    bool m_pressed = false;
    bool m_disabled = false;
    double m_opacity = 1.0;
    engine::TimerHandle m_fadeEnd;
};

} // namespace zyvo::home
