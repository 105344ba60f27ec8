// Cabinet slices, the cabinet name table and the band tables, read from the app's own generated assets.

#include "app/ir/cab_spectrum.h"
#include "app/ir/cab_tables.h"
#include "tests/support/await_task.h"
#include "tests/support/log_capture.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace zyvo::ir;

TEST(CabTables, sliceRuleMatchesTheTable) {
    struct Case {
        int a, d;
        CabModelType type;
        int slice;
    };
    using T = CabModelType;
    const std::vector<Case> cases = {
        {0, 0, T::zvk_5m, 0},      {46, 7, T::zvk_5m, 375},  {47, 3, T::zvk_5m, 376},  {48, 0, T::zvk_5m, 376},
        {49, 5, T::zvk_5m, 378},   {56, 0, T::zvk_5m, 385},  {57, 2, T::zvk_5m, 388},  {59, 0, T::zvk_5m, 392},
        {60, 1, T::zvk_5m, 396},   {61, 0, T::zvk_5m, 376},  {26, 7, T::Velqor, 215},  {27, 3, T::Velqor, 234},
        {30, 0, T::QT_40, 237},    {31, 0, T::Velqor, 233},  {36, 0, T::Velqor, 216},  {43, 4, T::QT_40, 223},
        {48, 2, T::Velqor, 226},   {50, 0, T::Velqor, 230},  {59, 0, T::Velqor, 233},  {60, 0, T::Velqor, 257},
        {75, 0, T::QT_40, 272},    {-1, 0, T::Velqor, -1},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(cabSliceIndex(c.a, c.d, c.type), c.slice) << "a " << c.a << " d " << c.d << " type " << int(c.type);
    }
}

TEST(CabTables, aSliceIsReadTimeReversedFromTheAsset) {
    CabFileCache cache;
    const auto bytes = cabIrBytes(cache, 2, 3, kCabIrAsset, CabModelType::Velqor);
    ASSERT_TRUE(bytes);
    ASSERT_EQ(bytes->size(), 8192);
    EXPECT_EQ(*bytes, cache.bytes->mid(8192 * 19, 8192));
    const auto samples = cabSamplesFromBytes(*bytes);
    ASSERT_EQ(samples.size(), 2048u);
    float last, first;
    std::memcpy(&last, bytes->constData() + 8188, 4);
    std::memcpy(&first, bytes->constData(), 4);
    EXPECT_EQ(samples[0], double(last));
    EXPECT_EQ(samples[2047], double(first));
    EXPECT_TRUE(cabSamplesFromBytes({}).empty());
    EXPECT_FALSE(cabSamplesFromList({std::nullopt}));
    EXPECT_EQ(cabSamplesFromList({bytes})->size(), 2048u);

    // The generated cabinets start with their onset: the spectrum is non-trivial and finite.
    const auto spectrum = computeCabSpectrum(samples);
    for (const auto &v : spectrum) ASSERT_TRUE(std::isfinite(v.real()) && std::isfinite(v.imag()));
}

TEST(CabTables, slicesOutsideTheAssetAndUnreadableFilesGiveNothing) {
    zyvo::testkit::LogCapture log;
    CabFileCache cache;
    const int slices = int(cabIrBytes(cache, 0, 0, kCabIrAsset) ? cache.bytes->size() / 8192 : 0);
    ASSERT_EQ(slices, 398);
    EXPECT_TRUE(cabIrBytes(cache, 60, 2, kCabIrAsset, CabModelType::zvk_5m)); // slice 397, the last
    EXPECT_FALSE(cabIrBytes(cache, 60, 3, kCabIrAsset, CabModelType::zvk_5m));
    EXPECT_FALSE(cabIrBytes(cache, 46, 200, kCabIrAsset, CabModelType::zvk_5m));
    EXPECT_FALSE(cabIrBytes(cache, 250, 0, kCabIrAsset, CabModelType::Velqor)); // slice 447
    EXPECT_FALSE(cabIrBytes(cache, -3, 0, kCabIrAsset));
    EXPECT_TRUE(log.contains("outside the cabinet file"));

    CabFileCache missing;
    EXPECT_FALSE(cabIrBytes(missing, 0, 0, "assets/wav/none.bin"));
    EXPECT_FALSE(missing.bytes);
}

TEST(CabTables, theNameTableHoldsSixtyIndexedRecords) {
    CabFileCache cache;
    const auto names = loadCabNameRecords(cache, kCabNameAsset);
    ASSERT_TRUE(names);
    ASSERT_EQ(names->size(), 60);
    EXPECT_EQ(names->at(0).index, 0);
    EXPECT_EQ(names->at(59).index, 59);
    EXPECT_EQ(names->at(0).name, "ZY Cab 01 1x12 Open");
    EXPECT_EQ(names->at(3).value, 3u);
    EXPECT_EQ(loadCabNameRecords(cache, kCabNameAsset, 200)->size(), 60) << "kept list returned as it is";
    CabFileCache other;
    EXPECT_EQ(loadCabNameRecords(other, kCabNameAsset, 200)->size(), 60) << "no record past the table";
    EXPECT_FALSE(loadCabNameRecords(other, "assets/wav/none.bin"));

    QList<CabNameRecord> controllerList;
    EXPECT_EQ(loadCabNameTable(controllerList).size(), 60);
    EXPECT_EQ(controllerList.size(), 60);
}

TEST(CabTables, bandFilesSplitIntoWholeRecordsOnly) {
    const QByteArray three(87920 * 3, '\0');
    EXPECT_EQ(splitIrBandFile(three).size(), 3);
    try {
        splitIrBandFile(three + QByteArray(1, '\0'));
        FAIL();
    } catch (const std::runtime_error &e) {
        EXPECT_STREQ(e.what(), "IR bin length error: 263761");
    }
    std::optional<IrBandTables> holder;
    auto load = initIrBandTables(holder);
    ASSERT_TRUE(zyvo::testkit::awaitDone(load));
    ASSERT_TRUE(holder);
    EXPECT_EQ(holder->recordLength, 21980);
    EXPECT_EQ(holder->low.size(), 2u * 21980);
    EXPECT_EQ(holder->high.size(), 2u * 21980);
    EXPECT_EQ(irBandLowRecords().size(), 2);
}
