/*
 * Checks the fixed byte layouts of the preset record and of the model assign and global records.
 * Records are built fresh or decoded from bytes, changed through their fields or block helpers,
 * and turned back into bytes to see that nothing else moved. Offsets must match exactly, since a
 * reply is cut up by them when it is decoded.
 */
#include "app/catalog/model_assign_records.h"
#include "app/catalog/qt40_preset_record.h"
#include "app/catalog/stomp_catalogue_state.h"
#include "app/codec/codec_errors.h"
#include "tests/catalog/stomp_test_support.h"

#include <gtest/gtest.h>

using namespace zyvo::catalog;
using namespace zyvo::catalog::testing;

TEST(Qt40PresetRecord, LayoutIs343BytesWithTheFieldsAtTheirOffsets) {
    EXPECT_EQ(qt40PresetRecordSize(), 343);
    auto r = initPresetStruct288();
    // The fields follow one another without gaps: 16 blocks of 18 bytes fill 288, the next four
    // single bytes reach 292, and 292 + 16 + 10 + 24 + 1 = 343.
    const struct {
        const zyvo::codec::StructNode *field;
        int offset;
        int size;
    } cases[] = {{&r->blocks, 0, 288},     {&r->layoutMode, 288, 1},  {&r->tempoOption, 289, 1},
                 {&r->tempoHigh, 290, 1},  {&r->tempoLow, 291, 1},    {&r->switchItems, 292, 16},
                 {&r->extraBytes, 308, 10}, {&r->name, 318, 24},      {&r->level, 342, 1}};
    for (const auto &c : cases) {
        EXPECT_EQ(c.field->offset, c.offset);
        EXPECT_EQ(c.field->byteSize(), c.size);
    }
    EXPECT_EQ(r->toBytes(), QByteArray(343, '\0'));
    r->tempoHigh.setValue(1);
    r->tempoLow.setValue(12);
    // The high byte counts in steps of 128: 1 * 128 + 12 = 140.
    EXPECT_EQ(presetTempo(*r), 140);
}

TEST(Qt40PresetRecord, WritingABlockChangesOnlyItsEighteenBytes) {
    auto r = initPresetStruct288();
    const QByteArray block(18, '\x07');
    // Block 15 is the last, at 15 * 18 = 270, and ends where layoutMode begins at 288.
    setPresetBlockBytes(*r, 15, block);
    const QByteArray bytes = r->toBytes();
    EXPECT_EQ(bytes.mid(270, 18), block);
    EXPECT_EQ(bytes.left(270), QByteArray(270, '\0'));
    EXPECT_EQ(bytes.mid(288), QByteArray(55, '\0'));
    EXPECT_EQ(presetBlockBytes(*r, 15), block);
    // A write of fewer than 18 bytes is accepted, unlike a longer one.
    setPresetBlockBytes(*r, 0, QByteArray("\x02\x04\x05", 3));
    EXPECT_EQ(presetBlockBytes(*r, 0).left(4), QByteArray("\x02\x04\x05\x00", 4));
}

TEST(Qt40PresetRecord, OutOfRangeBlockWritesFailAndKeepTheRecord) {
    auto r = initPresetStruct288();
    // Fills a block first, so a failed write that wiped or altered the record would show in the
    // comparison at the end.
    setPresetBlockBytes(*r, 3, QByteArray(18, '\x01'));
    const QByteArray before = r->toBytes();
    EXPECT_THROW(setPresetBlockBytes(*r, 16, QByteArray(18, '\x09')), zyvo::codec::RangeError);
    EXPECT_THROW(setPresetBlockBytes(*r, -1, QByteArray(18, '\x09')), zyvo::codec::RangeError);
    // Nineteen bytes from 270 would run up to 289 and overwrite layoutMode.
    EXPECT_THROW(setPresetBlockBytes(*r, 15, QByteArray(19, '\x09')), zyvo::codec::RangeError);
    EXPECT_THROW(presetBlockBytes(*r, 16), zyvo::codec::RangeError);
    EXPECT_EQ(r->toBytes(), before);
}

TEST(Qt40PresetRecord, CopiesAreSeparateAndShortSourcesArePadded) {
    auto r = initPresetStruct288();
    r->name.setData(QByteArray("CLEAN").leftJustified(24, '\0'));
    r->level.setValue(48);
    auto copy = copyPresetStruct(*r);
    EXPECT_EQ(copy->toBytes(), r->toBytes());
    copy->name.setData(QByteArray("LEAD").leftJustified(24, '\0'));
    EXPECT_EQ(r->name.data().left(5), QByteArray("CLEAN"));

    // 297 bytes end five bytes into switchItems, which starts at 292; the remaining 46 of 343 are
    // filled with zeros.
    QByteArray source(297, '\x05');
    auto fromShort = presetRecordFromBytes(source);
    const QByteArray bytes = fromShort->toBytes();
    EXPECT_EQ(bytes.size(), 343);
    EXPECT_EQ(bytes.left(297), source);
    EXPECT_EQ(bytes.right(46), QByteArray(46, '\0'));
}

TEST(Qt40PresetRecord, GroupStartsWithThreeEmptyPlaces) {
    Qt40PresetGroup g;
    // One place is filled beforehand, so the test shows that starting a group clears old scenes
    // and does not rely on new ones being null.
    g.scenes[1] = initPresetStruct288();
    initPresetGroup(g, 7);
    EXPECT_EQ(g.index, 7);
    for (const auto &s : g.scenes) EXPECT_EQ(s, nullptr);
    initPresetGroup(g);
    EXPECT_EQ(g.index, 0);
}

TEST(ModelAssignRecords, LayoutsHaveTheirSizesAndOffsets) {
    auto t = initStompModelAssignTable();
    EXPECT_EQ(t->byteSize(), 558);
    // Assign records take three bytes: the two at 9 end at 15, and 128 amp records from 72 fill
    // 384 bytes up to 456. Header and reserved are not arrays, so the cast below gives null for
    // them and their record count of 0 is not compared.
    const struct {
        const zyvo::codec::StructNode *field;
        int offset;
        int records;
    } cases[] = {{&t->header, 0, 0},     {&t->reserved, 1, 0},   {&t->ngBank, 9, 2},    {&t->cmpBank, 15, 3},
                 {&t->efxBank, 24, 16},  {&t->ampBank, 72, 128}, {&t->modBank, 456, 20}, {&t->dlyBank, 516, 7},
                 {&t->rvbBank, 537, 6},  {&t->plBank, 555, 1}};
    for (const auto &c : cases) {
        EXPECT_EQ(c.field->offset, c.offset) << c.offset;
        if (const auto *bank = dynamic_cast<const zyvo::codec::StructArray *>(c.field)) {
            EXPECT_EQ(bank->count(), c.records) << c.offset;
        }
    }
    auto g = initStompGlobalRecord();
    EXPECT_EQ(g->byteSize(), 5);
    // A new global record is not all zeros: the active model starts at 8.
    EXPECT_EQ(g->activeModel.value(), 8);
    EXPECT_EQ(g->para.offset, 2);
    EXPECT_EQ(initQt40ModelAssignTable()->byteSize(), 220);
    // The bank constructors give the tables' banks, in table order.
    const auto stompBanks = initStompModelAssignBanks();
    const zyvo::codec::StructArray *tableBanks[] = {&t->ngBank,  &t->cmpBank, &t->efxBank, &t->ampBank,
                                                    &t->modBank, &t->dlyBank, &t->rvbBank, &t->plBank};
    ASSERT_EQ(stompBanks.size(), 8u);
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(stompBanks[i]->count(), tableBanks[i]->count()) << i;
        EXPECT_EQ(stompBanks[i]->byteSize(), 3 * tableBanks[i]->count()) << i;
    }
    QList<int> qt40Counts;
    for (const auto &bank : initQt40ModelAssignBanks()) qt40Counts << bank->count();
    EXPECT_EQ(qt40Counts, (QList<int>{4, 4, 17, 29, 8, 6, 2}));
    auto q = initQt40GlobalRecord();
    EXPECT_EQ(q->byteSize(), 6);
    EXPECT_EQ(q->activeModel.value(), 8);
}

TEST(ModelAssignRecords, RepliesDecodeAtTheTableOffsetsAndShortRepliesGiveNoRecord) {
    EXPECT_EQ(stompModelAssignTableFromReply(QByteArray("\x01\x02", 2)), nullptr);
    EXPECT_EQ(stompGlobalRecordFromReply(QByteArray()), nullptr);
    // Reserved block at its zeros: the banks are where the table puts them, not after counts.
    QByteArray reply(558, '\0');
    reply[0] = 9;
    // Record 1 begins three bytes into the bank, at 72 + 1 * 3 = 75.
    reply[72 + 3] = 10; // amp record 1: parameter, minimum, maximum
    reply[72 + 4] = 20;
    reply[72 + 5] = 30;
    reply[555 + 2] = 77; // the PL record
    auto t = stompModelAssignTableFromReply(reply);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->header.value(), 9);
    const auto amp = modelAssignBankRecords(t->ampBank);
    ASSERT_EQ(amp.size(), 128);
    EXPECT_EQ(amp[1], QByteArray("\x0a\x14\x1e", 3));
    EXPECT_EQ(modelAssignBankRecords(t->plBank), QList<QByteArray>{QByteArray("\0\0\x4d", 3)});
    // A reply cut short leaves the banks it does not reach at zero.
    auto cut = stompModelAssignTableFromReply(reply.left(80));
    ASSERT_NE(cut, nullptr);
    // Eighty bytes end at offset 79, so amp records 0 and 1 are whole, at 72 to 77, while the last
    // bank at 555 is not reached.
    EXPECT_EQ(modelAssignBankRecords(cut->ampBank)[1], amp[1]);
    EXPECT_EQ(modelAssignBankRecords(cut->plBank)[0], QByteArray(3, '\0'));

    auto g = stompGlobalRecordFromReply(QByteArray("\x01\x05\x0a\x0b\x0c", 5));
    ASSERT_NE(g, nullptr);
    // The reply's second byte replaces the starting value of 8.
    EXPECT_EQ(g->activeModel.value(), 5);
    EXPECT_EQ(g->para.data(), QByteArray("\x0a\x0b\x0c", 3));
}
