#include "app/cloud/hover_fade_widget.h"
#include "app/controls/interaction_wrappers.h"

#include "app/controls/stepped_animation.h"

#include <QMouseEvent>
#include <QPointer>

namespace zyvo::cloud {

HoverFadeWidget::HoverFadeWidget(double shown, int fadeMs, int steps, QWidget *parent)
    : QWidget(parent), m_shown(shown), m_fadeMs(fadeMs), m_steps(steps) {
    setAttribute(Qt::WA_Hover);
    controls::ClickRegion::attach(this);
}

void HoverFadeWidget::fadeToTarget() {
    const double from = m_shown, to = targetOpacity();
    if (from == to) return;
    const int generation = ++m_generation;
    QPointer<HoverFadeWidget> self(this);
    controls::runSteppedAnimation(
        this, m_fadeMs, m_steps, [self, generation] { return self && self->m_generation == generation; },
        [self, from, to](double t) {
            if (!self) return;
            self->m_shown = from + (to - from) * t;
            self->update();
        });
}

void HoverFadeWidget::enterEvent(QEnterEvent *) {
    m_hovered = true;
    fadeToTarget();
}

void HoverFadeWidget::leaveEvent(QEvent *) {
    m_hovered = false;
    m_pressed = false;
    fadeToTarget();
}

void HoverFadeWidget::mousePressEvent(QMouseEvent *e) {
    if (e->button() != Qt::LeftButton) return;
    m_pressed = true;
    fadeToTarget();
}

void HoverFadeWidget::mouseReleaseEvent(QMouseEvent *e) {
    const bool tap = m_pressed && rect().contains(e->position().toPoint());
    m_pressed = false;
    fadeToTarget();
    if (tap && onTap) onTap();
}

} // namespace zyvo::cloud
