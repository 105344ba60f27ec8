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

// The numeric text fields a page host shows on screen, so that an input assistant can step through them.
class NumericInputGroup : public QObject {
    Q_OBJECT
public:
    explicit NumericInputGroup(QObject *parent = nullptr) : QObject(parent) {}

    QList<QPointer<QObject>> textControllers;
    QStringList prompts;
    QList<QPointer<QObject>> focusNodes;
    QList<int> caretPositions;
    QList<QVariant> formatters;
    QVariant valueHolder;
    QStringList labels;
    QList<QVariant> furtherItems;
    bool disposed = false;

    void clear();
    void notifyUnlessDisposed() {
        if (!disposed) emit changed();
    }

signals:
    void changed();
};

// What the third family's footswitch page publishes: its MIN and MAX fields.
struct FootswitchFields {
    QObject *minController = nullptr;
    QObject *maxController = nullptr;
    QObject *minFocus = nullptr;
    QObject *maxFocus = nullptr;
    QList<QVariant> formatters;
    QVariant valueHolder;
};
// Puts the MIN/MAX fields into the group (prompts "Please enter the minimum value" and "... maximum
// value", carets 0 and 0, labels "MIN" and "MAX"), clears its further items and notifies after the next
// frame. Nothing without a group.
void publishFootswitchFields(NumericInputGroup *group, const FootswitchFields &fields, QObject *context = nullptr);
// The page's MIN/MAX rule: both 0..100, MIN never above MAX.
QPair<int, int> clampMinMax(int minValue, int maxValue);

// Looper and tuner pages: after their read, a 300 ms one-shot switches the looper (first field 1) or the
// tuner on, unless the page has been closed meanwhile.
constexpr int kPageSwitchOnDelayMs = 300;
engine::TimerHandle switchOnAfterOpen(std::function<bool()> pageStillOpen, std::function<void()> switchOn);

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

// The expanding section's ease-in-out opening curve (0.42, 0, 0.58, 1); value 1 open, 0 closed.
double easeInOut(double t);

} // namespace zyvo::catalog
