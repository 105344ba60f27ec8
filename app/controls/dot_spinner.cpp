/*
 * Paints a busy ring whose dots all follow one phase. started() stamps the clock, advance() turns
 * the time since then into a phase from 0 up to 1, and paintEvent() asks spinnerDot() for the
 * size, angle and scale of each dot at that phase.
 */
#include "app/controls/dot_spinner.h"

#include "app/frame/view_behaviours.h"
#include "engine/timers.h"

#include <QPainter>

#include <cmath>

namespace zyvo::controls {

DotSpinner::DotSpinner(QColor colour, int size, QWidget *parent) : SpinnerWidget(colour, size, parent) {}

void DotSpinner::started() { m_startedAt = engine::timers().now(); }

void DotSpinner::advance(int) {
    const qint64 elapsed = engine::timers().now() - m_startedAt;
    // Derived from the clock and not from summed frame lengths, so a late frame does not slow the
    // turn.
    m_value = double(elapsed % kTurnMs) / kTurnMs;
}

void DotSpinner::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(m_colour);
    const double size = std::min(width(), height());
    const QPointF centre = QRectF(rect()).center();
    for (int i = 0; i < 12; ++i) {
        const frame::SpinnerDot dot = frame::spinnerDot(i, m_value);
        const double diameter = dot.sizeFraction * size;
        p.save();
        p.translate(centre);
        p.rotate(dot.rotationDegrees);
        // The dot sits at the top of the circle before its turn, inside the spinner's box.
        p.translate(0, -(size - diameter) / 2);
        // Applied after the move to the rim, so a dot grows about its own centre.
        p.scale(dot.scale, dot.scale);
        p.drawEllipse(QPointF(0, 0), diameter / 2, diameter / 2);
        p.restore();
    }
}

} // namespace zyvo::controls
