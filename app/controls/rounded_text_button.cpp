/*
 * Implements a push button that shows a child widget, an icon or its text, in that order of
 * preference. The setters store the look and ask for a new layout or repaint where needed;
 * sizeHint() and paintEvent() then read the same fields, so their choice of content and icon size
 * must stay in step. Hover is tracked by the enter and leave events, the pressed state comes from
 * QAbstractButton, and a long press is found by a timer.
 */
#include "app/controls/rounded_text_button.h"

#include "app/controls/interaction_wrappers.h"

#include "app/controls/screen_scaler.h"
#include "engine/timers.h"

#include <QEnterEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace zyvo::controls {

RoundedTextButton::RoundedTextButton(const QString &label, QWidget *parent) : QAbstractButton(parent) {
    setText(label);
    m_label = TextStyle{Qt::white, double(sp(28)), 400};
    m_disabledLabel = TextStyle{QColor(153, 153, 153), double(sp(28)), 400};
    setAttribute(Qt::WA_Hover);
    // No EnabledChange event announces the initial state, so the cursor is set here once.
    updateCursor();
}

void RoundedTextButton::setLabelStyle(const TextStyle &s) {
    m_label = s;
    updateGeometry();
    update();
}
void RoundedTextButton::setDisabledLabelStyle(const TextStyle &s) {
    m_disabledLabel = s;
    update();
}
void RoundedTextButton::setStyleRecord(const RoundedButtonStyle &s) {
    m_style = s;
    update();
}
void RoundedTextButton::setCornerRadius(double r) {
    m_radius = r;
    update();
}
void RoundedTextButton::setPadding(QMargins m) {
    m_padding = m;
    updateGeometry();
}
void RoundedTextButton::setFixedButtonHeight(int h) {
    m_height = h;
    updateGeometry();
}
void RoundedTextButton::setPressedOpacity(double pressed, double hovered) {
    // Nothing is repainted here; the new values show at the next paint.
    m_pressedOpacity = pressed;
    m_hoveredOpacity = hovered;
}

void RoundedTextButton::setChild(QWidget *child) {
    // The button owns its child: the previous one is deleted, and null just removes it.
    delete m_child;
    m_child = child;
    if (child) {
        child->setParent(this);
        // Lets presses on the child reach the button beneath.
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
        // setParent() hides a widget, so it has to be shown again.
        child->show();
    }
    updateGeometry();
}

void RoundedTextButton::setIconPixmap(const QPixmap &pm, int width) {
    m_icon = pm;
    m_iconWidth = width;
    updateGeometry();
    update();
}

QSize RoundedTextButton::sizeHint() const {
    QSize content;
    if (m_child) {
        content = m_child->sizeHint();
    } else if (!m_icon.isNull()) {
        const int wdt = m_iconWidth > 0 ? m_iconWidth : m_icon.width();
        // Keeps the proportions: a 100 x 50 pixmap at width 40 is 20 high. Multiplying first
        // matters, since 50 / 100 is 0 in integers.
        content = QSize(wdt, m_icon.width() > 0 ? wdt * m_icon.height() / m_icon.width() : wdt);
    } else {
        const QFontMetrics fm(currentLabelStyle().font(font()));
        content = QSize(fm.horizontalAdvance(text()) + 2, fm.height());
    }
    QSize s = content.grownBy(m_padding);
    // A fixed height replaces the whole height, padding included.
    if (m_height > 0) s.setHeight(m_height);
    return s;
}

void RoundedTextButton::resizeEvent(QResizeEvent *) {
    if (m_child) m_child->setGeometry(rect().marginsRemoved(m_padding));
}

void RoundedTextButton::updateCursor() {
    ClickRegion::attach(this)->setShowClickCursor(isEnabled());
}

void RoundedTextButton::changeEvent(QEvent *e) {
    if (e->type() == QEvent::EnabledChange) {
        updateCursor();
        updateGeometry();
    }
    QAbstractButton::changeEvent(e);
}

void RoundedTextButton::enterEvent(QEnterEvent *e) {
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(e);
}

void RoundedTextButton::leaveEvent(QEvent *e) {
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(e);
}

void RoundedTextButton::mousePressEvent(QMouseEvent *e) {
    // The base class must run first, because it sets the down state that the timer checks.
    QAbstractButton::mousePressEvent(e);
    if (!m_longPress || !isEnabled()) return;
    QPointer<RoundedTextButton> self(this);
    engine::timers().singleShot(500, this, [self] {
        // Runs half a second after the press. A button that is released by then, or destroyed,
        // gets no callback.
        if (self && self->isDown() && self->m_longPress) self->m_longPress();
    });
}

void RoundedTextButton::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool active = isEnabled() && (isDown() || m_hovered);
    QPainterPath shape;
    // The half-pixel inset puts a border one pixel wide on whole pixels inside the widget.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_radius, m_radius);
    std::optional<QColor> fill = m_style.fill;
    if (!isEnabled() && m_style.useDisabledFill) fill = m_style.disabledFill;
    // A disabled button is not active, so this cannot override the disabled fill.
    if (active && m_style.activeFill) fill = m_style.activeFill;
    if (fill) p.fillPath(shape, *fill);
    // The overlay stands in for a missing active fill. Its own alpha is replaced, by 0.24 when
    // pressed and 0.12 when hovered.
    if (active && !m_style.activeFill) {
        QColor overlay = m_style.overlayColour;
        overlay.setAlphaF(isDown() ? 0.24 : 0.12);
        p.fillPath(shape, overlay);
    }
    if (m_style.borderColour) {
        p.setPen(QPen(*m_style.borderColour, m_style.borderWidth));
        p.drawPath(shape);
    }
    double opacity = 1;
    if (isDown()) opacity = m_pressedOpacity;
    else if (m_hovered) opacity = m_hoveredOpacity;
    // Set after the fill and border, so only the icon or text fades.
    p.setOpacity(opacity);
    const QRect inner = rect().marginsRemoved(m_padding);
    // The child paints itself and is not affected by the opacity above.
    if (m_child) return;
    if (!m_icon.isNull()) {
        const int iw = m_iconWidth > 0 ? m_iconWidth : m_icon.width();
        const QSize s(iw, m_icon.width() > 0 ? iw * m_icon.height() / m_icon.width() : iw);
        // QRect::center() rounds down for even sizes, hence the + 1: in a width of 40 the centre
        // is 19, and an icon 20 wide starts at 10.
        const QRect r(inner.center().x() - s.width() / 2 + 1, inner.center().y() - s.height() / 2 + 1, s.width(), s.height());
        p.drawPixmap(r, m_icon);
        return;
    }
    const TextStyle st = currentLabelStyle();
    p.setFont(st.font(font()));
    p.setPen(st.colour);
    p.drawText(inner, Qt::AlignCenter, text());
}

} // namespace zyvo::controls
