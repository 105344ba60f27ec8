// A parameter range's equality: min, max, then partition; a range is equal to itself even with NaN.
#include "app/catalog/catalog_records.h"

#include <gtest/gtest.h>

#include <limits>

using zyvo::catalog::ZYVORange;

TEST(RangeEquality, rangesCompareMinMaxAndPartitionAndOneHoldingNaNIsStillItself) {
    const ZYVORange base{0, 100, 100};
    EXPECT_EQ(base, (ZYVORange{0, 100, 100}));
    EXPECT_NE(base, (ZYVORange{1, 100, 100}));
    EXPECT_NE(base, (ZYVORange{0, 99, 100}));
    EXPECT_NE(base, (ZYVORange{0, 100, 50}));
    const ZYVORange odd{std::numeric_limits<double>::quiet_NaN(), 1, 2};
    EXPECT_TRUE(odd == odd);
    const ZYVORange copy = odd;
    EXPECT_FALSE(copy == odd) << "a NaN is never equal to another one";
}
