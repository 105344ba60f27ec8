/*
 * Turns the bytes of a bundle file into a Qt40Bundle, or into an error text when the file is
 * refused. Checks run from the outside in: format version, container, header, product code, preset
 * version and chunk counts, and after them each chunk by itself. Chunks of an older preset version
 * and whole files in the older layout go through the same conversion, which splits one entry into
 * a preset and separate IR slots. Whole older files are recognised by length alone. A damaged
 * current chunk refuses the file, whereas an unreadable older entry is logged and skipped.
 */
#include "app/presets/qt40_preset_import.h"

#include "app/frame/l10n.h"
#include "app/presets/general_data_file.h"
#include "app/presets/qt40_preset_export.h"
#include "engine/logger.h"

#include <cmath>

// The first family's bundle reader: a pure function over the file's bytes, apart from the import
// coroutines that send what it read to the device.

namespace zyvo::presets {

namespace {

QString appText(const QString &key) {
    const auto texts = frame::appTextsOrNull();
    return texts ? texts->text(key) : key;
}

int infoInt(const QVariantMap &info, const QString &key, int fallback) {
    const auto it = info.find(key);
    if (it == info.end()) return fallback;
    bool ok = false;
    const double v = it->toDouble(&ok);
    if (!ok || !std::isfinite(v) || v != std::floor(v) || v < -1e9 || v > 1e9) return fallback;
    return int(v);
}

bool refuse(QString *error, const QString &why) {
    if (error) *error = why;
    return false;
}

// The user-amp record of a first-family bundle: 128-byte header and the model body.
int qt40UserAmpSize() {
    static const int size = newQt40UserAmp()->byteSize();
    return size;
}

const QString kOlderEntryError =
    QString::fromUtf8("error:解析preset错误,不用管出错说明不兼容最新的导出预设结构 ");

// An older entry's preset as a current one, and its IRs added once per side and slot. IR numbers below the
// user slots name factory cabinets, which carry no data to send.
void addOlderEntry(Qt40Bundle &bundle, const Qt40OlderPresetEntry &entry) {
    auto preset = std::make_shared<Qt40BundlePreset>();
    // Both callers have already checked that the number is below kAllPresetCount.
    preset->presetIndex.setValue(entry.number.value());
    for (int s = 0; s < 3; ++s) preset->body(s).setData(entry.body(s).data());
    bundle.presets.push_back(std::move(preset));
    auto addIr = [](std::vector<std::shared_ptr<codec::IrSlot>> &side, qint64 index, const QByteArray &name,
                    const std::vector<float> &samples, int sideByte) {
        // The lower bound also drops -1, the index of an entry without an IR.
        if (index < kQt40FirstUserIrSlot || index > kQt40LastIrSlot) return;
        // The first entry that names a slot supplies its name and samples; a later entry with the
        // same index adds nothing, even if its samples differ. Left and right are checked
        // separately, so slot 60 can appear once on each side.
        for (const auto &have : side)
            if (have->record().index.value() == index) return;
        std::shared_ptr<codec::IrSlot> slot = newQt40IrSlot();
        fillQt40IrSlot(*slot, int(index), name, samples);
        setIrSide(*slot, sideByte);
        side.push_back(std::move(slot));
    };
    addIr(bundle.leftIrs, entry.leftIrIndex.value(), entry.leftIrName.data(), entry.leftIrSamples.list(), kIrSideLeft);
    addIr(bundle.rightIrs, entry.rightIrIndex.value(), entry.rightIrName.data(), entry.rightIrSamples.list(),
          kIrSideRight);
}

} // namespace

std::optional<Qt40Bundle> qt40BundleFromOlderFile(const QByteArray &bytes) {
    const auto older = decodeQt40OlderFile(bytes);
    if (!older) return std::nullopt;
    Qt40Bundle out;
    out.convertedFromOlder = true;
    for (int i = 0; i < older->entries.count(); ++i) {
        const auto *entry = older->entry(i);
        // The unsigned cast makes a negative number huge, so one comparison covers both ends: 296
        // passes, 297 is skipped.
        if (quint64(entry->number.value()) >= quint64(Qt40BundlePreset::kAllPresetCount)) {
            engine::zlog(kOlderEntryError + QStringLiteral("preset number %1").arg(entry->number.value()));
            continue;
        }
        addOlderEntry(out, *entry);
    }
    // An older file whose entries were all skipped counts as unreadable.
    if (out.presets.empty()) return std::nullopt;
    return out;
}

int Qt40Bundle::presetVersion() const { return infoInt(info, QStringLiteral("presetV"), -1); }

QString invalidPresetFileText() { return appText(QStringLiteral("Invalid preset file!")); }

std::optional<Qt40Bundle> readQt40Bundle(const QByteArray &bytes, QString *error) {
    // Asked first, so a file of an unknown format gets its own message instead of the damaged-file
    // text.
    if (const auto unknown = unknownBundleFormatVersion(bytes)) {
        refuse(error, unknownFormatVersionText(*unknown));
        return std::nullopt;
    }
    const auto content = readGeneralDataFile(bytes);
    if (!content) {
        refuse(error, damagedFileText());
        return std::nullopt;
    }
    // The seal leaves the magic and the size field out; a file of ours always has both right.
    if (content->header.magic != QLatin1String("ZYVOGeneralData") || content->header.fileSize != quint32(bytes.size())) {
        refuse(error, damagedFileText());
        return std::nullopt;
    }
    if (content->header.productCode != kQt40ProductCode) {
        refuse(error, invalidPresetFileText());
        return std::nullopt;
    }
    if (const auto newer = newerPresetVersionText(content->info, kQt40PresetFormatVersion)) {
        refuse(error, *newer);
        return std::nullopt;
    }
    Qt40Bundle out;
    out.info = content->info.value_or(QVariantMap());
    // The counts the INFO map announces must be the chunks the file holds.
    auto countMatches = [&](const QString &key, qsizetype have) {
        // An absent key passes. A key that is present but holds no whole number reads as -2, which
        // no chunk count can equal, so the file is refused.
        return !out.info.contains(key) || infoInt(out.info, key, -2) == int(have);
    };
    if (!countMatches(QStringLiteral("presetLength"), content->presetBlocks.size()) ||
        !countMatches(QStringLiteral("irLength"), content->cabBlocks.size()) ||
        !countMatches(QStringLiteral("imageLength"), content->imageBlocks.size()) ||
        content->presetBlocks.size() > Qt40BundlePreset::kAllPresetCount ||
        content->cabBlocks.size() > 2 * (kQt40LastIrSlot - kQt40FirstUserIrSlot + 1) ||
        content->imageBlocks.size() > kQt40UserAmpSlots || content->extraBlocks.size() > 1) {
        refuse(error, damagedFileText());
        return std::nullopt;
    }
    // presetVersion() is -1 when the map has no usable version; such a file is read as a current
    // one.
    const bool older = out.presetVersion() >= 0 && out.presetVersion() < kQt40PresetFormatVersion;
    for (const QByteArray &block : content->presetBlocks) {
        // Size decides too: a 928-byte chunk in a file of an older version is still read as a
        // current preset.
        if (older && block.size() == Qt40OlderPresetEntry::kSize) {
            Qt40OlderPresetEntry entry;
            if (!entry.tryFromBytes(block) || quint64(entry.number.value()) >= quint64(Qt40BundlePreset::kAllPresetCount)) {
                engine::zlog(kOlderEntryError);
                continue;
            }
            addOlderEntry(out, entry);
            out.convertedFromOlder = true;
            continue;
        }
        auto preset = std::make_shared<Qt40BundlePreset>();
        if (block.size() != Qt40BundlePreset::kSize || !preset->tryFromBytes(block) ||
            quint64(preset->presetIndex.value()) >= quint64(Qt40BundlePreset::kAllPresetCount)) {
            refuse(error, damagedFileText());
            return std::nullopt;
        }
        out.presets.push_back(std::move(preset));
    }
    for (const QByteArray &block : content->cabBlocks) {
        std::shared_ptr<codec::IrSlot> slot = newQt40IrSlot();
        if (block.size() != codec::IrRecord::kSize || !slot->tryFromBytes(block)) {
            refuse(error, damagedFileText());
            return std::nullopt;
        }
        const qint64 index = slot->record().index.value();
        // Chunks must name a user slot, so an index of 59 refuses the file here, while an older
        // entry with that index only goes without its IR.
        if (index < kQt40FirstUserIrSlot || index > kQt40LastIrSlot) {
            refuse(error, damagedFileText());
            return std::nullopt;
        }
        (slot->record().flag2.value() == kIrSideLeft ? out.leftIrs : out.rightIrs).push_back(std::move(slot));
    }
    for (const QByteArray &block : content->imageBlocks) {
        std::shared_ptr<codec::BlackboxData> amp = newQt40UserAmp();
        if (block.size() != qt40UserAmpSize() || !amp->tryFromBytes(block) || userAmpIndex(*amp) >= kQt40UserAmpSlots ||
            userAmpWeightCount(*amp) > kQt40UserAmpWeights) {
            refuse(error, damagedFileText());
            return std::nullopt;
        }
        out.images.push_back(std::move(amp));
    }
    if (!content->extraBlocks.isEmpty()) {
        codec::SystemSettingsQt40 settings;
        // Only the length is checked; the settings object is built for its size and the bytes are
        // passed on undecoded.
        if (content->extraBlocks.first().size() != settings.byteSize()) {
            refuse(error, damagedFileText());
            return std::nullopt;
        }
        out.globalSettings = content->extraBlocks.first();
    }
    return out;
}

} // namespace zyvo::presets
