/*
 * Spins a child widget's picture while an asynchronous action runs and blocks further presses
 * until it ends. A release inside the control leads through press() to run(), which starts the
 * ticks and awaits the action. Each tick derives the angle from the clock and schedules the next,
 * and painting draws a snapshot of the hidden child at that angle. A generation number ties each
 * chain of ticks to its own run.
 */
#include "app/controls/spinning_action_button.h"
#include "app/controls/interaction_wrappers.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>
#include <exception>

namespace zyvo::controls {

SpinningActionButton::SpinningActionButton(QWidget *child, std::function<QCoro::Task<void>()> action, QWidget *parent)
    : QWidget(parent), m_child(child), m_action(std::move(action)) {
    controls::ClickRegion::attach(this);
    setAttribute(Qt::WA_Hover);
    if (m_child) {
        // The child is drawn turned by this control, never on its own.
        m_child->setParent(this);
        m_child->hide();
    }
}

QSize SpinningActionButton::sizeHint() const { return m_child ? m_child->sizeHint() : QSize(24, 24); }

void SpinningActionButton::press() {
    if (m_busy || !m_action) return;
    run();
}

QCoro::Task<void> SpinningActionButton::run() {
    // The control may be destroyed while the action is awaited, so members are touched afterwards
    // only through this pointer.
    QPointer<SpinningActionButton> self(this);
    m_busy = true;
    m_startedAt = engine::timers().now();
    const int generation = ++m_generation;
    emit busyChanged(true);
    update();
    tick(generation);
    std::exception_ptr failure;
    try {
        auto acting = m_action();
        co_await acting;
    } catch (...) {
        // The error is held back so that the busy state is reset before it is thrown again.
        failure = std::current_exception();
    }
    if (self) {
        self->m_busy = false;
        self->m_angle = 0;
        // Outdates a tick still waiting in the timer; otherwise a quick second press could leave
        // two chains running.
        ++self->m_generation;
        emit self->busyChanged(false);
        self->update();
    }
    // The spin has stopped; the action's error goes on to whoever awaits the press.
    if (failure) std::rethrow_exception(failure);
}

void SpinningActionButton::tick(int generation) {
    if (!m_busy || generation != m_generation) return;
    const qint64 elapsed = engine::timers().now() - m_startedAt;
    // The angle comes from elapsed time, not a count of frames, so late ticks do not slow the
    // spin: 750 ms gives 450 degrees, reduced to 90.
    m_angle = std::fmod(double(elapsed) / kTurnMs * 360.0, 360.0);
    update();
    QPointer<SpinningActionButton> self(this);
    engine::timers().singleShot(kFrameMs, this, [self, generation] {
        if (self) self->tick(generation);
    });
}

void SpinningActionButton::paintEvent(QPaintEvent *) {
    if (!m_child) return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The shared pressable look: 0.4 while busy (no press), 0.6 under the pointer.
    p.setOpacity(m_busy ? 0.4 : (m_hovered ? 0.6 : 1.0));
    // The hidden child gets its size here, falling back to the control's own size when it has no
    // valid hint.
    const QSize s = m_child->sizeHint().isValid() ? m_child->sizeHint() : size();
    m_child->resize(s);
    const QPixmap picture = m_child->grab();
    p.translate(width() / 2.0, height() / 2.0);
    p.rotate(m_angle);
    // The origin is already the control's centre, so offsetting by half the picture makes it turn
    // around its own middle.
    p.drawPixmap(QPointF(-s.width() / 2.0, -s.height() / 2.0), picture);
}

void SpinningActionButton::mouseReleaseEvent(QMouseEvent *e) {
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) press();
}

void SpinningActionButton::enterEvent(QEnterEvent *) {
    m_hovered = true;
    update();
}

void SpinningActionButton::leaveEvent(QEvent *) {
    m_hovered = false;
    update();
}

ChoicePopupPlacement upwardChoicePlacement() { return {-1, -40}; }

std::optional<ChoicePopupPlacement> sidedChoicePlacement(std::optional<double> itemTop, double screenHeight) {
    if (!itemTop) return std::nullopt;
    // On a screen 800 high, an item at 399 opens below and one at 400 opens above.
    if (std::abs(*itemTop) < screenHeight / 2.0) return ChoicePopupPlacement{1, 0};
    return ChoicePopupPlacement{-1, 0};
}

} // namespace zyvo::controls
