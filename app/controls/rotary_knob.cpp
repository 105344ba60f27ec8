/*
 * Implements two knobs that edit a number by drag and wheel and draw it as a ring with a text.
 * Mouse events become pixel deltas, the knob functions turn these into a bounded value, and the
 * widget stores it in m_shown, repaints and calls the caller's callbacks. The caller may send its
 * value back through setConfig(); m_lastReported lets the knob tell such an echo from a real
 * change. Reports during a drag pass through throttledRun(), while the one at release calls
 * onChanged directly.
 */
#include "app/controls/rotary_knob.h"

#include "app/controls/knob_ring_painter.h"
#include "app/controls/link_state.h"
#include "app/controls/wheel_guard.h"
#include "app/controls/screen_scaler.h"
#include "app/frame/helpers.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>

namespace zyvo::controls {

namespace knob {

double applyRange(double t, double min, double max) {
    // NaN compares false with both bounds and would otherwise be returned as it is.
    if (std::isnan(t)) return min;
    if (t > max) return max;
    if (t <= min) return min;
    return t;
}

double round6(double v) {
    // Removes the residue of repeated additions: 0.1 + 0.2 becomes 0.3 again.
    return std::round(v * 1e6) / 1e6;
}

double round2(double v) {
    return std::round(v * 100) / 100;
}

double dragDistance(double dx, double dy) {
    // Widget y grows downwards, so dy is negated: dx 3 and dy -8 give 8. On a tie dx decides.
    return std::abs(dy) > std::abs(dx) ? -dy : dx;
}

double dragChange(double distance, double min, double max, std::optional<double> step) {
    // On a range of 0 to 1, a distance of 10 gives 0.06.
    const double change = distance * (max - min) / 100 * 0.6;
    // With a step only the sign of the distance counts, so a fast move event changes the value by
    // one step just as a slow one does.
    if (step) return change > 0 ? *step : (change < 0 ? -*step : 0.0);
    return change;
}

double wheelTarget(double shown, int angleDeltaY, double min, double max, std::optional<double> step) {
    const double s = step ? *step : (max - min) / 100;
    // Only the sign of the delta is used, and zero would count as down; both wheelEvent() handlers
    // therefore stop zero first.
    const double t = angleDeltaY > 0 ? shown + s : shown - s;
    // The range is applied again because rounding can pass a bound: a max of 0.1234567 rounds to
    // 0.123457.
    return applyRange(round6(applyRange(t, min, max)), min, max);
}

bool takesCallerValue(double callerValue, double shown, std::optional<double> lastReported) {
    if (!lastReported) return callerValue != shown;
    // The comparison allows for a caller that keeps two decimals. After a report of 0.456 an
    // incoming 0.46 is an echo and the knob stays at 0.456, while 0.5 is taken.
    return callerValue != round2(*lastReported);
}

QString defaultLabel(double value) {
    return frame::trimTrailingZeros(QString::number(std::round(value * 100), 'f', 0));
}

} // namespace knob

namespace {
TextStyle knobLabelStyle() {
    return TextStyle{Qt::white, double(sp(36)), 700};
}
} // namespace

// RotaryKnob ----------------------------------------------------------------------------------------

RotaryKnob::RotaryKnob(RotaryKnobConfig config, QWidget *parent) : QWidget(parent), m_config(std::move(config)) {
    m_shown = m_config.value;
    WheelGuard::markValueControl(this);
    m_threshold = m_config.dragThreshold;
    m_throttle.intervalMs = m_config.throttleInterval;
    setCursor(Qt::SizeVerCursor);
    setAttribute(Qt::WA_TranslucentBackground);
}

void RotaryKnob::setConfig(RotaryKnobConfig config) {
    // The threshold and interval are copied only when the config changes them. These comparisons,
    // and the geometry one below, need the old m_config and so must come before the move.
    if (config.dragThreshold != m_config.dragThreshold) m_threshold = config.dragThreshold;
    if (config.throttleInterval != m_config.throttleInterval) m_throttle.intervalMs = config.throttleInterval;
    const bool geometry = config.size != m_config.size || config.labelPosition != m_config.labelPosition;
    m_config = std::move(config);
    if (knob::takesCallerValue(m_config.value, m_shown, m_lastReported)) {
        m_shown = m_config.value;
        // A value taken from the caller counts as reported, so the next setConfig() is compared
        // with it.
        m_lastReported = m_config.value;
    }
    if (geometry) updateGeometry();
    update();
}

double RotaryKnob::trackWidth() const {
    return m_config.trackStrokeWidth.value_or(w(14));
}

int RotaryKnob::knobSide() const {
    return qRound(m_config.size > 0 ? m_config.size : w(140));
}

QString RotaryKnob::labelText() const {
    return m_config.labelFormatter ? m_config.labelFormatter(m_shown) : knob::defaultLabel(m_shown);
}

QSize RotaryKnob::sizeHint() const {
    const int side = knobSide();
    if (m_config.labelPosition == KnobLabelPosition::center) return {side, side};
    const QFontMetrics fm(m_config.labelStyle.value_or(knobLabelStyle()).font(font()));
    // The label goes under the ring: side 140, no stroke width, gap 6 and a font height of 40 give
    // a height of 186. An unset stroke width adds 0 here, not the default of trackWidth().
    return {side, side + qRound(m_config.trackStrokeWidth.value_or(0) + m_config.labelGap) + fm.height()};
}

void RotaryKnob::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int side = knobSide();
    // Centred across but fixed to the top, which leaves the spare height below for a bottom label.
    const QRectF square((width() - side) / 2.0, 0, side, side);
    SegmentedKnobRingPainter ring;
    ring.value = m_shown;
    ring.min = m_config.min;
    ring.max = m_config.max;
    ring.startTurns = m_config.startAngle;
    ring.sweepTurns = m_config.sweepAngle;
    ring.trackColor = m_config.trackColour.value_or(theme::kTrack);
    ring.valueColor = m_config.valueColour.value_or(theme::kAccent);
    ring.trackWidth = trackWidth();
    ring.valueWidth = m_config.valueStrokeWidth.value_or(ring.trackWidth);
    ring.segmentCount = m_config.segmentCount;
    ring.segmented = m_config.segmented;
    p.save();
    p.translate(square.topLeft());
    ring.paint(p, square.size());
    p.restore();
    // Runs after restore(), so the overlay gets the square in widget coordinates. It covers the
    // ring, and the label is drawn over it.
    if (m_config.overlayPainter) m_config.overlayPainter(p, square, m_shown, ring.trackWidth);
    const TextStyle st = m_config.labelStyle.value_or(knobLabelStyle());
    p.setFont(st.font(font()));
    p.setPen(st.colour);
    p.setClipRect(rect());
    if (m_config.labelPosition == KnobLabelPosition::center)
        p.drawText(square, Qt::AlignCenter, labelText());
    else
        p.drawText(QRectF(0, side, width(), height() - side), Qt::AlignHCenter | Qt::AlignBottom, labelText());
}

void RotaryKnob::report(double v) {
    // Without an explicit setting the MIDI link decides. It is asked at each report, so a link
    // that changes during a drag takes effect at once.
    const bool on = m_config.throttleEnabled.value_or(isMidiLinkActive());
    throttledRun(
        m_throttle,
        [this, v] {
            // Set together with the onChanged call and not in dragUpdate(), so it holds what the
            // caller was told, which can lag behind m_shown.
            m_lastReported = v;
            if (m_config.onChanged) m_config.onChanged(v);
        },
        on);
}

void RotaryKnob::dragStart() {
    m_gathered = 0;
    if (m_config.onChangeStart) m_config.onChangeStart(m_shown);
}

void RotaryKnob::dragUpdate(double dx, double dy) {
    const double distance = knob::dragDistance(dx, dy);
    if (m_threshold && *m_threshold > 0) {
        // The sum is signed, so moves back and forth cancel out. With a threshold of 5, three
        // moves of 2 gather 2, 4 and 6, and the third one passes. The sum is only a gate: the
        // change below comes from the last move alone.
        m_gathered += distance;
        if (std::abs(m_gathered) < *m_threshold) return;
        m_gathered = 0;
    }
    const double change = knob::dragChange(distance, m_config.min, m_config.max, m_config.step);
    const double target = m_shown + change;
    // The callback sees the value within the range but not yet rounded. A refusal leaves the knob
    // as it was and reports nothing.
    if (m_config.canChange && !m_config.canChange(knob::applyRange(target, m_config.min, m_config.max))) return;
    m_shown = knob::applyRange(knob::round6(knob::applyRange(target, m_config.min, m_config.max)), m_config.min, m_config.max);
    update();
    // There is no check for an unchanged value, so dragging on at a bound reports that bound
    // again.
    report(m_shown);
}

void RotaryKnob::dragEnd() {
    // Set before the callbacks, so a setConfig() made from inside one already recognises the echo.
    m_lastReported = m_shown;
    // The copy gives all three callbacks the same number even if one of them changes m_shown.
    const double v = m_shown;
    if (m_config.onChanged) m_config.onChanged(v);
    if (m_config.onDragEnd) m_config.onDragEnd(v);
    if (m_config.onChangeEnd) m_config.onChangeEnd(v);
}

void RotaryKnob::wheelStep(int angleDeltaY) {
    const double t = knob::wheelTarget(m_shown, angleDeltaY, m_config.min, m_config.max, m_config.step);
    m_shown = t;
    m_lastReported = t;
    update();
    // Here onChangeStart receives the value after the notch, whereas dragStart() passes the one
    // before the change.
    if (m_config.onChangeStart) m_config.onChangeStart(t);
    if (m_config.onChanged) m_config.onChanged(t);
    if (m_config.onWheelStep) m_config.onWheelStep(t);
}

void RotaryKnob::mousePressEvent(QMouseEvent *e) {
    if (e->button() != Qt::LeftButton) return;
    m_dragging = true;
    m_lastPos = e->position();
    dragStart();
}

void RotaryKnob::mouseMoveEvent(QMouseEvent *e) {
    if (!m_dragging) return;
    const QPointF d = e->position() - m_lastPos;
    m_lastPos = e->position();
    // A move event without movement would still send a report.
    if (d.isNull()) return;
    dragUpdate(d.x(), d.y());
}

void RotaryKnob::mouseReleaseEvent(QMouseEvent *e) {
    if (!m_dragging || e->button() != Qt::LeftButton) return;
    m_dragging = false;
    // A click without movement also gets here, so it calls onChanged with the unchanged value.
    dragEnd();
}

void RotaryKnob::wheelEvent(QWheelEvent *e) {
    if (e->angleDelta().y() == 0) {
        // A purely horizontal wheel movement is left for the parent widget.
        e->ignore();
        return;
    }
    wheelStep(e->angleDelta().y());
    e->accept();
}

// BasicKnob -----------------------------------------------------------------------------------------

BasicKnob::BasicKnob(BasicKnobConfig config, QWidget *parent) : QWidget(parent), m_config(std::move(config)) {
    m_shown = m_config.value;
    WheelGuard::markValueControl(this);
    setCursor(Qt::SizeVerCursor);
    setAttribute(Qt::WA_TranslucentBackground);
}

void BasicKnob::setConfig(BasicKnobConfig config) {
    m_config = std::move(config);
    if (knob::takesCallerValue(m_config.value, m_shown, m_lastReported)) {
        m_shown = m_config.value;
        m_lastReported = m_config.value;
    }
    updateGeometry();
    update();
}

QString BasicKnob::labelText() const {
    return m_config.labelFormatter ? m_config.labelFormatter(m_shown) : knob::defaultLabel(m_shown);
}

QSize BasicKnob::sizeHint() const {
    const int side = qRound(m_config.size > 0 ? m_config.size : w(140));
    return {side, side};
}

void BasicKnob::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The knob fits the shorter side and is centred both ways, since its label needs no room
    // below.
    const int side = std::min(width(), height());
    const QRectF square((width() - side) / 2.0, (height() - side) / 2.0, side, side);
    FixedKnobRingPainter ring;
    ring.value = m_shown;
    ring.max = m_config.max;
    ring.trackWidth = m_config.trackStrokeWidth.value_or(w(14));
    ring.valueWidth = m_config.valueStrokeWidth.value_or(ring.trackWidth);
    p.save();
    p.translate(square.topLeft());
    ring.paint(p, square.size());
    p.restore();
    const TextStyle st = knobLabelStyle();
    p.setFont(st.font(font()));
    p.setPen(st.colour);
    p.drawText(square, Qt::AlignCenter, labelText());
}

void BasicKnob::pointerMove(double dx, double dy) {
    const double m = m_config.max;
    // One pixel is a full 1 % of max, without the 0.6 factor of dragChange(): with max 1, dy -10
    // adds 0.1. The result is not rounded.
    const double change = std::abs(dy) > std::abs(dx) ? -dy * m / 100 : dx * m / 100;
    m_shown = knob::applyRange(m_shown + change, 0, m);
    update();
    const double v = m_shown;
    throttledRun(
        m_throttle,
        [this, v] {
            m_lastReported = v;
            if (m_config.onChanged) m_config.onChanged(v);
        },
        isMidiLinkActive());
}

void BasicKnob::pointerUp() {
    // Called directly, so the final value reaches the caller whatever the throttle did with the
    // last move.
    if (m_config.onChanged) m_config.onChanged(m_shown);
    m_lastReported = m_shown;
}

void BasicKnob::wheelStep(int angleDeltaY) {
    const double t = knob::wheelTarget(m_shown, angleDeltaY, 0, m_config.max, m_config.max / 100);
    m_shown = t;
    m_lastReported = t;
    update();
    if (m_config.onChanged) m_config.onChanged(t);
}

void BasicKnob::mousePressEvent(QMouseEvent *e) {
    m_lastPos = e->position();
}

void BasicKnob::mouseMoveEvent(QMouseEvent *e) {
    // The held button is read from the event, so this class needs no dragging flag.
    if (!(e->buttons() & Qt::LeftButton)) return;
    const QPointF d = e->position() - m_lastPos;
    m_lastPos = e->position();
    if (!d.isNull()) pointerMove(d.x(), d.y());
}

void BasicKnob::mouseReleaseEvent(QMouseEvent *e) {
    if (e->button() == Qt::LeftButton) pointerUp();
}

void BasicKnob::wheelEvent(QWheelEvent *e) {
    if (e->angleDelta().y() == 0) {
        e->ignore();
        return;
    }
    wheelStep(e->angleDelta().y());
    e->accept();
}

} // namespace zyvo::controls
