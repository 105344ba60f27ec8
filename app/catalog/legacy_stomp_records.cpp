#include "app/catalog/legacy_stomp_records.h"

#include "app/catalog/stomp_models.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace zyvo::catalog {

namespace {
template <class T>
codec::StructArray::Factory factoryOf() {
    return [](int) -> std::unique_ptr<codec::StructNode> { return std::make_unique<T>(); };
}

constexpr int kLeftSlots = 60;
} // namespace

LegacyStompScene::LegacyStompScene() {
    addFields({&stateTable, &cmp, &efx, &amp, &eq, &ng, &dly, &rvb, &ir, &sr, &rout, &pl, &first, &second, &third,
               &chainOrder, &name});
    computeLayout();
}

const codec::ByteBlockField *LegacyStompScene::block(EffectBlockType type) const {
    switch (type) {
    case EffectBlockType::ng: return &ng;
    case EffectBlockType::cmp: return &cmp;
    case EffectBlockType::efx: return &efx;
    case EffectBlockType::amp: return &amp;
    case EffectBlockType::ir: return &ir;
    case EffectBlockType::eq: return &eq;
    case EffectBlockType::dly: return &dly;
    case EffectBlockType::rvb: return &rvb;
    case EffectBlockType::sr: return &sr;
    case EffectBlockType::rout: return &rout;
    case EffectBlockType::PL: return &pl;
    default: return nullptr;
    }
}

LegacyStompPreset::LegacyStompPreset() : scenes(3, factoryOf<LegacyStompScene>()) {
    addFields({&number, &scenes});
    computeLayout();
}

LegacyIrPart::LegacyIrPart() {
    samples.set(2047, 1.0f);
    addFields({&slot, &name, &samples});
    computeLayout();
}

LegacyStompIrPreset::LegacyStompIrPreset() : scenes(3, factoryOf<LegacyStompScene>()) {
    addFields({&number, &scenes, &left, &right});
    computeLayout();
}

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

QList<LegacyIrSlot> legacyIrRecords(const LegacyStompBundle &bundle, bool left) {
    QList<LegacyIrSlot> out;
    if (!bundle.withIrs) return out;
    QSet<int> taken;
    for (int i = 0; i < bundle.presetCount(); ++i) {
        const auto *preset = bundle.presets.structArrayAt<LegacyStompIrPreset>(i);
        const LegacyIrPart &part = left ? preset->left : preset->right;
        int slot = int(part.slot.value());
        if (slot < 0) continue;
        if (slot >= kLeftSlots) slot -= kLeftSlots;
        if (slot >= kLeftSlots) continue; // no such slot on either side
        if (!left) slot += kLeftSlots;
        if (taken.contains(slot)) continue;
        taken.insert(slot);
        out.append(LegacyIrSlot{slot, part.name.data(), part.samples.list(), !left});
    }
    return out;
}

int legacyModelNumber(EffectBlockType type, int stateByte) {
    const int value = stateByte & 0x3F;
    const int model = value >= 1 ? value - 1 : 0;
    auto capped = [model](qsizetype length) { return int(std::clamp<qsizetype>(model, 0, std::max<qsizetype>(length - 1, 0))); };
    switch (type) {
    case EffectBlockType::ng: return capped(stompGateModels().size());
    case EffectBlockType::cmp: return capped(stompCompressorModels().size());
    case EffectBlockType::efx: return capped(stompEfxModels().size());
    case EffectBlockType::dly: return capped(stompDelayModels().size());
    case EffectBlockType::rvb: return capped(stompReverbModels().size());
    case EffectBlockType::amp: return capped(firstUserAmpPosition());
    case EffectBlockType::sr:
    case EffectBlockType::PL: return 0;
    default: return model;
    }
}

QByteArray rewriteLegacyChainOrder(const QByteArray &order, int length) {
    QByteArray out;
    for (char ch : order) {
        int c = static_cast<unsigned char>(ch);
        if (c >= 6 && c <= 10) c += 1;
        out.append(char(c));
        if (c == 2) out.append(char(12));
    }
    return out.left(length);
}

LegacySceneConversion convertLegacyScene(const LegacyStompScene &scene, int chainOrderLength) {
    LegacySceneConversion c;
    const EffectBlockType blocks[] = {EffectBlockType::ng,  EffectBlockType::cmp, EffectBlockType::efx,
                                      EffectBlockType::amp, EffectBlockType::eq,  EffectBlockType::dly,
                                      EffectBlockType::rvb, EffectBlockType::ir,  EffectBlockType::sr,
                                      EffectBlockType::rout, EffectBlockType::PL};
    for (EffectBlockType t : blocks) {
        const int state = scene.stateTable.byteAt(effectBlockCode(t));
        const char on = (state & 0x40) ? 0 : 1;
        const char model = char(legacyModelNumber(t, state));
        const QByteArray legacy = scene.block(t)->data();
        QByteArray bytes;
        bytes.append(on);
        if (t == EffectBlockType::eq) {
            bytes.append('\0').append(model).append(legacy.mid(2));
        } else {
            bytes.append(model).append(legacy.mid(1));
        }
        c.blocks.insert(t, bytes);
    }
    c.chainOrder = rewriteLegacyChainOrder(scene.chainOrder.data(), chainOrderLength);
    c.first = int(scene.first.value());
    c.second = int(scene.second.value());
    c.third = int(scene.third.value());
    c.name = scene.name.data();
    return c;
}

int uploadPercent(qint64 sent, qint64 total) {
    if (total <= 0) return sent >= total ? 100 : 0;
    const double share = std::clamp(double(sent) / double(total), 0.0, 1.0);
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
