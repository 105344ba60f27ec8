#pragma once

#include "app/controls/timeline_views.h"
#include "engine/timers.h"

#include <functional>
#include <optional>

namespace zyvo::record {

using Micros = qint64;

// Scroll state of the two-track view: the take's (OTG) track is the timeline's upper lane, the music track
// its lower lane, in pixels at 30 per second of sound. Scrolling the OTG track carries the music track
// along and reports the play position; the music track never stands before the OTG track.
class WaveformController : public controls::LinkedScrollPair {
    Q_OBJECT
public:
    static constexpr double kPixelsPerSecond = controls::timeline::kUnitsPerSecond;
    using ChangeFn = std::function<void(Micros position)>;

    explicit WaveformController(QObject *parent = nullptr);

    // The timeline's position callback for the page's change callback (none for none).
    static PositionFn positionFn(ChangeFn onChange);

    double otgRange() const { return upperRange(); }
    double musicRange() const { return lowerRange(); }
    double otgOffset() const { return upperOffset(); }
    double musicOffset() const { return lowerOffset(); }
    void setOtgOffset(double x) { setUpperOffset(x); }
    void setMusicOffset(double x) { setLowerOffset(x); }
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

private:
    void scrollStep();
    std::optional<double> m_reference;
    bool m_disposed = false;
    engine::TimerHandle m_scroll;
    double m_scrollFrom = 0;
    qint64 m_scrollStart = 0, m_scrollMs = 0;
};

} // namespace zyvo::record
