/*
 * Draws a horizontal slider and turns mouse movement into a position held by an external notifier.
 * A drag writes to the notifier, whose changed signal repaints the slider and reports the rounded
 * value, so a position set by a page takes the same path. Painting, label placement and drag
 * distance all take their geometry from trackRect(). A press that never becomes a drag is only
 * reported as a tap and does not move the position.
 */
#include "app/controls/stepped_percent_slider.h"

#include "app/controls/assets.h"
#include "app/controls/screen_scaler.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace zyvo::controls {

namespace {
// Pixels the pointer must travel sideways before a press counts as a drag.
constexpr double kDragThreshold = 4;
constexpr double kIconRow = 64;  // scaled units above the track
constexpr double kTrackRow = 90; // scaled units of the track row
} // namespace

void PositionNotifier::setValue(double v) {
    // Stopping on an equal value also ends the loop when a handler of changed() sets the same
    // value again.
    if (v == m_value) return;
    m_value = v;
    emit changed(v);
}

SteppedPercentSlider::SteppedPercentSlider(SteppedPercentSliderConfig config, QWidget *parent)
    : QWidget(parent), m_config(std::move(config)) {
    // Ticks are placed by dividing by this count, so it must be at least 1.
    m_config.divisions = std::max(1, m_config.divisions);
    m_label = new QLabel(m_config.label, this);
    m_label->setObjectName(QStringLiteral("percentLabel"));
    m_label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    QFont f = m_label->font();
    f.setPixelSize(std::max(10, sp(36)));
    m_label->setFont(f);
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setMinimumHeight(int(w(kIconRow + kTrackRow)));
    if (m_config.position) {
        connect(m_config.position, &PositionNotifier::changed, this, [this](double v) {
            update();
            // Only the callback gets the rounded value; the notifier keeps the exact one, so the
            // thumb moves smoothly between ticks.
            if (m_config.onChanged) m_config.onChanged(roundToDivision(v, m_config.divisions));
        });
    }
}

void SteppedPercentSlider::setLabel(const QString &text) { m_label->setText(text); }
QString SteppedPercentSlider::label() const { return m_label->text(); }
double SteppedPercentSlider::position() const { return m_config.position ? m_config.position->value() : 0; }

// With 10 divisions, 0.34 becomes 3.4, rounds to 3 and returns 0.3. Positions outside 0..1 are
// clamped first.
double SteppedPercentSlider::roundToDivision(double position, int divisions) {
    const int d = std::max(1, divisions);
    return std::round(std::clamp(position, 0.0, 1.0) * d) / d;
}

QRectF SteppedPercentSlider::trackRect() const {
    const double m = w(m_config.margin);
    const double top = w(kIconRow);
    // The minimum of 1 keeps the width positive on a very narrow slider, because mouseMoveEvent()
    // divides by it.
    const double usable = std::max(1.0, width() - 2 * m);
    return QRectF(m, top, usable, height() - top);
}

QSize SteppedPercentSlider::sizeHint() const { return QSize(int(w(900)), int(w(kIconRow + kTrackRow))); }

void SteppedPercentSlider::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF track = trackRect();
    const double cy = track.center().y();
    // The bar, and the thumb below, have pixel minimums so that they stay visible at small scales.
    const double barHeight = std::max(4.0, w(14));
    // Icon above the track's start.
    if (!m_config.icon.isEmpty()) {
        const int side = int(w(kIconRow - 10));
        const QPixmap pm = assetPixmap(m_config.icon, QSize(side, side));
        if (!pm.isNull()) p.drawPixmap(QPointF(track.left(), 0), pm);
    }
    const QRectF bar(track.left(), cy - barHeight / 2, track.width(), barHeight);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(70, 70, 70));
    p.drawRoundedRect(bar, barHeight / 2, barHeight / 2);
    // The notifier accepts any number, so drawing clamps it to keep the fill and thumb on the
    // track.
    const double pos = std::clamp(position(), 0.0, 1.0);
    p.setBrush(QColor(116, 236, 237));
    p.drawRoundedRect(QRectF(bar.left(), bar.top(), bar.width() * pos, bar.height()), barHeight / 2, barHeight / 2);
    // Ticks, one per division.
    p.setPen(QPen(QColor(160, 160, 160), 1));
    // Both ends get a tick, so 10 divisions draw 11 lines.
    for (int i = 0; i <= m_config.divisions; ++i) {
        const double x = bar.left() + bar.width() * i / m_config.divisions;
        p.drawLine(QPointF(x, bar.bottom() + w(10)), QPointF(x, bar.bottom() + w(22)));
    }
    const double thumb = std::max(12.0, w(48));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(bar.left() + bar.width() * pos, cy), thumb / 2, thumb / 2);
}

void SteppedPercentSlider::resizeEvent(QResizeEvent *) {
    // The label sits after the track, in the right margin.
    const QRectF track = trackRect();
    // The gap of w(16) comes off the margin, and at least 40 px are kept for the text.
    const double labelWidth = std::max(w(m_config.margin) - w(16), 40.0);
    m_label->setGeometry(int(track.right() + w(16)), int(track.center().y() - w(30)), int(labelWidth), int(std::max(w(60), 20.0)));
}

void SteppedPercentSlider::mousePressEvent(QMouseEvent *e) {
    m_pressed = true;
    m_dragging = false;
    m_pressX = e->position().x();
    // The drag is measured from this position, so pressing away from the thumb does not make it
    // jump.
    m_pressPosition = position();
    e->accept();
}

void SteppedPercentSlider::mouseMoveEvent(QMouseEvent *e) {
    if (!m_pressed) return;
    const double dx = e->position().x() - m_pressX;
    if (!m_dragging && std::abs(dx) < kDragThreshold) return;
    if (!m_dragging) {
        m_dragging = true;
        // Called before the first setValue() of the drag, so the callback sees the position from
        // before the move.
        if (m_config.onDragStart) m_config.onDragStart(position());
    }
    // Starting at 0.5, moving 30 px right on a 300 px track gives 0.6. Measuring from the press
    // point each time avoids adding up rounding errors.
    const double next = std::clamp(m_pressPosition + dx / trackRect().width(), 0.0, 1.0);
    if (m_config.position) m_config.position->setValue(next);
}

void SteppedPercentSlider::mouseReleaseEvent(QMouseEvent *e) {
    if (!m_pressed) return;
    m_pressed = false;
    if (m_dragging) {
        m_dragging = false;
        // The callback gets the rounded position, but the notifier is left at the exact one.
        if (m_config.onDragEnd) m_config.onDragEnd(roundToDivision(position(), m_config.divisions));
        return;
    }
    // The tap handler gets the raw x and the full width, margins included, and decides itself what
    // the tap means.
    if (m_config.onTap) m_config.onTap(e->position().x(), width());
}

} // namespace zyvo::controls
