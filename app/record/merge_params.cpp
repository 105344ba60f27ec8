/*
 * Compares, prints and stores the merge choices of a take. The line-up (cut time and direction)
 * goes through the preferences store under two keys, while the two volumes are not stored. Times
 * are microseconds in memory and whole milliseconds in the store.
 */
#include "app/record/merge_params.h"

#include "app/frame/preferences.h"

#include <cstdlib>

namespace zyvo::record {

namespace {
const QString kTimeKey = QStringLiteral("OtgAdjustTime");
const QString kSignKey = QStringLiteral("OtgAdjustTimeSymbol");

// Example: -62500000 gives "-0:01:02.500000". The sign is printed apart, so the divisions work on
// a positive number.
QString durationText(const std::optional<Micros> &d) {
    if (!d) return QStringLiteral("null");
    const Micros v = *d;
    const Micros a = std::llabs(v);
    return QString::asprintf("%s%lld:%02lld:%02lld.%06lld", v < 0 ? "-" : "", a / 3600000000LL, (a / 60000000LL) % 60,
                             (a / 1000000LL) % 60, a % 1000000LL);
}
} // namespace

QString OtgMergeParams::toString() const {
    return QStringLiteral("OtgMergeParams(volumeOTG: ") + QString::number(volumeOTG) +
           QStringLiteral(", volumeMusic: ") + QString::number(volumeMusic) +
           QStringLiteral(", mergeCutDiffDuration: ") + durationText(mergeCutDiffDuration) +
           QStringLiteral(", isNegativeMergeCutDiffDuration: ") +
           (isNegativeMergeCutDiffDuration ? (*isNegativeMergeCutDiffDuration ? QStringLiteral("true")
                                                                              : QStringLiteral("false"))
                                           : QStringLiteral("null")) +
           QStringLiteral(")");
}

bool mergeParamsEqual(const OtgMergeParams &a, const OtgMergeParams &b) {
    if (a.volumeOTG != b.volumeOTG || a.volumeMusic != b.volumeMusic) return false;
    // One absent and one present duration differ, even when the present one is 0.
    if (a.mergeCutDiffDuration.has_value() != b.mergeCutDiffDuration.has_value()) return false;
    if (a.mergeCutDiffDuration && std::llabs(*a.mergeCutDiffDuration - *b.mergeCutDiffDuration) > 300) return false;
    // Direction counts only when the durations differ: 100000 and 100250 match if the flags match,
    // while 100000 and 100000 match with any flags.
    return a.mergeCutDiffDuration == b.mergeCutDiffDuration ||
           a.isNegativeMergeCutDiffDuration == b.isNegativeMergeCutDiffDuration;
}

bool mergeParamsEqual(const std::optional<OtgMergeParams> &a, const OtgMergeParams &b) {
    return a && mergeParamsEqual(*a, b);
}

OtgMergeParams copyMergeParams(const OtgMergeParams &p) {
    saveMergeTime(p.mergeCutDiffDuration);
    saveMergeSign(p.isNegativeMergeCutDiffDuration);
    return p;
}

void saveMergeTime(std::optional<Micros> cut) {
    // Drops the part below a millisecond: 1234567 is stored as 1234 and loads as 1234000.
    frame::setPrefValue(frame::PrefKind::Int, kTimeKey, cut ? *cut / 1000 : qint64(-1));
}

void saveMergeSign(std::optional<bool> negative) {
    frame::setPrefValue(frame::PrefKind::Bool, kSignKey, negative.value_or(false));
}

std::optional<Micros> loadMergeTime() {
    auto *store = frame::preferences();
    if (!store) return std::nullopt;
    const auto ms = store->getInt(kTimeKey);
    // Any negative number reads as no stored time, which covers the -1 written for an absent cut.
    if (!ms || *ms < 0) return std::nullopt;
    return *ms * 1000;
}

std::optional<bool> loadMergeSign() {
    auto *store = frame::preferences();
    if (!store) return std::nullopt;
    return store->getBool(kSignKey);
}

} // namespace zyvo::record
