/*
 * Turns mouse presses over one content widget into single and double taps, and rebuilds that
 * content whenever the pressed or hovered state changes. A press starts the clock and the pressed
 * look; a release inside the area goes on to tap handling, one outside only ends the look. Double
 * taps are told apart either at once or by holding the single tap back for the tap window.
 */
#include "app/controls/pressable_area.h"

#include "app/controls/interaction_wrappers.h"

#include <QMouseEvent>
#include <QVBoxLayout>

namespace zyvo::controls {

PressableArea::PressableArea(PressableAreaConfig config, QWidget *parent) : QWidget(parent), m_config(std::move(config)) {
    setAttribute(Qt::WA_Hover);
    rebuild();
}

void PressableArea::setConfig(PressableAreaConfig config) {
    // A first tap remembered by the immediate mode must not pair with a tap made after that mode
    // is switched off.
    if (!config.immediateDoubleTap && m_config.immediateDoubleTap) m_pendingFirstTap.reset();
    // Done while the old config is still in place, since rebuild only knows the new child and
    // could not recognise the old one.
    if (config.child != m_config.child && m_config.child && m_config.child == m_content) {
        m_content->deleteLater();
        m_content = nullptr;
    }
    m_config = std::move(config);
    rebuild();
}

bool PressableArea::isInteractive() const {
    return m_config.enabled && (m_config.onTap || m_config.onDoubleTap);
}

QSize PressableArea::sizeHint() const {
    return m_content ? m_content->sizeHint() : QSize(10, 10);
}

void PressableArea::rebuild() {
    // The hand cursor is the one every clickable control has; a disabled area still tracks the hover itself.
    ClickRegion::attach(this)->setShowClickCursor(isInteractive());
    QWidget *next = nullptr;
    if (m_config.stateBuilder) next = m_config.stateBuilder(m_pressed, m_hovered);
    else if (m_config.pressedBuilder) next = m_config.pressedBuilder(m_pressed);
    else next = m_config.child;
    if (next != m_content) {
        // A builder's previous widget is dropped here, but the configured child is kept. A builder
        // that returns the same widget again causes no work.
        if (m_content && m_content != m_config.child) m_content->deleteLater();
        m_content = next;
        if (next) {
            next->setParent(this);
            // Lets the mouse reach the area itself instead of the content lying over it.
            next->setAttribute(Qt::WA_TransparentForMouseEvents);
            next->setGeometry(rect());
            // Changing the parent hides a widget, so it has to be shown again.
            next->show();
        }
        updateGeometry();
    }
}

void PressableArea::resizeEvent(QResizeEvent *) {
    if (m_content) m_content->setGeometry(rect());
}

void PressableArea::setHovered(bool on) {
    if (m_hovered == on) return;
    m_hovered = on;
    rebuild();
}

void PressableArea::pointerDown() {
    if (!isInteractive()) return;
    m_pressStart = engine::timers().now();
    m_pressed = true;
    rebuild();
}

void PressableArea::afterMinimumPress(std::function<void()> then) {
    const qint64 held = engine::timers().now() - m_pressStart;
    if (held <= kMinPressedMs) {
        QPointer<PressableArea> self(this);
        // A short press waits the full minimum from the release, not just the remainder. A longer
        // one runs the callback at once, inside the caller.
        engine::timers().singleShot(kMinPressedMs, this, [self, then] {
            if (self) then();
        });
    } else {
        then();
    }
}

void PressableArea::cancel() {
    if (!m_pressed) return;
    afterMinimumPress([this] {
        m_pressed = false;
        rebuild();
    });
}

void PressableArea::acceptTap() {
    const qint64 now = engine::timers().now();
    // Ignored taps do not move the last tap time. With a window of 300, taps at 0, 200 and 400
    // give two calls, since 400 is measured from 0.
    if (m_config.guardRepeatTaps && m_lastTap && now - *m_lastTap <= m_config.tapWindow) return;
    m_lastTap = now;
    if (m_config.onTap) m_config.onTap();
}

void PressableArea::singleTap() {
    afterMinimumPress([this] {
        m_pressed = false;
        rebuild();
        acceptTap();
    });
}

void PressableArea::tapUp() {
    if (!isInteractive()) return;
    const qint64 now = engine::timers().now();
    if (m_config.onDoubleTap && m_config.immediateDoubleTap) {
        m_pressed = false;
        rebuild();
        // With a window of 300, taps at 0, 200 and 400 give tap, double tap, tap: the pair is
        // forgotten once used. A gap of exactly 300 still makes a double tap.
        if (!m_pendingFirstTap || now - *m_pendingFirstTap > m_config.tapWindow) {
            m_pendingFirstTap = now;
            acceptTap();
        } else {
            m_pendingFirstTap.reset();
            m_config.onDoubleTap();
        }
        return;
    }
    if (m_config.onDoubleTap) {
        // The double-tap recognizer: a single tap waits out the window in case a second one follows.
        if (m_pendingSingle.isActive()) {
            // Stops the waiting single tap, so the pair reports only the double tap.
            m_pendingSingle.cancel();
            m_pressed = false;
            rebuild();
            m_config.onDoubleTap();
            return;
        }
        QPointer<PressableArea> self(this);
        m_pendingSingle = engine::timers().singleShot(m_config.tapWindow, this, [self] {
            if (self) self->singleTap();
        });
        return;
    }
    singleTap();
}

void PressableArea::mousePressEvent(QMouseEvent *e) {
    if (e->button() == Qt::LeftButton) pointerDown();
    // A press on an area that is not interactive is left unaccepted and goes on to the parent
    // widget.
    e->setAccepted(isInteractive());
}

void PressableArea::mouseReleaseEvent(QMouseEvent *e) {
    if (e->button() != Qt::LeftButton || !m_pressed) return;
    if (rect().contains(e->position().toPoint())) {
        // The tap may open a window over the area (a file dialog), which takes the pointer without the
        // leave ever reaching a window it blocks: the area forgets the hover now (its next look is built
        // when the press ends) and takes it again from the pointer's next move over it.
        m_hovered = false;
        tapUp();
    } else {
        cancel();
    }
}

bool PressableArea::event(QEvent *e) {
    // Takes the hover back after a release cleared it, as no new enter event comes while the
    // pointer stays inside.
    if (e->type() == QEvent::HoverMove && !m_hovered) setHovered(true);
    return QWidget::event(e);
}

void PressableArea::enterEvent(QEnterEvent *) {
    setHovered(true);
}

void PressableArea::leaveEvent(QEvent *) {
    setHovered(false);
}

} // namespace zyvo::controls
