// The drag-to-reorder wrap's layout record (the home page's size record): equal when it is the same
// record or its number and its two values are equal.
#include "app/controls/drag_reorder_wrap.h"

#include <gtest/gtest.h>

#include <limits>

using zyvo::controls::WrapLayoutRecord;

TEST(WrapLayoutRecordEquality, theNumberAndBothValuesCountAndARecordIsAlwaysItself) {
    const WrapLayoutRecord a{3, 0.05, QString("row")};
    EXPECT_TRUE(a == (WrapLayoutRecord{3, 0.05, QString("row")}));
    EXPECT_FALSE(a == (WrapLayoutRecord{4, 0.05, QString("row")}));
    EXPECT_FALSE(a == (WrapLayoutRecord{3, 0.5, QString("row")}));
    EXPECT_FALSE(a == (WrapLayoutRecord{3, 0.05, QString("column")}));
    const WrapLayoutRecord odd{1, std::numeric_limits<double>::quiet_NaN(), 2};
    EXPECT_TRUE(odd == odd);
    EXPECT_FALSE(odd == WrapLayoutRecord(odd));
}
