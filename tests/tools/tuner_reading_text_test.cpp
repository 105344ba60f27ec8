#include "app/tools/tuner_reading_text.h"
#include "app/record/recording_value.h"

#include <gtest/gtest.h>

using namespace zyvo;

TEST(TunerReadingText, namesTheFourNumbersInOrderWithTheirSigns) {
    EXPECT_EQ(tools::tunerReadingText({1, 3, 2, -4}), "state:1,note:3,number:2,cent:-4");
    EXPECT_EQ(tools::tunerReadingText({}), "state:0,note:0,number:0,cent:0");
}

TEST(RecordingLabelledValue, comparesTheTextsAndAlwaysShowsTheOneGreen) {
    EXPECT_EQ(record::RecordingLabelledValue::colour(), QColor(0x35, 0xAB, 0x85));
    EXPECT_EQ(record::RecordingLabelledValue::colour().alpha(), 255);
    EXPECT_EQ((record::RecordingLabelledValue{"120", "BPM"}), (record::RecordingLabelledValue{"120", "BPM"}));
    EXPECT_FALSE((record::RecordingLabelledValue{"120", "BPM"}) == (record::RecordingLabelledValue{"121", "BPM"}));
}
