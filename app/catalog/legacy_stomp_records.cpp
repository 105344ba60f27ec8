/*
 * Reads the third family's old preset files and turns their contents into current records. The
 * layout is picked by file length alone, the bytes are decoded into a LegacyStompBundle of 1 or 27
 * presets, and these are converted one at a time, with the IRs gathered separately for each side.
 * Similar element steps copy records out of a current bundle, and the last functions format upload
 * progress.
 */
#include "app/catalog/legacy_stomp_records.h"

#include "app/catalog/stomp_models.h"

#include <algorithm>
#include <cmath>

namespace zyvo::catalog {

namespace {
template <class T>
codec::StructArray::Factory factoryOf() {
    return [](int) -> std::unique_ptr<codec::StructNode> { return std::make_unique<T>(); };
}
constexpr int kSideSlots = 60;
} // namespace

// One number byte plus three scenes of 129 bytes gives the 388 bytes that the file lengths build
// on.
LegacyStompPreset::LegacyStompPreset() : scenes(3, factoryOf<LegacyStompScene>()) {
    addFields({&number, &scenes});
    computeLayout();
}

// The part before the presets takes 3 + 32 = 35 bytes, so one preset without IRs makes 35 + 388 =
// 423 bytes and 27 make 35 + 27 * 388 = 10511. irs fixes the element type here, and withIrs
// records it for later casts.
LegacyStompBundle::LegacyStompBundle(int count, bool irs)
    : presets(count, irs ? factoryOf<LegacyStompIrPreset>() : factoryOf<LegacyStompPreset>()), withIrs(irs) {
    addFields({&h0, &h1, &h2, &block, &presets});
    computeLayout();
}

std::unique_ptr<LegacyStompScene> newLegacyScene() { return std::make_unique<LegacyStompScene>(); }
std::unique_ptr<LegacyStompPreset> newLegacyPreset() { return std::make_unique<LegacyStompPreset>(); }
std::unique_ptr<LegacyStompIrPreset> newLegacyIrPreset() { return std::make_unique<LegacyStompIrPreset>(); }
std::unique_ptr<LegacyStompBundle> newLegacyBundleSingle() { return std::make_unique<LegacyStompBundle>(1, false); }
std::unique_ptr<LegacyStompBundle> newLegacyBundleAll() { return std::make_unique<LegacyStompBundle>(27, false); }
std::unique_ptr<LegacyStompBundle> newLegacyIrBundleSingle() { return std::make_unique<LegacyStompBundle>(1, true); }
std::unique_ptr<LegacyStompBundle> newLegacyIrBundleAll() { return std::make_unique<LegacyStompBundle>(27, true); }

LegacyLayout recognizeLegacyLength(qsizetype length) {
    // The encoded sizes of fresh records, computed once.
    static const qsizetype sizes[4] = {newLegacyBundleSingle()->byteSize(), newLegacyBundleAll()->byteSize(),
                                       newLegacyIrBundleSingle()->byteSize(), newLegacyIrBundleAll()->byteSize()};
    // Must stay in the same order as sizes, as the loop pairs the two by index.
    const LegacyLayout layouts[4] = {LegacyLayout::BundleSingle, LegacyLayout::BundleAll, LegacyLayout::IrBundleSingle,
                                     LegacyLayout::IrBundleAll};
    for (int i = 0; i < 4; ++i)
        if (sizes[i] == length) return layouts[i];
    return LegacyLayout::None;
}

std::unique_ptr<LegacyStompBundle> decodeLegacyFile(const QByteArray &bytes, QString *error) {
    std::unique_ptr<LegacyStompBundle> bundle;
    switch (recognizeLegacyLength(bytes.size())) {
    case LegacyLayout::BundleSingle: bundle = newLegacyBundleSingle(); break;
    case LegacyLayout::BundleAll: bundle = newLegacyBundleAll(); break;
    case LegacyLayout::IrBundleSingle: bundle = newLegacyIrBundleSingle(); break;
    case LegacyLayout::IrBundleAll: bundle = newLegacyIrBundleAll(); break;
    case LegacyLayout::None:
        if (error) *error = QStringLiteral("%1 bytes is no legacy preset file length").arg(bytes.size());
        return nullptr;
    }
    if (!bundle->tryFromBytes(bytes, error)) return nullptr;
    return bundle;
}

codec::LegacyModelListSizes legacyModelListSizes() {
    codec::LegacyModelListSizes s;
    s.ng = int(stompGateModels().size());
    s.cmp = int(stompCompressorModels().size());
    s.efx = int(stompEfxModels().size());
    s.rvb = int(stompReverbModels().size());
    s.dly = int(stompDelayModels().size());
    // Counts up to the end of the user amp slots, so a number naming one of them stays within the
    // limit.
    s.amp = firstUserAmpPosition() + kStompUserAmpSlots;
    return s;
}

std::unique_ptr<codec::PresetGroupRecord> convertLegacyPresetAt(const LegacyStompBundle &bundle, int i) {
    const auto sizes = legacyModelListSizes();
    // The element type must match what the bundle's factory made, so withIrs picks the cast. i has
    // to lie in 0..presetCount() - 1.
    if (bundle.withIrs) {
        const auto *group = bundle.presets.structArrayAt<LegacyStompIrPreset>(i);
        return codec::presetGroupFromLegacy(int(group->number.value()), *group, sizes);
    }
    const auto *preset = bundle.presets.structArrayAt<LegacyStompPreset>(i);
    // preset points into bundle, which therefore must stay alive while the scenes are converted.
    return codec::newPresetGroup(int(preset->number.value()), [preset, sizes](int scene) {
        return std::unique_ptr<codec::StructNode>(codec::presetFromLegacy(*preset->scene(scene), sizes));
    });
}

namespace {
// Copies by encoding the element and decoding the bytes into target, so the source element is left
// as it was. A null array, an index out of range or a failed decode gives null and destroys
// target.
template <class T>
std::unique_ptr<T> copiedFrom(const codec::StructArray *array, int i, std::unique_ptr<T> target) {
    if (!array || i < 0 || i >= array->count()) return nullptr;
    if (!target->tryFromBytes(array->at(i)->toBytes())) return nullptr;
    return target;
}
} // namespace

std::unique_ptr<codec::PresetGroupRecord> presetStructAt(const codec::PresetBundleRecord &bundle, int i) {
    return copiedFrom(bundle.presets.get(), i, std::make_unique<codec::PresetGroupRecord>());
}

std::unique_ptr<codec::BlackboxData> blackboxRecordAt(const codec::PresetBundleRecord &bundle, int i,
                                                      std::unique_ptr<codec::StructNode> body) {
    // body is moved into the new record before the index is checked, so it is gone even when the
    // result is null.
    return copiedFrom(bundle.userAmps.get(), i, std::make_unique<codec::BlackboxData>(std::move(body)));
}

std::vector<std::unique_ptr<codec::IrSlot>> legacyIrRecords(const LegacyStompBundle &bundle, bool left) {
    if (!bundle.withIrs) return {};
    std::vector<const LegacyStompIrPreset *> groups;
    for (int i = 0; i < bundle.presetCount(); ++i) {
        const auto *g = bundle.presets.structArrayAt<LegacyStompIrPreset>(i);
        // With the limit at 120, index 75 is kept and becomes slot 15 of its side, while 120 and
        // up are dropped.
        const qint64 slot = left ? g->leftIrIndex.value() : g->rightIrIndex.value();
        if (slot >= 2 * kSideSlots) continue; // no slot of that side, even after the reduction by 60
        groups.push_back(g);
    }
    return codec::legacyIrSlotsFromPresets(groups, left);
}

int uploadPercent(qint64 sent, qint64 total) {
    // Nothing to send counts as finished: 0 of 0 gives 100.
    if (total <= 0) return sent >= total ? 100 : 0;
    const double share = std::clamp(double(sent) / double(total), 0.0, 1.0);
    // The small addend makes up for floating-point rounding: 29 of 100 multiplies out to just
    // under 29 and would be cut to 28. 999 of 1000 still gives 99.
    return int(std::floor(share * 100.0 + 1e-9));
}

QString rightIrUploadProgressText(const QString &name, qint64 sent, qint64 total) {
    return QStringLiteral("R-IR: %1 / %2%").arg(name).arg(uploadPercent(sent, total));
}
QString leftIrUploadProgressText(const QString &name, qint64 sent, qint64 total) {
    return QStringLiteral("L-IR: %1 / %2%").arg(name).arg(uploadPercent(sent, total));
}
QString modelUploadProgressText(const QString &name, qint64 sent, qint64 total) {
    return QStringLiteral("%1 %2%").arg(name).arg(uploadPercent(sent, total));
}

} // namespace zyvo::catalog
