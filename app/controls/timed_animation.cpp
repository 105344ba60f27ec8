/*
 * Runs a number from one value to another on engine::timers(). start() calls frame() directly, and
 * each frame reports its value and schedules the next until the duration is over. FadingValue sits
 * on top, starting a new run for a new target and repainting its widget at each value.
 */
#include "app/controls/timed_animation.h"

#include <QWidget>

#include <algorithm>

namespace zyvo::controls {

QEasingCurve easeInOutCurve() {
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.42, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
    return curve;
}

TimedAnimation::TimedAnimation(int durationMs, QObject *parent) : QObject(parent), m_duration(durationMs) {}

void TimedAnimation::start(double from, double to) { start(from, to, m_duration); }

void TimedAnimation::start(double from, double to, int durationMs) {
    m_next.cancel();
    m_from = from;
    m_to = to;
    m_runDuration = durationMs;
    m_startedAt = engine::timers().now();
    m_running = true;
    // The new number tells a frame() that is still inside its emit that its run is over, so it
    // schedules nothing more.
    ++m_run;
    frame();
}

void TimedAnimation::stop() {
    m_next.cancel();
    m_running = false;
    ++m_run;
}

void TimedAnimation::finish() {
    if (!m_running) return;
    m_next.cancel();
    m_running = false;
    ++m_run;
    m_timeProgress = 1;
    m_value = m_to;
    emit valueChanged(m_value);
    emit finished();
}

void TimedAnimation::frame() {
    const qint64 elapsed = engine::timers().now() - m_startedAt;
    const double t = m_runDuration <= 0 ? 1.0 : std::clamp(double(elapsed) / m_runDuration, 0.0, 1.0);
    m_timeProgress = t;
    // The end value is taken directly, so neither rounding nor the curve can leave it slightly
    // off.
    m_value = t >= 1.0 ? m_to : m_from + (m_to - m_from) * m_curve.valueForProgress(t);
    if (t >= 1.0) m_running = false;
    // A listener may start the animation again from here; only this frame's own run schedules on.
    const quint64 run = m_run;
    emit valueChanged(m_value);
    if (run != m_run) return;
    if (!m_running) {
        if (t >= 1.0) emit finished();
        return;
    }
    const qint64 left = m_runDuration - elapsed;
    // The last wait is shortened to hit the end: 195 ms into a 200 ms run it is 5 ms, not 16.
    m_next = engine::timers().singleShot(std::clamp<qint64>(left, 1, kFrameMs), this, [this] { frame(); });
}

FadingValue::FadingValue(QWidget *widget, int durationMs, double initial)
    : QObject(widget), m_widget(widget), m_anim(durationMs), m_target(initial) {
    // Started before the connection, so the initial value is set without asking for a repaint.
    m_anim.start(initial, initial, 0);
    connect(&m_anim, &TimedAnimation::valueChanged, this, [this] {
        if (m_widget) m_widget->update();
    });
}

void FadingValue::setTarget(double target) {
    if (target == m_target) return;
    m_target = target;
    m_anim.start(m_anim.value(), target);
}

void FadingValue::jumpTo(double value) {
    m_target = value;
    m_anim.start(value, value, 0);
}

} // namespace zyvo::controls
