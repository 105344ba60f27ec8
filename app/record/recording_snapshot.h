#pragma once

#include <QtGlobal>

#include <cmath>
#include <optional>

namespace zyvo::record {

// A snapshot of the recording's playback: two reals, an optional duration and a flag. Two snapshots are
// the same when the reals are equal, the durations are close (within 300 microseconds, both absent also
// close) and then either the durations are equal or, when they differ, the flags are.
struct RecordingSnapshot {
    static constexpr qint64 kCloseMicroseconds = 300;
    double first = 0;
    double second = 0;
    std::optional<qint64> durationUs;
    bool flag = false;

    static bool durationsClose(const std::optional<qint64> &a, const std::optional<qint64> &b) {
        if (!a && !b) return true;
        if (!a || !b) return false;
        return std::llabs(*a - *b) <= kCloseMicroseconds;
    }
    // Not the same object first: a snapshot holding NaN is not equal even to itself.
    friend bool operator==(const RecordingSnapshot &a, const RecordingSnapshot &b) {
        if (!(a.first == b.first) || !(a.second == b.second)) return false;
        if (!durationsClose(a.durationUs, b.durationUs)) return false;
        return a.durationUs == b.durationUs || a.flag == b.flag;
    }
};

inline RecordingSnapshot newRecordingSnapshot(double first, double second, std::optional<qint64> durationUs, bool flag) {
    return RecordingSnapshot{first, second, durationUs, flag};
}

} // namespace zyvo::record
