/*
 * Keeps a blurred grab of another widget and paints it under a tint. Events, calls from the owner
 * and the deletion of the widget behind only mark the copy stale and ask for a repaint; takeCopy()
 * runs from paintEvent(), so several changes before a paint cost one copy. m_copying is set during
 * the grab, when invalidations and paints of the strip itself are ignored.
 */
#include "app/controls/blurred_backdrop.h"

#include "app/controls/frosted_panel.h"

#include <QEvent>
#include <QPainter>

#include <cmath>

namespace zyvo::controls {

BlurredBackdrop::BlurredBackdrop(QWidget *behind, double sigma, QColor tint, QWidget *parent)
    : QWidget(parent), m_sigma(sigma), m_tint(tint) {
    // The strip covers its whole area with the copy: what lies under it need not be painted again each time
    // the strip (or a button on it) repaints.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setBehind(behind);
}

void BlurredBackdrop::setBehind(QWidget *behind) {
    if (m_behind == behind) return;
    if (m_behind) {
        // Both links to the former widget are cut, so its later events and its deletion no longer
        // make the copy stale.
        m_behind->removeEventFilter(this);
        disconnect(m_behind, nullptr, this, nullptr);
    }
    m_behind = behind;
    if (m_behind) {
        m_behind->installEventFilter(this);
        connect(m_behind, &QObject::destroyed, this, &BlurredBackdrop::invalidate);
    }
    invalidate();
}

void BlurredBackdrop::invalidate() {
    // Whatever the view behind reports while it is being copied is the copy itself.
    if (m_copying) return;
    m_stale = true;
    update();
}

void BlurredBackdrop::invalidateSoon(int ms) {
    if (m_copying) return;
    if (m_copies == 0 || engine::timers().now() - m_copiedAt >= ms) invalidate();
    // With ms = 150 and a copy taken at 1000, a call at 1050 only starts the timer for 1200, and
    // further calls before then add no second one.
    if (m_later.isActive()) return;
    QPointer<BlurredBackdrop> self(this);
    m_later = engine::timers().singleShot(ms, this, [self] {
        if (self) self->invalidate();
    });
}

void BlurredBackdrop::resizeEvent(QResizeEvent *) { invalidate(); }
void BlurredBackdrop::moveEvent(QMoveEvent *) { invalidate(); }

bool BlurredBackdrop::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_behind) {
        switch (event->type()) {
        case QEvent::Resize:
        case QEvent::Move:
        case QEvent::Show:
        case QEvent::Hide:
            invalidate();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

QRect BlurredBackdrop::areaInBehind() const {
    // The mapping below goes through the common window; a widget in another window gives an empty
    // area and so no copy.
    if (!m_behind || m_behind->window() != window()) return {};
    const QPoint topLeft = m_behind->mapFrom(window(), mapTo(window(), QPoint(0, 0)));
    return QRect(topLeft, size());
}

void BlurredBackdrop::takeCopy() {
    // Cleared ahead of the early returns, so an attempt that yields nothing is not repeated at
    // each paint but waits for the next invalidation.
    m_stale = false;
    m_sharp = QImage();
    m_blurred = QImage();
    const QRect area = areaInBehind();
    if (area.isEmpty() || !m_behind->isVisible()) return;
    // A margin of what lies round the strip goes into the blur, so its edges soften like the rest.
    const int margin = int(std::ceil(3 * std::max(0.0, m_sigma)));
    const QRect taken = area.adjusted(-margin, -margin, margin, margin).intersected(m_behind->rect());
    if (taken.isEmpty()) return;
    m_copying = true;
    const QPixmap shot = m_behind->grab(taken);
    m_copying = false;
    if (shot.isNull()) return;
    const double dpr = shot.devicePixelRatio();
    m_sharp = shot.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // From here on the image is handled in raw pixels, so sigma is scaled to match: 10 at ratio 2
    // becomes 20.
    m_sharp.setDevicePixelRatio(1.0);
    m_blurred = blurImage(m_sharp, m_sigma * dpr);
    // The strip's place inside the grab. For a strip at (0, 400) sized 300x60 over a 300x800
    // widget with margin 30, the grab starts at (0, 370) and the strip lies at (0, 30) in it; at
    // ratio 2 the source is (0, 60) sized 600x120.
    const QRect under = area.intersected(taken).translated(-taken.topLeft());
    m_blurredSource = QRect(qRound(under.x() * dpr), qRound(under.y() * dpr), qRound(under.width() * dpr),
                            qRound(under.height() * dpr));
    ++m_copies;
    m_copiedAt = engine::timers().now();
}

void BlurredBackdrop::paintEvent(QPaintEvent *) {
    // When the strip is a child of the widget behind, the grab can render it too; returning here
    // leaves it out of its own copy.
    if (m_copying) return;
    if (m_stale) takeCopy();
    QPainter p(this);
    // WA_OpaquePaintEvent requires the whole area to be painted; where there is no copy, or the
    // strip hangs over the edge of the widget behind, this black stays under the tint.
    p.fillRect(rect(), Qt::black);
    if (!m_blurred.isNull() && m_behind) {
        const QRect area = areaInBehind();
        const QRect target = area.intersected(m_behind->rect()).translated(-area.topLeft());
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(target, m_blurred, m_blurredSource);
    }
    p.fillRect(rect(), m_tint);
}

} // namespace zyvo::controls
