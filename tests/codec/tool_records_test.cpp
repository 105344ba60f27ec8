/*
 * Checks the byte and text forms of the tuner and loop records. Values set on the fields or parsed
 * from a reply must come back in field order, and a reply that is too short must change nothing.
 */
#include "tests/codec/test_helpers.h"

#include <gtest/gtest.h>

using namespace zyvo::codec;
using zyvo::codec::testing::bytes;
using zyvo::codec::testing::hex;

TEST(ToolRecords, tunerAndLoopRecordsAreTheirFieldsInOrder) {
    TunerState tuner;
    EXPECT_EQ(tuner.byteSize(), 5);
    tuner.status->setValue(1);
    tuner.tunerMode->setValue(3);
    tuner.tunerPitch->setValue(10);
    tuner.tunerMute->setValue(1);
    tuner.xmode->setValue(2);
    EXPECT_EQ(hex(tuner.toBytes()), "01 03 0a 01 02");

    LoopState loop;
    EXPECT_EQ(loop.byteSize(), 6);
    ASSERT_TRUE(loop.tryFromBytes(bytes({1, 100, 2, 0, 1, 3})));
    EXPECT_EQ(loop.enable->value(), 1);
    EXPECT_EQ(loop.loopVol->value(), 100);
    EXPECT_EQ(loop.position->value(), 3);
    // The volume of 100 is 64 in this hex dump, while the loop record's own text form prints it in
    // decimal.
    EXPECT_EQ(hex(loop.toBytes()), "01 64 02 00 01 03");
}

TEST(ToolRecords, textFormsPrintTheLoggedLabels) {
    TunerState tuner;
    tuner.status->setValue(1);
    tuner.tunerPitch->setValue(10);
    tuner.xmode->setValue(2);
    // Values are two hex digits, so a pitch of 10 prints as 0a. The space after "xmode:" belongs
    // to the expected text.
    EXPECT_EQ(tuner.toString(), QStringLiteral("status:{value:01}, tunerMode:{value:00}, tunerPitch:{value:0a}, "
                                               "tunerMute:{value:00}, xmode: {value:02}"));

    LoopState loop;
    ASSERT_TRUE(loop.tryFromBytes(bytes({1, 100, 2, 0, 12, 3})));
    // The enable byte is not printed; values are decimal.
    EXPECT_EQ(loop.toString(), QStringLiteral("{loopVol:100;loopState:2;loopArnr: 0;loopType:12;position:3}"));
}

TEST(ToolRecords, shortRepliesAreRejectedAndKeepTheRecord) {
    LoopState loop;
    // Set beforehand to expose a partial parse: the second byte of the short reply, 2, would
    // otherwise land in this field.
    loop.loopVol->setValue(7);
    EXPECT_FALSE(loop.tryFromBytes(bytes({1, 2, 3})));
    EXPECT_EQ(loop.loopVol->value(), 7);
    TunerState tuner;
    EXPECT_FALSE(tuner.tryFromBytes(QByteArray()));
    EXPECT_EQ(hex(tuner.toBytes()), "00 00 00 00 00");
}
