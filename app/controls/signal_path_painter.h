#pragma once

#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVector>

#include <functional>
#include <optional>

class QPainter;

namespace zyvo::controls {

// The signal line behind the chain editor's block row: "IN" at the left, through the block centres,
// folding to a second level where the chain splits, "OUT" and "XLR" at the outputs.
struct SignalPathPainter {
    double m = 0;  // left margin (the "IN" cell)
    double g = 0;  // gap between the two levels
    double s = 0;  // gap between blocks
    double t = 0;  // top inset of the row
    double h = 0;  // block height
    double b = 0;  // block width
    std::optional<double> strokeWidth; // 1.5 when unset
    int mode = 1;  // routing mode 1, 2 or 3
    int i1 = 0;    // first fold position
    int i2 = 7;    // second fold position
    double r = 0;  // corner radius
    bool compact = false;
    std::function<double()> scrollOffset; // the row's scroll offset; 0 when unset

    struct Label {
        QString text;
        QRectF rect;
    };
    struct Geometry {
        QPainterPath path;
        QVector<Label> labels;
    };
    // labelSize: the laid-out size of a label text at the painter's font.
    Geometry geometry(QSizeF canvas, const std::function<QSizeF(const QString &)> &labelSize) const;
    void paint(QPainter &p, QSizeF size) const;
    int labelPixelSize() const;
};

} // namespace zyvo::controls
