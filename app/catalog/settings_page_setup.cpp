/*
 * Holds the small calculations and timed animations behind several settings screens. The free
 * functions and the label measure turn settings and sizes into slider positions, scroll offsets
 * and redraw decisions. The tuner stepper and the carousel each run a chain of single-shot timers
 * in which the callback arms the next shot, so cancelling the stored handle ends the chain.
 */
#include "app/catalog/settings_page_setup.h"

#include <algorithm>
#include <cmath>

namespace zyvo::catalog {

QPair<double, double> displaySliderValues(int first, int second) {
    return {std::clamp(first / 10.0, 0.0, 1.0), std::clamp(second / 4.0, 0.0, 1.0)};
}

double presetListScrollOffset(int presetNumber, double scale, double maxScroll) {
    // With preset 5 at scale 0.5 this gives 360 * 0.5 * 2 = 360; presets up to 3 give zero or less
    // and stay at the top.
    const double offset = (264.0 + 96.0) * scale * (presetNumber - 3);
    // std::clamp needs its upper bound not below the lower one, hence the max for a negative
    // maxScroll.
    return std::clamp(offset, 0.0, std::max(0.0, maxScroll));
}

bool ScrollingLabelMeasure::update(double textWidth, double boxWidth) {
    const double newOverflow = textWidth - boxWidth;
    const bool newState = newOverflow > 2.0;
    // A rejected change leaves the stored overflow alone, so small drifts add up against the last
    // accepted value until they pass 0.1.
    if (newState == overflowing && std::fabs(newOverflow - overflow) <= 0.1) return false;
    overflowing = newState;
    overflow = newOverflow;
    return true;
}

const QList<int> &flowingTunerIntervals() {
    static const QList<int> table{510, 510, 510, 460, 410, 366, 326, 292, 260, 232, 206, 184, 164,
                                  148, 132, 118, 104, 94,  84,  74,  66,  60,  52,  48,  44,  40};
    return table;
}

int flowingTunerFrameInterval(double deviationCents) {
    const auto &t = flowingTunerIntervals();
    const double half = std::fabs(deviationCents) / 2.0;
    // One table step covers two cents: 9 cents gives 4.5, rounds to 5 and yields 366 ms. Testing
    // the size before rounding keeps huge values out of the int conversion.
    const int i = half >= t.size() ? int(t.size()) - 1 : std::min(int(std::lround(half)), int(t.size()) - 1);
    return t[i];
}

void FlowingTunerFrames::start() {
    if (m_running) return;
    m_running = true;
    m_lastStep = engine::timers().now();
    m_timer = engine::timers().singleShot(10, this, [this] { tick(); });
}

void FlowingTunerFrames::stop() {
    m_running = false;
    m_timer.cancel();
}

void FlowingTunerFrames::tick() {
    if (!m_running) return;
    const qint64 now = engine::timers().now();
    // The interval is looked up on each tick, so a new deviation counts at once, even in the
    // middle of a frame.
    if (now - m_lastStep >= flowingTunerFrameInterval(m_deviation)) {
        m_lastStep = now;
        m_frame = (m_frame + 1) % 4;
        emit frameChanged(m_frame);
    }
    m_timer = engine::timers().singleShot(10, this, [this] { tick(); });
}

Carousel::Carousel(int itemCount, int initialIndex, QObject *parent)
    : QObject(parent), m_count(itemCount), m_initial(initialIndex), m_index(clampedInitial()) {}

// An empty carousel gives 0 here, because the upper bound never drops below 0.
int Carousel::clampedInitial() const { return std::clamp(m_initial, 0, std::max(0, m_count - 1)); }

void Carousel::setAutoPlay(bool on) {
    m_autoPlay = on;
    // Cancelling first keeps a repeated switch-on from running two timer chains side by side.
    m_timer.cancel();
    if (!on) {
        m_index = clampedInitial();
        emit indexChanged(m_index);
        return;
    }
    // The first step comes at once, not after 800 ms; with three items, index 2 wraps to 0.
    step();
    schedule();
}

void Carousel::step() {
    if (m_count <= 0) return;
    m_index = (m_index + 1) % m_count;
    emit indexChanged(m_index);
}

void Carousel::schedule() {
    m_timer = engine::timers().singleShot(kStepMs, this, [this] {
        if (!m_autoPlay) {
            m_index = clampedInitial();
            emit indexChanged(m_index);
            return;
        }
        step();
        schedule();
    });
}

} // namespace zyvo::catalog
