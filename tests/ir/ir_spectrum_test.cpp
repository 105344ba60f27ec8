// The cabinet response spectrum and the export normalisation.

#include "app/ir/cab_spectrum.h"
#include "app/ir/ir_normalize.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace zyvo::ir;

TEST(CabSpectrum, tablesHoldBitReversedTwiddlesAndSevenBitReversal) {
    const auto &tw = SpectrumJob::twiddles();
    ASSERT_EQ(tw.size(), 8192u);
    EXPECT_EQ(tw[0], std::complex<float>(1.0f, 0.0f));
    // Entry i lies at the angle pi * r / 8192, where r is i with its 13 bits reversed: 1 gives
    // 4096 and pi/2, 2 gives 2048 and pi/4, 3 gives 6144 and 3 pi/4.
    EXPECT_NEAR(tw[1].real(), 0.0f, 1e-7);
    EXPECT_FLOAT_EQ(tw[1].imag(), 1.0f);
    EXPECT_FLOAT_EQ(tw[2].real(), float(std::cos(M_PI / 4)));
    EXPECT_FLOAT_EQ(tw[3].real(), float(std::cos(3 * M_PI / 4)));
    EXPECT_FLOAT_EQ(tw[3].imag(), float(std::sin(3 * M_PI / 4)));
    const auto &rev = SpectrumJob::bitReversal7();
    ASSERT_EQ(rev.size(), 128u);
    // Reversing seven bits turns 0000001 into 1000000, so 1 maps to 64; likewise 3 maps to 96 and
    // 5 to 80.
    EXPECT_EQ((std::vector<int>(rev.begin(), rev.begin() + 6)), (std::vector<int>{0, 64, 32, 96, 16, 80}));
}

TEST(CabSpectrum, aUnitImpulseGivesAFlatSpectrum) {
    std::vector<double> taps(2048, 0.0);
    taps[2047] = 1.0; // the first delivered tap is the response's first sample
    const auto spectrum = computeCabSpectrum(taps);
    ASSERT_EQ(spectrum.size(), 16384u);
    // An impulse at time zero has magnitude 1 in every bin. An impulse at any other time would
    // pass as well, since a delay changes only the phase; the DFT comparison below covers the
    // order of the taps.
    for (size_t k = 0; k < spectrum.size(); ++k) ASSERT_NEAR(std::abs(spectrum[k]), 1.0f, 1e-6) << k;
}

TEST(CabSpectrum, aRandomResponseMatchesANaiveDft) {
    // The fixed seed makes each run use the same taps, so a failure can be repeated.
    std::mt19937 gen(7);
    std::uniform_real_distribution<double> d(-1.0, 1.0);
    std::vector<double> taps(2048);
    for (auto &t : taps) t = d(gen);
    const auto spectrum = computeCabSpectrum(taps);
    // The taps arrive time-reversed: the response in time order is taps[2047 - n].
    double worst = 0;
    // Every 37th bin keeps the slow sum affordable with 443 bins. As 37 is odd, the bins are not
    // confined to multiples of a power of two.
    for (int k = 0; k < 16384; k += 37) {
        std::complex<double> sum = 0;
        for (int n = 0; n < 2048; ++n) sum += taps[size_t(2047 - n)] * std::polar(1.0, -2 * M_PI * k * n / 16384.0);
        // Dividing by 1 + |sum| gives a relative error for large bins and keeps bins near zero
        // from inflating the result.
        worst = std::max(worst, std::abs(std::complex<double>(spectrum[size_t(k)]) - sum) / (1.0 + std::abs(sum)));
    }
    EXPECT_LT(worst, 1e-4); // single-precision butterflies over 14 stages
}

TEST(IrExportNormalisation, theBandsGeometricMeanBecomesUnity) {
    // The two values are powers. Their geometric mean is sqrt(100 * 1) = 10, and the amplitude
    // gain that brings it to 1 is 1 / sqrt(10).
    EXPECT_DOUBLE_EQ(irExportGain({100.0, 1.0}), std::pow(10.0, -0.5));
    EXPECT_DOUBLE_EQ(irExportGain({1.0, 1.0}), 1.0);
    EXPECT_DOUBLE_EQ(irExportGain({1e-6, 1e-6}), 1000.0);

    std::vector<double> impulse(2048, 0.0);
    impulse[0] = 0.25;
    const IrBandPower band = irExportBandPower(impulse);
    // A lone impulse has the same power at all frequencies, 0.25 squared = 0.0625, so both ends of
    // the band agree.
    EXPECT_NEAR(band.largest, 0.0625, 1e-12);
    EXPECT_NEAR(band.smallest, 0.0625, 1e-12);
    // The band asks for 4 (a peak of 1.0, full scale); the gain stops one step below the clip point.
    EXPECT_NEAR(normalizeIrForExport(impulse), kIrExportPeakCeiling * 4.0, 1e-9);
    EXPECT_NEAR(impulse[0], kIrExportPeakCeiling, 1e-12);

    // Where the band's gain keeps the peak inside full scale (a block whose energy is spread out), it stands.
    std::mt19937 random(7);
    std::normal_distribution<double> noise(0.0, 0.05);
    std::vector<double> quiet(2048);
    double peak = 0.0;
    for (double &v : quiet) {
        v = noise(random);
        peak = std::max(peak, std::abs(v));
    }
    // Taken before the block is normalised, because that call scales the samples in place.
    const double bandGain = irExportGain(irExportBandPower(quiet));
    // Makes sure that this block really is one where the peak limit does not apply; otherwise the
    // equality below would not be testing the band gain.
    ASSERT_LT(bandGain * peak, kIrExportPeakCeiling);
    EXPECT_DOUBLE_EQ(normalizeIrForExport(quiet), bandGain);
}

TEST(IrExportNormalisation, aLoudBlockKeepsItsPeakInsideFullScale) {
    const struct {
        const char *what;
        std::vector<double> block;
    } cases[] = {
        {"a full-scale 1 kHz sine", [] {
             std::vector<double> s(2048);
             for (size_t i = 0; i < s.size(); ++i) s[i] = std::sin(2 * M_PI * 1000.0 * double(i) / 48000.0);
             return s;
         }()},
        {"a peak above full scale", [] {
             std::vector<double> s(2048, 0.0);
             // The largest value is negative, so the limit has to go by magnitude: looking at 0.7
             // alone would let -1.5 clip.
             s[3] = -1.5;
             s[40] = 0.7;
             return s;
         }()},
    };
    for (const auto &c : cases) {
        // The cases are const and normalising changes its argument, so each pass works on a copy.
        std::vector<double> block = c.block;
        normalizeIrForExport(block);
        double peak = 0.0;
        for (double v : block) peak = std::max(peak, std::abs(v));
        EXPECT_LE(peak, kIrExportPeakCeiling) << c.what;
        // Together with the upper bound this pins the peak to the last 0.1 percent below the
        // ceiling, so a gain that is merely small enough does not pass.
        EXPECT_GT(peak, kIrExportPeakCeiling * 0.999) << c.what << ": the gain is lowered only as far as needed";
    }
}

TEST(IrExportNormalisation, aSilentIrIsLeftAsItIsWithoutNan) {
    std::vector<double> zeros(2048, 0.0);
    // Zero power would mean dividing by zero, and the resulting infinity times a zero sample is
    // NaN. A gain of exactly 1 avoids that.
    EXPECT_EQ(normalizeIrForExport(zeros), 1.0);
    for (double v : zeros) ASSERT_EQ(v, 0.0);
    EXPECT_EQ(irExportGain({0.0, 0.0}), 1.0);
    // One zero is enough to make the geometric mean zero, so this case needs the same fallback as
    // full silence.
    EXPECT_EQ(irExportGain({4.0, 0.0}), 1.0);
}
