/*
 * Builds the first family's records for current bundles, older files and the in-memory export, and
 * reads or sets single fields in them. A record lists its fields in byte order and then computes
 * its layout, so a field's place in the list and the sizes before it decide where its bytes go.
 * The export record starts with arrays of default elements; built ones replace them later, and the
 * layout is computed again after each replacement.
 */
#include "app/presets/qt40_bundle_record.h"

#include "engine/logger.h"

#include <QStringList>

namespace zyvo::presets {

Qt40BundlePreset::Qt40BundlePreset() {
    // 2 + 2 + 3 * 288 + 60 bytes give the 928 of kSize, which the reader compares chunks with; a
    // field added here changes that sum.
    addFields({&presetIndex, &reserved, &bodies, &reserved2});
    computeLayout();
}

Qt40OlderPresetEntry::Qt40OlderPresetEntry() {
    // 2 + 864 + 2 * (1 + 32 + 4 * 2048) = 17316 bytes, which must stay equal to kSize because
    // older files are recognised by it.
    addFields({&number, &bodies, &leftIrIndex, &leftIrName, &leftIrSamples, &rightIrIndex, &rightIrName,
               &rightIrSamples});
    computeLayout();
    leftIrSamples.set(0, 1.0f);
    rightIrSamples.set(0, 1.0f);
}

Qt40OlderBundle::Qt40OlderBundle(int entryCount, int nameBytes)
    : name(nameBytes), entries(entryCount, [](int) { return std::make_unique<Qt40OlderPresetEntry>(); }) {
    addFields({&head0, &head1, &head2, &head3, &name, &entries});
    computeLayout();
}

std::unique_ptr<Qt40OlderBundle> decodeQt40OlderFile(const QByteArray &bytes) {
    for (int count : {Qt40BundlePreset::kAllPresetCount, 1}) {
        for (int nameBytes : {32, 30}) {
            // The length alone picks the layout, and the four candidates differ: a single preset
            // takes 17353 or 17351 bytes, all 297 take 5142889 or 5142887.
            if (bytes.size() != qsizetype(5 + nameBytes) + qsizetype(count) * Qt40OlderPresetEntry::kSize) continue;
            auto record = std::make_unique<Qt40OlderBundle>(count, nameBytes);
            // No other layout has this length, so a failed decode ends the search.
            if (!record->tryFromBytes(bytes)) return nullptr;
            return record;
        }
    }
    return nullptr;
}

std::unique_ptr<codec::IrSlot> newQt40IrSlot() {
    return std::make_unique<codec::IrSlot>(std::make_unique<codec::IrRecordQt40>());
}

codec::IrRecord &irOf(const codec::IrSlot &slot) {
    return slot.record();
}

void fillQt40IrSlot(codec::IrSlot &slot, int irIndex, const QByteArray &name32, const std::vector<float> &samples) {
    codec::IrRecord &ir = slot.record();
    // With the name set first, a wrong length throws before the samples, the index or the present
    // flag change. The side byte is left to setIrSide.
    ir.name.setData(name32);
    ir.samples.setList(samples);
    ir.index.setValue(irIndex);
    ir.flag1.setValue(1);
}

void setIrSide(codec::IrSlot &slot, int side) {
    slot.record().flag2.setValue(side);
}

namespace {

// Positions in the model body's field list, not byte offsets: the four single bytes take 0 to 3,
// so the weight count is 4, the amp index 5, the reserved word 6 and the word array 7.
constexpr int kAmpIndexField = 5;
constexpr int kWeightCountField = 4;
constexpr int kZeroWordsField = 7;

} // namespace

std::unique_ptr<codec::BlackboxData> newQt40UserAmp() {
    auto body = std::make_unique<codec::BlackboxModelBodyQt40>();
    // The four words after the reserved word start at 0 in a first-family bundle.
    auto *words = body->fieldAs<codec::StructArray>(kZeroWordsField);
    for (int i = 0; i < words->count(); ++i) words->structArrayAt<codec::Uint32Field>(i)->setValue(0);
    return std::make_unique<codec::BlackboxData>(std::move(body));
}

codec::BlackboxModelBodyQt40 &userAmpBody(const codec::BlackboxData &amp) {
    // The reference cast throws std::bad_cast when the body belongs to another model type.
    return dynamic_cast<codec::BlackboxModelBodyQt40 &>(amp.body());
}

void setUserAmpSlot(codec::BlackboxData &amp, int deviceSlot) {
    // Slot 98 is stored as 0 and slot 100 as 2. The field is unsigned, so deviceSlot must be at
    // least 98.
    userAmpBody(amp).fieldAs<codec::Uint16Field>(kAmpIndexField)->setValue(deviceSlot - kQt40FirstUserAmpSlot);
}

int userAmpIndex(const codec::BlackboxData &amp) {
    return int(userAmpBody(amp).fieldAs<codec::Uint16Field>(kAmpIndexField)->value());
}

void setUserAmpWeightCount(codec::BlackboxData &amp, qint64 count) {
    userAmpBody(amp).fieldAs<codec::Uint32Field>(kWeightCountField)->setValue(count);
}

qint64 userAmpWeightCount(const codec::BlackboxData &amp) {
    return userAmpBody(amp).fieldAs<codec::Uint32Field>(kWeightCountField)->value();
}

PresetExportDataQt40::PresetExportDataQt40(int nAmps, int nLeft, int nRight, int capacity)
    : presetCount(capacity), leftIrCount(nLeft), rightIrCount(nRight), userAmpCount(nAmps),
      presets(std::make_unique<codec::StructArray>(capacity, [](int) { return std::make_unique<Qt40BundlePreset>(); })),
      leftIrs(std::make_unique<codec::StructArray>(nLeft, [](int) { return newQt40IrSlot(); })),
      rightIrs(std::make_unique<codec::StructArray>(nRight, [](int) { return newQt40IrSlot(); })),
      userAmps(std::make_unique<codec::StructArray>(nAmps, [](int) { return newQt40UserAmp(); })) {
    relayout();
}

void PresetExportDataQt40::relayout() {
    // Clearing first keeps the fields from being listed twice when an array has been replaced and
    // this runs again.
    clearFields();
    addFields({&versionMajor, &versionMinor, &versionPatch, &versionBuild, &formatVersion, &reserved, &presetCount,
               &leftIrCount, &rightIrCount, &userAmpCount, &reserved2, presets.get(), leftIrs.get(), rightIrs.get(),
               userAmps.get(), &trailer});
    computeLayout();
}

void PresetExportDataQt40::replacePresets(std::vector<std::unique_ptr<codec::StructNode>> elements) {
    // New elements can change the array's size, and with it the offset of everything after it,
    // hence the new layout.
    presets->replaceElements(std::move(elements));
    relayout();
}

void PresetExportDataQt40::replaceLeftIrs(std::vector<std::unique_ptr<codec::StructNode>> elements) {
    leftIrs->replaceElements(std::move(elements));
    relayout();
}

void PresetExportDataQt40::replaceRightIrs(std::vector<std::unique_ptr<codec::StructNode>> elements) {
    rightIrs->replaceElements(std::move(elements));
    relayout();
}

void PresetExportDataQt40::replaceUserAmps(std::vector<std::unique_ptr<codec::StructNode>> elements) {
    userAmps->replaceElements(std::move(elements));
    relayout();
}

void fillFirmwareVersionQt40(PresetExportDataQt40 &record, const std::optional<QString> &firmwareVersion) {
    try {
        if (firmwareVersion) {
            QString text = *firmwareVersion;
            text.remove(QChar('v')).remove(QChar('V'));
            const QStringList parts = text.split(QChar('.'));
            // Needs at least three parts: "v1.2.3" gives 1, 2, 3, 0, "1.2" changes nothing, and
            // parts after the fourth are ignored.
            if (parts.size() >= 3) {
                bool ok[4] = {false, false, false, false};
                const int values[4] = {parts[0].toInt(&ok[0]), parts[1].toInt(&ok[1]), parts[2].toInt(&ok[2]),
                                       (parts.size() >= 4 ? parts[3] : QStringLiteral("0")).toInt(&ok[3])};
                // All or nothing: "1.2.x" leaves the four bytes as they were instead of writing a
                // mix.
                if (ok[0] && ok[1] && ok[2] && ok[3]) {
                    record.versionMajor.setValue(values[0]);
                    record.versionMinor.setValue(values[1]);
                    record.versionPatch.setValue(values[2]);
                    record.versionBuild.setValue(values[3]);
                }
            }
        }
    } catch (const std::exception &e) {
        engine::zlog(QStringLiteral("ZYVOPresetExportData2 error ") + QString::fromUtf8(e.what()));
    }
    record.formatVersion.setValue(3);
}

std::unique_ptr<PresetExportDataQt40> newPresetExportDataQt40(int userAmpCount, int leftIrCount, int rightIrCount,
                                                              int capacity,
                                                              const std::optional<QString> &firmwareVersion) {
    auto record = std::make_unique<PresetExportDataQt40>(userAmpCount, leftIrCount, rightIrCount, capacity);
    fillFirmwareVersionQt40(*record, firmwareVersion);
    return record;
}

} // namespace zyvo::presets
