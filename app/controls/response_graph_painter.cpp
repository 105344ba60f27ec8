/*
 * Draws a frequency-response graph: a logarithmic grid, then one curve that sums a spectrum in dB,
 * a row from each stored table and a level offset. paint() gets widget coordinates from
 * curvePoints() and joins them with smoothPath(); the functions in graph do the arithmetic and
 * keep no state. The tables sit in the one CurveStore, so filling them changes what a painter
 * draws at its next paint.
 */
#include "app/controls/response_graph_painter.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace zyvo::controls {

CurveStore &CurveStore::instance() {
    static CurveStore store;
    return store;
}

namespace graph {

QVector<double> frequencyLineXs(double width, double fmin, double fmax) {
    QVector<double> xs;
    if (fmin <= 0 || fmax <= fmin) return xs;
    const double k = width / (std::log(fmax) - std::log(fmin));
    double s = 10;
    for (double f = 10; f < fmax; f += s) {
        // The step grows tenfold at each decade: after 90 comes 100, s becomes 100 and the next
        // line is 200.
        if (f >= 10 * s) s *= 10;
        const double x = k * (std::log(f) - std::log(fmin));
        // With fmin 20 the lines for 10 and 20 are dropped, so 30 is the first one kept.
        if (x > 0) xs.push_back(x);
    }
    return xs;
}

QVector<double> levelLineYs(double height, int rows) {
    QVector<double> ys;
    for (int j = 1; j < rows; ++j) ys.push_back(j * height / rows);
    return ys;
}

QVector<double> spectrumDb(const QVector<double> &v, int bins) {
    QVector<double> db;
    const int n = std::min<int>(bins, v.size() / 2);
    db.reserve(n);
    for (int j = 0; j < n; ++j) {
        const double re = v[2 * j], im = v[2 * j + 1];
        db.push_back(20 * std::log10(std::sqrt(re * re + im * im)));
    }
    return db;
}

QVector<double> resampleRow(const QVector<double> &table, int row, int columns) {
    QVector<double> out;
    constexpr int L = CurveStore::kRowLength;
    if (row < 0 || columns <= 0 || qint64(row + 1) * L > table.size()) return out;
    out.reserve(columns);
    for (int i = 0; i < columns; ++i) {
        // Three columns read entries 0, 7327 and 14653. With more than two columns per entry the
        // rounding can reach L, hence the clamp on the next line.
        const qint64 idx = std::llround(double(L) / columns * i);
        out.push_back(table[std::min<qint64>(idx, L - 1) + qint64(row) * L]);
    }
    return out;
}

QPainterPath smoothPath(const QVector<QPointF> &p) {
    QPainterPath path;
    if (p.isEmpty()) return path;
    path.moveTo(p[0]);
    const int m = p.size() - 1;
    if (m == 0) return path;
    // Two points have no inner point, and tangent(1) would read past the end.
    if (m == 1) {
        path.lineTo(p[1]);
        return path;
    }
    // Tangent at an inner point: along the chord of its neighbours, a quarter of their horizontal span.
    auto tangent = [&](int i) {
        const QPointF a = p[i - 1], b = p[i + 1];
        const double dx = b.x() - a.x();
        if (dx == 0) return QPointF(0, 0);
        const double slope = (b.y() - a.y()) / dx;
        // Neighbours at (0,0) and (8,4) give the tangent (2,1). The curve arrives through p - t
        // and leaves through p + t, so it has no corner at p.
        const double q = dx / 4;
        return QPointF(q, q * slope);
    };
    QPointF prevTan = tangent(1);
    path.quadTo(p[1] - prevTan, p[1]);
    for (int i = 2; i < m; ++i) {
        const QPointF t = tangent(i);
        path.cubicTo(p[i - 1] + prevTan, p[i] - t, p[i]);
        prevTan = t;
    }
    path.quadTo(p[m] - prevTan, p[m]);
    return path;
}

} // namespace graph

QVector<QPointF> ResponseGraphPainter::curvePoints(QSizeF size) const {
    QVector<QPointF> pts;
    const double w = size.width(), h = size.height();
    if (spectrum.isEmpty() || w < 1) return pts;
    const QVector<double> db = graph::spectrumDb(spectrum, kBins);
    const int cols = static_cast<int>(std::floor(w));
    const auto &store = CurveStore::instance();
    const QVector<double> A = graph::resampleRow(store.firstTable, firstCurveRow, cols);
    const QVector<double> B = graph::resampleRow(store.secondTable, secondCurveRow, cols);
    const double b = kHalfRate / kBins;
    // Each column multiplies the bin limit e by r, which takes it from 20 Hz to 22000 Hz over the
    // width. A bin spans about 2.93 Hz, so e starts near 6.83 and cursor at 6.
    const double r = std::pow(10.0, (std::log10(22000 / b) - std::log10(20 / b)) / w);
    double e = 20 / b;
    int cursor = static_cast<int>(std::floor(20 / b));
    const double offset = level / 100.0 * 24 - 12;
    for (int i = 0; i < cols; ++i) {
        // A column takes the loudest of the bins below its limit. At low frequencies columns are
        // narrower than bins: at width 1000, column 0 takes bin 6, columns 1 to 3 add no point and
        // column 4 takes bin 7.
        if (cursor < e && cursor < db.size()) {
            // A finite floor, because a zero bin comes out of spectrumDb() as minus infinity.
            double C = -99999;
            while (cursor < e && cursor < db.size()) C = std::max(C, db[cursor++]);
            // A row outside its table comes back empty and counts as 0 dB.
            const double a = i < A.size() ? A[i] : 0.0;
            const double bb = i < B.size() ? B[i] : 0.0;
            const double up = h / 110 * (offset + C + a + bb + 60);
            pts.push_back(QPointF(i, h - up));
        }
        e *= r;
    }
    return pts;
}

void ResponseGraphPainter::paint(QPainter &p, QSizeF size) const {
    const double w = size.width(), h = size.height();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QColor grid(68, 68, 68);
    p.setPen(QPen(grid, 0.5));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(0, 0, w, h));
    p.setPen(QPen(grid, 1));
    for (double x : graph::frequencyLineXs(w, style.minFrequency, style.maxFrequency)) p.drawLine(QLineF(x, 0, x, h));
    for (double y : graph::levelLineYs(h, style.rows)) p.drawLine(QLineF(0, h - y, w, h - y));
    if (!spectrum.isEmpty()) {
        const auto pts = curvePoints(size);
        p.setPen(QPen(style.curveColour, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // The flat line needs a spectrum that gives no points, such as one with fewer than seven
        // bins; an empty spectrum leaves the bare grid.
        if (!pts.isEmpty())
            p.drawPath(graph::smoothPath(pts));
        else if (!noFlatLine)
            p.drawLine(QLineF(0, h / 2, w, h / 2));
    }
    p.restore();
}

} // namespace zyvo::controls
