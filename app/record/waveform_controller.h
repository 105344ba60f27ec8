#pragma once

#include "engine/timers.h"

#include <QObject>

#include <functional>
#include <optional>

namespace zyvo::record {

using Micros = qint64;

// Scroll state of the two-track view: one offset for the take's (OTG) track and one for the music track,
// in pixels at 30 per second of sound. Scrolling the OTG track carries the music track along and reports
// the play position; the music track never stands before the OTG track.
class WaveformController : public QObject {
    Q_OBJECT
public:
    static constexpr double kPixelsPerSecond = 30;
    using ChangeFn = std::function<void(Micros position)>;

    explicit WaveformController(QObject *parent = nullptr);

    void configure(std::optional<Micros> firstLength, std::optional<Micros> secondLength, ChangeFn onChange);
    std::optional<Micros> firstLength() const { return m_first; }
    std::optional<Micros> secondLength() const { return m_second; }

    // The view attaches its scroll ranges (a detached track does not move).
    void attach(double otgRange, double musicRange);
    void detach();
    bool isAttached() const { return m_attached; }
    double otgRange() const { return m_otgRange; }
    double musicRange() const { return m_musicRange; }

    double otgOffset() const { return m_otg; }
    double musicOffset() const { return m_music; }
    void setOtgOffset(double x);
    void setMusicOffset(double x);
    // Scrolls the OTG track linearly to the end of its range within ms; stopOtgScroll halts it in place.
    void scrollOtgToEnd(qint64 ms);
    void stopOtgScroll();
    bool isScrolling() const { return m_scroll.isActive(); }

    // Where the music track stood after the first display (first length × 30 px); the line-up is read
    // against it.
    std::optional<double> referenceOffset() const { return m_reference; }
    void setReferenceOffset(std::optional<double> x) { m_reference = x; }
    // The full duration's length in pixels (none while the first length is unknown).
    std::optional<double> trackLengthPixels() const;

    void notify();
    void dispose() { m_disposed = true; stopOtgScroll(); }
    bool isDisposed() const { return m_disposed; }

signals:
    void changed();

private:
    void scrollStep();
    std::optional<Micros> m_first, m_second;
    ChangeFn m_onChange;
    bool m_attached = false;
    double m_otgRange = 0, m_musicRange = 0;
    double m_otg = 0, m_music = 0;
    std::optional<double> m_reference;
    bool m_disposed = false;
    engine::TimerHandle m_scroll;
    double m_scrollFrom = 0;
    qint64 m_scrollStart = 0, m_scrollMs = 0;
};

} // namespace zyvo::record
