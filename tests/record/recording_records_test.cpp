// Equality of the recording page's records: the labelled value by its texts, the snapshot by its reals,
// its durations' closeness and then its flag.
#include "app/record/recording_snapshot.h"
#include "app/record/recording_value.h"

#include <gtest/gtest.h>

#include <limits>

using namespace zyvo::record;

TEST(RecordingRecords, snapshotsAreEqualByRealsCloseDurationsAndThenTheFlag) {
    struct Case {
        std::optional<qint64> d1, d2;
        bool f1, f2;
        bool equal;
    };
    const Case cases[] = {
        {1000, 1000, true, false, true},   // equal durations: the flags do not matter
        {1000, 1300, true, true, true},    // close, different: the flags decide
        {1000, 1300, true, false, false},
        {1000, 1301, true, true, false},   // 301 apart is not close
        {std::nullopt, std::nullopt, true, false, true},
        {std::nullopt, 1000, true, true, false},
    };
    for (const Case &c : cases) {
        const auto a = newRecordingSnapshot(1.5, 2.5, c.d1, c.f1);
        const auto b = newRecordingSnapshot(1.5, 2.5, c.d2, c.f2);
        EXPECT_EQ(a == b, c.equal) << c.d1.value_or(-1) << " " << c.d2.value_or(-1) << " " << c.f1 << c.f2;
    }
    EXPECT_FALSE(newRecordingSnapshot(1.5, 2.5, 10, true) == newRecordingSnapshot(1.5, 2.6, 10, true));
    const auto nan = newRecordingSnapshot(std::numeric_limits<double>::quiet_NaN(), 0, 10, true);
    EXPECT_FALSE(nan == nan) << "a snapshot holding NaN is not equal to itself";
}

TEST(RecordingRecords, labelledValuesAreEqualByTheirTexts) {
    EXPECT_EQ((RecordingLabelledValue{"120", "BPM"}), (RecordingLabelledValue{"120", "BPM"}));
    EXPECT_NE((RecordingLabelledValue{"120", "BPM"}), (RecordingLabelledValue{"121", "BPM"}));
    EXPECT_NE((RecordingLabelledValue{"120", "BPM"}), (RecordingLabelledValue{"120", "Tempo"}));
    EXPECT_EQ(RecordingLabelledValue::colour(), QColor(0x35, 0xAB, 0x85));
}
