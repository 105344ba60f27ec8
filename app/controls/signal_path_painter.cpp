/*
 * Works out the route line and label boxes of a signal path for three routing modes, then draws
 * them. paint() measures the label texts in the font it has just set and passes that measure to
 * geometry(), which draws nothing itself. geometry() walks a relative pen along the route, so
 * changing one length shifts the steps that build on it. Every x position is moved left by the
 * scroll offset.
 */
#include "app/controls/signal_path_painter.h"

#include "app/controls/screen_scaler.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

namespace zyvo::controls {

namespace {

// A path built from relative steps, like a turtle: every line and corner is relative to the current point.
struct RelPath {
    QPainterPath path;
    QPointF cur;
    void moveTo(QPointF p) {
        path.moveTo(p);
        cur = p;
    }
    void relMove(double dx, double dy) { moveTo(cur + QPointF(dx, dy)); }
    void line(double dx, double dy) {
        cur += QPointF(dx, dy);
        path.lineTo(cur);
    }
    void corner(double cx, double cy, double ex, double ey) {
        // Both offsets count from the point before the corner, so the control point must be worked
        // out before cur moves on.
        const QPointF c = cur + QPointF(cx, cy);
        cur += QPointF(ex, ey);
        path.quadTo(c, cur);
    }
};

} // namespace

int SignalPathPainter::labelPixelSize() const {
    return sp(compact ? 10 : 30);
}

SignalPathPainter::Geometry SignalPathPainter::geometry(QSizeF canvas,
                                                        const std::function<QSizeF(const QString &)> &labelSize) const {
    Geometry out;
    const double sw = strokeWidth.value_or(1.5);
    const double o = scrollOffset ? scrollOffset() : 0.0;
    const double y0 = t + h / 2;
    const double W = canvas.width();
    // Centre x of block i before scrolling: with m = 40, b = 60 and s = 20, block 0 is at 70 and
    // block 1 at 150.
    auto Cx = [&](int i) { return m + (i + 1) * b + i * s - b / 2; };
    auto above = [&](QPointF P, const QString &text, double extra = 0) {
        const QSizeF sz = labelSize(text);
        out.labels.push_back({text, QRectF(P.x() - sz.width() / 2, P.y() - sw - extra - sz.height(), sz.width(), sz.height())});
    };
    auto below = [&](QPointF P, const QString &text, double k) {
        const QSizeF sz = labelSize(text);
        out.labels.push_back({text, QRectF(P.x() - sz.width() / 2, P.y() + k, sz.width(), sz.height())});
    };

    const QSizeF in = labelSize(QStringLiteral("IN"));
    // IN is left out unless its text is lower than half a block.
    if (in.height() < h / 2)
        out.labels.push_back({QStringLiteral("IN"), QRectF((m - in.width()) / 2 - o, (h / 2 - in.height()) / 2 + sw + t,
                                                           in.width(), in.height())});
    RelPath P;
    // From the split block down, back left to the row's start and down again to the lower level.
    auto foldBackToLowerLevel = [&] {
        // The descents add up to g + h and the leftward run ends at the centre of block 0, so the
        // pen finishes r to the right of that centre on the lower level. The i1 == 0 branches
        // reach the same point by going straight down.
        P.line(0, h / 2 + g / 2 - r);
        P.corner(0, r, -r, r);
        P.line(-(Cx(i1) - m - 2 * r - b / 2), 0);
        P.corner(-r, 0, -r, r);
        P.line(0, g / 2 - r + h / 2 - r);
        P.corner(0, r, r, r);
    };
    if (mode == 1) {
        P.moveTo(QPointF(-o, y0));
        P.line(Cx(i1), 0);
        if (i1 != 0) {
            foldBackToLowerLevel();
            P.line(W - r - b / 2 - 2 * m - b / 2 - r, 0);
        } else {
            P.line(0, g + h - r);
            P.corner(0, r, r, r);
            P.line(W - r - b / 2 - 2 * m - b / 2 - r, 0);
        }
        P.corner(r, 0, r, -r);
        // e is the climb still left to y0. With i2 == 7 the line goes straight up; otherwise it
        // first turns left for (7 - i2) * (b + s), two block pitches for i2 = 5, and then has g /
        // 2 + h / 2 - r to go.
        double e;
        if (i2 == 7) {
            e = g + h - r;
        } else {
            P.line(0, -(h / 2 + g / 2 - 2 * r));
            P.corner(0, -r, -r, -r);
            P.line(-((8 - i2) * b + (7 - i2) * s - b - 2 * r), 0);
            P.corner(-r, 0, -r, -r);
            e = g / 2 + h / 2 - r;
        }
        P.line(0, -e);
        P.moveTo(QPointF(Cx(i1) - o, y0));
        P.line(W - Cx(i1) - m / 2, 0);
        above(P.cur, QStringLiteral("OUT"));
        below(P.cur, QStringLiteral("XLR"), g + h + 2 * sw);
        P.line(m / 2, 0);
        // Goes back over the last half margin without drawing, so the branch to the lower output
        // leaves from under the OUT label.
        P.relMove(-m / 2, 0);
        P.line(0, g + h - r);
        P.corner(0, r, r, r);
        P.line(m / 2 - r, 0);
    } else if (mode == 2) {
        P.moveTo(QPointF(-o, y0));
        P.line(Cx(i1), 0);
        if (i1 != 0) {
            foldBackToLowerLevel();
            P.line(W - r - b / 2 - 1.5 * m, 0);
            below(P.cur, QStringLiteral("XLR"), 2 * sw);
            P.line(m / 2, 0);
        } else {
            P.line(0, g + h - r);
            P.corner(0, r, r, r);
            P.line(W - r - b / 2 - m, 0);
        }
        P.moveTo(QPointF(Cx(i1) - o - m / 2, y0));
        P.line(W - Cx(i1), 0);
        above(P.cur, QStringLiteral("OUT"));
        below(P.cur, QStringLiteral("XLR"), g + h + 2 * sw);
        P.line(m / 2, 0);
    } else if (mode == 3) {
        P.moveTo(QPointF(-o, y0));
        P.line(W - m - b / 2 - r, 0);
        P.corner(r, 0, r, r);
        P.line(0, b / 2 - r + g / 2 - r);
        P.corner(0, r, -r, r);
        P.line(-(W - 2 * m - b - 2 * r), 0);
        P.corner(-r, 0, -r, r);
        P.line(0, b / 2 + g / 2 - 2 * r);
        P.corner(0, r, r, r);
        P.line(W - m - b / 2 - r - m / 2, 0);
        const QPointF end = P.cur;
        P.moveTo(end);
        P.line(0, -(h + g - r));
        // The pen is still r below the outgoing line here, so the extra r lifts OUT above it.
        above(P.cur, QStringLiteral("OUT"), r);
        P.corner(0, -r, r, -r);
        P.line(m / 2 - r, 0);
        P.moveTo(end);
        below(end, QStringLiteral("XLR"), 2 * sw);
        P.line(m / 2, 0);
    }
    // Any other mode arrives with an empty path and at most the IN label.
    out.path = P.path;
    return out;
}

void SignalPathPainter::paint(QPainter &p, QSizeF size) const {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QFont font = p.font();
    font.setPixelSize(labelPixelSize());
    p.setFont(font);
    const QFontMetricsF fm(font);
    const auto geo = geometry(size, [&](const QString &s) { return QSizeF(fm.horizontalAdvance(s), fm.height()); });
    p.setPen(Qt::white);
    for (const auto &l : geo.labels) p.drawText(l.rect, Qt::AlignCenter, l.text);
    p.setPen(QPen(QColor(90, 130, 129), strokeWidth.value_or(1.5)));
    // A brush already set on the painter would otherwise fill the open route as an area.
    p.setBrush(Qt::NoBrush);
    p.drawPath(geo.path);
    p.restore();
}

} // namespace zyvo::controls
