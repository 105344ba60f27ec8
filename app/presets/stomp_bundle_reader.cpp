/*
 * Turns the raw bytes of a bundle into checked presets, left and right IRs and user amps, or into
 * a refusal with a reason. The reader goes from the outside in: format version, container,
 * product, preset version, declared and maximum counts, then each block. One bad block refuses the
 * whole bundle, so a caller gets either a complete result or none. The product code and suffixes
 * follow the app's current product model, so the same bytes can be accepted under one model and
 * refused under the other.
 */
#include "app/presets/stomp_preset_files.h"

#include "app/control/product_descriptors.h"
#include "app/control/stomp/stomp_commands.h"
#include "app/presets/qt40_bundle_record.h"
#include "app/presets/stomp_user_amps.h"

#include <cmath>

// The third family's bundle reader, product code and file texts: pure functions over the file's bytes,
// apart from the import and export coroutines.

namespace zyvo::presets {

namespace {

QString zhOr(bool zh, const char *chinese, const char *english) {
    return zh ? QString::fromUtf8(chinese) : QString::fromUtf8(english);
}

// Asked anew on each call; every model other than ZVK_5M gets the ZVK-5A code and suffixes.
bool isZvk5m() { return control::appProductModel() == frame::ProductEnum::ZVK_5M; }

// Takes whole numbers only: 3.0 gives 3, while 3.5, text that is no number, NaN or infinity give
// the fallback. The 1e9 bound keeps the final cast within int.
int infoInt(const QVariantMap &info, const QString &key, int fallback) {
    const auto it = info.find(key);
    if (it == info.end()) return fallback;
    bool ok = false;
    const double v = it->toDouble(&ok);
    if (!ok || !std::isfinite(v) || v != std::floor(v) || std::abs(v) > 1e9) return fallback;
    return int(v);
}

} // namespace

StompBundlePreset::StompBundlePreset() {
    addFields({&groupNumber, &reserved, &presets});
    computeLayout();
}

QString stompProductCode() { return isZvk5m() ? QStringLiteral("ZVK-5M") : QStringLiteral("ZVK-5A"); }
QString stompPresetSuffix() { return isZvk5m() ? QStringLiteral("ampvk5mPreset") : QStringLiteral("ampvk5aPreset"); }
QString stompAllPresetSuffix() { return isZvk5m() ? QStringLiteral("ampvk5mAllPreset") : QStringLiteral("ampvk5aAllPreset"); }

QString stompInvalidFileText(bool chinese) { return zhOr(chinese, "不是有效预设文件!", "Invalid preset file!"); }
QString stompDamagedFileText(bool chinese) { return zhOr(chinese, "预设文件已损坏", "The preset file has been damaged."); }

// On refusal the reason goes to error, which may be null; on success error is left untouched.
std::optional<StompBundle> readStompBundle(const QByteArray &bytes, QString *error) {
    auto refuse = [error](const QString &why) -> std::optional<StompBundle> {
        if (error) *error = why;
        return std::nullopt;
    };
    // Comes before parsing, so that an unknown format version is reported as such and not as
    // damage.
    if (const auto unknown = unknownBundleFormatVersion(bytes)) return refuse(unknownFormatVersionText(*unknown));
    const auto content = readGeneralDataFile(bytes);
    if (!content) return refuse(stompDamagedFileText(false));
    if (content->header.magic != QLatin1String("ZYVOGeneralData") || content->header.fileSize != quint32(bytes.size()))
        return refuse(stompDamagedFileText(false));
    if (content->header.productCode != stompProductCode()) return refuse(stompInvalidFileText(false));
    if (const auto newer = newerPresetVersionText(content->info, kStompPresetFormatVersion)) return refuse(*newer);
    StompBundle out;
    out.info = content->info.value_or(QVariantMap());
    // An absent key passes. A key that is present but unreadable becomes -2, which no block count
    // can equal, so it counts as a mismatch.
    auto matches = [&](const QString &key, qsizetype have) {
        return !out.info.contains(key) || infoInt(out.info, key, -2) == int(have);
    };
    if (!matches(QStringLiteral("presetLength"), content->presetBlocks.size()) ||
        !matches(QStringLiteral("irLength"), content->cabBlocks.size()) ||
        !matches(QStringLiteral("imageLength"), content->imageBlocks.size()) ||
        content->presetBlocks.size() > kStompAllBundleCapacity / 3 ||
        content->cabBlocks.size() > 2 * (kStompLastIr - kStompFirstUserIr + 1) ||
        content->imageBlocks.size() > kStompAllBundleCapacity)
        return refuse(stompDamagedFileText(false));
    for (const QByteArray &b : content->presetBlocks) {
        auto p = std::make_shared<StompBundlePreset>();
        // The size test stands first so that only blocks of the exact length are parsed. As
        // quint64 a negative group number becomes huge, so the one comparison covers both ends of
        // the range.
        if (b.size() != StompBundlePreset::kSize || !p->tryFromBytes(b) ||
            quint64(p->groupNumber.value()) >= quint64(control::StompStateModel::kPresetTotal))
            return refuse(stompDamagedFileText(false));
        out.presets.push_back(std::move(p));
    }
    for (const QByteArray &b : content->cabBlocks) {
        auto slot = std::make_shared<codec::IrSlot>();
        if (b.size() != codec::IrRecord::kSize || !slot->tryFromBytes(b)) return refuse(stompDamagedFileText(false));
        const qint64 index = slot->record().index.value();
        const int side = int(slot->record().flag2.value());
        // The side decides which list takes the record, so any value but the two known ones is
        // refused.
        if (index < kStompFirstUserIr || index > kStompLastIr || (side != kIrSideLeft && side != kIrSideRight))
            return refuse(stompDamagedFileText(false));
        (side == kIrSideLeft ? out.leftIrs : out.rightIrs).push_back(std::move(slot));
    }
    // A fresh amp supplies the expected block length, worked out once for the loop.
    const int ampSize = newStompUserAmp()->byteSize();
    for (const QByteArray &b : content->imageBlocks) {
        std::shared_ptr<codec::BlackboxData> amp = newStompUserAmp();
        // Slot and weight count are read only after the parse has succeeded.
        if (b.size() != ampSize || !amp->tryFromBytes(b) || stompUserAmpSlot(*amp) > 255 ||
            stompUserAmpWeightCount(*amp) > kStompUserAmpWeights)
            return refuse(stompDamagedFileText(false));
        out.userAmps.push_back(std::move(amp));
    }
    return out;
}

} // namespace zyvo::presets
