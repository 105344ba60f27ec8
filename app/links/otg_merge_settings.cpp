/*
 * Keeps the merge offset and its sign in the preference store and derives from them the values a
 * merge starts with. The typed accessors touch the store directly; the save and load functions sit
 * on top, writing an absent offset as -1 and turning a value of the wrong kind into none.
 * prepareMergeParams runs the full round: it loads both values, limits the offset, writes both
 * back and returns parameters that hold the same values.
 */
#include "app/links/otg_merge_settings.h"

#include "app/frame/preferences.h"
#include "engine/logger.h"

#include <cmath>

namespace zyvo::links {

namespace {

QString key(const char *name) { return QString::fromLatin1(name); }

QString durationText(const std::optional<Milliseconds> &d) {
    if (!d) return QStringLiteral("null");
    return QString::number(d->count()) + QStringLiteral("ms");
}

} // namespace

bool setOtgAdjustTime(qint64 milliseconds) {
    auto *store = frame::preferences();
    // Without a store the answer is false; otherwise it is whatever the write reports.
    return store && store->setInt(key(kOtgAdjustTimeKey), milliseconds);
}

bool setOtgAdjustTimeSymbol(bool negative) {
    auto *store = frame::preferences();
    return store && store->setBool(key(kOtgAdjustTimeSymbolKey), negative);
}

std::optional<qint64> getOtgAdjustTime() {
    auto *store = frame::preferences();
    // Asking contains first separates a key that was never stored, which gives none, from a stored
    // value that is no integer, which throws below.
    if (!store || !store->contains(key(kOtgAdjustTimeKey))) return std::nullopt;
    const auto value = store->getInt(key(kOtgAdjustTimeKey));
    if (!value) throw OtgSettingTypeError("OtgAdjustTime is not an integer");
    return value;
}

std::optional<bool> getOtgAdjustTimeSymbol() {
    auto *store = frame::preferences();
    if (!store || !store->contains(key(kOtgAdjustTimeSymbolKey))) return std::nullopt;
    const auto value = store->getBool(key(kOtgAdjustTimeSymbolKey));
    if (!value) throw OtgSettingTypeError("OtgAdjustTimeSymbol is not a truth value");
    return value;
}

bool saveMergeOffset(std::optional<Milliseconds> offset) {
    if (!frame::preferences()) return false;
    // -1 can stand for none because loadMergeOffset reads anything below zero as none. The offset
    // must therefore be a magnitude, with its direction kept in the sign flag.
    return setOtgAdjustTime(offset ? offset->count() : -1);
}

bool saveMergeOffsetSign(std::optional<bool> negative) {
    if (!frame::preferences()) return false;
    // After saving none, a later load gives false rather than none, so the two cannot be told
    // apart.
    return setOtgAdjustTimeSymbol(negative.value_or(false));
}

std::optional<Milliseconds> loadMergeOffset() {
    try {
        const auto ms = getOtgAdjustTime();
        if (!ms || *ms < 0) return std::nullopt;
        return Milliseconds(*ms);
    } catch (const OtgSettingTypeError &e) {
        engine::zlog(QStringLiteral("loadMergeOffset error ") + QString::fromUtf8(e.what()));
        return std::nullopt;
    }
}

std::optional<bool> loadMergeOffsetSign() {
    try {
        return getOtgAdjustTimeSymbol();
    } catch (const OtgSettingTypeError &e) {
        engine::zlog(QStringLiteral("loadMergeOffsetSign error ") + QString::fromUtf8(e.what()));
        return std::nullopt;
    }
}

QString OtgMergeParams::toString() const {
    return QStringLiteral("OtgMergeParams(volumeOTG: ") + QString::number(volumeOTG) + QStringLiteral(", volumeMusic: ") +
           QString::number(volumeMusic) + QStringLiteral(", mergeCutDiffDuration: ") + durationText(mergeCutDiffDuration) +
           QStringLiteral(", isNegativeMergeCutDiffDuration: ") +
           (isNegativeMergeCutDiffDuration ? (*isNegativeMergeCutDiffDuration ? QStringLiteral("true") : QStringLiteral("false"))
                                           : QStringLiteral("null")) +
           QStringLiteral(")");
}

OtgMergeParams copyOtgMergeParams(const OtgMergeParams &params) {
    OtgMergeParams copy = params;
    // The save results are ignored, so the copy is returned even when there is no store.
    saveMergeOffset(copy.mergeCutDiffDuration);
    saveMergeOffsetSign(copy.isNegativeMergeCutDiffDuration);
    return copy;
}

Milliseconds initialMergeOffset(bool hasSecondSource, std::optional<Milliseconds> secondSourceDuration) {
    if (!hasSecondSource) return Milliseconds(0);
    Milliseconds offset = loadMergeOffset().value_or(kDefaultMergeOffset);
    // With nothing stored the offset starts at 100 ms: a second source of 60 ms brings it down to
    // 60, while one of 300 ms leaves it. An unknown duration also leaves it uncut.
    if (secondSourceDuration && offset > *secondSourceDuration) offset = *secondSourceDuration;
    return offset;
}

OtgMergeParams prepareMergeParams(OtgMergeParams params, bool hasSecondSource,
                                  std::optional<Milliseconds> secondSourceDuration) {
    const Milliseconds offset = initialMergeOffset(hasSecondSource, secondSourceDuration);
    const bool negative = loadMergeOffsetSign().value_or(false);
    // The limited offset replaces the stored one: a stored 250 ms with a 200 ms source is saved as
    // 200, and without a second source 0 is saved.
    saveMergeOffset(offset);
    saveMergeOffsetSign(negative);
    params.mergeCutDiffDuration = offset;
    params.isNegativeMergeCutDiffDuration = negative;
    return params;
}

double levelInDecibels(double linear) { return 20.0 * std::log(linear) / std::log(10.0); }

} // namespace zyvo::links
