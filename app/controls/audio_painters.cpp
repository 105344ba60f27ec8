/*
 * Works out ruler ticks, level bars, a sample line and progress cells as plain geometry, then
 * draws them. In each painter the geometry methods return lines, rectangles or points without
 * touching a QPainter, and paint() calls them and adds pens and colours. The painters store no
 * results between calls, so a changed field takes effect at the next paint.
 */
#include "app/controls/audio_painters.h"

#include "engine/log_levels.h"
#include "engine/logger.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace zyvo::controls {

QString formatRulerTime(qint64 us) {
    // The divisions truncate: 75430000 gives 7543 hundredths and 75 seconds, shown as 01:15.43.
    const qint64 totalCs = us / 10000;
    const qint64 cs = totalCs % 100;
    const qint64 totalSec = us / 1000000;
    const qint64 sec = totalSec % 60;
    const qint64 min = (totalSec / 60) % 60;
    auto two = [](qint64 v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    return two(min) + ':' + two(sec) + '.' + two(cs);
}

QVector<TimeRulerPainter::Tick> TimeRulerPainter::ticks(double H) const {
    QVector<Tick> out;
    for (int j = 0; j < tickCount; ++j) {
        const double x = j * tickSpacing;
        const bool major = j % 5 == 0;
        // Ticks share the lower end H + 12; major ones are 10 long, the others 5. At spacing 30,
        // tick 5 is major and stands at x = 150.
        out.push_back({QLineF(x, major ? H + 2 : H + 7, x, H + 12), major ? 2.0 : 1.0, major});
    }
    return out;
}

QVector<TimeRulerPainter::Label> TimeRulerPainter::labels(const std::function<double(const QString &)> &textWidth) const {
    QVector<Label> out;
    for (int j = 0; j < tickCount; j += 5) {
        // Widened before multiplying, because a 32-bit int would overflow from tick 2148 on.
        const QString text = formatRulerTime(qint64(j) * 1000000);
        // Centres the label on its tick: at spacing 30, a text 50 wide starts at 125 for tick 5
        // and at -25 for tick 0, left of the origin.
        out.push_back({text, j * tickSpacing - textWidth(text) / 2});
    }
    return out;
}

// The size argument is not used: the width follows from tickCount and tickSpacing, the vertical
// layout from the font height.
void TimeRulerPainter::paint(QPainter &p, QSizeF) const {
    if (tickCount <= 0) return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QFont font = p.font();
    font.setPixelSize(10);
    p.setFont(font);
    const QFontMetricsF fm(font);
    const double H = fm.height();
    for (const Tick &t : ticks(H)) {
        p.setPen(QPen(QColor(187, 187, 187), t.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(t.line);
    }
    p.setPen(Qt::white);
    for (const Label &l : labels([&](const QString &s) { return fm.horizontalAdvance(s); }))
        p.drawText(QRectF(l.x, 0, fm.horizontalAdvance(l.text) + 1, H), Qt::AlignLeft | Qt::AlignTop, l.text);
    p.restore();
}

QVector<QRectF> LevelBarsPainter::bars(QSizeF size) const {
    QVector<QRectF> out;
    const double h = size.height();
    for (int i = 0; i < levels.size(); ++i) {
        const double e = std::abs(levels[i]);
        const double half = e > 0.01 ? e * h / 4 : 0.5;
        out.push_back(QRectF(QPointF(3.0 * i, h / 2 - half), QPointF(3.0 * i + 2, h / 2 + half)));
    }
    return out;
}

void LevelBarsPainter::paint(QPainter &p, QSizeF size) const {
    p.fillRect(QRectF(QPointF(0, 0), size), background);
    for (const QRectF &r : bars(size)) p.fillRect(r, barColour);
}

QVector<QPointF> SampleLinePainter::points(QSizeF size) const {
    QVector<QPointF> out;
    if (zoomCount <= 0 || samples.isEmpty()) return out;
    const double w = size.width(), h = size.height();
    if (w <= 0) return out;
    const qint64 n = samples.size();
    // Samples to advance per pixel column. With zoomCount 100, 5000 samples and w = 200, the
    // window is 1000 samples and k is 5, so the last column, 199, reads sample 995.
    const qint64 k = static_cast<qint64>(std::floor(std::min<double>(double(zoomCount) * 10, double(n)) / w));
    for (int x = 0; x < w; ++x) {
        const qint64 idx = qint64(x) * k;
        if (idx >= n) break;
        // Sample value 1 lands at y = 0, value 0 in the middle and -1 at y = h.
        out.push_back(QPointF(x, h - (samples[idx] + 1) * h / 2));
    }
    return out;
}

void SampleLinePainter::paint(QPainter &p, QSizeF size) const {
    if (zoomCount <= 0) return;
    engine::zdebug(QStringLiteral("width ") + QString::number(size.width()));
    const auto pts = points(size);
    if (pts.isEmpty()) return;
    QPainterPath path(pts.first());
    for (int i = 1; i < pts.size(); ++i) path.lineTo(pts[i]);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
    p.restore();
}

QRectF CellProgressPainter::filledRect(QSizeF size) const {
    const int n = std::max(1, cellCount);
    const double pr = progress ? std::clamp(progress(), 0.0, 1.0) : 0.0;
    // Rounding to whole cells makes the fill end on a cell boundary: of 10 cells, 0.47 fills 5 and
    // 0.04 fills none.
    const long f = std::lround(pr * n);
    return QRectF(0, 0, f * size.width() / n, size.height());
}

QVector<QLineF> CellProgressPainter::dividers(QSizeF size) const {
    QVector<QLineF> out;
    // Only inner boundaries get a line: 10 cells give 9, a single cell none.
    for (int j = 1; j < cellCount; ++j) {
        const double x = j * size.width() / cellCount;
        out.push_back(QLineF(x, 0, x, size.height()));
    }
    return out;
}

void CellProgressPainter::paint(QPainter &p, QSizeF size) const {
    p.fillRect(filledRect(size), fill);
    p.setPen(QPen(dividerColour, dividerWidth));
    for (const QLineF &l : dividers(size)) p.drawLine(l);
}

} // namespace zyvo::controls
