#pragma once

#include <QCryptographicHash>

#include "engine/timers.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <QVector>

#include <functional>
#include <optional>
#include <vector>

namespace zyvo::frame {

// Number and text helpers shared by many screens (all pure).
QString trimTrailingZeros(const QString &decimal);     // "1.0" -> "1", "1.50" -> "1.5", "1.500" -> "1.50"
QString integerPartText(const QString &number);        // "3.75" -> "3"
QString capitalizeFirst(const QString &text);
QString padTwoDigits(const QString &text);             // "7" -> "07"
bool allFinite(const std::vector<double> &values);
int fractionToPercent(double fraction, bool inverted = false);  // 0.125 -> 13, clamped to 0..100
// Inline, so that the file readers that check a seal with it need nothing else of this file.
inline QByteArray md5OfConcatenation(const QByteArray &first, const QByteArray &second) {
    QCryptographicHash hash(QCryptographicHash::Md5);
    hash.addData(first);
    hash.addData(second);
    return hash.result();
}
// One 16-bit code per character, cut to maximum when given, zero-padded up to minimum.
QVector<int> textToPaddedCodes(const QString &text, std::optional<int> maximum = std::nullopt, int minimum = 14);

// The app-wide screen size record the scaling helpers read: the root view stores the measured window size.
struct ScreenScaleRecord {
    double screenWidth = 0;
    double screenHeight = 0;
    double designWidth = 360;
};
ScreenScaleRecord &screenScaleRecord();
// n scaled by screen width / design width; n unchanged while the width is still unknown (0).
double scaleByDesignWidth(double n);

// Writes the console line "midiccmidicc".
void debugPrintMidiCc();
// For optional asynchronous hooks that have nothing to do.
QCoro::Task<void> asyncNoop();

// Runs an action at most about every 160 ms while calls keep coming, and once more 160 ms after a burst.
struct RefreshThrottle {
    static constexpr qint64 kIntervalMs = 160;
    engine::TimerHandle pending;
    std::optional<qint64> lastRun; // none: the first call runs at once
    std::function<void()> action;

    RefreshThrottle() = default;
    explicit RefreshThrottle(std::function<void()> fn) : action(std::move(fn)) {}
    RefreshThrottle(const RefreshThrottle &) = delete;
    RefreshThrottle &operator=(const RefreshThrottle &) = delete;
    // The pending run refers to this record: it never outlives it.
    ~RefreshThrottle() { pending.cancel(); }
};
void runThrottled(RefreshThrottle &throttle);
void cancelThrottled(RefreshThrottle &throttle);

} // namespace zyvo::frame
