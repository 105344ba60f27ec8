#include "app/catalog/block_model_selection.h"
#include "app/catalog/legacy_stomp_records.h"
#include "app/catalog/stomp_catalogue_state.h"
#include "tests/catalog/stomp_test_support.h"

#include <gtest/gtest.h>

using namespace zyvo::catalog;
using namespace zyvo::catalog::testing;

TEST(LegacyStomp, RecordSizesIdentifyTheFileKind) {
    EXPECT_EQ(newLegacyScene()->byteSize(), 129);
    EXPECT_EQ(newLegacyPreset()->byteSize(), 388);
    EXPECT_EQ(newLegacyIrPreset()->byteSize(), 16838);
    const struct {
        qsizetype length;
        LegacyLayout layout;
    } cases[] = {{423, LegacyLayout::BundleSingle},    {10511, LegacyLayout::BundleAll},
                 {16873, LegacyLayout::IrBundleSingle}, {454661, LegacyLayout::IrBundleAll},
                 {422, LegacyLayout::None},            {0, LegacyLayout::None},
                 {16874, LegacyLayout::None}};
    for (const auto &c : cases) EXPECT_EQ(recognizeLegacyLength(c.length), c.layout) << c.length;
    auto ir = newLegacyIrPreset();
    EXPECT_EQ(ir->left.slot.value(), -1);
    EXPECT_EQ(ir->left.samples.at(2047), 1.0f);
    EXPECT_EQ(ir->left.samples.at(0), 0.0f);
}

TEST(LegacyStomp, FilesDecodeByLengthAndOtherLengthsAreRefused) {
    QByteArray file(423, '\0');
    file[35] = 7;              // preset number
    file[36 + 113] = 'A';      // scene 0 name
    file[36 + 129 + 113] = 'B'; // scene 1 name
    QString error;
    auto bundle = decodeLegacyFile(file, &error);
    ASSERT_NE(bundle, nullptr) << error.toStdString();
    EXPECT_FALSE(bundle->withIrs);
    const auto *preset = bundle->presets.structArrayAt<LegacyStompPreset>(0);
    EXPECT_EQ(preset->number.value(), 7);
    EXPECT_EQ(preset->scene(0)->name.data().left(1), QByteArray("A"));
    EXPECT_EQ(preset->scene(1)->name.data().left(1), QByteArray("B"));
    EXPECT_EQ(decodeLegacyFile(QByteArray(424, '\0'), &error), nullptr);
    EXPECT_FALSE(error.isEmpty());
    auto irs = decodeLegacyFile(QByteArray(16873, '\0'));
    ASSERT_NE(irs, nullptr);
    EXPECT_TRUE(irs->withIrs);
}

TEST(LegacyStomp, IrPartsMapToCurrentSlots) {
    auto bundle = newLegacyIrBundleAll();
    auto part = [&](int i, bool left) -> LegacyIrPart & {
        auto *p = bundle->presets.structArrayAt<LegacyStompIrPreset>(i);
        return left ? p->left : p->right;
    };
    part(0, true).slot.setValue(3);
    part(0, true).name.setData(QByteArray("CAB A").leftJustified(32, '\0'));
    part(1, true).slot.setValue(3);   // repeated: skipped
    part(2, true).slot.setValue(65);  // 65 - 60 = 5
    part(3, true).slot.setValue(125); // 65 after the reduction: no such slot
    part(0, false).slot.setValue(64); // right: 4 + 60
    part(1, false).slot.setValue(2);  // right: 62
    const auto left = legacyIrRecords(*bundle, true);
    ASSERT_EQ(left.size(), 2);
    EXPECT_EQ(left[0].slot, 3);
    EXPECT_EQ(left[0].name.left(5), QByteArray("CAB A"));
    EXPECT_EQ(left[0].samples.size(), 2048u);
    EXPECT_EQ(left[1].slot, 5);
    const auto right = legacyIrRecords(*bundle, false);
    ASSERT_EQ(right.size(), 2);
    EXPECT_EQ(right[0].slot, 64);
    EXPECT_EQ(right[1].slot, 62);
    EXPECT_TRUE(right[0].right);
    // A part without IR (-1) yields nothing; a bundle without IRs has none.
    EXPECT_TRUE(legacyIrRecords(*newLegacyIrBundleSingle(), true).isEmpty());
    EXPECT_TRUE(legacyIrRecords(*newLegacyBundleSingle(), true).isEmpty());
}

TEST(LegacyStomp, SceneBlocksBecomeCurrentBlockBytes) {
    StompScope scope(StompProductKind::ZVK5A);
    auto scene = newLegacyScene();
    QByteArray state(12, '\0');
    state[0] = 0x40 | 1;  // ng off, model 0
    state[1] = 3;         // cmp model 2
    state[3] = 0x3F;      // amp: 62 capped at the last built-in (36)
    state[5] = 2;         // eq model 1, uncapped
    state[7] = 9;         // dly: 8 capped at 6
    state[9] = 5;         // sr: always 0
    scene->stateTable.setData(state);
    scene->cmp.setData(QByteArray("\x09\x0a\x0b\x0c\x0d", 5));
    scene->eq.setData(QByteArray("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d", 13));
    scene->chainOrder.setData(QByteArray("\x00\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b", 12));
    const auto c = convertLegacyScene(*scene);
    EXPECT_EQ(c.blocks[EffectBlockType::ng].left(2), QByteArray("\x00\x00", 2));
    EXPECT_EQ(c.blocks[EffectBlockType::cmp], QByteArray("\x01\x02\x0a\x0b\x0c\x0d", 6));
    EXPECT_EQ(c.blocks[EffectBlockType::amp].size(), 17);
    EXPECT_EQ(c.blocks[EffectBlockType::amp][1], char(36));
    EXPECT_EQ(c.blocks[EffectBlockType::eq].left(4), QByteArray("\x01\x00\x01\x03", 4));
    EXPECT_EQ(c.blocks[EffectBlockType::eq].size(), 14);
    EXPECT_EQ(c.blocks[EffectBlockType::dly][1], char(6));
    EXPECT_EQ(c.blocks[EffectBlockType::sr][1], char(0));
    EXPECT_FALSE(c.blocks.contains(EffectBlockType::mod));
    // 6..10 move up by one for the mod block, a 12 follows every 2, cut to the field.
    EXPECT_EQ(c.chainOrder, QByteArray("\x00\x01\x02\x0c\x03\x04\x05\x07\x08\x09\x0a", 11));
    EXPECT_EQ(legacyModelNumber(EffectBlockType::cmp, 3), 2); // the last compressor stays reachable
    EXPECT_EQ(legacyModelNumber(EffectBlockType::ng, 0), 0);
}

TEST(LegacyStomp, ProgressTextsShowWholePercentages) {
    EXPECT_EQ(rightIrUploadProgressText(QStringLiteral("CAB"), 10, 10), QStringLiteral("R-IR: CAB / 100%"));
    EXPECT_EQ(leftIrUploadProgressText(QStringLiteral("CAB"), 12, 10), QStringLiteral("L-IR: CAB / 100%"));
    EXPECT_EQ(leftIrUploadProgressText(QStringLiteral("CAB"), 29, 100), QStringLiteral("L-IR: CAB / 29%"));
    EXPECT_EQ(modelUploadProgressText(QStringLiteral("MY AMP"), 1, 3), QStringLiteral("MY AMP 33%"));
    EXPECT_EQ(uploadPercent(-5, 10), 0);
    EXPECT_EQ(uploadPercent(0, 0), 100);
}

namespace {
class FakeHost : public StompPresetHost {
public:
    std::optional<QByteArray> order;
    int slot = 0;
    int syncs = 0;
    int currentPresetNumber() const override { return 0; }
    std::optional<QByteArray> settingsChannelField() const override { return std::nullopt; }
    MidiSendSink sendSink() override { return {}; }
    void applyDevicePresetGroup() override {}
    std::optional<QByteArray> currentChainOrder() const override { return order; }
    void syncSelectedModelIndex() override { ++syncs; }
    int currentBlockSlot() const override { return slot; }
    void refreshPresetState() override {}
};
} // namespace

TEST(LegacyStomp, ChainIsRefreshedAfterAPresetLoad) {
    StompScope scope(StompProductKind::ZVK5A);
    auto state = StompCatalogueState::create();
    FakeHost host;
    host.order = QByteArray::fromHex("0102000306050907080a04");
    host.slot = 2;
    refreshChainAfterPresetLoad(host, *state);
    EXPECT_EQ(state->mainChain[0].type, EffectBlockType::cmp);
    EXPECT_EQ(state->selectedEntry->type, EffectBlockType::ng);
    EXPECT_EQ(state->selectedSlot, 2);
    EXPECT_EQ(host.syncs, 1);
    host.order.reset();
    refreshChainAfterPresetLoad(host, *state);
    EXPECT_EQ(state->selectedSlot, 0);
}
