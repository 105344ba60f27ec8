#pragma once

#include <QString>

#include <chrono>
#include <optional>
#include <stdexcept>

namespace zyvo::links {

// The preference keys of the last merge offset of an OTG take and its sign (the store adds its prefix).
inline constexpr const char *kOtgAdjustTimeKey = "OtgAdjustTime";
inline constexpr const char *kOtgAdjustTimeSymbolKey = "OtgAdjustTimeSymbol";

// A value under one of the keys that is not of the key's kind.
class OtgSettingTypeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The typed accessors. The writes go to the store's cache at once and then to its file; they answer false
// without a store. The reads answer the cached value, none when nothing is stored, and throw
// OtgSettingTypeError for a value of another kind.
bool setOtgAdjustTime(qint64 milliseconds);
bool setOtgAdjustTimeSymbol(bool negative);
std::optional<qint64> getOtgAdjustTime();
std::optional<bool> getOtgAdjustTimeSymbol();

using Milliseconds = std::chrono::milliseconds;

// The recorder's store operations: an offset is kept as whole milliseconds, -1 for none; a sign as a flag,
// false for none. The loads answer none for -1 (or anything below 0), for nothing stored and for a value of
// another kind (logged).
bool saveMergeOffset(std::optional<Milliseconds> offset);
bool saveMergeOffsetSign(std::optional<bool> negative);
std::optional<Milliseconds> loadMergeOffset();
std::optional<bool> loadMergeOffsetSign();

// The merge parameters of a take and a music or video track.
struct OtgMergeParams {
    double volumeOTG = 0.0;
    double volumeMusic = 0.0;
    std::optional<Milliseconds> mergeCutDiffDuration;
    std::optional<bool> isNegativeMergeCutDiffDuration;

    QString toString() const;
    bool operator==(const OtgMergeParams &) const = default;
};

// A copy of the parameters; making it saves its offset and sign, so the stored values follow the last
// parameters used.
OtgMergeParams copyOtgMergeParams(const OtgMergeParams &params);

// The offset a merge page starts from: 0 without a second source; else the stored offset or 100 ms, cut to
// the second source's probed duration when that is known.
inline constexpr Milliseconds kDefaultMergeOffset{100};
Milliseconds initialMergeOffset(bool hasSecondSource, std::optional<Milliseconds> secondSourceDuration);
// The merge page's preparation: offset and sign read as above, saved again and put into the parameters.
OtgMergeParams prepareMergeParams(OtgMergeParams params, bool hasSecondSource,
                                  std::optional<Milliseconds> secondSourceDuration);

// 20 · log10(v): the level in decibels of a linear level.
double levelInDecibels(double linear);

} // namespace zyvo::links
