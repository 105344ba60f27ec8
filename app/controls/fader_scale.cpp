/*
 * Splits a value range into one or two runs of equal steps and converts between fader positions
 * and values through them. Both conversions walk the segments from the top, adding up the track
 * share of those passed, so they have to agree on which segment owns a shared boundary. The tick
 * rows come from the same segments, and the labels are the texts left on those rows.
 */
#include "app/controls/fader_scale.h"

#include "app/frame/helpers.h"

#include <algorithm>
#include <cmath>

namespace zyvo::controls {

// Counts the steps, rounding a partial one up. The 1e-9 absorbs floating-point noise, so a
// quotient a hair above 12 still gives 12 and not 13.
int FaderScaleSegment::ticks() const {
    if (step <= 0) return 0;
    return static_cast<int>(std::ceil((top - bottom) / step - 1e-9));
}

FaderScale FaderScale::build(double maxValue, double minValue, int divisions, SegmentShare share) {
    FaderScale s;
    s.maxValue = maxValue;
    s.minValue = minValue;
    s.shareKind = share;
    const double span = std::abs(maxValue - minValue);
    // For 10 to -10 in 3 divisions the span is 20, the step trunc(6.67) = 6 and the remainder 2.
    double step = divisions > 0 ? std::trunc(span / divisions) : span;
    if (step <= 0) step = span > 0 ? span : 1;
    const double rem = std::fmod(span, step);
    if (rem == 0) {
        FaderScaleSegment seg{maxValue, minValue, step};
        seg.plusLabel = true;
        seg.hideLastTick = true;
        seg.extraTicks = 1;
        s.segments << seg;
    } else {
        // The last full step is merged with the remainder. With 10 to -10 and step 6, mid is 10 -
        // 18 + 6 = -2: the first segment has two steps of 6, the last a single step of 8 down to
        // -10.
        const double mid = maxValue - (span - rem) + step;
        FaderScaleSegment first{maxValue, mid, step};
        first.plusLabel = true;
        FaderScaleSegment last{mid, minValue, step + rem};
        last.hideLastTick = true;
        last.extraTicks = 1;
        s.segments << first << last;
    }
    return s;
}

// Rows minus one, which is the number of gaps between rows: 10, 4, -2, -10 gives 3. Without
// segments it is -1, hence the total > 0 test in share.
int FaderScale::totalTicks() const {
    int n = 0;
    for (const auto &seg : segments) n += seg.ticks() + seg.extraTicks;
    return n - 1;
}

// Fraction of the track that segment j takes. For 10, 4, -2, -10 the first segment gets 2/3 by
// ticks, but 6 x 2 / 20 = 0.6 by value.
double FaderScale::share(int j) const {
    const auto &seg = segments[j];
    if (shareKind == SegmentShare::byTicks) {
        const int total = totalTicks();
        return total > 0 ? double(seg.ticks()) / total : 0.0;
    }
    const double range = maxValue - minValue;
    return range != 0 ? seg.step * seg.ticks() / range : 0.0;
}

FaderScale::Hit FaderScale::positionToValue(double x) const {
    if (std::isnan(x)) x = 1;
    x = std::clamp(x, 0.0, 1.0);
    std::optional<int> found;
    double start = 0, foundStart = 0, foundShare = 0;
    for (int j = 0; j < segments.size(); ++j) {
        const double sh = share(j);
        const double end = start + sh;
        // The first segment leaves its end to the next one, so a boundary position belongs to the
        // lower segment.
        const bool in = j == 0 ? (start <= x && x < end) : (start <= x && x <= end);
        if (in) {
            found = j;
            foundStart = start;
            foundShare = sh;
            break;
        }
        start = end;
    }
    // The last thousandth snaps to the minimum, so rounding in the summed shares cannot keep the
    // bottom out of reach. NaN was turned into 1 above and ends here too.
    if (x == 1 || x > 0.999) return {minValue, std::nullopt};
    if (!found || foundShare <= 0) return {x, std::nullopt};
    const auto &seg = segments[*found];
    return {seg.top - (x - foundStart) / foundShare * (seg.top - seg.bottom), found};
}

// Inverse of positionToValue: with 10, 4, -2, -10 by ticks, value 1 is 9/12 into a 2/3 share, so
// 0.5. A value outside the range falls through to 0, the top.
double FaderScale::valueToPosition(double v) const {
    if (v == minValue) return 1;
    if (v == maxValue) return 0;
    double above = 0;
    for (int j = 0; j < segments.size(); ++j) {
        const auto &seg = segments[j];
        const bool in = j == 0 ? (seg.bottom < v && v <= seg.top) : (seg.bottom <= v && v <= seg.top);
        if (in) {
            const double span = seg.top - seg.bottom;
            return above + (span != 0 ? (seg.top - v) / span : 0.0) * share(j);
        }
        above += share(j);
    }
    return 0;
}

QString FaderScale::tickText(double v) {
    QString t = QString::number(v, 'f', 1);
    if (t.endsWith(QStringLiteral(".0"))) t.chop(2);
    // A small negative such as -0.04 formats as "-0.0" and would otherwise show a signed zero.
    if (t == QStringLiteral("-0")) t = QStringLiteral("0");
    return t;
}

QVector<FaderScale::Tick> FaderScale::ticks(ScaleKind kind, const QString &topEndText, const QString &bottomEndText) const {
    QVector<Tick> out;
    const int total = std::max(1, totalTicks());
    int row = 0;
    for (int j = 0; j < segments.size(); ++j) {
        const auto &seg = segments[j];
        const int rows = seg.ticks() + seg.extraTicks;
        // row keeps counting across segments, so rows are evenly spaced on the track even where
        // the value step changes.
        for (int i = 0; i < rows; ++i, ++row) {
            const bool endRow = seg.hideLastTick && i == rows - 1;
            // The end row takes minValue itself, not a multiple of the step.
            const double v = endRow ? minValue : seg.top - seg.step * i;
            Tick t{std::min(1.0, double(row) / total), v, tickText(v), true};
            const bool topRow = i == 0 && seg.plusLabel;
            switch (kind) {
            case ScaleKind::defaultScale:
                if (topRow) t.mark = false;
                if (endRow && !bottomEndText.isEmpty()) t.text = bottomEndText;
                break;
            case ScaleKind::labelled:
                // The order of these cases matters: a zero on the top or end row is treated as an
                // end label and does not become the wide zero.
                if (topRow) {
                    t.text = topEndText.isEmpty() ? QStringLiteral("+") + t.text : topEndText;
                    t.mark = false;
                } else if (endRow) {
                    if (!bottomEndText.isEmpty()) t.text = bottomEndText;
                    t.mark = false;
                } else if (t.text == QStringLiteral("0")) {
                    t.wide = true;
                    t.mark = false;
                } else {
                    t.text.clear();
                }
                break;
            case ScaleKind::tickOnly:
                t.text.clear();
                break;
            }
            out << t;
        }
    }
    return out;
}

QStringList FaderScale::labels(ScaleKind kind, const QString &topEndText, const QString &bottomEndText) const {
    QStringList out;
    for (const Tick &t : ticks(kind, topEndText, bottomEndText))
        if (!t.text.isEmpty()) out << t.text;
    return out;
}

QString faderValueText(double value, const QString &unit) {
    QString t = frame::trimTrailingZeros(QString::number(value, 'f', 2));
    // Catches tiny negatives that round to zero, so the text has no stray minus sign.
    if (t == QStringLiteral("-0")) t = QStringLiteral("0");
    return t + unit;
}

} // namespace zyvo::controls
