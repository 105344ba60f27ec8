#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

namespace zyvo::controls {

// One run of equal steps of a fader or ruler scale, listed from the top (highest value) down.
struct FaderScaleSegment {
    double top = 0;
    double bottom = 0;
    double step = 1;
    int extraTicks = 0;
    bool hideLastTick = false;
    bool plusLabel = false;
    double snap = 0.1;
    int ticks() const;
};

enum class SegmentShare {
    byTicks,  // ticks / totalTicks (the fixed gain fader, the level ruler)
    byValue,  // step x ticks / (max - min) (the configurable fader, the value ruler)
};

struct FaderScale {
    double maxValue = 12;
    double minValue = -12;
    QVector<FaderScaleSegment> segments;
    SegmentShare shareKind = SegmentShare::byTicks;

    // The step is span / divisions truncated; a remainder goes to a second segment's larger step. A step
    // that truncates to 0 (more divisions than units) takes the whole span as one step instead of
    // dividing by zero.
    static FaderScale build(double maxValue, double minValue, int divisions, SegmentShare share);
    int totalTicks() const;
    double share(int segment) const;

    struct Hit {
        double value;
        std::optional<int> segment; // "ret"
    };
    // Position 0 (top, max) .. 1 (bottom, min).
    Hit positionToValue(double x) const;
    double valueToPosition(double v) const;

    // Decimal text of a tick value: 12.0 -> "12", -4.0 -> "-4".
    static QString tickText(double v);

    // One tick row of a drawn scale: rows are 1/totalTicks of the track apart, the lowest value sits on
    // the track's end.
    struct Tick {
        double position; // 0 top .. 1 bottom
        double value;
        QString text;    // empty: no label
        bool mark;       // a short tick mark
        bool wide = false; // the "0" of the labelled variant takes a box twice as wide
    };
    enum class ScaleKind { defaultScale, labelled, tickOnly };
    QVector<Tick> ticks(ScaleKind kind, const QString &topEndText = {}, const QString &bottomEndText = {}) const;
    QStringList labels(ScaleKind kind, const QString &topEndText = {}, const QString &bottomEndText = {}) const;
};

// "3dB", "-1.5dB": two decimals, trailing zeros trimmed, then the unit.
QString faderValueText(double value, const QString &unit = QStringLiteral("dB"));

} // namespace zyvo::controls
