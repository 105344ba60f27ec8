/*
 * Draws a rounded level bar that thickens while held and changes an ObservableDouble by dragging.
 * Mouse events lead to press(), dragBy() and release(). dragBy() just writes the position; the
 * changed signal connected in listen() then calls onChanged and repaints, so changes made
 * elsewhere take the same path. Snapping applies to the values given to onChanged and onReleased,
 * while the stored and drawn position stays continuous. barRect() serves both painting and the
 * scaling of drags.
 */
#include "app/controls/expanding_level_bar.h"
#include "app/controls/interaction_wrappers.h"

#include "app/controls/screen_scaler.h"
#include "app/controls/stepped_animation.h"
#include "engine/timers.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace zyvo::controls {

namespace levelbar {
double snapped(double position, int divisions) {
    if (divisions <= 0) return position;
    // With 4 divisions, 0.37 becomes 1.48, rounds to 1 and gives 0.25.
    return std::round(position * divisions) / divisions;
}
double dragged(double position, double distance, double usableLength) {
    // A bar squeezed to no length leaves the position as it is and avoids a division by zero.
    // Otherwise 30 pixels on a length of 200 add 0.15, so 0.9 ends at 1 and the excess is dropped.
    if (usableLength <= 0) return position;
    return std::clamp(position + distance / usableLength, 0.0, 1.0);
}
} // namespace levelbar

ExpandingLevelBar::ExpandingLevelBar(ExpandingLevelBarConfig config, QWidget *parent)
    : QWidget(parent), m_config(std::move(config)), m_thickness(m_config.collapsedSize), m_thicknessTarget(m_config.collapsedSize) {
    controls::ClickRegion::attach(this);
    for (QWidget *side : {m_config.leading, m_config.trailing})
        if (side) side->setParent(this);
    listen(m_config.position);
    layoutSides();
}

void ExpandingLevelBar::setConfig(ExpandingLevelBarConfig config) {
    if (config.position != m_listened) listen(config.position);
    // Has to happen before m_config is overwritten, while the old pointers are still known. A
    // replaced side widget is deleted, so its owner must not go on using it.
    if (config.leading != m_config.leading && m_config.leading) m_config.leading->deleteLater();
    if (config.trailing != m_config.trailing && m_config.trailing) m_config.trailing->deleteLater();
    m_config = std::move(config);
    for (QWidget *side : {m_config.leading, m_config.trailing})
        if (side) side->setParent(this), side->show();
    layoutSides();
    update();
}

void ExpandingLevelBar::listen(ObservableDouble *p) {
    // Without this the previous position would go on triggering onChanged and repaints.
    if (m_conn) disconnect(m_conn);
    m_listened = p;
    if (!p) return;
    m_conn = connect(p, &ObservableDouble::changed, this, [this](double v) {
        // The callback and divisions are read from m_config when the signal fires, so a new
        // configuration with the same position needs no new connection.
        if (m_config.onChanged) m_config.onChanged(levelbar::snapped(v, m_config.divisions));
        update();
    });
}

static bool sidesShown(const ExpandingLevelBarConfig &c) {
    return c.layoutCount == 1;
}

// A side keeps the width its owner gave it as a minimum, so a changing value text does not move the bar's end.
static QSize sideSize(const QWidget *side) {
    return side->sizeHint().expandedTo(side->minimumSize());
}

void ExpandingLevelBar::layoutSides() {
    const bool shown = sidesShown(m_config);
    // Based on the expanded size and not the current thickness, so the minimum height stays the
    // same while the bar grows and shrinks.
    int tallest = qRound(m_config.expandedSize) + 4;
    for (QWidget *side : {m_config.leading, m_config.trailing})
        if (shown && side) tallest = std::max(tallest, sideSize(side).height());
    setMinimumHeight(tallest);
    if (m_config.leading) {
        m_config.leading->setVisible(shown);
        if (shown) {
            const QSize s = sideSize(m_config.leading);
            m_config.leading->setGeometry(0, (height() - s.height()) / 2, s.width(), s.height());
        }
    }
    if (m_config.trailing) {
        m_config.trailing->setVisible(shown);
        if (shown) {
            const QSize s = sideSize(m_config.trailing);
            m_config.trailing->setGeometry(width() - s.width(), (height() - s.height()) / 2, s.width(), s.height());
        }
    }
}

void ExpandingLevelBar::resizeEvent(QResizeEvent *) {
    layoutSides();
}

QRectF ExpandingLevelBar::barRect() const {
    const bool shown = sidesShown(m_config);
    const int inset = m_config.layoutCount == 0 ? 0 : wi(8);
    double left = inset, right = width() - inset;
    // With a width of 400, an inset of 8 and sides 50 and 60 wide, the bar runs from 58 to 332. If
    // the sides leave no room, the width stops at 0 and dragging has no effect.
    if (shown && m_config.leading) left = sideSize(m_config.leading).width() + inset;
    if (shown && m_config.trailing) right = width() - sideSize(m_config.trailing).width() - inset;
    return QRectF(left, (height() - m_thickness) / 2, std::max(0.0, right - left), m_thickness);
}

double ExpandingLevelBar::usableLength() const {
    return barRect().width();
}

void ExpandingLevelBar::animateTo(double target) {
    m_thicknessTarget = target;
    // Starting from the current thickness lets a release halfway through the growth turn back
    // without a jump.
    const double from = m_thickness;
    // A newer call raises the counter, so the condition given to an earlier run becomes false and
    // two runs do not compete for the thickness.
    const quint64 gen = ++m_animGen;
    QPointer<ExpandingLevelBar> self(this);
    runSteppedAnimation(this, kAnimationMs, 15, [self, gen] { return self->m_animGen == gen; }, [self, from, target](double t) {
        // Fast at first, then slowing: from 4 to 12, the halfway point t = 0.5 already gives 11.
        self->m_thickness = from + (target - from) * (1 - std::pow(1 - t, 3));
        self->update();
    });
}

void ExpandingLevelBar::press() {
    if (!isVisible()) return;
    m_held = true;
    animateTo(m_config.expandedSize);
    // Receives the position unsnapped, unlike onReleased.
    if (m_config.onPressed && m_config.position) m_config.onPressed(m_config.position->value());
}

void ExpandingLevelBar::release() {
    if (!isVisible()) return;
    m_held = false;
    animateTo(m_config.collapsedSize);
    if (m_config.onReleased && m_config.position)
        m_config.onReleased(levelbar::snapped(m_config.position->value(), m_config.divisions));
}

void ExpandingLevelBar::dragBy(double dx) {
    if (!isVisible() || !m_config.position) return;
    m_config.position->setValue(levelbar::dragged(m_config.position->value(), dx, usableLength()));
}

void ExpandingLevelBar::mousePressEvent(QMouseEvent *e) {
    if (e->button() != Qt::LeftButton) return;
    m_pressed = true;
    m_lastX = e->position().x();
    press();
}

void ExpandingLevelBar::mouseMoveEvent(QMouseEvent *e) {
    if (!m_pressed) return;
    // Movement is relative to the last event, so pressing somewhere on the bar does not make the
    // level jump there.
    dragBy(e->position().x() - m_lastX);
    m_lastX = e->position().x();
}

void ExpandingLevelBar::mouseReleaseEvent(QMouseEvent *e) {
    if (!m_pressed || e->button() != Qt::LeftButton) return;
    m_pressed = false;
    release();
}

void ExpandingLevelBar::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = barRect();
    QPainterPath bar;
    bar.addRoundedRect(r, r.height() / 2, r.height() / 2);
    p.fillPath(bar, m_config.trackColour);
    // The position can also be set from outside the bar, so it is limited for drawing; without a
    // position the track stays empty.
    const double f = m_config.position ? std::clamp(m_config.position->value(), 0.0, 1.0) : 0;
    p.save();
    // Clipping the full bar shape keeps the fill inside the rounded ends even at very low levels,
    // where a narrow rounded rectangle of its own would not match the track.
    p.setClipRect(QRectF(r.left(), 0, r.width() * f, height()));
    p.fillPath(bar, m_config.fillColour);
    p.restore();
}

} // namespace zyvo::controls
