#include "app/controls/timeline_views.h"

#include "app/controls/audio_painters.h"
#include "app/controls/screen_scaler.h"

#include <QFontMetrics>
#include <QGestureEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPinchGesture>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>

namespace zyvo::controls {

LinkedScrollPair::LinkedScrollPair(QObject *parent) : QObject(parent) {}

void LinkedScrollPair::attach(QScrollBar *upper, QScrollBar *lower) {
    if (m_upper) disconnect(m_upper, nullptr, this, nullptr);
    if (m_lower) disconnect(m_lower, nullptr, this, nullptr);
    m_upper = upper;
    m_lower = lower;
    m_lastUpper = upper ? upper->value() : 0;
    m_lastLower = lower ? lower->value() : 0;
    if (upper) connect(upper, &QScrollBar::valueChanged, this, &LinkedScrollPair::upperMoved);
    if (lower) connect(lower, &QScrollBar::valueChanged, this, &LinkedScrollPair::lowerMoved);
}

void LinkedScrollPair::configure(qint64 secondLengthMs, std::function<void(double, qint64)> onPosition, qint64 firstLengthMs) {
    m_secondLengthMs = secondLengthMs;
    m_onPosition = std::move(onPosition);
    m_firstLengthMs = firstLengthMs;
}

void LinkedScrollPair::setWidths(double second, double first, double laneAndSecond) {
    if (second != m_secondWidth) m_secondWidth = second;
    if (first != m_firstWidth) m_firstWidth = first;
    if (laneAndSecond != m_laneAndSecond) m_laneAndSecond = laneAndSecond;
}

qint64 LinkedScrollPair::alignmentMs() const {
    if (!m_upper || !m_lower) return 0;
    return qRound64((m_lower->value() - m_upper->value()) / timeline::kUnitsPerSecond * 1000);
}

void LinkedScrollPair::upperMoved(int value) {
    const double d = value - m_lastUpper;
    m_lastUpper = value;
    if (m_lower && !m_adjusting) {
        m_adjusting = true;
        m_lower->setValue(std::clamp(int(std::lround(m_lower->value() + d)), m_lower->minimum(), m_lower->maximum()));
        m_adjusting = false;
    }
    if (m_onPosition && m_upper && m_upper->maximum() > 0) {
        const double fraction = std::clamp(double(value) / m_upper->maximum(), 0.0, 1.0);
        m_onPosition(fraction, qRound64(fraction * m_firstLengthMs));
    }
}

void LinkedScrollPair::lowerMoved(int value) {
    m_lastLower = value;
    if (m_upper && value < m_upper->value() && !m_adjusting) {
        m_adjusting = true;
        m_lower->setValue(m_upper->value());
        m_lastLower = m_upper->value();
        m_adjusting = false;
    }
}

namespace timeline {
double lengthPixels(qint64 ms) {
    return std::max(0.0, double(ms) / 1000.0 * kUnitsPerSecond);
}
int rulerMarks(qint64 ms) {
    return static_cast<int>(std::ceil(lengthPixels(ms) / kUnitsPerSecond - 1e-9));
}
int rulerBandHeight() {
    QFont f;
    f.setPixelSize(10);
    return static_cast<int>(QFontMetrics(f).height() + 1 + 20) + 2;
}
double markerX(double x, double width, double inset) {
    return std::clamp(x, 0.0, std::max(0.0, width - inset - 2));
}
} // namespace timeline

namespace {
// A strip drawing a track envelope and optionally the ruler.
class LaneStrip : public QWidget {
public:
    QVector<double> envelope;
    double trackWidth = 0, lead = 0;
    bool ruler = false;
    int marks = 0;
    int band = 0;
    QString name;
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const int top = ruler ? band : 0;
        p.setPen(QPen(QColor(0x55, 0x55, 0x55), 1));
        if (ruler) p.drawLine(0, top, width(), top);
        const QRectF box(lead, top + 4, trackWidth, height() - top - 8);
        // 10 envelope values per second: one bar every 3 units. The painter's bars reach a quarter of its
        // height either side, so it is given twice the box, centred on it, for bars as tall as the box.
        LevelBarsPainter bars;
        bars.levels = envelope.mid(0, int(trackWidth / 3) + 1);
        for (double &e : bars.levels) e = std::min(1.0, std::abs(e));
        bars.background = Qt::transparent; // the centre line and the box's corners show through
        p.save();
        p.setClipRect(box);
        p.translate(lead, box.center().y() - box.height());
        bars.paint(p, QSizeF(trackWidth, 2 * box.height()));
        p.restore();
        p.setPen(QPen(QColor(0xBB, 0xBB, 0xBB), 0.5));
        p.drawLine(box.topLeft(), box.bottomLeft());
        p.drawLine(box.topRight(), box.bottomRight());
        if (ruler) {
            TimeRulerPainter r;
            r.tickCount = marks;
            r.tickSpacing = 30;
            p.save();
            p.translate(lead, 10);
            r.paint(p, QSizeF(trackWidth, band));
            p.restore();
        }
    }
};

QScrollArea *makeLane(QWidget *parent) {
    auto *a = new QScrollArea(parent);
    a->setFrameShape(QFrame::NoFrame);
    a->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    a->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    a->setWidgetResizable(false);
    a->setStyleSheet(QStringLiteral("background: transparent;"));
    a->setWidget(new LaneStrip);
    a->widget()->setAutoFillBackground(false);
    a->viewport()->setAutoFillBackground(false);
    return a;
}
} // namespace

TwoTrackTimeline::TwoTrackTimeline(TwoTrackTimelineConfig config, QWidget *parent) : QWidget(parent), m_config(std::move(config)) {
    m_upper = makeLane(this);
    m_lower = makeLane(this);
    if (m_config.controller) {
        m_config.controller->attach(m_upper->horizontalScrollBar(), m_lower->horizontalScrollBar());
        m_config.controller->configure(m_config.secondLengthMs, m_config.onPosition, m_config.firstLengthMs);
    }
    setFixedHeight(300);
    rebuild();
}

QSize TwoTrackTimeline::sizeHint() const {
    return {800, 300};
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

void TwoTrackTimeline::setConfig(TwoTrackTimelineConfig config) {
    const bool newController = config.controller != m_config.controller;
    const bool lengths = config.firstLengthMs != m_config.firstLengthMs || config.secondLengthMs != m_config.secondLengthMs;
    const bool tracks = !(config.tracks == m_config.tracks);
    m_config = std::move(config);
    if (newController && m_config.controller) {
        m_config.controller->attach(m_upper->horizontalScrollBar(), m_lower->horizontalScrollBar());
        m_loading = true;
    }
    if (m_config.controller && (lengths || newController))
        m_config.controller->configure(m_config.secondLengthMs, m_config.onPosition, m_config.firstLengthMs);
    else if (m_config.controller && !m_config.controller->hasOnPosition() && m_config.onPosition)
        m_config.controller->setOnPosition(m_config.onPosition);
    if (tracks) m_loading = true; // the page reads the tracks again
    rebuild();
}

void TwoTrackTimeline::resizeEvent(QResizeEvent *) {
    rebuild();
}

void TwoTrackTimeline::rebuild() {
    const QRect inner = rect().marginsRemoved(m_config.inset);
    const int W = inner.width();
    const int H = timeline::rulerBandHeight();
    const bool lanes = showsLanes();
    m_upper->setVisible(lanes);
    m_lower->setVisible(lanes);
    if (!lanes) {
        update();
        return;
    }
    const double first = timeline::lengthPixels(m_config.firstLengthMs);
    const double second = timeline::lengthPixels(m_config.secondLengthMs);
    const int total = inner.height();
    const int upperH = int(std::lround(total * double(W + H) / double(2 * W + H)));
    m_upper->setGeometry(inner.left(), inner.top(), W, upperH);
    m_lower->setGeometry(inner.left(), inner.top() + upperH + 1, W, total - upperH - 1);
    auto *up = static_cast<LaneStrip *>(m_upper->widget());
    up->envelope = m_data[0].envelope;
    up->trackWidth = first;
    up->lead = W / 2.0;
    up->ruler = true;
    up->marks = timeline::rulerMarks(m_config.firstLengthMs);
    up->band = H;
    up->resize(int(first + W), upperH);
    if (m_config.controller) m_config.controller->setWidths(second, first, W + second);
    auto *low = static_cast<LaneStrip *>(m_lower->widget());
    low->envelope = m_data[1].envelope;
    low->trackWidth = second;
    low->lead = first + W / 2.0;
    low->resize(int(second + W + first), total - upperH - 1);
    m_lower->setAttribute(Qt::WA_TransparentForMouseEvents, !m_config.lowerLaneEnabled);
    update();
}

void TwoTrackTimeline::dragMarkerTo(double x) {
    m_markerX = timeline::markerX(x, width(), m_config.inset.left() + m_config.inset.right());
    update();
}

void TwoTrackTimeline::mousePressEvent(QMouseEvent *e) {
    m_dragging = e->position().y() < 2 * timeline::rulerBandHeight();
    if (m_dragging) dragMarkerTo(e->position().x());
}

void TwoTrackTimeline::mouseMoveEvent(QMouseEvent *e) {
    if (m_dragging) dragMarkerTo(e->position().x());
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
    p.drawLine(QPointF(box.left(), m_lower->y() - 1), QPointF(box.right(), m_lower->y() - 1));
    QColor centre(255, 255, 255, 102);
    p.setPen(QPen(centre, 1));
    p.drawLine(QPointF(width() / 2.0, H + 2), QPointF(width() / 2.0, height()));
    if (m_markerX) {
        QColor cyan(0x74, 0xEC, 0xED, 204);
        p.setPen(QPen(cyan, 1, Qt::DashLine));
        p.drawLine(QPointF(*m_markerX, H + 2), QPointF(*m_markerX, height()));
    }
    QFont f = font();
    f.setPixelSize(sp(48));
    p.setFont(f);
    p.setPen(Qt::white);
    if (m_config.tracks.size() > 0)
        p.drawText(QRect(m_config.inset.left() + 20, m_upper->y() + H + 10, width() / 2, QFontMetrics(f).height()),
                   Qt::AlignLeft, m_config.tracks[0].name);
    if (m_config.tracks.size() > 1)
        p.drawText(QRect(m_config.inset.left() + 20, m_lower->y() + 10, width() / 2, QFontMetrics(f).height()), Qt::AlignLeft,
                   m_config.tracks[1].name);
}

// Camera preview --------------------------------------------------------------------------------------

QPointF CameraPreviewState::clampFocus(QPointF at, QSizeF view) {
    auto clampOne = [](double v, double extent) {
        if (v + 100 > extent) return extent - 50.75;
        if (v <= 100) return 50.75;
        return v;
    };
    return QPointF(clampOne(at.x(), view.width()), clampOne(at.y(), view.height()));
}

QPointF CameraPreviewState::tap(QPointF at, QSizeF view, QObject *ctx) {
    const QPointF c = clampFocus(at, view);
    m_hide.cancel();
    m_focus = c;
    m_hide = engine::timers().singleShot(kHideMs, ctx, [this] { m_focus.reset(); });
    if (m_camera && view.width() > 0 && view.height() > 0)
        m_camera->setFocusPoint(std::round(c.x() / view.width() * 100) / 100, std::round(c.y() / view.height() * 100) / 100);
    return c;
}

void CameraPreviewState::pinchUpdate(double scale, int pointers) {
    if (pointers != 2 || !m_camera) return;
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
    engine::timers().singleShot(CameraPreviewState::kHideMs + 1, this, [self] {
        if (self) self->update();
    });
}

bool CameraPreviewView::event(QEvent *e) {
    if (e->type() == QEvent::Gesture) {
        auto *g = static_cast<QGestureEvent *>(e);
        if (auto *pinch = static_cast<QPinchGesture *>(g->gesture(Qt::PinchGesture))) {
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
