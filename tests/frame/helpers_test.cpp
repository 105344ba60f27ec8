/*
 * Checks the small text, number, digest and scaling helpers, the throttle for repeated refreshes,
 * the result type and the tables that tie enum members to names and codes. Most tests are plain
 * input and output pairs. The throttle runs on a virtual clock, and the scaling test borrows a
 * shared record that it must put back. A private enum with a duplicate code covers a case in the
 * lookup that needs its own table.
 */
#include "app/frame/enums.h"
#include "app/frame/helpers.h"
#include "app/frame/operation_result.h"

#include "tests/support/log_capture.h"
#include "tests/support/virtual_timers.h"

#include <limits>

#include <gtest/gtest.h>

using namespace zyvo::frame;

TEST(SmallHelpers, trailingZerosAndIntegerParts) {
    // A fraction of zeros goes together with its point ("3.00" gives "3"); otherwise just one zero
    // is dropped, so "1.500" gives "1.50" and not "1.5".
    const std::pair<const char *, const char *> cases[] = {
        {"1.0", "1"}, {"1.00", "1"}, {"1.50", "1.5"}, {"1.500", "1.50"}, {"12.5", "12.5"}, {"7", "7"},
        {"0.10", "0.1"}, {"2.05", "2.05"}, {"-1.50", "-1.5"}, {"3.00", "3"}, {"2.25", "2.25"},
    };
    for (const auto &[in, out] : cases) EXPECT_EQ(trimTrailingZeros(in), out) << in;
    EXPECT_EQ(integerPartText("3.75"), "3");
    EXPECT_EQ(integerPartText("12"), "12");
    EXPECT_EQ(capitalizeFirst("amp"), "Amp");
    EXPECT_EQ(capitalizeFirst(""), "");
    EXPECT_EQ(padTwoDigits("7"), "07");
    EXPECT_EQ(padTwoDigits("12"), "12");
    // Empty text stays empty and doesn't become "00".
    EXPECT_EQ(padTwoDigits(""), "");
}

TEST(SmallHelpers, fractionsToPercent) {
    // Halves round up (0.125 is 12.5 and gives 13, 0.005 gives 1), inversion counts from the other
    // end (0.3 gives 70), and the result is held to 0..100. 1e300 shows that the bounds apply
    // before the value becomes an int, which couldn't hold it.
    const struct {
        double x;
        bool inverted;
        int expected;
    } cases[] = {{0.125, false, 13}, {1.2, false, 100}, {-0.1, false, 0}, {0.3, true, 70},
                 {0.005, false, 1},  {0.0, true, 100},  {1e300, false, 100}};
    for (const auto &c : cases) EXPECT_EQ(fractionToPercent(c.x, c.inverted), c.expected) << c.x;
}

TEST(SmallHelpers, finitenessAndDigest) {
    EXPECT_TRUE(allFinite({}));
    EXPECT_TRUE(allFinite({1.0, -2.0}));
    EXPECT_FALSE(allFinite({1.0, std::numeric_limits<double>::infinity()}));
    EXPECT_FALSE(allFinite({-std::numeric_limits<double>::infinity()}));
    EXPECT_FALSE(allFinite({std::numeric_limits<double>::quiet_NaN()}));
    EXPECT_EQ(md5OfConcatenation({}, "abc").toHex(), "900150983cd24fb0d6963f7d28e17f72");
    // Only the joined bytes count: where they are split makes no difference, their order does.
    EXPECT_EQ(md5OfConcatenation("a", "bc"), md5OfConcatenation("ab", "c"));
    EXPECT_NE(md5OfConcatenation("bc", "a"), md5OfConcatenation("a", "bc"));
    // The digest is 16 raw bytes; the 32 hex digits appear only through toHex().
    EXPECT_EQ(md5OfConcatenation("a", "b").size(), 16);
}

TEST(SmallHelpers, paddedCodesAndDesignWidthScaling) {
    EXPECT_EQ(textToPaddedCodes("AB"), (QVector<int>{65, 66, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    // The second argument cuts the text and the third is the least length: "ABCD" cut to 2 gives
    // 65, 66, and one zero fills it up to 3.
    EXPECT_EQ(textToPaddedCodes("ABCD", 2, 3), (QVector<int>{65, 66, 0}));
    // Without a cut, a text longer than the least length is kept whole.
    EXPECT_EQ(textToPaddedCodes("ABCD", std::nullopt, 2).size(), 4);
    auto &r = screenScaleRecord();
    // The record is shared by the process, so its values are kept here and put back below, or
    // later tests would scale by 720/360.
    const auto saved = r;
    r.screenWidth = 0;
    // A screen width of 0 leaves the value unscaled; with 720 over 360 the same 100 becomes 200.
    EXPECT_EQ(scaleByDesignWidth(100), 100);
    r.screenWidth = 720;
    r.designWidth = 360;
    EXPECT_EQ(scaleByDesignWidth(100), 200);
    r = saved;
    zyvo::testkit::LogCapture log;
    debugPrintMidiCc();
    EXPECT_TRUE(log.contains("midiccmidicc"));
}

TEST(SmallHelpers, refreshThrottleOnVirtualTime) {
    zyvo::testkit::ScopedVirtualTime vt;
    vt.advanceBy(1000);
    int runs = 0;
    RefreshThrottle t([&] { ++runs; });
    runThrottled(t); // first call: at once
    EXPECT_EQ(runs, 1);
    vt.advanceBy(50);
    // The first run was at 1000 and this call is at 1050, so the deferred run falls at 1210.
    runThrottled(t); // 50 ms later: deferred by 160 ms
    EXPECT_EQ(runs, 1);
    vt.advanceBy(159);
    EXPECT_EQ(runs, 1);
    vt.advanceBy(1);
    EXPECT_EQ(runs, 2);
    vt.advanceBy(200);
    runThrottled(t); // 200 ms after the last run: at once
    EXPECT_EQ(runs, 3);

    vt.advanceBy(10);
    // Only 10 ms after the last run, so this call is deferred and there is something for the
    // cancel to drop.
    runThrottled(t);
    cancelThrottled(t);
    vt.advanceBy(500);
    EXPECT_EQ(runs, 3);
    cancelThrottled(t); // nothing pending: nothing happens
    EXPECT_EQ(runs, 3);
}

TEST(SmallHelpers, operationResultConventions) {
    auto ok = OperationResult<QString>::ok("https://x/y");
    EXPECT_TRUE(ok.success);
    // Success alone isn't a complete upload: the key and the length have to be there as well.
    EXPECT_FALSE(ok.isCompleteUpload());
    ok.key = "k";
    ok.length = 3;
    EXPECT_TRUE(ok.isCompleteUpload());
    auto bad = OperationResult<>::fail();
    EXPECT_FALSE(bad.success);
    EXPECT_FALSE(bad.message);
}

TEST(EnumTables, textFormsAndCodeLookups) {
    EXPECT_EQ(toText(XDeviceType::usbMidi), "XDeviceType.usbMidi");
    EXPECT_EQ(toText(LoginView::email), "_LoginView.email");
    EXPECT_EQ(toText(Txt::updateNow), "_Txt.updateNow");
    EXPECT_EQ(enumName(BlackboxInfoEnum::DeepImage), "DeepImage");
    EXPECT_EQ(enumCount<EffectModelType>(), 149u);
    EXPECT_EQ(enumCount<ZyvoProductType>(), 26u);
    EXPECT_EQ(enumFromName<EffectModelType>("zy_X1987_50W"), EffectModelType::zy_X1987_50W);
    // An unknown name gives no value, whereas an unknown code below gives the fallback that its
    // enum's table names.
    EXPECT_FALSE(enumFromName<EffectModelType>("nope"));

    EXPECT_EQ(byCode<BlackboxInfoEnum>(1234), BlackboxInfoEnum::NONE);
    EXPECT_EQ(byCode<BlackboxInfoEnum>(enumCode(BlackboxInfoEnum::CAPT)), BlackboxInfoEnum::CAPT);
    EXPECT_EQ(byCode<ZyvoProductType>(-7), ZyvoProductType::amplifiers);
    EXPECT_EQ(byCode<ZyvoGeneralDataType>(99), ZyvoGeneralDataType::unknown);
    EXPECT_EQ(byCode<PresetChainLinkType>(42), PresetChainLinkType::unknown);
    EXPECT_EQ(productTypeKey(ZyvoProductType::all), "product_all");
    EXPECT_EQ(productTypeLabel(ZyvoProductType::pianosKeyboards), "Pianos & Keyboards");
    EXPECT_EQ(ffmpegRotationForChoice(2), FFmpegTransforEnum::rotateTo180);
    EXPECT_EQ(ffmpegRotationForChoice(7), FFmpegTransforEnum::rotateTo0);
}

namespace zyvo::frame {
// A coded enum where two members share a code: the earlier one wins.
enum class TwinCode { first, second };
// The specialisation must stand in the template's own namespace and before its first use. The
// fallback is the second member on purpose: a result of first can then come only from the code
// lookup, not from a miss.
template <>
struct EnumMeta<TwinCode> {
    static constexpr const char *typeName = "TwinCode.";
    static constexpr std::array<std::string_view, 2> names{"first", "second"};
    static constexpr std::array<int, 2> codes{5, 5};
    static constexpr TwinCode fallback = TwinCode::second;
};
} // namespace zyvo::frame

TEST(EnumTables, aSharedCodeGivesTheEarlierMemberAndSortDefaultsAreNotStored) {
    EXPECT_EQ(byCode<TwinCode>(5), TwinCode::first);
    EXPECT_EQ(defaultToneSort(false), ToneSort::trending);
    EXPECT_EQ(defaultToneSort(true), ToneSort::bestMatch);
    // The default is stored as nothing, and reading nothing back gives the default again, so the
    // pair agrees as long as both get the same flag.
    EXPECT_FALSE(toneSortToStore(ToneSort::trending, false));
    EXPECT_EQ(toneSortToStore(ToneSort::newest, false), ToneSort::newest);
    EXPECT_EQ(effectiveToneSort(std::nullopt, false), ToneSort::trending);
    EXPECT_EQ(effectiveToneSort(ToneSort::oldest, true), ToneSort::oldest);
}
