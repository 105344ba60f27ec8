/*
 * Turns a knob's value into arcs and strokes them. Each painter's geometry() is a pure calculation
 * that yields the circle's square and the arcs, track before value, and paint() hands that result
 * to paintRing(). The order matters because later arcs are drawn over earlier ones.
 */
#include "app/controls/knob_ring_painter.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace zyvo::controls {

namespace {

// The radius comes from the width alone, less half a stroke at each side: width 100 with a 4 px
// track gives radius 48, so the stroke's outer edge just reaches the widget's edge.
QRectF circleRect(QSizeF size, double trackWidth) {
    const double radius = (size.width() - trackWidth) / 2.0;
    const QPointF c(size.width() / 2.0, size.height() / 2.0);
    return QRectF(c.x() - radius, c.y() - radius, 2 * radius, 2 * radius);
}

} // namespace

RingGeometry FixedKnobRingPainter::geometry(QSizeF size) const {
    RingGeometry g;
    g.arcRect = circleRect(size, trackWidth);
    const double start = 3 * M_PI / 4;
    g.arcs.push_back({start, 3 * M_PI / 2, trackColor, trackWidth, false});
    if (max <= 0) return g;
    // The value is not clamped here. With value 50 of 100 the angle is 0.75 pi + 0.75 pi = 1.5 pi,
    // the top of the circle.
    const double angle = (value - 0) / (max - 0) * 2 * M_PI * 0.75 + start;
    g.arcs.push_back({start, angle - start, valueColor, valueWidth, true});
    return g;
}

void FixedKnobRingPainter::paint(QPainter &p, QSizeF size) const {
    paintRing(p, geometry(size));
}

RingGeometry SegmentedKnobRingPainter::geometry(QSizeF size) const {
    RingGeometry g;
    g.arcRect = circleRect(size, trackWidth);
    const double S = sweepTurns;
    const double A0 = startTurns;
    constexpr double kGap = 0.1;
    const bool segmentedDraw = (S - A0) > 0 && segmentCount && *segmentCount > 0 && segmented;
    const bool validRange = max > min && S > 0;
    const double fraction = validRange ? (value - min) / (max - min) : 0.0;
    const double d = fraction * S;

    if (!segmentedDraw) {
        g.arcs.push_back({A0 * M_PI, S * M_PI, trackColor, trackWidth, false});
        if (validRange) g.arcs.push_back({A0 * M_PI, d * M_PI, valueColor, valueWidth, true});
        return g;
    }
    const int n = *segmentCount;
    // The gaps come out of the travel first: 1.5 with 3 segments gives (1.5 - 0.2) / 3 = 0.433
    // each, and the last one still ends at start + 1.5.
    const double L = (S - (n - 1) * kGap) / n;
    auto segStart = [&](int j) { return (j * L + A0 + j * kGap) * M_PI; };
    for (int j = 0; j < n; ++j) g.arcs.push_back({segStart(j), L * M_PI, trackColor, trackWidth, false});
    if (!validRange) return g;
    const double t = S / n;
    // The small tolerance keeps rounding noise from lighting one segment too many at an exact
    // boundary.
    const int c = std::max(1, static_cast<int>(std::ceil(fraction * n - 1e-12)));
    for (int j = 0; j < std::min(c, n); ++j) {
        const double D = std::clamp(d - j * t, 0.0, t);
        // Maps a share of the gapless travel to the shorter drawn segment. At half value with 3
        // segments, d is 0.75 and t is 0.5, so the first segment fills 0.433 and the second 0.217.
        double E = (S - (n - 1) * kGap) / S * D;
        if (std::abs(E) < 1e-12) E = 0;
        g.arcs.push_back({segStart(j), E * M_PI, valueColor, valueWidth, true});
    }
    return g;
}

void SegmentedKnobRingPainter::paint(QPainter &p, QSizeF size) const {
    paintRing(p, geometry(size));
}

void paintRing(QPainter &p, const RingGeometry &g) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    for (const RingArc &a : g.arcs) {
        // A value at its minimum has no sweep and must not leave a round cap behind.
        if (a.sweepRad == 0) continue;
        QPen pen(a.colour, a.width, Qt::SolidLine, Qt::RoundCap);
        p.setPen(pen);
        // Qt counts angles counter-clockwise in 1/16 degrees; ours grow clockwise.
        const int start = qRound(-a.startRad * 180.0 / M_PI * 16);
        const int span = qRound(-a.sweepRad * 180.0 / M_PI * 16);
        p.drawArc(g.arcRect, start, span);
    }
    p.restore();
}

} // namespace zyvo::controls
