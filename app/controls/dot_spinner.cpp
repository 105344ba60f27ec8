#include "app/controls/dot_spinner.h"

#include "app/controls/screen_scaler.h"
#include "app/frame/view_behaviours.h"
#include "engine/timers.h"

#include <QPainter>
#include <QPointer>

#include <cmath>

namespace zyvo::controls {

DotSpinner::DotSpinner(QColor colour, int size, QWidget *parent)
    : QWidget(parent), m_colour(colour), m_size(size > 0 ? size : qRound(w(120))) {
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(sizeHint());
}

QSize DotSpinner::sizeHint() const { return {qMax(8, m_size), qMax(8, m_size)}; }

void DotSpinner::showEvent(QShowEvent *) {
    if (m_running) return;
    m_running = true;
    m_startedAt = engine::timers().now();
    tick();
}

void DotSpinner::tick() {
    constexpr int kFrameMs = 50;
    QPointer<DotSpinner> self(this);
    engine::timers().singleShot(kFrameMs, this, [self] {
        if (!self) return;
        if (!self->isVisible()) {
            self->m_running = false;
            return;
        }
        const qint64 elapsed = engine::timers().now() - self->m_startedAt;
        self->m_value = double(elapsed % kTurnMs) / kTurnMs;
        self->update();
        self->tick();
    });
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
        p.scale(dot.scale, dot.scale);
        p.drawEllipse(QPointF(0, 0), diameter / 2, diameter / 2);
        p.restore();
    }
}

} // namespace zyvo::controls
