/*
 * Works out and paints the shapes of several line, dot, bar and mask decorations. Geometry methods
 * return plain rectangles or paths, and the paint methods draw what these return, so positions can
 * be changed without touching the drawing. The structs keep nothing between paints, but
 * VerticalTravelIndicator remembers its last position and index, which makes its result depend on
 * the order of the calls.
 */
#include "app/controls/decorations.h"

#include "app/controls/screen_scaler.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace zyvo::controls {

namespace {
QPolygonF arrowAt(QPointF centre, double s) {
    // The given point is the middle of the upright left side, not the centroid; the tip of this
    // equilateral triangle lies about 8.66 to the right for a side of 10.
    return QPolygonF({QPointF(centre.x(), centre.y() - s / 2), QPointF(centre.x() + s * std::sqrt(3.0) / 2, centre.y()),
                      QPointF(centre.x(), centre.y() + s / 2)});
}
} // namespace

WrapArrowLine::Geometry WrapArrowLine::geometry(QPointF at, QSizeF box) const {
    const double x0 = at.x() + inset, y0 = at.y(), W = box.width() - 2 * inset;
    QPainterPath path;
    QPointF cur(x0, y0 + v);
    path.moveTo(cur);
    auto line = [&](double dx, double dy) {
        cur += QPointF(dx, dy);
        path.lineTo(cur);
    };
    auto turn = [&](double cx, double cy, double ex, double ey) {
        const QPointF c = cur + QPointF(cx, cy);
        cur += QPointF(ex, ey);
        path.quadTo(c, cur);
    };
    // Straight part of each drop; the two rounded corners add 5 each. With h 40 and w 2 it is 30,
    // so each drop is 40 in all.
    const double d = h - 5 - 2.5 * w;
    line(W + t - 5, 0);
    turn(5, 0, 5, 5);
    line(0, d);
    turn(0, 5, -5, 5);
    line(-(W + 2 * t - 10), 0);
    turn(-5, 0, -5, 5);
    line(0, d);
    turn(0, 5, 5, 5);
    line(W, 0);
    line(2 * (t - 5), 0);
    Geometry g;
    g.line = path;
    // The function needs its full name because the member w, the stroke width, hides it here.
    g.firstArrow = arrowAt(QPointF(x0 - zyvo::controls::w(23) - 10, y0 + v - w / 2), s);
    if (path.elementCount() > 1) g.secondArrow = arrowAt(path.currentPosition(), s);
    return g;
}

void WrapArrowLine::paint(QPainter &p, QPointF at, QSizeF box) const {
    const auto g = geometry(at, box);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kLineGreyGreen, w));
    p.setBrush(Qt::NoBrush);
    p.drawPath(g.line);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPolygon(g.firstArrow);
    if (g.secondArrow) p.drawPolygon(*g.secondArrow);
    p.restore();
}

QVector<QRectF> DotRowIndicator::pills(QPointF at) const {
    QVector<QRectF> out;
    for (int j = 0; j < n; ++j) {
        // With the defaults the first pill spans x 3 to 15 and the next 23 to 35. dotCentre() uses
        // the same horizontal formula, so the dot covers pill j when at.x() is j * c.
        const double cx = j * c + c / 2 - m / 4, cy = k / 2 + at.y();
        const double hw = c / 2 - m, hh = k / 2 - m;
        out << QRectF(cx - hw, cy - hh, 2 * hw, 2 * hh);
    }
    return out;
}

QPointF DotRowIndicator::dotCentre(QPointF at) const {
    return QPointF(c / 2 + at.x() - m / 4, k / 2);
}

void DotRowIndicator::paint(QPainter &p, QPointF at) const {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(102, 102, 102));
    for (const QRectF &r : pills(at)) p.drawRoundedRect(r, std::min(100.0, r.height() / 2), std::min(100.0, r.height() / 2));
    p.setBrush(Qt::white);
    p.drawEllipse(dotCentre(at), dotRadius(), dotRadius());
    p.restore();
}

QRectF WindowBarDecoration::windowRect(QPointF at, QSizeF box) const {
    return QRectF(at.x() + a * box.width(), at.y(), b * box.width(), box.height());
}

void WindowBarDecoration::paint(QPainter &p, QPointF at, QSizeF box) const {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath whole, window;
    whole.addRoundedRect(QRectF(at, box), r, r);
    window.addRoundedRect(windowRect(at, box), r, r);
    QPainterPath cover = whole;
    cover.addPath(window);
    // The window lies inside the bar and is counted twice, so odd-even filling leaves it undimmed.
    cover.setFillRule(Qt::OddEvenFill);
    p.fillPath(cover, QColor(0, 0, 0, 179));
    p.setBrush(Qt::NoBrush);
    // A pen of width 0 is cosmetic: one pixel wide whatever the painter's scale.
    p.setPen(QPen(QColor(51, 51, 51), 0));
    p.drawPath(whole);
    p.setPen(QPen(QColor(116, 236, 237), 0));
    p.drawPath(window);
    p.restore();
}

QPainterPath CutoutDecoration::path(QPointF at, QSizeF box) const {
    QPainterPath pth;
    pth.setFillRule(Qt::OddEvenFill);
    pth.addRect(QRectF(at, box));
    pth.addRect(hole);
    return pth;
}

void CutoutDecoration::paint(QPainter &p, QPointF at, QSizeF box) const {
    p.fillPath(path(at, box), fill);
}

QVector<QRectF> BarScaleDecoration::bars() const {
    QVector<QRectF> out;
    // Each bar has a gap of g on both sides, so the pitch is 2 * g + bw: the defaults start bars
    // at 4, 16 and 28.
    for (int j = 0; j < n; ++j) out << QRectF(g * (2 * j + 1) + j * bw, top, bw, bh);
    return out;
}

QRectF BarScaleDecoration::highlightBar(QPointF at, QSizeF box) const {
    const double y = size ? size->height() : top;
    return QRectF(at.x() + box.width() / 2 - bw / 2, y, bw, bh);
}

void BarScaleDecoration::paint(QPainter &p, QPointF at, QSizeF box) const {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    QPainterPath bg;
    bg.addRoundedRect(QRectF(0, 0, box.width() * n, size ? size->height() : box.height()), 8, 8);
    p.fillPath(bg, background);
    auto rounded = [&](const QRectF &r) {
        QPainterPath path;
        path.addRoundedRect(r, radii[0], radii[0]);
        return path;
    };
    for (const QRectF &r : bars()) p.fillPath(rounded(r), bar);
    p.fillPath(rounded(highlightBar(at, box)), highlight);
    p.restore();
}

// Narrowing depends on the distance to the nearest item's resting place. With height 40 and width
// 100, moving from y 0 to 40 gives widths 87.5 at 10, 75 at 20, 87.5 at 30 and 100 again at 40.
// The switch of m_start at the midpoint is what makes the progress fall again.
QRectF VerticalTravelIndicator::step(QPointF at, QSizeF box) {
    const double H = box.height();
    const double V = box.width() - 2 * p;
    if (!m_narrowing) m_narrowing = V / 2;
    const int q = H > 0 ? static_cast<int>(std::lround(at.y() / H)) : 0;
    // Until there is a distance and a non-zero last position, the previous item is taken as the
    // origin. A first call at item 2 thus sets m_lastIndex to 1, and the next branch puts the
    // start at item 2.
    if (m_distance == 0 || m_lastY == 0) {
        m_distance = H;
        m_lastY = q * H;
        m_lastIndex = std::clamp(q - 1, 0, std::max(0, q));
    }
    if (q != m_lastIndex) {
        m_start = q * H;
        m_distance = std::abs(q - m_lastIndex) * H;
        m_lastIndex = q;
    }
    const double y = at.y();
    const double progress = m_distance > 0 ? std::abs(y - m_start) / m_distance : 0;
    m_lastY = y;
    double e = 0;
    if (progress > 0 && progress <= 0.5) e = *m_narrowing * progress;
    else if (progress > 0.5 && progress < 1) e = *m_narrowing * (1 - progress);
    return QRectF(-(V - e) / 2, y - H / 2, V - e, H);
}

void VerticalTravelIndicator::paint(QPainter &painter, QPointF at, QSizeF box) {
    const QRectF r = step(at, box);
    painter.save();
    // step() subtracts half the height, so this shift puts the top of the bar at at.y().
    painter.translate(box.width() / 2, box.height() / 2);
    painter.fillRect(r, colour);
    painter.restore();
}

} // namespace zyvo::controls
