/*
 * Small text, number and scaling helpers, plus a throttle that limits how often an action runs.
 * The throttle keeps its state in the caller's RefreshThrottle, while the scaling reads one
 * process-wide screen record.
 */
#include "app/frame/helpers.h"

#include "engine/log_levels.h"
#include "engine/logger.h"

#include <QCryptographicHash>

#include <cmath>

namespace zyvo::frame {

// Drops a single trailing zero, or the whole fraction when it is "0" or "00". Only the part up to
// a second dot is looked at: "1.50.7" gives "1.5", while "1.25.7" comes back whole.
QString trimTrailingZeros(const QString &decimal) {
    const qsizetype dot = decimal.indexOf(QLatin1Char('.'));
    if (dot < 0) return decimal;
    const qsizetype next = decimal.indexOf(QLatin1Char('.'), dot + 1);
    const QString head = decimal.left(dot);
    const QString frac = next < 0 ? decimal.mid(dot + 1) : decimal.mid(dot + 1, next - dot - 1);
    if (frac == QLatin1String("00") || frac == QLatin1String("0")) return head;
    if (!frac.endsWith(QLatin1Char('0'))) return decimal;
    return head + QLatin1Char('.') + frac.left(frac.size() - 1);
}

QString integerPartText(const QString &number) {
    const qsizetype dot = number.indexOf(QLatin1Char('.'));
    return dot < 0 ? number : number.left(dot);
}

QString capitalizeFirst(const QString &text) {
    if (text.isEmpty()) return text;
    return text.left(1).toUpper() + text.mid(1);
}

QString padTwoDigits(const QString &text) { return text.size() == 1 ? QStringLiteral("0") + text : text; }

bool allFinite(const std::vector<double> &values) {
    for (double v : values) {
        if (!std::isfinite(v)) return false;
    }
    return true;
}

int fractionToPercent(double fraction, bool inverted) {
    // Halves round away from zero, as fixed-point formatting with no decimals does.
    const double scaled = std::round(fraction * 100.0);
    int value = 0;
    // Converting a double outside int's range is undefined, so it is bounded first. NaN and
    // infinities keep 0, which becomes 100 when inverted.
    if (std::isfinite(scaled)) value = int(std::clamp(scaled, -1e6, 1e6));
    value = std::clamp(value, 0, 100);
    return inverted ? 100 - value : value;
}

QVector<int> textToPaddedCodes(const QString &text, std::optional<int> maximum, int minimum) {
    QVector<int> codes;
    for (const QChar c : text) codes << int(c.unicode());
    // Cutting comes before padding, so minimum wins over a smaller maximum: maximum 4 and minimum
    // 14 give 4 codes and 10 zeros. A negative maximum is ignored.
    if (maximum && *maximum >= 0 && codes.size() > *maximum) codes.resize(*maximum);
    while (codes.size() < minimum) codes << 0;
    return codes;
}

ScreenScaleRecord &screenScaleRecord() {
    static ScreenScaleRecord record;
    return record;
}

double scaleByDesignWidth(double n) {
    const auto &r = screenScaleRecord();
    if (r.screenWidth == 0 || r.designWidth == 0) return n;
    return n * r.screenWidth / r.designWidth;
}

void debugPrintMidiCc() { engine::zdebug(QStringLiteral("midiccmidicc")); }

QCoro::Task<void> asyncNoop() { co_return; }

// Calls at 0, 100 and 200 ms run the action at 0 and 200: the call at 200 cancels the run planned
// for 260. Without that third call, the run at 260 takes place.
void runThrottled(RefreshThrottle &t) {
    t.pending.cancel();
    t.pending = {};
    const qint64 now = engine::timers().now();
    const bool recent = t.lastRun && now - *t.lastRun <= RefreshThrottle::kIntervalMs;
    if (recent) {
        RefreshThrottle *self = &t;
        t.pending = engine::timers().singleShot(RefreshThrottle::kIntervalMs, [self] {
            // lastRun and pending are updated before the action, so an action that calls
            // runThrottled again is deferred and its new timer is not overwritten.
            self->lastRun = engine::timers().now();
            self->pending = {};
            if (self->action) self->action();
        });
        return;
    }
    t.lastRun = now;
    if (t.action) t.action();
}

void cancelThrottled(RefreshThrottle &t) {
    t.pending.cancel();
    // lastRun stays, so a call soon after a cancel is still deferred.
    t.pending = {};
}

} // namespace zyvo::frame
