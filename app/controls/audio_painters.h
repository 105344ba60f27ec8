#pragma once

#include <QBrush>
#include <QColor>
#include <QLineF>
#include <QPainterPath>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVector>

#include <functional>

class QPainter;

namespace zyvo::controls {

// "mm:ss.cc" of a time in microseconds; minutes wrap within the hour.
QString formatRulerTime(qint64 microseconds);

// A ruler with one tick per second; every fifth tick is major and labelled.
struct TimeRulerPainter {
    int tickCount = 0;
    double tickSpacing = 30;

    struct Tick {
        QLineF line;
        double width;
        bool major;
    };
    struct Label {
        QString text;
        double x; // left edge
    };
    // labelHeight: height of the laid-out label "00:09.00".
    QVector<Tick> ticks(double labelHeight) const;
    QVector<Label> labels(const std::function<double(const QString &)> &textWidth) const;
    void paint(QPainter &p, QSizeF size) const;
};

// Audio levels as centred bars, 2 wide with a gap of 1. A page that draws the bars into a lane of its
// own passes the lane's colour and its tracks' colour.
struct LevelBarsPainter {
    QVector<double> levels;
    QColor barColour = QColor(64, 240, 71);
    QColor background = Qt::black;
    QVector<QRectF> bars(QSizeF size) const;
    void paint(QPainter &p, QSizeF size) const;
};

// Raw samples as a line; nothing without a zoom count.
struct SampleLinePainter {
    QVector<double> samples;
    int zoomCount = 0;
    QVector<QPointF> points(QSizeF size) const;
    void paint(QPainter &p, QSizeF size) const;
};

// A progress bar cut into equal cells.
struct CellProgressPainter {
    std::function<double()> progress; // 0..1
    int cellCount = 10;
    QColor dividerColour = Qt::black;
    double dividerWidth = 1;
    QBrush fill = QColor(116, 236, 237);

    QRectF filledRect(QSizeF size) const;
    QVector<QLineF> dividers(QSizeF size) const;
    void paint(QPainter &p, QSizeF size) const;
};

} // namespace zyvo::controls
