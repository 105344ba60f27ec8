/*
 * Tests the reading of legacy stomp files and their conversion to current records. A file's kind
 * follows from its length; presets, scenes and IR parts are then taken out and mapped to current
 * groups and slots. The upload progress texts, the chain order of a preset and the copying of
 * bundle elements are covered too.
 */
#include "app/catalog/block_model_selection.h"
#include "app/catalog/legacy_stomp_records.h"
#include "app/catalog/stomp_catalogue_state.h"
#include "tests/catalog/stomp_test_support.h"

#include <gtest/gtest.h>

using namespace zyvo::catalog;
using namespace zyvo::catalog::testing;

TEST(LegacyStomp, RecordSizesIdentifyTheFileKind) {
    EXPECT_EQ(newLegacyScene()->byteSize(), 129);
    // One number byte and three scenes: 1 + 3 * 129 = 388.
    EXPECT_EQ(newLegacyPreset()->byteSize(), 388);
    EXPECT_EQ(newLegacyIrPreset()->byteSize(), 16838);
    // A file is 35 bytes followed by one or 27 presets: 35 + 388 = 423, 35 + 27 * 388 = 10511, 35
    // + 16838 = 16873 and 35 + 27 * 16838 = 454661. A length one byte off is no legacy file.
    const struct {
        qsizetype length;
        LegacyLayout layout;
    } cases[] = {{423, LegacyLayout::BundleSingle},    {10511, LegacyLayout::BundleAll},
                 {16873, LegacyLayout::IrBundleSingle}, {454661, LegacyLayout::IrBundleAll},
                 {422, LegacyLayout::None},            {0, LegacyLayout::None},
                 {16874, LegacyLayout::None}};
    for (const auto &c : cases) EXPECT_EQ(recognizeLegacyLength(c.length), c.layout) << c.length;
    auto ir = newLegacyIrPreset();
    // A new preset names no IR: with -1 on a side, legacyIrRecords() makes no record for it.
    EXPECT_EQ(ir->leftIrIndex.value(), -1);
    EXPECT_EQ(ir->rightIrIndex.value(), -1);
}

TEST(LegacyStomp, FilesDecodeByLengthAndOtherLengthsAreRefused) {
    QByteArray file(423, '\0');
    file[35] = 7;               // preset number
    // 36 skips the leading 35 bytes and the number. A scene's name starts 113 bytes into it, so
    // the two names begin at 149 and 278.
    file[36 + 113] = 'A';       // scene 0 name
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

TEST(LegacyStomp, IrPartsMapToCurrentSlotsWithinTheirSide) {
    auto bundle = newLegacyIrBundleAll();
    auto group = [&](int i) { return bundle->presets.structArrayAt<LegacyStompIrPreset>(i); };
    group(0)->leftIrIndex.setValue(3);
    group(0)->leftIrName.setData(QByteArray("CAB A").leftJustified(32, '\0'));
    group(1)->leftIrIndex.setValue(3);   // repeated: skipped
    group(2)->leftIrIndex.setValue(65);  // 65 - 60 = 5
    group(3)->leftIrIndex.setValue(125); // 65 after the reduction: no such slot
    group(0)->rightIrIndex.setValue(64); // right: 4 + 60
    group(1)->rightIrIndex.setValue(2);  // right: 62
    // 127 - 60 = 67 is still past the side's 60 slots, so this part is dropped. The index is
    // reduced once, not taken as a remainder, which would have given 7.
    group(2)->rightIrIndex.setValue(127);
    const auto left = legacyIrRecords(*bundle, true);
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0]->record().index.value(), 3);
    // The first preset with a given index supplies the record, so the name is group 0's and not
    // the empty one of group 1.
    EXPECT_EQ(left[0]->record().name.data().left(5), QByteArray("CAB A"));
    EXPECT_EQ(left[1]->record().index.value(), 5);
    const auto right = legacyIrRecords(*bundle, false);
    ASSERT_EQ(right.size(), 2u);
    // Records keep the order of the presets, not of the slots, so 64 stands before 62.
    EXPECT_EQ(right[0]->record().index.value(), 64);
    EXPECT_EQ(right[1]->record().index.value(), 62);
    EXPECT_TRUE(legacyIrRecords(*newLegacyIrBundleSingle(), true).empty());
    EXPECT_TRUE(legacyIrRecords(*newLegacyBundleSingle(), true).empty());
}

TEST(LegacyStomp, PresetsConvertIntoCurrentPresetGroups) {
    StompScope scope(StompProductKind::ZVK5A);
    const auto sizes = legacyModelListSizes();
    EXPECT_EQ(sizes.amp, 67);
    EXPECT_EQ(sizes.efx, 16);
    EXPECT_EQ(sizes.cmp, 3);

    auto bundle = newLegacyBundleSingle();
    auto *preset = bundle->presets.structArrayAt<LegacyStompPreset>(0);
    preset->number.setValue(9);
    QByteArray state(12, '\0');
    state[1] = 2; // cmp model 1
    preset->scene(1)->status.setData(state);
    preset->scene(1)->cmp.setData(QByteArray("\x09\x0a\x0b\x0c\x0d", 5));
    auto group = convertLegacyPresetAt(*bundle, 0);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->number.value(), 9);
    const auto *scene1 = group->presets->structArrayAt<zyvo::codec::BlockPresetRecord>(1);
    // Scene 1 stays scene 1, but its cmp block is one byte longer: two leading 01 bytes take the
    // place of the legacy 09, and 0a to 0d follow in order.
    EXPECT_EQ(scene1->cmp.data(), QByteArray("\x01\x01\x0a\x0b\x0c\x0d", 6));

    auto irBundle = newLegacyIrBundleSingle();
    irBundle->presets.structArrayAt<LegacyStompIrPreset>(0)->number.setValue(4);
    auto irGroup = convertLegacyPresetAt(*irBundle, 0);
    ASSERT_NE(irGroup, nullptr);
    EXPECT_EQ(irGroup->number.value(), 4);
}

TEST(LegacyStomp, ProgressTextsShowWholePercentages) {
    EXPECT_EQ(rightIrUploadProgressText(QStringLiteral("CAB"), 10, 10), QStringLiteral("R-IR: CAB / 100%"));
    EXPECT_EQ(leftIrUploadProgressText(QStringLiteral("CAB"), 12, 10), QStringLiteral("L-IR: CAB / 100%"));
    // In doubles 0.29 * 100 is 28.999999999999996, which a cut would turn into 28, so this pair
    // guards the way the percentage is computed.
    EXPECT_EQ(leftIrUploadProgressText(QStringLiteral("CAB"), 29, 100), QStringLiteral("L-IR: CAB / 29%"));
    // The share of the QT-40 bundle import's IR sends, cut (never rounded) to a whole percent.
    const struct {
        qint64 sent, total;
        const char *left;
    } shares[] = {{0, 4, "L-IR: CAB / 0%"}, {1, 3, "L-IR: CAB / 33%"}, {2, 3, "L-IR: CAB / 66%"}, {4, 4, "L-IR: CAB / 100%"},
                  {9, 4, "L-IR: CAB / 100%"}};
    for (const auto &c : shares)
        EXPECT_EQ(leftIrUploadProgressText(QStringLiteral("CAB"), c.sent, c.total), QString::fromLatin1(c.left)) << c.sent;
    EXPECT_EQ(rightIrUploadProgressText(QStringLiteral("X"), 1, 2), QStringLiteral("R-IR: X / 50%"));
    EXPECT_EQ(modelUploadProgressText(QStringLiteral("MY AMP"), 1, 3), QStringLiteral("MY AMP 33%"));
    // A negative count is held at 0. A total of 0 counts as done, so it must be handled before any
    // division.
    EXPECT_EQ(uploadPercent(-5, 10), 0);
    EXPECT_EQ(uploadPercent(0, 0), 100);
}

TEST(LegacyStomp, ChainIsRebuiltFromAPresetsOrder) {
    StompScope scope(StompProductKind::ZVK5A);
    auto state = StompCatalogueState::create();
    loadBlockChainOrder(*state, QByteArray::fromHex("0102000306050907080a04"));
    selectChainSlot(*state, 2);
    // Byte 0 is 01, cmp, and byte 2 is 00, ng, so slot 2 selects ng.
    EXPECT_EQ(state->mainChain[0].type, EffectBlockType::cmp);
    EXPECT_EQ(state->selectedEntry->type, EffectBlockType::ng);
    EXPECT_EQ(state->selectedSlot, 2);
    selectChainSlot(*state, 0);
    EXPECT_EQ(state->selectedSlot, 0);
}

TEST(LegacyStomp, BundleElementStepsCopyTheElementValues) {
    using namespace zyvo::codec;
    auto groupFactory = [](int) -> std::unique_ptr<StructNode> { return std::make_unique<PresetGroupRecord>(); };
    auto irFactory = [](int) -> std::unique_ptr<StructNode> { return std::make_unique<IrSlot>(); };
    auto ampFactory = [](int) -> std::unique_ptr<StructNode> {
        return std::make_unique<BlackboxData>(std::make_unique<ByteBlockField>(4));
    };
    // Each count goes with the factory after it: two preset groups, no IRs in either list and one
    // amp record of 4 bytes.
    PresetBundleRecord bundle(2, groupFactory, 0, irFactory, 0, irFactory, 1, ampFactory);
    bundle.presets->structArrayAt<PresetGroupRecord>(1)->number.setValue(5);
    auto g = presetStructAt(bundle, 1);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->number.value(), 5);
    bundle.presets->structArrayAt<PresetGroupRecord>(1)->number.setValue(6);
    EXPECT_EQ(g->number.value(), 5); // a copy, not the bundle's element
    // With two groups the valid indexes are 0 and 1; either side of that range gives null.
    EXPECT_EQ(presetStructAt(bundle, 2), nullptr);
    EXPECT_EQ(presetStructAt(bundle, -1), nullptr);
    // The caller hands over the payload field for the copy, with the same 4 bytes that ampFactory
    // uses.
    EXPECT_NE(blackboxRecordAt(bundle, 0, std::make_unique<ByteBlockField>(4)), nullptr);
    EXPECT_EQ(blackboxRecordAt(bundle, 1, std::make_unique<ByteBlockField>(4)), nullptr);
}
