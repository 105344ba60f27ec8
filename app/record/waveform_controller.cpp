/*
 * Adds a timed scroll and a pixel length to the linked pair of tracks. The scroll is a chain of
 * single-shot timers, each step booking the next until the time is up.
 */
#include "app/record/waveform_controller.h"

#include <algorithm>

namespace zyvo::record {

WaveformController::WaveformController(QObject *parent) : controls::LinkedScrollPair(parent) {}

controls::LinkedScrollPair::PositionFn WaveformController::positionFn(ChangeFn onChange) {
    if (!onChange) return {};
    return [onChange = std::move(onChange)](double, qint64 timeUs) { onChange(timeUs); };
}

void WaveformController::scrollOtgToEnd(qint64 ms) {
    // Ends a running chain first, so two never move the track at once.
    stopOtgScroll();
    if (!isAttached()) return;
    m_scrollFrom = otgOffset();
    m_scrollStart = engine::timers().now();
    // At least 1, as scrollStep divides by it.
    m_scrollMs = std::max<qint64>(1, ms);
    m_scroll = engine::timers().singleShot(16, this, [this] { scrollStep(); });
}

void WaveformController::scrollStep() {
    const qint64 elapsed = engine::timers().now() - m_scrollStart;
    const double f = std::clamp(double(elapsed) / double(m_scrollMs), 0.0, 1.0);
    // The range is read anew at each step, so a track that grows meanwhile is still followed to
    // its end.
    setOtgOffset(m_scrollFrom + (otgRange() - m_scrollFrom) * f);
    if (f < 1.0) m_scroll = engine::timers().singleShot(16, this, [this] { scrollStep(); });
}

void WaveformController::stopOtgScroll() { m_scroll.cancel(); }

std::optional<double> WaveformController::trackLengthPixels() const {
    if (!firstLength()) return std::nullopt;
    // 2000000 microseconds at 30 pixels per second give 60.
    return std::max(0.0, double(*firstLength()) / 1e6 * kPixelsPerSecond);
}

void WaveformController::notify() {
    if (!m_disposed) emit changed();
}

} // namespace zyvo::record
