/*
 * Checks the plain value types and lookup functions of the catalogue: parameter ranges and their
 * JSON text, the numeric codes of three block families, and the helpers that lay out a chain. Each
 * test builds its own values or asks for a constant table, so the tests need no device, no product
 * selection and no fixed order.
 */
#include "app/catalog/catalog_records.h"
#include "app/catalog/chain_blocks.h"
#include "app/catalog/effect_block_type.h"

#include <gtest/gtest.h>

using namespace zyvo::catalog;

TEST(CatalogRecords, ANewRangeIsZeroToHundredInHundredSteps) {
    ModelParam p;
    initModelParam(p, QStringLiteral("GAIN"), 2);
    // The braces read minimum, maximum, partition, whereas the map and text forms put the maximum
    // first.
    EXPECT_EQ(p.range, (ZYVORange{0, 100, 100}));
    EXPECT_EQ(p.kind, ParamControlKind::cricleSlider);
    EXPECT_FALSE(p.secondLabel.has_value());
    EXPECT_TRUE(p.optionLabels.isEmpty());
    EXPECT_FALSE(p.flag);
    EXPECT_EQ(p.index, 2);
}

TEST(CatalogRecords, RangeMapAndTextKeepMaxMinPartitionOrder) {
    const ZYVORange r;
    EXPECT_EQ(paramRangeToJsonText(r), QStringLiteral(R"({"max":100.0,"min":0.0,"partition":100})"));
    const auto j = paramRangeToJson(r);
    std::vector<std::string> keys;
    // The three names are also in alphabetical order, so a container that sorts its keys passes
    // just as one that keeps insertion order does.
    for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"max", "min", "partition"}));
    // The number kinds are checked apart from the values because 100 and 100.0 may compare equal,
    // yet give different text.
    EXPECT_TRUE(j["max"].is_number_float());
    EXPECT_TRUE(j["partition"].is_number_integer());
    EXPECT_EQ(toString(r), QStringLiteral("ZYVORange(max: 100.0, min: 0.0, partition: 100)"));
    EXPECT_EQ(toString(ZYVORange{-15, 15, 100}), QStringLiteral("ZYVORange(max: 15.0, min: -15.0, partition: 100)"));
}

TEST(EffectBlockTypes, CodesMapToMembersAndUnknownCodesToNone) {
    // 11 is the last code that names a block. 12, larger bytes and negative codes all give none.
    const struct {
        int code;
        EffectBlockType type;
    } cases[] = {{0, EffectBlockType::ng},  {3, EffectBlockType::amp}, {9, EffectBlockType::sr},
                 {10, EffectBlockType::rout}, {11, EffectBlockType::PL}, {12, EffectBlockType::none},
                 {255, EffectBlockType::none}, {-5, EffectBlockType::none}};
    for (const auto &c : cases) EXPECT_EQ(blockTypeForCode(c.code), c.type) << c.code;
    // The code and the position of none differ: -1 as a code, 12 as a position, one past PL at 11.
    EXPECT_EQ(effectBlockCode(EffectBlockType::none), -1);
    EXPECT_EQ(effectBlockPosition(EffectBlockType::none), 12);
    EXPECT_EQ(effectBlockLabel(EffectBlockType::sr), QStringLiteral("S/R"));
    EXPECT_EQ(effectBlockLabel(EffectBlockType::rout), QStringLiteral("Rout"));
    EXPECT_EQ(effectBlockLabel(EffectBlockType::PL), QStringLiteral("P.L"));
    EXPECT_EQ(effectBlockEditorTitle(EffectBlockType::amp), QStringLiteral("AMP:"));
    EXPECT_EQ(effectBlockEditorTitle(EffectBlockType::ir), QStringLiteral("IR"));
    EXPECT_EQ(effectBlockEditorTitle(EffectBlockType::rout), QStringLiteral("ROUT"));
}

TEST(EffectBlockTypes, CopyingAnEntryGivesAnEnabledEqualEntry) {
    // The source entry starts disabled, so a plain member-by-member copy would fail the last
    // expectation.
    EffectBlockInfo e{EffectBlockType::dly, QStringLiteral("a"), QStringLiteral("b"), false};
    const EffectBlockInfo c = copyEffectBlockInfo(e);
    EXPECT_EQ(c.type, EffectBlockType::dly);
    EXPECT_EQ(c.iconOn, QStringLiteral("a"));
    EXPECT_EQ(c.iconOff, QStringLiteral("b"));
    EXPECT_TRUE(c.enabled);
}

TEST(ChainBlocks, Qt40CodesLabelsAndLookup) {
    EXPECT_EQ(qt40BlockTypeForCode(1), Qt40BlockType::nr);
    EXPECT_EQ(qt40BlockTypeForCode(13), Qt40BlockType::div);
    EXPECT_EQ(qt40BlockTypeForCode(17), Qt40BlockType::scene);
    // 17 is the highest code with a block here, and 18 is the first that falls through to none.
    EXPECT_EQ(qt40BlockTypeForCode(18), Qt40BlockType::none);
    EXPECT_EQ(qt40BlockTypeForCode(31), Qt40BlockType::none);
    EXPECT_EQ(qt40BlockDisplayName(Qt40BlockType::nr), QStringLiteral("GATE"));
    EXPECT_EQ(qt40BlockDisplayName(Qt40BlockType::cab), QStringLiteral("IR"));
    EXPECT_EQ(qt40BlockDisplayName(Qt40BlockType::empty), QStringLiteral("-----"));
    EXPECT_EQ(qt40BlockSecondValue(Qt40BlockType::bp), 99);
    EXPECT_EQ(qt40BlockSecondValue(Qt40BlockType::dly), 3);
}

TEST(ChainBlocks, SpacerSlotsFollowTheLayoutMode) {
    for (int slot = 0; slot < 16; ++slot) {
        // The result is an optional that holds a value for modes 0 to 2. Mode 3 gives an empty
        // one, so callers must test it before dereferencing.
        EXPECT_EQ(*isSpacerSlot(0, slot), slot == 7 || slot == 8) << slot;
        EXPECT_EQ(*isSpacerSlot(1, slot), slot == 8) << slot;
        EXPECT_EQ(*isSpacerSlot(2, slot), slot == 8 || slot == 15) << slot;
    }
    EXPECT_FALSE(isSpacerSlot(3, 8).has_value());
}

TEST(ChainBlocks, EntryTableHasFifteenRowsWithFamilyIcons) {
    const auto &e = qt40BlockEntries();
    // The size is asserted rather than expected, so that a short table ends the test before the
    // fixed indexes below read past its end.
    ASSERT_EQ(e.size(), 15);
    EXPECT_EQ(e[0].type, Qt40BlockType::nr);
    // The icons are optional too. The lit picture ends in _3 and the unlit one in _1.
    EXPECT_EQ(*e[0].iconOn, QStringLiteral("plugins/qt_40/assets/image/effect/ic_gate_3.png"));
    EXPECT_EQ(*e[0].iconOff, QStringLiteral("plugins/qt_40/assets/image/effect/ic_gate_1.png"));
    EXPECT_EQ(e[8].type, Qt40BlockType::sr);
    EXPECT_EQ(*e[8].iconOn, QStringLiteral("plugins/qt_40/assets/image/effect/ic_sr1_3.png"));
    EXPECT_EQ(e[12].type, Qt40BlockType::bp);
    EXPECT_EQ(*e[12].iconOff, QStringLiteral("plugins/qt_40/assets/image/effect/ic_p.l_1.png"));
    EXPECT_EQ(e[14].type, Qt40BlockType::mix);
}

TEST(ChainBlocks, InitChainBlockTakesDefaultsAndSplitTilesAreFound) {
    ChainBlockItem item;
    initChainBlock(item, Qt40BlockType::div);
    EXPECT_TRUE(item.on);
    EXPECT_FALSE(item.spacer);
    EXPECT_FALSE(item.iconOn.has_value());
    EXPECT_FALSE(item.instance.has_value());
    EXPECT_EQ(item.column, 0);
    EXPECT_TRUE(item.models.isEmpty());
    EXPECT_TRUE(isSplitTile(item));
    ChainBlockItem amp;
    initChainBlock(amp, Qt40BlockType::amp);
    // Position 0 is no split tile and positions 1 and 2 both are, so the first match, 1, is
    // returned. Without a match the result is empty instead of -1.
    EXPECT_EQ(firstSplitTile({amp, item, item}), 1);
    EXPECT_FALSE(firstSplitTile({amp}).has_value());
}

TEST(ChainBlocks, Rb7kCodesAndEntries) {
    EXPECT_EQ(rb7kBlockTypeForCode(10), Rb7kBlockType::xDrum);
    EXPECT_EQ(rb7kBlockTypeForCode(9), Rb7kBlockType::xloop);
    // In this family a negative code can name a block: -99 is the routing block, while 42 gives
    // none.
    EXPECT_EQ(rb7kBlockTypeForCode(-99), Rb7kBlockType::rout);
    EXPECT_EQ(rb7kBlockTypeForCode(42), Rb7kBlockType::none);
    EXPECT_EQ(rb7kBlockLabel(Rb7kBlockType::xloop), QStringLiteral("LOOP"));
    // The caller supplies the icon folder, and each file name is appended to it after a slash.
    const auto entries = rb7kBlockEntries(QStringLiteral("assets/image/effect"));
    ASSERT_EQ(entries.size(), 9);
    EXPECT_EQ(entries[0].iconOn, QStringLiteral("assets/image/effect/icon_NG_2.png"));
    EXPECT_EQ(entries[8].type, Rb7kBlockType::rvb);
    EXPECT_EQ(entries[8].iconOff, QStringLiteral("assets/image/effect/icon_RVB_1.png"));
    Rb7kBlockEntry off = entries[3];
    off.enabled = false;
    EXPECT_TRUE(copyRb7kBlockEntry(off).enabled);
    EXPECT_EQ(copyRb7kBlockEntry(off).type, Rb7kBlockType::amp);
}
