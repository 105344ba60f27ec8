#pragma once

#include <QColor>
#include <QPainterPath>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QSizeF>
#include <QVector>

class QPainter;

namespace zyvo::controls {

struct CropOverlayStyle {
    QColor outsideA = QColor(0, 0, 0);
    QColor outsideB = QColor(0, 0, 0);
    QColor corner = Qt::white;
    double cornerThickness = 3;
};

// Overlay of the picture cropper: dimmed surroundings, rule-of-thirds grid, corner brackets.
struct CropOverlayPainter {
    QRectF cropRect;
    CropOverlayStyle style;
    QPointF offset;
    double fade = 0;
    double gridFactor = 0;
    double scale = 1;
    double zoom = 1;

    QColor outsideColour() const; // with its clamped opacity
    QPainterPath outsidePath(QSizeF size) const;
    QVector<QRectF> gridBars() const; // empty when fade is 0
    QPainterPath cornerPath() const;
    void paint(QPainter &p, QSizeF size) const;
};

// Preview of one aspect-ratio choice; ratio -1 means free (dashed outline).
struct AspectRatioTilePainter {
    double ratio = 1;
    bool selected = false;
    QColor colour() const;
    QRectF fittedRect(QSizeF size) const;
    QVector<QLineF> dashes(const QRectF &rect) const;
    void paint(QPainter &p, QSizeF size) const;
};

// The rising-wedge strength indicator beside each found device.
struct SignalWedgePainter {
    double fill = 0; // 0..1
    QColor colour = QColor(255, 255, 255, 51);
    // Device strength value v to the fill fraction: 30 or less is full, 90 or more empty.
    static double fractionForStrength(double v);
    QPolygonF wedge(QSizeF size) const;
    QPolygonF filled(QSizeF size) const;
    void paint(QPainter &p, QSizeF size) const;
};

} // namespace zyvo::controls
