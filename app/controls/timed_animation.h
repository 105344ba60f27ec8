#pragma once

#include "engine/timers.h"

#include <QEasingCurve>
#include <QObject>
#include <QPointer>

class QWidget;

namespace zyvo::controls {

// The ease-in-out curve of the page switches: cubic Bézier (0.42, 0) (0.58, 1).
QEasingCurve easeInOutCurve();

// A value that runs from one number to another over a duration, frame by frame on engine::timers(): the
// app's clock in the editor, the test's virtual clock in tests (Qt's own animations keep real time, which a
// test could only wait for). Each frame reads the clock, so the value always matches the time gone by, and
// the last frame falls exactly on the end.
class TimedAnimation : public QObject {
    Q_OBJECT
public:
    static constexpr int kFrameMs = 16;

    explicit TimedAnimation(int durationMs = 200, QObject *parent = nullptr);

    int duration() const { return m_duration; }
    void setDuration(int ms) { m_duration = ms; }
    void setEasingCurve(const QEasingCurve &curve) { m_curve = curve; }

    // Starts from `from` (reported at once) towards `to`; a running animation is replaced. A duration of
    // zero or less reports `to` at once and finishes.
    void start(double from, double to);
    // Starts as start() does over a part of the duration (a reversal runs back only the way it came).
    void start(double from, double to, int durationMs);
    // Stays where it is; no finished().
    void stop();
    // Jumps to the end value and finishes.
    void finish();

    bool isRunning() const { return m_running; }
    double value() const { return m_value; }
    double endValue() const { return m_to; }

signals:
    void valueChanged(double value);
    void finished();

private:
    void frame();

    int m_duration;
    int m_runDuration = 0;
    QEasingCurve m_curve{QEasingCurve::Linear};
    double m_from = 0;
    double m_to = 0;
    double m_value = 0;
    double m_timeProgress = 1;
    qint64 m_startedAt = 0;
    bool m_running = false;
    quint64 m_run = 0;
    engine::TimerHandle m_next;
};

// An opacity (or any number) that follows a target over a fixed time: hover and press faces of picture
// buttons. Each step repaints the widget.
class FadingValue : public QObject {
    Q_OBJECT
public:
    FadingValue(QWidget *widget, int durationMs, double initial = 1.0);

    // Fades from what shows now to `target`; nothing happens when it is already there or heading there.
    void setTarget(double target);
    // Shows `value` at once.
    void jumpTo(double value);
    double value() const { return m_anim.value(); }
    double target() const { return m_target; }
    bool isFading() const { return m_anim.isRunning(); }

private:
    QPointer<QWidget> m_widget;
    TimedAnimation m_anim;
    double m_target;
};

} // namespace zyvo::controls
