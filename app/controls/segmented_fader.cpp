/*
 * Draws a vertical fader and turns mouse input into values. Mouse handlers pass pixel offsets to
 * pressAt(), dragStartAt(), dragBy() and gestureEnd(), which work with a position from 0 at the
 * top of the track to 1 at the bottom; FaderScale converts it to a value, and send() hands both to
 * the owner through a throttle. m_position is what is painted, m_rawPosition follows the pointer
 * during a drag, and m_positionAtLastSend lets setConfig() tell echoes from outside changes. Touch
 * and hover make the fader active, and a timer ends that state.
 */
#include "app/controls/segmented_fader.h"

#include "app/controls/assets.h"
#include "app/controls/link_state.h"
#include "app/controls/screen_scaler.h"
#include "app/controls/tagged_dialog.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace zyvo::controls {

namespace {

SegmentShare shareFor(FaderVariant v) {
    return v == FaderVariant::fixedGain ? SegmentShare::byTicks : SegmentShare::byValue;
}

// The configurable fader's value display: its thumb picture over the window while it is touched.
class FaderBubble : public QWidget {
public:
    // The bubble is a child of the window, not of the fader, so the fader's edges do not clip it.
    FaderBubble(QWidget *window, QString image) : QWidget(window), m_image(std::move(image)) {
        // The bubble lies right over the thumb; without this it would take the mouse events meant
        // for the fader.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.drawPixmap(rect(), assetPixmap(m_image, size()));
    }

private:
    QString m_image;
};

} // namespace

VerticalFader::VerticalFader(VerticalFaderConfig config, QWidget *parent) : QWidget(parent), m_config(std::move(config)) {
    // This variant has a fixed range, so the caller's limits are overwritten before the scale is
    // built from them.
    if (m_config.variant == FaderVariant::fixedGain) {
        m_config.maxValue = 12;
        m_config.minValue = -12;
        m_config.divisions = 6;
    }
    m_scale = FaderScale::build(m_config.maxValue, m_config.minValue, m_config.divisions, shareFor(m_config.variant));
    m_currentValue = m_config.value;
    m_position = m_rawPosition = m_positionAtLastSend = m_scale.valueToPosition(m_currentValue);
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);
    QPointer<VerticalFader> self(this);
    // Until this fires, an outside value change moves the thumb without making the fader active.
    engine::timers().singleShot(kReadyMs, this, [self] {
        if (self) self->m_ready = true;
    });
}

VerticalFader::~VerticalFader() {
    m_hideTimer.cancel();
    if (m_bubble) {
        // The bubble belongs to the window and would outlive the fader. It leaves the registry
        // first so that no entry points to a deleted widget.
        CustomSliderOverlayEntry::registry().remove(m_bubble);
        delete m_bubble;
    }
}

void VerticalFader::setConfig(VerticalFaderConfig config) {
    if (config.variant == FaderVariant::fixedGain) {
        config.maxValue = 12;
        config.minValue = -12;
        config.divisions = 6;
    }
    // The differences have to be taken before the new configuration is moved over the old one.
    const bool rescale = config.maxValue != m_config.maxValue || config.minValue != m_config.minValue ||
                         config.divisions != m_config.divisions || config.variant != m_config.variant;
    const bool interval = config.sendIntervalMs != m_config.sendIntervalMs;
    m_config = std::move(config);
    if (rescale) m_scale = FaderScale::build(m_config.maxValue, m_config.minValue, m_config.divisions, shareFor(m_config.variant));
    // The throttle exists only after the first send, so an existing one gets the new interval in
    // place.
    if (interval && m_throttle) m_throttle->intervalMs = m_config.sendIntervalMs;
    // An outside change: compared with the value at the last sent position, so echoes of our own sends
    // do not move the thumb.
    const double sentValue = m_scale.positionToValue(m_positionAtLastSend).value;
    // With 3 last sent and the thumb already at 5, an incoming 3 or 5 is ignored, while -2 moves
    // the thumb and, once ready, shows the active look.
    if (m_config.value != sentValue && m_config.value != m_currentValue) {
        m_currentValue = m_config.value;
        m_position = m_rawPosition = m_positionAtLastSend = m_scale.valueToPosition(m_config.value);
        if (m_ready) {
            setActive(true);
            restartHideTimer();
        }
    }
    update();
}

QSize VerticalFader::sizeHint() const {
    // Leaves 130 design units on each side of the thumb for the scales. The height follows the
    // width factor too, so the fader keeps its proportions.
    return {qRound(w(m_config.thumbSize.width()) + 2 * w(130)), qRound(w(900))};
}

QRect VerticalFader::trackRect() const {
    const int tw = std::max(4, wi(20));
    const int thumbH = qRound(w(m_config.thumbSize.height()));
    // The track is inset by half a thumb at both ends, so the thumb stays inside the widget at 0
    // and 1. The minimum of 1 keeps the divisions by the track length valid.
    return QRect(width() / 2 - tw / 2, thumbH / 2, tw, std::max(1, height() - thumbH));
}

double VerticalFader::trackLength() const {
    return trackRect().height();
}

QRect VerticalFader::thumbRect() const {
    const int tw = qRound(w(m_config.thumbSize.width()));
    const int th = qRound(w(m_config.thumbSize.height()));
    // The thumb's centre runs along the track.
    const double y = trackRect().top() + trackLength() * m_position - th / 2.0;
    return QRect(width() / 2 - tw / 2, qRound(y), tw, th);
}

QString VerticalFader::valueLabelText() const {
    return faderValueText(m_currentValue, m_config.unitText);
}

bool VerticalFader::throttlingOn() const {
    // An explicit setting wins even when it is false; the link state decides only when none is
    // given.
    if (m_config.variant == FaderVariant::configurable && m_config.sendEnabled) return *m_config.sendEnabled;
    return isMidiLinkActive();
}

void VerticalFader::send(double value) {
    if (!m_throttle) {
        m_throttle.emplace();
        if (m_config.variant == FaderVariant::configurable) m_throttle->intervalMs = m_config.sendIntervalMs;
    }
    // The position is captured along with the value, so a run that the throttle delays still
    // reports a matching pair. m_positionAtLastSend moves on only when the callback really runs.
    const double pos = m_position;
    throttledRun(
        *m_throttle,
        [this, value, pos] {
            m_positionAtLastSend = pos;
            if (m_config.onChanged) m_config.onChanged(value, pos);
        },
        throttlingOn());
}

void VerticalFader::setActive(bool on) {
    // A repeated call returns before syncBubble(), which is why pressAt() and dragBy() call it
    // themselves after moving the thumb.
    if (m_active == on) return;
    m_active = on;
    syncBubble();
    update();
}

void VerticalFader::restartHideTimer() {
    // Each restart drops the earlier countdown, so the fader goes inactive kHideMs after the
    // latest one.
    m_hideTimer.cancel();
    QPointer<VerticalFader> self(this);
    m_hideTimer = engine::timers().singleShot(kHideMs, this, [self] {
        if (self) self->setActive(false);
    });
}

void VerticalFader::syncBubble() {
    if (m_config.variant != FaderVariant::configurable) return;
    QWidget *win = window();
    // window() returns the fader itself when it is top-level; there is then no surrounding window
    // to hold a bubble.
    if (m_active && win && win != this) {
        if (!m_bubble) m_bubble = new FaderBubble(win, m_config.thumbImage);
        const QRect t = thumbRect();
        m_bubble->setGeometry(QRect(mapTo(win, t.topLeft()), t.size()));
        showSliderBubble(this, m_bubble, true);
    } else if (m_bubble) {
        showSliderBubble(this, m_bubble, false);
    }
}

bool VerticalFader::beginTouch() {
    if (trackLength() <= 0) return false; // not measured yet
    if (m_config.variant == FaderVariant::configurable) {
        // The owner is told the value and position from before the touch, so this comes ahead of
        // any change to them.
        if (m_config.onTouchStart) m_config.onTouchStart(m_currentValue, m_position);
        m_stepAccumulator = 0;
    }
    m_hideTimer.cancel();
    setActive(true);
    m_valueDelta = 0;
    return true;
}

void VerticalFader::pressAt(double offset) {
    if (!beginTouch()) return;
    const double L = trackLength();
    double x = offset / L;
    // With a drag step set, a press lands on whole hundredths: 137 pixels on a track of 440 is
    // 0.311 and becomes 0.31.
    if (m_config.variant == FaderVariant::configurable && m_config.dragStep) x = std::round(x * 100) / 100;
    // A press above or below the track counts as its nearest end.
    x = std::clamp(x, 0.0, 1.0);
    m_position = x;
    const double v = m_scale.positionToValue(x).value;
    if (v != m_currentValue) {
        m_currentValue = v;
        send(v);
    }
    syncBubble();
    update();
}

void VerticalFader::dragStartAt(double offset) {
    if (!beginTouch()) return;
    const double L = trackLength();
    // Both positions start at the press point, so the movements that dragBy() adds are measured
    // from there. Nothing is sent yet.
    m_position = m_rawPosition = std::clamp(offset / L, 0.0, 1.0);
    m_currentValue = m_scale.positionToValue(m_position).value;
    update();
}

void VerticalFader::dragBy(double movement) {
    const double L = trackLength();
    if (L <= 0) return;
    m_hideTimer.cancel();
    setActive(true);
    const auto step = m_config.variant == FaderVariant::configurable ? m_config.dragStep : std::nullopt;
    if (!step || *step <= 0) {
        m_rawPosition += movement / L;
    } else {
        m_stepAccumulator += movement / L;
        // Movement is saved up until it reaches one step. With a step of 0.05 on a track of 440,
        // moves of 10 pixels add about 0.023 each, so the third one moves the thumb by 0.05 and
        // the rest is dropped.
        if (std::abs(m_stepAccumulator) < *step) return;
        m_rawPosition += m_stepAccumulator > 0 ? *step : -*step;
        m_stepAccumulator = 0;
    }
    const auto hit = m_scale.positionToValue(std::clamp(m_rawPosition, 0.0, 1.0));
    m_valueDelta = m_currentValue - hit.value;
    if (hit.value != m_config.minValue && hit.value != m_config.maxValue) {
        // From a value of 3.0, a hit of 3.06 changes nothing visible, but m_rawPosition keeps the
        // movement, so a slow drag that reaches 3.12 is taken.
        if (hit.segment && std::abs(m_valueDelta) < 0.1) return; // dead band: the pointer keeps accumulating
        if (hit.value == m_currentValue) return;
        m_position = m_rawPosition;
        m_currentValue = hit.value;
        send(hit.value);
    } else {
        m_currentValue = hit.value;
        // The ends skip the dead band, so they can be reached exactly. Putting the raw position
        // back on the end discards overshoot, and a drag the other way responds at once.
        m_position = m_rawPosition = m_scale.valueToPosition(hit.value);
        send(hit.value);
    }
    syncBubble();
    update();
}

void VerticalFader::gestureEnd() {
    restartHideTimer();
    const double v = m_scale.positionToValue(m_position).value;
    m_valueDelta = 0;
    // Drops movement that the dead band held back, so the raw position agrees with the painted
    // thumb again.
    m_rawPosition = m_position;
    if (v != m_currentValue) m_currentValue = v;
    // Set before the callbacks, so a setConfig() made from onChangeEnd with this value is taken as
    // an echo.
    m_positionAtLastSend = m_position;
    if (m_config.onChangeEnd) m_config.onChangeEnd(v, m_position);
    // The final value is sent even if it did not change since the last move, and after
    // onChangeEnd.
    send(v);
    update();
}

void VerticalFader::hoverEnter() {
    m_hideTimer.cancel();
    setActive(true);
}

void VerticalFader::hoverLeave() {
    restartHideTimer();
}

void VerticalFader::mousePressEvent(QMouseEvent *e) {
    if (e->button() != Qt::LeftButton) return;
    m_pressed = true;
    m_dragging = false;
    m_lastY = e->position().y();
    pressAt(e->position().y() - trackRect().top());
}

void VerticalFader::mouseMoveEvent(QMouseEvent *e) {
    // Mouse tracking is on, so moves also arrive with no button held.
    if (!m_pressed) return;
    const double y = e->position().y();
    if (!m_dragging) {
        m_dragging = true;
        // The drag begins at the press point, not at the current one; the dragBy() below then adds
        // the whole first movement.
        dragStartAt(m_lastY - trackRect().top());
    }
    dragBy(y - m_lastY);
    m_lastY = y;
}

void VerticalFader::mouseReleaseEvent(QMouseEvent *e) {
    if (!m_pressed || e->button() != Qt::LeftButton) return;
    m_pressed = false;
    m_dragging = false;
    gestureEnd();
}

void VerticalFader::enterEvent(QEnterEvent *) {
    hoverEnter();
}

void VerticalFader::leaveEvent(QEvent *) {
    hoverLeave();
}

void VerticalFader::moveEvent(QMoveEvent *) {
    // The bubble is placed in window coordinates and does not follow the fader by itself.
    if (m_active) syncBubble();
}

void VerticalFader::resizeEvent(QResizeEvent *) {
    if (m_active) syncBubble();
}

void VerticalFader::paintScale(QPainter &p, const QRect &area, FaderScale::ScaleKind kind, bool leftSide) {
    const TextStyle st = m_config.labelStyle.value_or(TextStyle{m_config.labelColour, double(sp(30)), 400});
    p.setFont(st.font(font()));
    const QFontMetrics fm(p.font());
    const QRect tr = trackRect();
    const int mark = std::max(4, wi(24));
    const int gap = std::max(2, wi(10));
    for (const auto &t : m_scale.ticks(kind, m_config.topEndText, m_config.bottomEndText)) {
        // Uses the same track mapping as the thumb's centre, so a mark lines up with the thumb at
        // that position.
        const int y = qRound(tr.top() + t.position * tr.height());
        // Marks sit at the edge of the area nearest the track on both sides, with the text beyond
        // them.
        const int x0 = leftSide ? area.right() - mark : area.left();
        if (t.mark) {
            p.setPen(QPen(m_config.tickColour, 1));
            p.drawLine(x0, y, x0 + mark, y);
        }
        if (!t.text.isEmpty()) {
            p.setPen(st.colour);
            const int wdt = fm.horizontalAdvance(t.text) + 2;
            const int textX = leftSide ? area.right() - mark - gap - wdt : area.left() + mark + gap;
            p.drawText(QRect(textX, y - fm.height() / 2, wdt, fm.height()), Qt::AlignCenter, t.text);
        }
    }
}

void VerticalFader::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect tr = trackRect();
    // Track: a rounded bar, filled from the bottom up to the thumb.
    QPainterPath bar;
    bar.addRoundedRect(QRectF(tr), tr.width() / 2.0, tr.width() / 2.0);
    p.fillPath(bar, m_config.trackColour);
    const double fillH = (1 - m_position) * tr.height();
    p.save();
    // Clipping to the bar gives the square fill the track's rounded ends; the restore below lifts
    // it before the scales and thumb are drawn.
    p.setClipPath(bar);
    if (m_config.fillFromZero) {
        // A cut shows below the 0 mark, a boost above it.
        const double zero = tr.top() + m_scale.valueToPosition(0) * tr.height();
        const double thumb = tr.top() + m_position * tr.height();
        // With the 0 mark at 250 and the thumb at 140, the fill covers 140 to 250; min and abs
        // make it work in either direction.
        p.fillRect(QRectF(tr.left(), std::min(zero, thumb), tr.width(), std::abs(zero - thumb)), m_config.trackFillColour);
    } else {
        // QRect::bottom() is the last row inside the track, so the extra pixel makes the fill
        // reach the lower edge.
        p.fillRect(QRectF(tr.left(), tr.bottom() - fillH, tr.width(), fillH + 1), m_config.trackFillColour);
    }
    p.restore();

    using K = FaderScale::ScaleKind;
    const int gap = wi(m_config.scaleGap);
    const QRect leftArea(0, 0, tr.left() - gap, height());
    const QRect rightArea(tr.right() + gap, 0, width() - tr.right() - gap, height());
    const QString &tm = m_config.scaleModes.textMode;
    const QString &sm = m_config.scaleModes.scaleMode;
    if (tm != QStringLiteral("none")) paintScale(p, leftArea, tm == QStringLiteral("onlyTopBtnText") ? K::labelled : K::tickOnly, true);
    if (sm != QStringLiteral("none")) {
        // Outside "onlyScale", the right side follows the text mode, so labels can appear on both
        // sides.
        K kind = sm == QStringLiteral("onlyScale") ? K::tickOnly : (tm == QStringLiteral("onlyTopBtnText") ? K::labelled : K::defaultScale);
        paintScale(p, rightArea, kind, false);
    }

    const QRect th = thumbRect();
    const QPixmap thumb = assetPixmap(m_config.thumbImage, th.size());
    if (!thumb.isNull()) {
        // If there is no thumb picture, a plain grey knob keeps the position visible.
        p.drawPixmap(th, thumb);
    } else {
        QPainterPath knob;
        knob.addRoundedRect(QRectF(th), 6, 6);
        p.fillPath(knob, QColor(220, 220, 220));
    }
    // This variant has no bubble widget; its value box is painted last, over the right-hand scale.
    if (m_active && m_config.variant == FaderVariant::fixedGain) {
        const TextStyle st{Qt::white, double(sp(32)), 700};
        p.setFont(st.font(font()));
        const QFontMetrics fm(p.font());
        const QString text = valueLabelText();
        const int wdt = fm.horizontalAdvance(text) + wi(24);
        const QRect box(th.right() + wi(10), th.center().y() - fm.height() / 2 - wi(6), wdt, fm.height() + wi(12));
        QPainterPath bubble;
        bubble.addRoundedRect(QRectF(box), 4, 4);
        p.fillPath(bubble, QColor(0, 0, 0, 200));
        p.setPen(QPen(QColor(237, 237, 237), 1));
        p.drawPath(bubble);
        p.setPen(Qt::white);
        p.drawText(box, Qt::AlignCenter, text);
    }
}

} // namespace zyvo::controls
