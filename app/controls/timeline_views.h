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

#include <QScrollBar>
#include <QScrollArea>

namespace zyvo::controls {

// Two horizontally scrolling strips kept in step: the leading (upper) strip drives the following
// (lower) one, which may be slid further right but never left of it.
class LinkedScrollPair : public QObject {
    Q_OBJECT
public:
    explicit LinkedScrollPair(QObject *parent = nullptr);
    // The strips' scroll bars; the pair listens to both.
    void attach(QScrollBar *upper, QScrollBar *lower);
    void configure(qint64 secondLengthMs, std::function<void(double, qint64)> onPosition, qint64 firstLengthMs);
    void setOnPosition(std::function<void(double, qint64)> onPosition) { m_onPosition = std::move(onPosition); }
    bool hasOnPosition() const { return bool(m_onPosition); }
    // Stored by the timeline, each only when it changed.
    void setWidths(double second, double first, double laneAndSecond);
    QScrollBar *upper() const { return m_upper; }
    QScrollBar *lower() const { return m_lower; }
    // The alignment the page reads: lower offset minus upper offset, in ms at 30 units per second.
    qint64 alignmentMs() const;

private:
    void upperMoved(int value);
    void lowerMoved(int value);
    QPointer<QScrollBar> m_upper, m_lower;
    double m_lastUpper = 0, m_lastLower = 0;
    qint64 m_firstLengthMs = 0, m_secondLengthMs = 0;
    std::function<void(double, qint64)> m_onPosition;
    double m_secondWidth = 0, m_firstWidth = 0, m_laneAndSecond = 0;
    bool m_adjusting = false;
};

namespace timeline {
constexpr double kUnitsPerSecond = 30;
double lengthPixels(qint64 ms);   // whole ms / 1000 x 30, at least 0
int rulerMarks(qint64 firstLengthMs);
int rulerBandHeight();
double markerX(double pointerX, double width, double horizontalInset);
} // namespace timeline

struct TrackEntry {
    QString name;
    bool operator==(const TrackEntry &o) const { return name == o.name; }
};

struct TwoTrackTimelineConfig {
    QVector<TrackEntry> tracks;
    qint64 firstLengthMs = 0;
    qint64 secondLengthMs = 0;
    LinkedScrollPair *controller = nullptr;
    QMargins inset;
    std::function<void(double, qint64)> onPosition;
    std::optional<qint64> initialShiftMs;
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

// Two waveform lanes under a time ruler with a centre play line; the ruler band sets a marker line.
class TwoTrackTimeline : public QWidget {
    Q_OBJECT
public:
    explicit TwoTrackTimeline(TwoTrackTimelineConfig config, QWidget *parent = nullptr);
    void setConfig(TwoTrackTimelineConfig config);
    // The recording page fills the tracks and clears loading.
    void setTrackData(const QVector<TrackData> &data);
    bool isLoading() const { return m_loading; }
    bool showsLanes() const;
    std::optional<double> markerX() const { return m_markerX; }
    QScrollArea *upperLane() const { return m_upper; }
    QScrollArea *lowerLane() const { return m_lower; }
    void dragMarkerTo(double x);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseMoveEvent(QMouseEvent *) override;

private:
    void rebuild();
    TwoTrackTimelineConfig m_config;
    QVector<TrackData> m_data;
    bool m_loading = true;
    std::optional<double> m_markerX;
    QScrollArea *m_upper = nullptr;
    QScrollArea *m_lower = nullptr;
    bool m_dragging = false;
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
