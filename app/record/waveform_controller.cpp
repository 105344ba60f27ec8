#include "app/record/waveform_controller.h"

#include <algorithm>

namespace zyvo::record {

WaveformController::WaveformController(QObject *parent) : QObject(parent) {}

void WaveformController::configure(std::optional<Micros> firstLength, std::optional<Micros> secondLength,
                                   ChangeFn onChange) {
    if (firstLength) m_first = firstLength;
    if (secondLength) m_second = secondLength;
    m_onChange = std::move(onChange);
}

void WaveformController::attach(double otgRange, double musicRange) {
    m_attached = true;
    m_otgRange = std::max(0.0, otgRange);
    m_musicRange = std::max(0.0, musicRange);
    m_otg = std::clamp(m_otg, 0.0, m_otgRange);
    m_music = std::clamp(m_music, 0.0, m_musicRange);
}

void WaveformController::detach() { m_attached = false; }

void WaveformController::setOtgOffset(double x) {
    if (!m_attached) return;
    const double next = std::clamp(x, 0.0, m_otgRange);
    const double delta = next - m_otg;
    m_otg = next;
    m_music = std::clamp(m_music + delta, 0.0, m_musicRange);
    if (m_music < m_otg) m_music = std::min(m_otg, m_musicRange);
    if (m_onChange && m_first) {
        const double fraction = m_otgRange > 0 ? std::clamp(m_otg / m_otgRange, 0.0, 1.0) : 0.0;
        m_onChange(Micros(double(*m_first) * fraction));
    }
    emit changed();
}

void WaveformController::setMusicOffset(double x) {
    if (!m_attached) return;
    m_music = std::clamp(x, 0.0, m_musicRange);
    if (m_music < m_otg) m_music = std::min(m_otg, m_musicRange);
    emit changed();
}

void WaveformController::scrollOtgToEnd(qint64 ms) {
    stopOtgScroll();
    if (!m_attached) return;
    m_scrollFrom = m_otg;
    m_scrollStart = engine::timers().now();
    m_scrollMs = std::max<qint64>(1, ms);
    m_scroll = engine::timers().singleShot(16, this, [this] { scrollStep(); });
}

void WaveformController::scrollStep() {
    const qint64 elapsed = engine::timers().now() - m_scrollStart;
    const double f = std::clamp(double(elapsed) / double(m_scrollMs), 0.0, 1.0);
    setOtgOffset(m_scrollFrom + (m_otgRange - m_scrollFrom) * f);
    if (f < 1.0) m_scroll = engine::timers().singleShot(16, this, [this] { scrollStep(); });
}

void WaveformController::stopOtgScroll() { m_scroll.cancel(); }

std::optional<double> WaveformController::trackLengthPixels() const {
    if (!m_first) return std::nullopt;
    return std::max(0.0, double(*m_first) / 1e6 * kPixelsPerSecond);
}

void WaveformController::notify() {
    if (!m_disposed) emit changed();
}

} // namespace zyvo::record
