#pragma once

#include "engine/timers.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

namespace zyvo::catalog {

class StompCatalogueState;

// Display page: slider positions from the display settings (first / 10, second / 4, each within 0..1).
QPair<double, double> displaySliderValues(int first, int second);

// Preset list: the offset that puts the entry three above the current one at the top.
double presetListScrollOffset(int presetNumber, double scale, double maxScroll);

// Scrolling label: the text overflows when it is more than 2 pixels wider than its box; a change counts
// only when the state flips or the overflow moves by more than 0.1 pixel.
struct ScrollingLabelMeasure {
    bool overflowing = false;
    double overflow = 0;
    // True when the label must redraw (and start or stop its animation).
    bool update(double textWidth, double boxWidth);
};

// Flowing tuner: the frame interval (ms) for a pitch deviation in cents.
const QList<int> &flowingTunerIntervals();
int flowingTunerFrameInterval(double deviationCents);
// The display's frame stepper: a 10 ms periodic tick that advances the frame 0..3 once the interval of
// the current deviation has passed since the last step.
class FlowingTunerFrames : public QObject {
    Q_OBJECT
public:
    explicit FlowingTunerFrames(QObject *parent = nullptr) : QObject(parent) {}
    ~FlowingTunerFrames() override { stop(); }
    void start();
    void stop();
    void setDeviation(double cents) { m_deviation = cents; }
    int frame() const { return m_frame; }
signals:
    void frameChanged(int frame);

private:
    void tick();
    double m_deviation = 0;
    int m_frame = 0;
    qint64 m_lastStep = 0;
    engine::TimerHandle m_timer;
    bool m_running = false;
};

// Carousel: auto-play steps the index every 800 ms, wrapping; switching it off returns to the start.
class Carousel : public QObject {
    Q_OBJECT
public:
    static constexpr int kStepMs = 800;
    Carousel(int itemCount, int initialIndex, QObject *parent = nullptr);
    ~Carousel() override { m_timer.cancel(); }
    int index() const { return m_index; }
    void setAutoPlay(bool on);
signals:
    void indexChanged(int index);

private:
    void step();
    void schedule();
    int clampedInitial() const;
    int m_count;
    int m_initial;
    int m_index;
    bool m_autoPlay = false;
    engine::TimerHandle m_timer;
};

} // namespace zyvo::catalog
