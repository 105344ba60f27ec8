#pragma once

#include <QColor>
#include <QRectF>
#include <QSizeF>
#include <QVector>

#include <optional>

class QPainter;

namespace zyvo::controls {

// One open arc of a ring; angles in radians, 0 at 3 o'clock, growing clockwise.
struct RingArc {
    double startRad = 0;
    double sweepRad = 0;
    QColor colour;
    double width = 1;
    bool isValue = false;
};

struct RingGeometry {
    QRectF arcRect; // bounding square of the circle both rings share
    QVector<RingArc> arcs; // track arcs first, then value arcs
};

// The simple knob's ring: 135° start, 270° travel, counting from 0.
struct FixedKnobRingPainter {
    double value = 0;
    double min = 0;
    double max = 100;
    double startTurns = 0.75;
    double sweepTurns = 1.5;
    QColor trackColor = QColor(0, 0, 0, 0x8A);
    QColor valueColor = QColor(116, 236, 237);
    double trackWidth = 4;
    double valueWidth = 4;

    // An empty range (max <= 0) gives only the track.
    RingGeometry geometry(QSizeF size) const;
    void paint(QPainter &p, QSizeF size) const;
};

// The parameter knob's ring: start, travel and range from the control, optionally cut into segments
// separated by gaps of 0.1 pi.
struct SegmentedKnobRingPainter {
    double value = 0;
    double min = 0;
    double max = 100;
    QColor trackColor = QColor(0, 0, 0, 0x8A);
    QColor valueColor = QColor(116, 236, 237);
    double startTurns = 0.75;
    double sweepTurns = 1.5;
    double trackWidth = 4;
    double valueWidth = 4;
    std::optional<int> segmentCount;
    double gapTurns = 0.1;
    double epsilon = 1e-12;
    bool segmented = false;

    // An empty range or a non-positive travel gives only the track.
    RingGeometry geometry(QSizeF size) const;
    void paint(QPainter &p, QSizeF size) const;
};

void paintRing(QPainter &p, const RingGeometry &g);

} // namespace zyvo::controls
