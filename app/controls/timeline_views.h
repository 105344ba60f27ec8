#pragma once

#include "engine/timers.h"

#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVector>
#include <QWidget>

#include <functional>
#include <optional>


namespace zyvo::controls {

// Two horizontally scrolling lanes kept in step: the upper lane drives the lower one, which may be slid
// further right but never left of it. Offsets are in units of width (30 per second of audio), each lane
// scrolling from 0 to its range; lengths are microseconds.
class LinkedScrollPair : public QObject {
    Q_OBJECT
public:
    // The play position as a fraction of the upper lane's range and as a time of the first length.
    using PositionFn = std::function<void(double fraction, qint64 timeUs)>;
    explicit LinkedScrollPair(QObject *parent = nullptr);
    // The lanes' scroll ranges; a pair attached to no view does not move.
    void attach(double upperRange, double lowerRange);
    void detach() { m_attached = false; }
    bool isAttached() const { return m_attached; }
    double upperRange() const { return m_upperRange; }
    double lowerRange() const { return m_lowerRange; }
    double upperOffset() const { return m_upper; }
    double lowerOffset() const { return m_lower; }
    // Moves the lower lane by the same distance and reports the play position.
    void setUpperOffset(double x);
    void setLowerOffset(double x);
    // A missing length leaves the held one; the position callback is always replaced.
    void configure(std::optional<qint64> secondLengthUs, PositionFn onPosition, std::optional<qint64> firstLengthUs);
    std::optional<qint64> firstLength() const { return m_firstLength; }
    std::optional<qint64> secondLength() const { return m_secondLength; }
    bool hasOnPosition() const { return bool(m_onPosition); }
    // Stored by the timeline, each only when it changed.
    void setWidths(double second, double first, double laneAndSecond);
    double laneAndSecondWidth() const { return m_laneAndSecond; }
    // The alignment the page reads: lower offset minus upper offset, in µs at 30 units per second.
    qint64 alignment() const;

signals:
    void changed();

private:
    bool m_attached = false;
    double m_upperRange = 0, m_lowerRange = 0;
    double m_upper = 0, m_lower = 0;
    std::optional<qint64> m_firstLength, m_secondLength;
    PositionFn m_onPosition;
    double m_secondWidth = 0, m_firstWidth = 0, m_laneAndSecond = 0;
};

namespace timeline {
constexpr double kUnitsPerSecond = 30;
double lengthPixels(qint64 us);   // whole ms / 1000 x 30, at least 0
int rulerMarks(qint64 firstLengthUs);
int rulerBandHeight();
double markerX(double pointerX, double width, double horizontalInset);
} // namespace timeline

struct TrackEntry {
    QString name;
    bool operator==(const TrackEntry &o) const { return name == o.name; }
};

struct TwoTrackTimelineConfig {
    QVector<TrackEntry> tracks;
    std::optional<qint64> firstLength; // µs
    std::optional<qint64> secondLength;
    LinkedScrollPair *controller = nullptr;
    QMargins inset;
    LinkedScrollPair::PositionFn onPosition;
    std::optional<qint64> initialShift;
    bool initialShiftPositive = true;
    bool lowerLaneEnabled = true;
    int revision = 0;
};

// Per-track data the recording page reads from the WAV files (10 envelope values per second).
struct TrackData {
    QVector<double> envelope;
    int sampleRate = 48000;
    qint64 sampleCount = 0;
};

// Two waveform lanes under a time ruler with a centre play line. A drag on a lane scrolls it through the
// pair (the lower lane only while enabled); a drag on the ruler band sets a dashed marker line.
class TwoTrackTimeline : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 300;
    explicit TwoTrackTimeline(TwoTrackTimelineConfig config, QWidget *parent = nullptr);
    void setConfig(TwoTrackTimelineConfig config);
    const TwoTrackTimelineConfig &config() const { return m_config; }
    // The recording page fills the tracks and clears loading (no data: the lanes stay empty).
    void setTrackData(const QVector<TrackData> &data);
    bool isLoading() const { return m_loading; }
    bool showsLanes() const;
    std::optional<double> markerX() const { return m_markerX; }
    QRect upperLaneRect() const;
    QRect lowerLaneRect() const;
    void dragMarkerTo(double x);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseMoveEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;

private:
    enum class Drag { none, marker, upper, lower };
    void listen(LinkedScrollPair *pair);
    void rebuild();
    TwoTrackTimelineConfig m_config;
    QPointer<LinkedScrollPair> m_listened;
    QVector<TrackData> m_data;
    bool m_loading = true;
    std::optional<double> m_markerX;
    Drag m_drag = Drag::none;
    double m_lastX = 0;
};

// Tap-to-focus and pinch-zoom maths of the video page's camera preview; the camera is reached
// through this interface (no camera on this machine; QtMultimedia backs it where there is one).
class CameraControl {
public:
    virtual ~CameraControl() = default;
    virtual double minZoom() const = 0;
    virtual double maxZoom() const = 0;
    virtual void setFocusPoint(double x, double y) = 0;
    virtual void setZoomLevel(double zoom) = 0;
};

class CameraPreviewState {
public:
    static constexpr double kFocusSize = 100;
    static constexpr double kFocusBorder = 1.5;
    static constexpr int kHideMs = 1600;
    explicit CameraPreviewState(CameraControl *camera) : m_camera(camera) {}
    // Clamps the square inside the view, shows it for 1.6 s and sends the focus fractions.
    QPointF tap(QPointF at, QSizeF view, QObject *ctx = nullptr);
    void pinchUpdate(double scale, int pointers);
    void pinchEnd() { m_lastScale.reset(); }
    double zoom() const { return m_zoom; }
    std::optional<QPointF> focusPoint() const { return m_focus; }
    static QPointF clampFocus(QPointF at, QSizeF view);

private:
    CameraControl *m_camera;
    double m_zoom = 1.0;
    std::optional<QPointF> m_focus;
    std::optional<double> m_lastScale;
    engine::TimerHandle m_hide;
};

class CameraPreviewView : public QWidget {
    Q_OBJECT
public:
    CameraPreviewView(CameraControl *camera, QWidget *preview, std::function<QWidget *()> overlayBuilder = {}, QWidget *parent = nullptr);
    CameraPreviewState &state() { return m_state; }

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    bool event(QEvent *) override;
    void resizeEvent(QResizeEvent *) override;

private:
    CameraPreviewState m_state;
    QPointer<QWidget> m_preview;
    QPointer<QWidget> m_overlay;
};

} // namespace zyvo::controls
