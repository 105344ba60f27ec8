#pragma once

#include <QString>

#include <optional>

namespace zyvo::record {

using Micros = qint64;

// A take's merge choices: the two level changes in dB and where the music stands against the take.
// isNegativeMergeCutDiffDuration false: the music starts the cut later than the take (silence before it);
// true: the music started earlier (its beginning is cut off).
struct OtgMergeParams {
    double volumeOTG = 0;
    double volumeMusic = 0;
    std::optional<Micros> mergeCutDiffDuration;
    std::optional<bool> isNegativeMergeCutDiffDuration;

    QString toString() const;
};

// Whether the files made for a must be made again for b: volumes equal, durations both absent or within
// 300 µs, and either the durations exactly equal or the direction flags the same.
bool mergeParamsEqual(const OtgMergeParams &a, const OtgMergeParams &b);
bool mergeParamsEqual(const std::optional<OtgMergeParams> &a, const OtgMergeParams &b);
// A copy that also stores its line-up (saveMergeTime / saveMergeSign).
OtgMergeParams copyMergeParams(const OtgMergeParams &p);

// The stored line-up: "OtgAdjustTime" (whole ms, -1 for none) and "OtgAdjustTimeSymbol" (false for none).
// Without a preferences store reads give none and writes do nothing.
void saveMergeTime(std::optional<Micros> cut);
void saveMergeSign(std::optional<bool> negative);
std::optional<Micros> loadMergeTime();
std::optional<bool> loadMergeSign();

} // namespace zyvo::record
