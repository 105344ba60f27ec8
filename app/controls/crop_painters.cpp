/*
 * Computes and draws three small pictures: the cropper's overlay, an aspect-ratio tile and a
 * signal wedge. In each struct, const methods turn the public fields and a size into colours and
 * shapes, and paint() fills or strokes those shapes between save() and restore(), so the caller's
 * painter state survives. Nothing is cached, so a changed field shows at the next paint.
 */
#include "app/controls/crop_painters.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace zyvo::controls {

namespace {
QColor blend(const QColor &a, const QColor &b, double t) {
    auto mix = [t](double x, double y) { return x + (y - x) * t; };
    QColor c;
    c.setRgbF(mix(a.redF(), b.redF()), mix(a.greenF(), b.greenF()), mix(a.blueF(), b.blueF()), mix(a.alphaF(), b.alphaF()));
    return c;
}
} // namespace

QColor CropOverlayPainter::outsideColour() const {
    QColor c = blend(style.outsideA, style.outsideB, fade);
    const double N = 0.7 - gridFactor * 0.25;
    c.setAlphaF(std::clamp(N + (1 - N) * (1 - fade), 0.0, 0.24));
    return c;
}

QPainterPath CropOverlayPainter::outsidePath(QSizeF size) const {
    // The odd-even rule leaves the overlap of the two rectangles unfilled, which keeps the crop
    // area clear. The offset is multiplied by the scale as well: size 200x100, scale 2 and offset
    // (10, 0) give a 400x200 rectangle centred on (120, 50).
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    const double w = size.width() * scale, h = size.height() * scale;
    const QPointF c(size.width() / 2 + offset.x() * scale, size.height() / 2 + offset.y() * scale);
    path.addRect(QRectF(c.x() - w / 2, c.y() - h / 2, w, h));
    path.addRect(cropRect);
    return path;
}

QVector<QRectF> CropOverlayPainter::gridBars() const {
    QVector<QRectF> bars;
    if (fade <= 0) return bars;
    const QRectF r = cropRect;
    // Bars are centred on the third lines: for a crop from 0 to 300, the first upright one runs
    // from 99.75 to 100.25.
    for (int j = 1; j <= 2; ++j) {
        const double x = r.left() + j * r.width() / 3;
        const double y = r.top() + j * r.height() / 3;
        bars.push_back(QRectF(x - 0.25, r.top(), 0.5, r.height()));
        bars.push_back(QRectF(r.left(), y - 0.25, r.width(), 0.5));
    }
    return bars;
}

QPainterPath CropOverlayPainter::cornerPath() const {
    QPainterPath path;
    // Dividing by zoom keeps the brackets the same size on screen under a painter scaled by zoom;
    // at zoom 2 an arm is 18 long.
    const double arm = 36 / zoom, th = style.cornerThickness / zoom;
    const QRectF r = cropRect;
    path.addRect(QRectF(r.left(), r.top(), arm, th));
    path.addRect(QRectF(r.left(), r.top(), th, arm));
    path.addRect(QRectF(r.right() - arm, r.top(), arm, th));
    path.addRect(QRectF(r.right() - th, r.top(), th, arm));
    path.addRect(QRectF(r.left(), r.bottom() - th, arm, th));
    path.addRect(QRectF(r.left(), r.bottom() - arm, th, arm));
    path.addRect(QRectF(r.right() - arm, r.bottom() - th, arm, th));
    path.addRect(QRectF(r.right() - th, r.bottom() - arm, th, arm));
    // The two bars of a corner overlap in a small square, which the path's default odd-even rule
    // would leave as a hole.
    path.setFillRule(Qt::WindingFill);
    return path;
}

void CropOverlayPainter::paint(QPainter &p, QSizeF size) const {
    if (!std::isfinite(size.width()) || !std::isfinite(size.height())) return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(outsidePath(size), outsideColour());
    QColor grid(0, 0, 0);
    grid.setAlphaF(std::clamp(fade * gridFactor, 0.0, 1.0));
    for (const QRectF &b : gridBars()) p.fillRect(b, grid);
    QColor corner = style.corner;
    corner.setAlphaF(std::clamp(fade, 0.0, 1.0));
    p.fillPath(cornerPath(), corner);
    p.restore();
}

QColor AspectRatioTilePainter::colour() const {
    return selected ? QColor(33, 150, 243) : QColor(158, 158, 158);
}

QRectF AspectRatioTilePainter::fittedRect(QSizeF size) const {
    const QRectF box(7, 7, size.width() - 14, size.height() - 14);
    // Zero and negative ratios, including the free choice, get a square. In a 114x64 tile the box
    // is 100x50, so ratio 2 fills it and ratio 1 gives a centred 50x50.
    const double r = ratio > 0 ? ratio : 1.0;
    QSizeF s(r * 100, 100);
    s.scale(box.size(), Qt::KeepAspectRatio);
    return QRectF(box.center().x() - s.width() / 2, box.center().y() - s.height() / 2, s.width(), s.height());
}

QVector<QLineF> AspectRatioTilePainter::dashes(const QRectF &r) const {
    QVector<QLineF> out;
    const QPointF corners[] = {r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft(), r.topLeft()};
    for (int e = 0; e < 4; ++e) {
        const QLineF edge(corners[e], corners[e + 1]);
        const double len = edge.length();
        // Ten units drawn, five skipped, starting afresh at each corner; a 50-unit edge ends with
        // a short dash from 45 to 50. An edge of zero length skips the loop, so the divisions by
        // len are never by zero.
        for (double d = 0; d < len; d += 15) {
            const double end = std::min(d + 10, len);
            out.push_back(QLineF(edge.pointAt(d / len), edge.pointAt(end / len)));
        }
    }
    return out;
}

void AspectRatioTilePainter::paint(QPainter &p, QSizeF size) const {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = fittedRect(size);
    QColor fill = colour();
    fill.setAlphaF(0.5);
    p.fillRect(r, fill);
    p.setPen(QPen(colour(), 3));
    if (ratio == -1) {
        for (const QLineF &l : dashes(r)) p.drawLine(l);
    } else {
        p.setBrush(Qt::NoBrush);
        p.drawRect(r);
    }
    p.restore();
}

double SignalWedgePainter::fractionForStrength(double v) {
    // Linear in between: 45 gives 0.75 and 60 gives 0.5.
    return 1 - std::clamp((v - 30) / 60, 0.0, 1.0);
}

QPolygonF SignalWedgePainter::wedge(QSizeF s) const {
    return QPolygonF({QPointF(0, s.height()), QPointF(s.width(), s.height()), QPointF(s.width(), 0)});
}

QPolygonF SignalWedgePainter::filled(QSizeF s) const {
    const double f = fill, w = s.width(), h = s.height();
    // Shares the wedge's left tip and slope, so its upper edge lies on the wedge's own. In 100x40
    // with fill 0.5 the upper corner is (50, 20).
    return QPolygonF({QPointF(0, h), QPointF(w * f, h - h * f), QPointF(w * f, h)});
}

void SignalWedgePainter::paint(QPainter &p, QSizeF size) const {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPolygon(wedge(size));
    p.setBrush(Qt::white);
    p.drawPolygon(filled(size));
    p.restore();
}

} // namespace zyvo::controls
