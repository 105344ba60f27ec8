/*
 * Provides the timed and hand-painted pieces of a page: a progress runner, a label that scrolls
 * text too wide for it, a stepped slider, scroll bar nudges, a delayed dialog close, a bar
 * highlight and a one-time entry watch. Time comes from engine::timers(), and progress is computed
 * from elapsed time rather than counted frames, so late ticks do not slow an animation. The label
 * depends on the runner: measuring starts a run after a pause, the runner's values shift the text,
 * and completion schedules the next run. Delayed work checks that its object still exists or that
 * its run is still current before touching state.
 */
#include "app/controls/link_page_controls.h"

#include "app/controls/dialog_layer.h"

#include <QPointer>
#include <QEasingCurve>
#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <stdexcept>

// Every task is bound to a name before it is awaited (GCC 12 destroys an awaited temporary twice).

namespace zyvo::controls {

namespace {
// About 60 steps a second.
constexpr qint64 kFrameMs = 16;
}

// ---------------------------------------------------------------- run controller

RunController::RunController(qint64 durationMs, QObject *parent) : QObject(parent), m_duration(qMax<qint64>(1, durationMs)) {}

void RunController::forward() {
    // Each run takes a new number, so ticks still queued from an earlier run see a mismatch and
    // stop.
    const quint64 run = ++m_run;
    m_value = 0;
    m_startedAt = engine::timers().now();
    m_status = Status::forward;
    emit statusChanged(m_status);
    emit valueChanged(m_value);
    engine::timers().singleShot(kFrameMs, this, [this, run] { tick(run); });
}

void RunController::tick(quint64 run) {
    if (run != m_run || m_status != Status::forward) return;
    // With a duration of 1000 ms, a tick that comes 250 ms after the start gives 0.25 however many
    // ticks were missed.
    m_value = std::min(1.0, double(engine::timers().now() - m_startedAt) / double(m_duration));
    emit valueChanged(m_value);
    if (m_value >= 1.0) {
        m_status = Status::completed;
        emit statusChanged(m_status);
        return;
    }
    // A listener may have stopped or reset the run during the signal above; the tick queued here
    // then carries an old number and does nothing.
    engine::timers().singleShot(kFrameMs, this, [this, run] { tick(run); });
}

// Stops without emitting a signal, and the value stays where it was.
void RunController::stop() {
    ++m_run;
    if (m_status == Status::forward) m_status = m_value >= 1.0 ? Status::completed : Status::dismissed;
}

// Announces the value but not the status, so a listener waiting for completion is not triggered.
void RunController::reset() {
    stop();
    m_value = 0;
    m_status = Status::dismissed;
    emit valueChanged(m_value);
}

// ---------------------------------------------------------------- scrolling text label

ScrollingTextLabel::ScrollingTextLabel(QString text, QWidget *parent) : QWidget(parent), m_text(std::move(text)) {
    setObjectName(QStringLiteral("scrollingTextLabel"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize ScrollingTextLabel::sizeHint() const { return {100, QFontMetrics(font()).height()}; }

void ScrollingTextLabel::setText(const QString &text) {
    if (text == m_text) return;
    m_text = text;
    // Without this, measure() would return early for a scrolling label whose width is unchanged. A
    // hidden label keeps the -1 and is measured when shown.
    m_lastWidth = -1; // the text changed: measure again
    afterFrame();
    update();
}

void ScrollingTextLabel::setController(RunController *controller) {
    // A second controller would leave the first one's connections in place, so it is refused.
    if (m_controller) throw std::logic_error("ScrollingTextLabel: the controller is set once");
    m_controller = controller;
    connect(controller, &RunController::valueChanged, this, [this] { update(); });
    connect(controller, &RunController::statusChanged, this, [this](RunController::Status s) {
        // At the end of a run (and back at the start) the next run is scheduled.
        if (s == RunController::Status::completed) restart();
    });
}

void ScrollingTextLabel::start() {
    if (m_started) return;
    m_started = true;
    setController(new RunController(kRunMs, this));
    const QPointer<QObject> alive(this);
    // Waits one turn of the event loop so that the layout can settle the width before the first
    // measurement.
    engine::timers().singleShot(0, this, [this, alive] {
        if (alive) afterFrame();
    });
}

void ScrollingTextLabel::afterFrame() {
    if (isVisible()) measure();
}

void ScrollingTextLabel::cancelPending() {
    if (m_pending) m_pending->cancel();
    m_pending.reset();
}

// Schedules one run after a pause, replacing any pending one. After a completed run the text rests
// at its far end for that pause, then jumps back to the start as forward() resets the value.
void ScrollingTextLabel::restart() {
    cancelPending();
    const int generation = ++m_generation;
    const QPointer<QObject> alive(this);
    m_pending = engine::timers().singleShot(kPauseMs, this, [this, alive, generation] {
        if (!alive) return;
        m_pending.reset();
        // Conditions can change during the pause, so they are checked again here; the generation
        // also rejects a callback that measure() has made obsolete.
        if (generation != m_generation || !isVisible() || !m_running || !m_scrolling || !m_controller) return;
        if (m_controller->isAnimating()) return;
        m_controller->forward();
    });
}

void ScrollingTextLabel::measure() {
    const double box = width();
    // The shortcut applies only while scrolling; a label at rest is measured every time.
    if (std::abs(box - m_lastWidth) < 0.1 && m_scrolling) return;
    m_lastWidth = box;
    const double textWidth = QFontMetricsF(font()).horizontalAdvance(m_text);
    const double overflow = textWidth - box;
    const bool needed = overflow > kOverflowThreshold;
    if (needed != m_scrolling || std::abs(overflow - m_overflow) > 0.1) {
        // Only the change from resting to scrolling starts a run. If the overflow merely changes,
        // the current run goes on with the new distance.
        const bool began = needed && !m_scrolling;
        m_scrolling = needed;
        m_overflow = needed ? overflow : 0;
        update();
        if (began) restart();
    }
    if (!needed) {
        // Text that fits must return to its start, so the pending run is dropped and the
        // controller goes back to 0.
        cancelPending();
        ++m_generation;
        if (m_controller) m_controller->reset();
    }
}

void ScrollingTextLabel::showEvent(QShowEvent *) {
    if (!m_started) start();
    else afterFrame();
}

void ScrollingTextLabel::resizeEvent(QResizeEvent *) { afterFrame(); }

void ScrollingTextLabel::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setClipRect(rect());
    // A text of 180 in a box of 100 overflows by 80, so at value 0.5 it is drawn 40 to the left.
    const double shift = m_scrolling && m_controller ? m_overflow * m_controller->value() : 0;
    const QFontMetricsF fm(font());
    // drawText takes the baseline: height 20, ascent 12 and descent 4 give 14, which leaves 2 px
    // above and below.
    p.drawText(QPointF(-shift, (height() + fm.ascent() - fm.descent()) / 2.0), m_text);
}

// ---------------------------------------------------------------- stepped value slider

SteppedValueSlider::SteppedValueSlider(Config config, QWidget *parent) : QWidget(parent), m_config(std::move(config)) {
    setObjectName(QStringLiteral("steppedValueSlider"));
    // Guarantees a callable formatter, which start() relies on when it creates the tip.
    if (!m_config.tipText) m_config.tipText = [](double v) { return QString::number(v, 'f', 2); };
}

double SteppedValueSlider::valueToPosition(double value, double minimum, double maximum, double step) {
    if (maximum <= minimum) return 0;
    if (value >= maximum) return 1;
    if (value <= minimum) return 0;
    if (step <= 0 || step >= maximum - minimum) return (value - minimum) / (maximum - minimum);
    // The tolerance stops a range that is a whole number of steps from gaining a segment through
    // rounding.
    const int segments = int(std::ceil((maximum - minimum) / step - 1e-9));
    const int full = int(std::floor((value - minimum) / step + 1e-12));
    const double segStart = minimum + full * step;
    const double segLength = std::min(step, maximum - segStart);
    const double part = segLength > 0 ? (value - segStart) / segLength : 0;
    return std::clamp((full + part) / segments, 0.0, 1.0);
}

void SteppedValueSlider::start() {
    // Every show event calls this, so the guard prevents a second tip and timer.
    if (m_started) return;
    m_started = true;
    const auto &c = m_config;
    m_position = valueToPosition(c.value, c.minimum, c.maximum, c.step);
    m_dragStart = m_position;
    m_overlay = DialogLayer::instance().host();
    if (!m_overlay) m_overlay = window();
    m_target = valueToPosition(c.value, c.minimum, c.maximum, c.step);
    QPointer<SteppedValueSlider> self(this);
    engine::timers().singleShot(kReadyMs, this, [self] {
        if (self) self->m_ready = true;
    });
    // The value tip's entry: hidden until a drag shows it.
    auto *tip = new QLabel(c.tipText(c.value), m_overlay);
    tip->setObjectName(QStringLiteral("sliderValueTip"));
    tip->hide();
    m_tip = tip;
}

void SteppedValueSlider::showEvent(QShowEvent *) { start(); }

void SteppedValueSlider::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double y = height() / 2.0;
    p.setPen(QPen(QColor(68, 68, 68), 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(8, y), QPointF(width() - 8, y));
    // The inset of 8 equals the handle's radius, which keeps it inside at both ends: width 216 at
    // position 0.25 gives x = 58.
    const double x = 8 + (width() - 16) * m_position;
    p.setPen(QPen(QColor(152, 232, 232), 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(8, y), QPointF(x, y));
    p.setBrush(m_ready ? QColor(152, 232, 232) : QColor(120, 160, 160));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(x, y), 8, 8);
}

// ---------------------------------------------------------------- scroll nudges

ScrollNudgeModel::ScrollNudgeModel(QObject *inner, QObject *parent) : QObject(parent), m_inner(inner) {}

void ScrollNudgeModel::setScrolling(bool s) {
    if (s == m_scrolling) return;
    m_scrolling = s;
    emit scrollingChanged(s);
}

QCoro::Task<void> ScrollNudgeModel::jumpBy(double offset) {
    QScrollBar *b = bar();
    if (!b) co_return;
    m_offset = offset;
    b->setValue(b->value());
    b->setValue(int(std::lround(-offset)));
    co_return;
}

QCoro::Task<void> ScrollNudgeModel::animateBy(double offset) {
    QPointer<QScrollBar> b = bar();
    if (!b) co_return;
    const double from = b->value();
    m_offset = offset;
    b->setValue(int(from));
    setScrolling(true);
    const QEasingCurve curve(QEasingCurve::InOutCubic);
    const qint64 started = engine::timers().now();
    QPointer<ScrollNudgeModel> self(this);
    while (true) {
        co_await engine::timers().sleep(kFrameMs);
        // The model or the scroll bar may be destroyed while the coroutine sleeps, so both are
        // checked before any member is used.
        if (!self || !b) co_return;
        const double t = std::min(1.0, double(engine::timers().now() - started) / double(kAnimateMs));
        // Computed from the starting value, so rounding does not add up: from 100 with offset 60,
        // half time gives 130.
        b->setValue(int(std::lround(from + offset * curve.valueForProgress(t))));
        if (t >= 1.0) break;
    }
    setScrolling(false);
    emit changed();
}

// ---------------------------------------------------------------- dialog close

QCoro::Task<void> closeDialogAfterPause(std::optional<QVariant> result) {
    co_await engine::timers().sleep(0); // one turn of the event loop: an empty answer counts as consent
    co_await engine::timers().sleep(250);
    DialogLayer::instance().dismiss(QString(), false, CloseKind::Smart, result.value_or(QVariant()));
}

// ---------------------------------------------------------------- bar highlight

double BarHighlightPainter::narrowingFor(double x) const {
    const double a = step != 0 ? std::abs(x - lastPosition) / step : 0;
    if (a > 0 && a <= 0.5) return a;
    if (a > 0.5 && a < 1) return 1 - a;
    return 0;
}

QRectF BarHighlightPainter::paintHighlight(QPainter &painter, const QBrush &paint, double x) {
    // Must come before lastPosition is overwritten, or the distance would always be 0. Painting
    // again at the same x therefore gives the full width.
    const double e = narrowingFor(x);
    // Whether x lies below the last position is taken; both ways narrow alike.
    lastPosition = x;
    const QRectF r(0, x, itemWidth - e, itemHeight);
    painter.fillRect(r, paint);
    return r;
}

// ---------------------------------------------------------------- keyed entry watch

KeyedEntryWatch::KeyedEntryWatch(QString targetKey, std::function<Entries()> ownerEntries, QObject *parent)
    : QObject(parent), m_target(std::move(targetKey)), m_entries(std::move(ownerEntries)) {}

void KeyedEntryWatch::watch(QObject *watched, std::function<void()> removeListener) {
    // The first call wins; a later one is ignored together with its removeListener.
    if (m_watchSet) return;
    m_watchSet = true;
    m_watched = watched;
    m_removeListener = std::move(removeListener);
}

void KeyedEntryWatch::stop() {
    if (m_stopped) return;
    // Set before the callback runs, so a callback that calls stop() again returns at once.
    m_stopped = true;
    if (m_removeListener) m_removeListener();
    m_removeListener = nullptr;
    m_watched = nullptr;
}

const KeyedEntryWatch::Entries KeyedEntryWatch::entriesView() const { return m_entries ? m_entries() : Entries(); }

void KeyedEntryWatch::onEntry(const QString &key, const QVariant &value) {
    // Takes the first value for the target key and ignores later ones.
    if (m_stopped || key != m_target || m_captured) return;
    m_captured = value;
    QPointer<KeyedEntryWatch> self(this);
    engine::timers().singleShot(0, this, [self] {
        // The rebuild waits until the current event is done. A missing pageShown counts as shown,
        // and a page hidden by then is not rebuilt.
        if (self && (!self->pageShown || self->pageShown()) && self->rebuildPage) self->rebuildPage();
    });
}

} // namespace zyvo::controls
