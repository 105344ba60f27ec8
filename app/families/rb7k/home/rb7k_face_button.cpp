/*
 * Draws a tappable picture whose opacity fades with the pointer state. The mouse and hover
 * handlers only set flags and call animate(), which restarts a timer-driven fade from the current
 * opacity towards targetOpacity(). Painting reads the opacity reached so far, and the tap callback
 * runs on a left release inside the box.
 */
#include "app/families/rb7k/home/rb7k_face_button.h"
#include "app/controls/interaction_wrappers.h"

#include "app/controls/assets.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace zyvo::families::rb7k {

Rb7kFaceButton::Rb7kFaceButton(QString picture, QSize box, QSize pictureSize, std::function<void()> onTap,
                               std::optional<QColor> tint, QWidget *parent)
    : QWidget(parent), m_picture(std::move(picture)), m_pictureSize(pictureSize), m_onTap(std::move(onTap)), m_tint(tint) {
    // A box scaled down very far still keeps 12 by 12 pixels to hit.
    setFixedSize(box.expandedTo(QSize(12, 12)));
    controls::ClickRegion::attach(this);
    // Makes Qt deliver the HoverMove events that event() relies on.
    setAttribute(Qt::WA_Hover);
}

// Pressed wins over hovered, since both flags are usually set during a press.
double Rb7kFaceButton::targetOpacity() const {
    if (m_pressed) return m_pressedOpacity;
    if (m_hovered) return m_hoveredOpacity;
    return 1.0;
}

void Rb7kFaceButton::setFaceOpacities(double pressed, double hovered) {
    m_pressedOpacity = pressed;
    m_hoveredOpacity = hovered;
    animate();
}

void Rb7kFaceButton::setPicture(const QString &picture) {
    if (picture == m_picture) return;
    m_picture = picture;
    update();
}

void Rb7kFaceButton::setTint(std::optional<QColor> tint) {
    if (tint == m_tint) return;
    m_tint = tint;
    update();
}

// Starting from the opacity shown now lets a fade be interrupted halfway without a jump.
void Rb7kFaceButton::animate() {
    m_from = m_opacity;
    m_startedAt = engine::timers().now();
    m_timer.cancel();
    step();
}

void Rb7kFaceButton::step() {
    // Progress comes from the clock, not from counted ticks, so late timers do not lengthen the
    // fade. From 1.0 towards 0.5, 80 ms in: t = 0.5 and the opacity is 0.75.
    const double t = std::clamp(double(engine::timers().now() - m_startedAt) / kFadeMs, 0.0, 1.0);
    m_opacity = m_from + (targetOpacity() - m_from) * t;
    update();
    if (t < 1.0) m_timer = engine::timers().singleShot(16, this, [this] { step(); });
}

void Rb7kFaceButton::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(m_opacity);
    const QSize size = m_pictureSize.boundedTo(this->size()).expandedTo(QSize(8, 8));
    QPixmap pm = controls::assetPixmap(m_picture, size);
    if (!pm.isNull()) {
        if (m_tint) pm = controls::tintedPixmap(pm, *m_tint);
        const QSizeF logical = pm.deviceIndependentSize();
        p.drawPixmap(QPointF((width() - logical.width()) / 2, (height() - logical.height()) / 2), pm);
        return;
    }
    p.setPen(QPen(m_tint.value_or(QColor(255, 255, 255, 204)), std::max(2.0, width() / 16.0)));
    p.drawRoundedRect(QRectF(rect()).adjusted(width() * 0.2, height() * 0.2, -width() * 0.2, -height() * 0.2), 6, 6);
}

void Rb7kFaceButton::mousePressEvent(QMouseEvent *e) {
    if (e->button() != Qt::LeftButton) return;
    m_pressed = true;
    animate();
}

void Rb7kFaceButton::mouseReleaseEvent(QMouseEvent *e) {
    if (e->button() != Qt::LeftButton || !m_pressed) return;
    m_pressed = false;
    // A tap may open a window over the button (a file dialog): the pointer is then on that window, but the
    // leave is never told to a window it blocks, so the face forgets the hover now and takes it again from
    // the pointer's next move over it.
    m_hovered = false;
    animate();
    // The callback comes last, when the button's own state is already settled.
    if (rect().contains(e->position().toPoint()) && m_onTap) m_onTap();
}

bool Rb7kFaceButton::event(QEvent *e) {
    if (e->type() == QEvent::HoverMove && !m_hovered && isEnabled()) {
        m_hovered = true;
        animate();
    }
    return QWidget::event(e);
}

void Rb7kFaceButton::enterEvent(QEnterEvent *) {
    m_hovered = true;
    animate();
}

void Rb7kFaceButton::leaveEvent(QEvent *) {
    m_hovered = false;
    // Leaving also drops the press, so a later release does not count as a tap.
    m_pressed = false;
    animate();
}

} // namespace zyvo::families::rb7k
