#pragma once

#include <QColor>
#include <QPainterPath>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QSizeF>
#include <QVector>

#include <optional>

class QPainter;

namespace zyvo::controls {

// Each decoration paints at a position (top-left) into a box of the given size.
inline const QColor kLineGreyGreen(87, 127, 127);

struct WrapArrowLine {
    double w = 2;   // stroke width
    double s = 10;  // arrow side
    double v = 10;  // vertical offset of the top run
    double h = 40;  // drop
    double t = 20;  // turn width
    double inset = 0; // form B: horizontal inset
    struct Geometry {
        QPainterPath line;
        QPolygonF firstArrow;
        std::optional<QPolygonF> secondArrow;
    };
    Geometry geometry(QPointF at, QSizeF box) const;
    void paint(QPainter &p, QPointF at, QSizeF box) const;
};

struct DotRowIndicator {
    double c = 20, k = 20; // cell size
    double m = 4;          // margin
    int n = 5;
    QVector<QRectF> pills(QPointF at) const;
    QPointF dotCentre(QPointF at) const;
    double dotRadius() const { return c / 2 - m; }
    void paint(QPainter &p, QPointF at) const;
};

struct WindowBarDecoration {
    double a = 0;  // window start fraction
    double b = 0.2; // window width fraction
    double r = 4;
    QRectF windowRect(QPointF at, QSizeF box) const;
    void paint(QPainter &p, QPointF at, QSizeF box) const;
};

struct CutoutDecoration {
    QRectF hole; // canvas coordinates
    QColor fill = QColor(0, 0, 0, 179);
    QPainterPath path(QPointF at, QSizeF box) const;
    void paint(QPainter &p, QPointF at, QSizeF box) const;
};

struct BarScaleDecoration {
    double bw = 4, bh = 20, top = 0;
    std::optional<QSizeF> size;
    double g = 4;
    double radii[4] = {2, 2, 2, 2};
    QColor bar = QColor(102, 102, 102);
    QColor highlight = QColor(116, 236, 237);
    QColor background = Qt::transparent;
    int n = 10;
    QVector<QRectF> bars() const;
    QRectF highlightBar(QPointF at, QSizeF box) const;
    void paint(QPainter &p, QPointF at, QSizeF box) const;
};

// The list indicator that narrows to three quarters of its width halfway between two items.
class VerticalTravelIndicator {
public:
    QColor colour = QColor(116, 236, 237);
    double p = 0; // horizontal inset
    int n = 0;    // item count
    // The indicator's rect (origin at the box's top-centre) for a painting position; updates the state.
    QRectF step(QPointF at, QSizeF box);
    void paint(QPainter &painter, QPointF at, QSizeF box);

private:
    double m_start = 0, m_distance = 0, m_lastY = 0;
    int m_lastIndex = 0;
    std::optional<double> m_narrowing;
};

} // namespace zyvo::controls
