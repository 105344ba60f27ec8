// Cabinet slices, the cabinet name table and the band tables, read from the app's own generated assets.

#include "app/ir/cab_spectrum.h"
#include "app/ir/cab_tables.h"
#include "app/controls/frequency_response_view.h"
#include "tests/support/await_task.h"
#include "tests/support/log_capture.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace zyvo::ir;

// Slice 19 is 2 * 8 + 3 and slice 376 is 47 * 8 + 0, but the pair (48, 5) also lands on 376, where
// the same sum would give 389. The pair is therefore not eight slices per cabinet throughout.
TEST(CabTables, aSliceIsReadTimeReversedFromTheCatalogueAsset) {
    const auto bytes = cabIrBytes(2, 3, stompAssetPath(kCabIrAsset), zyvo::catalog::CabModelKind::VELQOR);
    ASSERT_TRUE(bytes);
    // One slice is 2048 floats of 4 bytes, 8192 bytes in all.
    ASSERT_EQ(bytes->size(), 8192);
    EXPECT_EQ(*bytes, zyvo::catalog::cabFileCache().bytes->mid(8192 * 19, 8192));
    ASSERT_TRUE(stompCabIrBytes(47, 0));
    EXPECT_EQ(stompCabIrBytes(47, 0), stompCabIrBytes(48, 5)); // both slice 376
    const auto samples = cabSamplesFromBytes(*bytes);
    ASSERT_EQ(samples.size(), 2048u);
    float last, first;
    // The last float starts at 8192 - 4 = 8188. memcpy reads it without asking for an aligned
    // address.
    std::memcpy(&last, bytes->constData() + 8188, 4);
    std::memcpy(&first, bytes->constData(), 4);
    // Reversal swaps the ends: the last float of the slice becomes sample 0 and the first becomes
    // sample 2047.
    EXPECT_EQ(samples[0], double(last));
    EXPECT_EQ(samples[2047], double(first));
    EXPECT_TRUE(cabSamplesFromBytes({}).empty());
    // Eight bytes hold two floats, yet a full block of 2048 samples comes back; empty input gives
    // an empty list instead.
    EXPECT_EQ(cabSamplesFromBytes(QByteArray(8, '\0')).size(), 2048u);
    EXPECT_FALSE(cabBytesToSamples({std::nullopt}));
    EXPECT_EQ(cabBytesToSamples({bytes})->size(), 2048u);

    // The cabinets start with their onset: the spectrum is finite and not flat zero.
    const auto spectrum = computeCabSpectrum(samples);
    double energy = 0;
    for (const auto &v : spectrum) {
        // An infinite bin would still pass the energy check after the loop, so the bins are tested
        // one by one here.
        ASSERT_TRUE(std::isfinite(v.real()) && std::isfinite(v.imag()));
        energy += std::norm(v);
    }
    EXPECT_GT(energy, 0.0);
    EXPECT_TRUE(stompCabIrBytesDefault(0, 0));
    EXPECT_FALSE(cabIrBytes(500, 0, stompAssetPath(kCabIrAsset))) << "slice 697 lies outside the asset";
}

TEST(CabTables, theNameTableHoldsSixtyIndexedRecords) {
    CabNameCache cache;
    const auto names = loadCabNameRecords(cache, stompAssetPath(kCabNameAsset));
    ASSERT_TRUE(names);
    ASSERT_EQ(names->size(), 60);
    EXPECT_EQ(names->at(0).index, 0);
    EXPECT_EQ(names->at(59).index, 59);
    EXPECT_EQ(names->at(0).name, "ZY Cab 01 1x12 Open");
    EXPECT_EQ(names->at(3).value, 3u);
    EXPECT_EQ(loadCabNameRecords(cache, stompAssetPath(kCabNameAsset), 200)->size(), 60) << "kept list as it is";
    CabNameCache other;
    EXPECT_EQ(loadCabNameRecords(other, stompAssetPath(kCabNameAsset), 200)->size(), 60) << "no record past the end";
    // This cache already holds sixty records, yet a path that cannot be read gives nothing instead
    // of the kept list.
    EXPECT_FALSE(loadCabNameRecords(other, stompAssetPath("assets/wav/none.bin")));

    QList<CabNameRecord> controllerList;
    EXPECT_EQ(loadCabNameTable(controllerList).size(), 60);
    EXPECT_EQ(controllerList.size(), 60);
    QList<CabNameRecord> rb7kList;
    EXPECT_EQ(loadCabNameTableRb7k(rb7kList).size(), 60);
}

TEST(CabTables, bandFilesSplitIntoWholeRecordsOnly) {
    // A record is 87920 bytes, which is 21980 floats of 4 bytes, the record length checked further
    // down.
    const QByteArray three(87920 * 3, '\0');
    EXPECT_EQ(splitIrBandFile(three).size(), 3);
    try {
        // One byte too many, 87920 * 3 + 1 = 263761, rejects the whole file rather than dropping
        // the remainder.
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
    // Both records lie end to end in one list, so the second starts at index 21980.
    EXPECT_EQ(holder->low.size(), 2u * 21980);
    EXPECT_EQ(holder->high.size(), 2u * 21980);
    EXPECT_EQ(irBandLowRecords().size(), 2);
}

TEST(CabTables, theResponsePlotsCutCurvesComeFromTheBandTablesOnce) {
    // The store outlives this test, and filled tables are not loaded again. It has to be emptied
    // first, or the load would leave whatever an earlier user put there.
    auto &store = zyvo::controls::irCutCurveTables();
    store.firstTable.clear();
    store.secondTable.clear();
    auto load = loadIrCutCurveTables();
    ASSERT_TRUE(zyvo::testkit::awaitDone(load));
    ASSERT_EQ(store.firstTable.size(), 2 * 21980);
    ASSERT_EQ(store.secondTable.size(), 2 * 21980);
    std::optional<IrBandTables> holder;
    auto tables = initIrBandTables(holder);
    ASSERT_TRUE(zyvo::testkit::awaitDone(tables));
    // Index 21985 is the sixth value of the second record, so a table holding the first record
    // twice would show here.
    EXPECT_EQ(store.firstTable[21980 + 5], holder->low[21980 + 5]);
    EXPECT_EQ(store.secondTable[7], holder->high[7]);
    // Filled tables are kept as they are.
    store.firstTable[0] = 1234;
    auto again = loadIrCutCurveTables();
    ASSERT_TRUE(zyvo::testkit::awaitDone(again));
    EXPECT_EQ(store.firstTable[0], 1234);
    // Emptied again so that the marker 1234 does not stay in the shared tables for whoever loads
    // them next.
    store.firstTable.clear();
    store.secondTable.clear();
}
