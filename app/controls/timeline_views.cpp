/*
 * Draws and scrolls a two-lane audio timeline, and handles tap-to-focus and pinch-zoom for a
 * camera preview. Mouse drags on the lanes move offsets in a LinkedScrollPair, whose changed()
 * signal repaints the widget; paintEvent() then shifts each lane's content by its offset. The pair
 * moves only while attached, which rebuild() arranges once both tracks have data, so setConfig()
 * with new tracks stops scrolling until setTrackData() is called. In the preview, taps and pinches
 * go through CameraPreviewState, which holds the focus point and zoom and passes them to the
 * camera.
 */
#include "app/controls/timeline_views.h"

#include "app/controls/audio_painters.h"
#include "app/controls/screen_scaler.h"

#include <QFontMetrics>
#include <QGestureEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPinchGesture>

#include <cmath>

namespace zyvo::controls {

LinkedScrollPair::LinkedScrollPair(QObject *parent) : QObject(parent) {}

// Offsets are kept and only clamped, so attaching again after a resize does not lose the scroll
// position. The lower offset stays at or beyond the upper one as long as lowerRange is not the
// smaller, which holds for the ranges rebuild() passes.
void LinkedScrollPair::attach(double upperRange, double lowerRange) {
    m_attached = true;
    m_upperRange = std::max(0.0, upperRange);
    m_lowerRange = std::max(0.0, lowerRange);
    m_upper = std::clamp(m_upper, 0.0, m_upperRange);
    m_lower = std::clamp(m_lower, 0.0, m_lowerRange);
}

void LinkedScrollPair::configure(std::optional<qint64> secondLengthUs, PositionFn onPosition,
                                 std::optional<qint64> firstLengthUs) {
    if (secondLengthUs) m_secondLength = secondLengthUs;
    if (firstLengthUs) m_firstLength = firstLengthUs;
    m_onPosition = std::move(onPosition);
}

void LinkedScrollPair::setWidths(double second, double first, double laneAndSecond) {
    if (second != m_secondWidth) m_secondWidth = second;
    if (first != m_firstWidth) m_firstWidth = first;
    if (laneAndSecond != m_laneAndSecond) m_laneAndSecond = laneAndSecond;
}

qint64 LinkedScrollPair::alignment() const {
    return qRound64((m_lower - m_upper) / timeline::kUnitsPerSecond * 1e6);
}

void LinkedScrollPair::setUpperOffset(double x) {
    if (!m_attached) return;
    const double next = std::clamp(x, 0.0, m_upperRange);
    const double d = next - m_upper;
    m_upper = next;
    m_lower = std::clamp(m_lower + d, 0.0, m_lowerRange);
    if (m_lower < m_upper) m_lower = std::min(m_upper, m_lowerRange);
    if (m_onPosition && m_firstLength) {
        const double fraction = m_upperRange > 0 ? std::clamp(m_upper / m_upperRange, 0.0, 1.0) : 0.0;
        m_onPosition(fraction, qint64(double(*m_firstLength) * fraction));
    }
    emit changed();
}

void LinkedScrollPair::setLowerOffset(double x) {
    if (!m_attached) return;
    m_lower = std::clamp(x, 0.0, m_lowerRange);
    // A lower offset below the upper one is pulled up to it, as far as the range allows. The
    // position callback is not called, because the play position depends on the upper lane alone.
    if (m_lower < m_upper) m_lower = std::min(m_upper, m_lowerRange);
    emit changed();
}

namespace timeline {
double lengthPixels(qint64 us) {
    return std::max(0.0, double(us / 1000) / 1000.0 * kUnitsPerSecond);
}
int rulerMarks(qint64 us) {
    // One mark per started second: 2 s gives 2 and 2.001 s gives 3. The small subtraction keeps
    // rounding noise from turning an exact 2 into 3.
    return static_cast<int>(std::ceil(lengthPixels(us) / kUnitsPerSecond - 1e-9));
}
int rulerBandHeight() {
    QFont f;
    f.setPixelSize(10);
    return static_cast<int>(QFontMetrics(f).height() + 1 + 20) + 2;
}
double markerX(double x, double width, double inset) {
    // The inner max() keeps the upper bound from dropping below 0, as std::clamp() needs ordered
    // bounds. A width of 800 with an inset of 40 limits the marker to 758.
    return std::clamp(x, 0.0, std::max(0.0, width - inset - 2));
}
} // namespace timeline

namespace {
// One lane's content at its own scroll origin: the envelope in a box whose thin side borders mark the track's
// start and end, and on the upper lane the ruler above it.
void paintLane(QPainter &p, const QVector<double> &envelope, double lead, double trackWidth, double height, int band,
               int rulerMarks) {
    // A negative rulerMarks means a lane without a ruler, whose box then starts near the top of
    // the lane.
    const bool ruler = rulerMarks >= 0;
    const double top = ruler ? band : 0;
    if (ruler) {
        p.setPen(QPen(QColor(0x55, 0x55, 0x55), 1));
        p.drawLine(QPointF(0, top), QPointF(lead * 2 + trackWidth, top));
    }
    const QRectF box(lead, top + 4, trackWidth, height - top - 8);
    // 10 envelope values per second: one bar every 3 units. The painter's bars reach a quarter of its
    // height either side, so it is given twice the box, centred on it, for bars as tall as the box.
    LevelBarsPainter bars;
    bars.levels = envelope.mid(0, int(trackWidth / 3) + 1);
    for (double &e : bars.levels) e = std::min(1.0, std::abs(e));
    bars.background = Qt::transparent; // the centre line and the box's corners show through
    p.save();
    // The clip cuts off what the doubled height puts outside the box, and is set before the
    // translate because box is in lane coordinates. IntersectClip keeps the caller's lane and
    // outline clips in force.
    p.setClipRect(box, Qt::IntersectClip);
    p.translate(lead, box.center().y() - box.height());
    bars.paint(p, QSizeF(trackWidth, 2 * box.height()));
    p.restore();
    p.setPen(QPen(QColor(0xBB, 0xBB, 0xBB), 0.5));
    p.drawLine(box.topLeft(), box.bottomLeft());
    p.drawLine(box.topRight(), box.bottomRight());
    if (ruler) {
        TimeRulerPainter r;
        r.tickCount = rulerMarks;
        r.tickSpacing = timeline::kUnitsPerSecond;
        p.save();
        p.translate(lead, 10);
        r.paint(p, QSizeF(trackWidth, band));
        p.restore();
    }
}
} // namespace

TwoTrackTimeline::TwoTrackTimeline(TwoTrackTimelineConfig config, QWidget *parent) : QWidget(parent) {
    setFixedHeight(kHeight);
    setConfig(std::move(config));
}

QSize TwoTrackTimeline::sizeHint() const {
    return {800, kHeight};
}

bool TwoTrackTimeline::showsLanes() const {
    return !m_loading && !m_config.tracks.isEmpty() && m_data.size() >= 2 && !m_data[0].envelope.isEmpty() &&
           !m_data[1].envelope.isEmpty();
}

void TwoTrackTimeline::setTrackData(const QVector<TrackData> &data) {
    m_data = data;
    m_loading = false;
    rebuild();
}

void TwoTrackTimeline::listen(LinkedScrollPair *pair) {
    if (m_listened) disconnect(m_listened, nullptr, this, nullptr);
    m_listened = pair;
    if (pair) connect(pair, &LinkedScrollPair::changed, this, qOverload<>(&QWidget::update));
}

void TwoTrackTimeline::setConfig(TwoTrackTimelineConfig config) {
    // Compared before the move below replaces the old settings. m_listened turns null when its
    // pair is deleted, so a new pair at the same address still counts as new.
    const bool newController = config.controller != m_listened;
    const bool tracks = !(config.tracks == m_config.tracks);
    m_config = std::move(config);
    if (newController) {
        if (m_listened) m_listened->detach();
        listen(m_config.controller);
    }
    // The callback cannot be compared, so the pair takes it with the lengths every time.
    if (m_config.controller)
        m_config.controller->configure(m_config.secondLength, m_config.onPosition, m_config.firstLength);
    if (tracks || newController) m_loading = true; // the page reads the tracks again
    rebuild();
}

void TwoTrackTimeline::resizeEvent(QResizeEvent *) {
    rebuild();
}

QRect TwoTrackTimeline::upperLaneRect() const {
    const QRect inner = rect().marginsRemoved(m_config.inset);
    const int W = inner.width();
    const int H = timeline::rulerBandHeight();
    // Splits the height in the proportion W + H to W, so the upper lane gets extra room for its
    // ruler. For W 800, H 35 and an inner height of 300 that is 300 * 835 / 1635, rounded to 153.
    // max() keeps the divisor positive when the insets leave no width.
    const int upperH = int(std::lround(inner.height() * double(W + H) / double(std::max(1, 2 * W + H))));
    return {inner.left(), inner.top(), W, upperH};
}

QRect TwoTrackTimeline::lowerLaneRect() const {
    const QRect inner = rect().marginsRemoved(m_config.inset);
    const QRect upper = upperLaneRect();
    // QRect::bottom() is the last row inside the rectangle, so one row stays free between the
    // lanes for the separator line: with the upper lane on rows 0 to 152, the lower one takes 154
    // to 299.
    return {inner.left(), upper.bottom() + 2, inner.width(), inner.bottom() - upper.bottom() - 1};
}

void TwoTrackTimeline::rebuild() {
    auto *pair = m_config.controller;
    if (pair && showsLanes()) {
        const double first = timeline::lengthPixels(m_config.firstLength.value_or(0));
        const double second = timeline::lengthPixels(m_config.secondLength.value_or(0));
        // Each lane's content is its track plus a lane width, the lower one also the first track before it.
        pair->attach(first, first + second);
        pair->setWidths(second, first, upperLaneRect().width() + second);
    } else if (pair) {
        // Without lanes the pair is frozen but keeps its offsets for the next attach().
        pair->detach();
    }
    update();
}

void TwoTrackTimeline::dragMarkerTo(double x) {
    m_markerX = timeline::markerX(x, width(), m_config.inset.left() + m_config.inset.right());
    update();
}

void TwoTrackTimeline::mousePressEvent(QMouseEvent *e) {
    if (e->button() != Qt::LeftButton) return;
    const QPointF at = e->position();
    m_lastX = at.x();
    m_drag = Drag::none;
    // The marker takes the top two band heights, ahead of the upper lane that shares this area:
    // with a band of 35, presses less than 70 below the top inset move the marker, whether lanes
    // show or not.
    if (at.y() - m_config.inset.top() < 2 * timeline::rulerBandHeight()) m_drag = Drag::marker;
    else if (!showsLanes() || !m_config.controller) return;
    else if (upperLaneRect().contains(at.toPoint())) m_drag = Drag::upper;
    else if (lowerLaneRect().contains(at.toPoint()) && m_config.lowerLaneEnabled) m_drag = Drag::lower;
    if (m_drag == Drag::marker) dragMarkerTo(at.x());
}

void TwoTrackTimeline::mouseMoveEvent(QMouseEvent *e) {
    const double dx = e->position().x() - m_lastX;
    m_lastX = e->position().x();
    auto *pair = m_config.controller;
    // Dragging the content right scrolls back.
    switch (m_drag) {
    case Drag::marker: dragMarkerTo(e->position().x()); break;
    case Drag::upper: if (pair) pair->setUpperOffset(pair->upperOffset() - dx); break;
    case Drag::lower: if (pair) pair->setLowerOffset(pair->lowerOffset() - dx); break;
    case Drag::none: break;
    }
}

void TwoTrackTimeline::mouseReleaseEvent(QMouseEvent *) {
    m_drag = Drag::none;
}

void TwoTrackTimeline::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect().marginsRemoved(m_config.inset)).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(QColor(0x55, 0x55, 0x55), 1));
    p.setBrush(QColor(0x11, 0x11, 0x11));
    p.drawRoundedRect(box, 40, 40);
    if (!showsLanes()) return;
    const int H = timeline::rulerBandHeight();
    const QRect upper = upperLaneRect(), lower = lowerLaneRect();
    const double W = upper.width();
    const double first = timeline::lengthPixels(m_config.firstLength.value_or(0));
    const double second = timeline::lengthPixels(m_config.secondLength.value_or(0));
    const auto *pair = m_config.controller;
    QPainterPath inside;
    inside.addRoundedRect(box, 40, 40);
    p.save();
    p.setClipPath(inside);
    p.save();
    p.setClipRect(upper, Qt::IntersectClip);
    // Translating after the clip keeps the clip on the lane while the content slides. The lead of
    // W / 2 puts the track's start at the lane's centre at offset 0, and its end there at full
    // range.
    p.translate(upper.left() - (pair ? pair->upperOffset() : 0), upper.top());
    paintLane(p, m_data[0].envelope, W / 2, first, upper.height(), H, timeline::rulerMarks(m_config.firstLength.value_or(0)));
    p.restore();
    p.save();
    p.setClipRect(lower, Qt::IntersectClip);
    p.translate(lower.left() - (pair ? pair->lowerOffset() : 0), lower.top());
    // The extra lead of first places the second track after the first when both offsets are 0; a
    // lower offset equal to first brings its start to the lane's centre.
    paintLane(p, m_data[1].envelope, first + W / 2, second, lower.height(), H, -1);
    p.restore();
    p.restore();
    p.setPen(QPen(QColor(0x55, 0x55, 0x55), 1));
    p.drawLine(QPointF(box.left(), lower.top() - 0.5), QPointF(box.right(), lower.top() - 0.5));
    p.setPen(QPen(QColor(255, 255, 255, 102), 1));
    p.drawLine(QPointF(width() / 2.0, H + 2), QPointF(width() / 2.0, height()));
    if (m_markerX) {
        p.setPen(QPen(QColor(0x74, 0xEC, 0xED, 204), 1, Qt::DashLine));
        p.drawLine(QPointF(*m_markerX, H + 2), QPointF(*m_markerX, height()));
    }
    QFont f = font();
    f.setPixelSize(std::max(11, sp(48)));
    p.setFont(f);
    p.setPen(Qt::white);
    const int textH = QFontMetrics(f).height();
    if (m_config.tracks.size() > 0)
        p.drawText(QRect(upper.left() + 20, upper.top() + H + 10, width() / 2, textH), Qt::AlignLeft, m_config.tracks[0].name);
    if (m_config.tracks.size() > 1)
        p.drawText(QRect(lower.left() + 20, lower.top() + 10, width() / 2, textH), Qt::AlignLeft, m_config.tracks[1].name);
}

// Camera preview --------------------------------------------------------------------------------------

QPointF CameraPreviewState::clampFocus(QPointF at, QSizeF view) {
    // 50.75 is half the 100 square plus half its 1.5 border, so a square snapped to an edge
    // touches it from the inside. In a view 400 wide, 320 becomes 349.25, 80 becomes 50.75 and 200
    // stays. The far edge is tested first and wins when both tests hold.
    auto clampOne = [](double v, double extent) {
        if (v + 100 > extent) return extent - 50.75;
        if (v <= 100) return 50.75;
        return v;
    };
    return QPointF(clampOne(at.x(), view.width()), clampOne(at.y(), view.height()));
}

QPointF CameraPreviewState::tap(QPointF at, QSizeF view, QObject *ctx) {
    const QPointF c = clampFocus(at, view);
    // A second tap must drop the first one's timer, or the new square would vanish early.
    m_hide.cancel();
    m_focus = c;
    m_hide = engine::timers().singleShot(kHideMs, ctx, [this] { m_focus.reset(); });
    // The camera gets fractions of the view rounded to hundredths, so 349.25 of 400 is sent as
    // 0.87. An empty view is left out because it would divide by zero.
    if (m_camera && view.width() > 0 && view.height() > 0)
        m_camera->setFocusPoint(std::round(c.x() / view.width() * 100) / 100, std::round(c.y() / view.height() * 100) / 100);
    return c;
}

void CameraPreviewState::pinchUpdate(double scale, int pointers) {
    if (pointers != 2 || !m_camera) return;
    // The first update of a pinch only sets the baseline, as the difference is 0. After that each
    // change in scale moves the zoom by that share of the camera's range: with limits 1 and 5,
    // going from 1.1 to 1.2 adds 0.4.
    const double previous = m_lastScale.value_or(scale);
    m_lastScale = scale;
    m_zoom = std::clamp(m_zoom + (scale - previous) * (m_camera->maxZoom() - m_camera->minZoom()), m_camera->minZoom(),
                        m_camera->maxZoom());
    m_camera->setZoomLevel(m_zoom);
}

CameraPreviewView::CameraPreviewView(CameraControl *camera, QWidget *preview, std::function<QWidget *()> overlayBuilder, QWidget *parent)
    : QWidget(parent), m_state(camera), m_preview(preview) {
    if (preview) {
        preview->setParent(this);
        preview->lower();
    }
    if (overlayBuilder) {
        m_overlay = overlayBuilder();
        if (m_overlay) m_overlay->setParent(this);
    }
    grabGesture(Qt::PinchGesture);
}

void CameraPreviewView::resizeEvent(QResizeEvent *) {
    if (m_preview) m_preview->setGeometry(rect());
    if (m_overlay) m_overlay->setGeometry(rect());
}

void CameraPreviewView::mouseReleaseEvent(QMouseEvent *e) {
    m_state.tap(e->position(), size(), this);
    update();
    QPointer<CameraPreviewView> self(this);
    // The state does not repaint when it clears the point, so the view does so with a timer set 1
    // ms longer than the hide timer. A repaint left over from an earlier tap just draws the
    // current square.
    engine::timers().singleShot(CameraPreviewState::kHideMs + 1, this, [self] {
        if (self) self->update();
    });
}

bool CameraPreviewView::event(QEvent *e) {
    if (e->type() == QEvent::Gesture) {
        auto *g = static_cast<QGestureEvent *>(e);
        if (auto *pinch = static_cast<QPinchGesture *>(g->gesture(Qt::PinchGesture))) {
            // Ending clears the baseline. totalScaleFactor() starts anew with each gesture, and
            // comparing it with the last pinch's scale would make the zoom jump.
            if (pinch->state() == Qt::GestureFinished || pinch->state() == Qt::GestureCanceled) m_state.pinchEnd();
            else m_state.pinchUpdate(pinch->totalScaleFactor(), 2);
            return true;
        }
    }
    return QWidget::event(e);
}

void CameraPreviewView::paintEvent(QPaintEvent *) {
    const auto f = m_state.focusPoint();
    if (!f) return;
    QPainter p(this);
    p.setPen(QPen(QColor(255, 152, 0), CameraPreviewState::kFocusBorder));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(f->x() - 50, f->y() - 50, 100, 100));
}

} // namespace zyvo::controls
