/*
 * Checks the conversion of older preset records into the current layout, and the equality and hash
 * of records. The conversion tests fill the fields of a legacy record by hand, run one conversion
 * function and compare the resulting bytes; the functions that pick a model also take the list
 * sizes from catalogueSizes(), which cap the model index. The hash tests need no conversion: they
 * change single fields of two like records and watch when structValueEquals and structValueHash
 * agree.
 */
#include "tests/codec/test_helpers.h"

#include <gtest/gtest.h>

using namespace zyvo::codec;
using zyvo::codec::testing::bytes;
using zyvo::codec::testing::hex;

namespace {
// The expected indexes below follow from these sizes, so changing one moves the clamped results:
// with amp at 60, its highest index is 60 - 30 - 1 = 29.
LegacyModelListSizes catalogueSizes() {
    LegacyModelListSizes s;
    s.ng = 3;
    s.cmp = 8;
    s.efx = 10;
    s.rvb = 9;
    s.dly = 10;
    s.amp = 60;
    return s;
}
} // namespace

TEST(LegacyConversion, statusByteGivesSwitchAndLoweredModelIndex) {
    LegacyPresetRecordVk5a old;
    // 0x45 has bit 6 set, which means switched off and gives the leading 00; the low bits hold 5,
    // lowered by one to 04. The old data's first byte, 9, is not carried over.
    old.status.setByteAt(int(LegacyBlockType::cmp), 0x45);
    old.cmp.setData(bytes({9, 1, 2, 3, 4}));
    EXPECT_EQ(hex(blockBytesFromLegacy(old, LegacyBlockType::cmp, old.cmp.data(), false, catalogueSizes())),
              "00 04 01 02 03 04");
    struct Case {
        LegacyBlockType type;
        int status;
        int index;
    };
    // Lowering by one does not hold for each type: rout keeps its 2, and status 0x47 gives 7, with
    // bit 6 left out of the index.
    const Case cases[] = {
        {LegacyBlockType::ng, 0x3F, 2},     // clamped to the last ng model
        {LegacyBlockType::amp, 0x30, 29},   // amp list without its 30 user slots and the first
        {LegacyBlockType::sr, 0x05, 0},     {LegacyBlockType::PL, 0x05, 0},
        {LegacyBlockType::ir, 0x47, 7},     {LegacyBlockType::rout, 0x02, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.type));
        EXPECT_EQ(legacyModelIndex(c.type, c.status, catalogueSizes()), c.index);
    }
}

TEST(LegacyConversion, chainOrderInsertsTheModulationBlock) {
    const QByteArray old = bytes({0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12});
    // The list stays twelve entries long although 6 is put in after 2, so the tail cannot be a
    // plain copy of the old one.
    EXPECT_EQ(hex(chainOrderFromLegacy(old)), hex(bytes({0, 1, 2, 6, 3, 4, 5, 8, 9, 10, 11, 11})));
}

TEST(LegacyConversion, presetCarriesEveryBlockIntoTheNewLayout) {
    LegacyPresetRecordVk5a old;
    old.status.setByteAt(int(LegacyBlockType::eq), 0x03); // eq on, model 3 -> 2
    QByteArray eq(13, '\0');
    for (int i = 0; i < 13; ++i) eq[i] = char(0x10 + i);
    old.eq.setData(eq);
    old.amp.setData(QByteArray(16, '\x22'));
    old.tempoHigh.setValue(1);
    old.tempoLow.setValue(0x20);
    old.name.setData(QByteArray("Old Lead").leftJustified(16, '\0'));
    old.chainOrder.setData(bytes({0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12}));
    auto rec = presetFromLegacy(old, catalogueSizes());
    // Bit 6 of the status is clear, so the block is on. Here the index comes third, and the first
    // old byte carried over is 0x12; three new bytes and eleven old ones make the 14.
    EXPECT_EQ(hex(rec->eq.data().left(4)), "01 00 02 12");
    EXPECT_EQ(rec->eq.data().size(), 14);
    EXPECT_EQ(hex(rec->amp.data().left(3)), "01 00 22");
    EXPECT_EQ(rec->mod.data(), QByteArray(14, '\0')); // no old block: stays default
    EXPECT_EQ(rec->tempoLow.value(), 0x20);
    EXPECT_EQ(rec->name.data().left(8), QByteArray("Old Lead"));
    EXPECT_EQ(std::uint8_t(rec->chainOrder.data().at(3)), 6);

    LegacyPresetGroupVk5a group;
    auto newGroup = presetGroupFromLegacy(4, group, catalogueSizes());
    EXPECT_EQ(newGroup->number.value(), 4);
    EXPECT_EQ(newGroup->toBytes().size(), 488);
}

TEST(LegacyConversion, irSlotsAreTakenOncePerIndexAndSideOffset) {
    LegacyPresetGroupVk5a a, b, c;
    a.leftIrIndex.setValue(65);
    a.rightIrIndex.setValue(65);
    a.leftIrName.setData(QByteArray("Cab A").leftJustified(32, '\0'));
    a.leftIrSamples.set(0, 0.25f);
    b.leftIrIndex.setValue(65); // same left IR again
    // A negative index names no slot, so this group adds nothing to the right side.
    b.rightIrIndex.setValue(-1);
    c.leftIrIndex.setValue(3);
    c.rightIrIndex.setValue(3);
    const std::vector<const LegacyPresetGroupVk5a *> groups{&a, &b, &c};
    const auto left = legacyIrSlotsFromPresets(groups, true);
    // Slots come in the order in which their index is first met. The second use of 65 adds none,
    // and the name and samples are those of the first group.
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0]->record().index.value(), 5);
    EXPECT_EQ(left[0]->record().name.data().left(5), QByteArray("Cab A"));
    EXPECT_FLOAT_EQ(left[0]->record().samples.at(0), 0.25f);
    EXPECT_EQ(left[0]->record().flag1.value(), 1);
    EXPECT_EQ(left[1]->record().index.value(), 3);
    const auto right = legacyIrSlotsFromPresets(groups, false);
    ASSERT_EQ(right.size(), 2u);
    // The two sides lie 60 apart: on the left 65 becomes 5 and 3 stays, while on the right 65
    // stays and 3 becomes 63.
    EXPECT_EQ(right[0]->record().index.value(), 65);
    EXPECT_EQ(right[1]->record().index.value(), 63);
}

TEST(RecordHash, equalRecordsHashEqualAndTheHashIgnoresFieldOrder) {
    SystemSettingsVk5a a, b;
    a.fieldAs<ByteBlockField>(0)->setData(bytes({1, 2, 3, 4}));
    b.fieldAs<ByteBlockField>(0)->setData(QByteArray(bytes({1, 2, 3, 4})).left(4)); // another list, same bytes
    EXPECT_TRUE(structValueEquals(a, b));
    EXPECT_EQ(structValueHash(a), structValueHash(b));

    // Swapping two integer fields' values keeps the hash, while equality tells the records apart.
    a.fieldAs<Uint8Field>(4)->setValue(10);
    a.fieldAs<Uint8Field>(5)->setValue(20);
    b.fieldAs<Uint8Field>(4)->setValue(20);
    b.fieldAs<Uint8Field>(5)->setValue(10);
    EXPECT_FALSE(structValueEquals(a, b));
    // An equal hash is therefore no proof of equal records; structValueEquals has to decide.
    EXPECT_EQ(structValueHash(a), structValueHash(b));

    b.fieldAs<ByteBlockField>(1)->setByteAt(0, 1);
    EXPECT_FALSE(structValueEquals(a, b));
    EXPECT_NE(structValueHash(a), structValueHash(b));

    // Records of another kind are never equal, even with the same bytes.
    SystemSettingsRb7k rb;
    FourByteRecord four;
    EXPECT_FALSE(structValueEquals(rb, four));
}

TEST(RecordHash, midiChartRowFollowsThePolynomial) {
    MidiChartRow row{1, 0, 0, {}};
    EXPECT_EQ(row.hashCode(), 953312u + deepListHash({}));
    MidiChartRow r2{2, 3, 4, {5, 6}};
    // The factors are 31 cubed times 32 (953312), 31 squared and 31, so the three numbers add up
    // to 1906624 + 2883 + 124 = 1909631 before the list's hash is added.
    EXPECT_EQ(r2.hashCode(), std::uint64_t(953312 * 2 + 961 * 3 + 31 * 4) + deepListHash({5, 6}));
    MidiChartRow same{2, 3, 4, {5, 6}};
    EXPECT_TRUE(r2 == same);
    EXPECT_EQ(r2.hashCode(), same.hashCode());
    // Wraps in 64 bits instead of failing.
    MidiChartRow big{std::numeric_limits<qint64>::max(), 1, 1, {}};
    (void)big.hashCode();
}
