#pragma once

#include <QColor>
#include <QPainterPath>
#include <QPointF>
#include <QSizeF>
#include <QVector>

class QPainter;

namespace zyvo::controls {

// The two stored response-curve tables (rows of 21980 dB values each), filled from the device's cabinet
// data and shared by every response graph.
class CurveStore {
public:
    static constexpr int kRowLength = 21980;
    static CurveStore &instance();
    QVector<double> firstTable;
    QVector<double> secondTable;
    bool loaded() const { return !firstTable.isEmpty() || !secondTable.isEmpty(); }
};

struct GraphStyle {
    double minFrequency = 20;
    double maxFrequency = 20000;
    int rows = 11;
    QColor curveColour = QColor(116, 236, 237);
};

// Pure geometry shared by the response graphs.
namespace graph {
// x of every grid frequency 10..90, 100..900, ... below fmax, skipping those at x <= 0.
QVector<double> frequencyLineXs(double width, double fmin, double fmax);
// y of the inner level lines j * h / n, j = 1 .. n - 1.
QVector<double> levelLineYs(double height, int rows);
// 20 log10 |bin| of the first bins interleaved re/im values.
QVector<double> spectrumDb(const QVector<double> &interleaved, int bins = 8192);
// Row `row` of a table resampled onto `columns` columns (index rounded); empty when out of the table.
QVector<double> resampleRow(const QVector<double> &table, int row, int columns);
// A smooth path through the points: quadratic into the second, cubic between inner points, quadratic
// into the last.
QPainterPath smoothPath(const QVector<QPointF> &points);
} // namespace graph

// A grey log-frequency grid with a curve combining a spectrum, two stored curve rows and a level offset.
struct ResponseGraphPainter {
    static constexpr double kHalfRate = 24000;
    static constexpr int kBins = 8192;

    QVector<double> spectrum; // interleaved re, im of 8192 bins
    GraphStyle style;
    int firstCurveRow = 0;
    int secondCurveRow = 0;
    int level = 50; // 0..100 -> -12..+12 dB
    bool noFlatLine = false;

    // Curve points in widget coordinates (y down, -60 dB on the bottom edge, +50 dB on the top edge).
    QVector<QPointF> curvePoints(QSizeF size) const;
    void paint(QPainter &p, QSizeF size) const;
};

} // namespace zyvo::controls
