/*
 * Checks the filter analysis against answers worked out by hand: first its building blocks
 * (spectrum, excitation, minimum phase), then computeNamFilters as a whole on models whose
 * behaviour is known in closed form. Each model passes through prepared(), which resets it before
 * prewarming it. The reported filters are judged by their gain at chosen bins through responseAt,
 * and the saturating case takes its expected level from tanhHarmonic.
 */
#include "host/core/imagelib/nam_analysis.h"
#include "tests/support/nam_model_files.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>

using namespace zyvo::host::imagelib;
using zyvo::host::nam::buildModel;
using namespace zyvo::testkit;

namespace {

constexpr double kPi = std::numbers::pi;

// Magnitude of a reported filter (last tap first) at bin k of an 8192-point spectrum.
double responseAt(const std::vector<float> &reportedTaps, int bin) {
    std::complex<double> sum = 0;
    for (int n = 0; n < kFirTaps; ++n) {
        // Turns the reported order round: n = 0 reads the last element, the tap of the current
        // sample.
        const double tap = reportedTaps[size_t(kFirTaps - 1 - n)];
        sum += tap * std::polar(1.0, -2.0 * kPi * bin * n / kFftSize);
    }
    return std::abs(sum);
}

// Fourier sine coefficient of harmonic h of tanh(a·sin θ).
double tanhHarmonic(double a, int h) {
    const int steps = 20000;
    double sum = 0;
    for (int i = 0; i < steps; ++i) {
        const double t = 2 * kPi * (i + 0.5) / steps;
        sum += std::tanh(a * std::sin(t)) * std::sin(h * t);
    }
    // The sum times the step 2π/steps approximates the integral over one period; the coefficient
    // divides that by π, which leaves 2/steps.
    return 2.0 * sum / steps;
}

std::unique_ptr<zyvo::host::nam::Model> prepared(const nlohmann::json &file) {
    auto m = buildModel(file);
    if (m) {
        m->reset(m->expectedSampleRate(), kToneBlock);
        m->prewarm();
    }
    return m;
}

} // namespace

TEST(NamAnalysis, spectrumReadsASineOnItsBinAsItsAmplitude) {
    std::vector<float> x(kFftSize);
    for (int n = 0; n < kFftSize; ++n) x[size_t(n)] = float(0.7 * std::sin(2 * kPi * 100 * n / kFftSize));
    const auto p = getSpectrum(x.data());
    ASSERT_EQ(p.size(), size_t(kSpectrumBins));
    // On its bin a sine of amplitude 0.7 has a DFT magnitude of 0.7 · 4096 ≈ 2867. The root of the
    // reported power is expected 4/π times larger, about 3651, so π/4 takes that factor out again.
    EXPECT_NEAR(std::sqrt(p[100]) * (kPi / 4) / 4096, 0.7, 1e-4);
    EXPECT_LT(p[300], 1e-6);
}

TEST(NamAnalysis, excitationIsFlatAndDiesDownBeforeTheBlockEnds) {
    const auto &x = BLA_x();
    ASSERT_EQ(x.size(), size_t(kFftSize));
    const auto p = getSpectrum(x.data());
    for (int k : {1, 10, 500, 2000, 4095}) EXPECT_NEAR(p[size_t(k)] / p[1000], 1.0, 1e-3) << k;
    double total = 0, tail = 0;
    for (int n = 0; n < kFftSize; ++n) {
        total += x[size_t(n)] * x[size_t(n)];
        if (n >= kFftSize - 1536) tail += x[size_t(n)] * x[size_t(n)];
    }
    EXPECT_LT(tail / total, 0.01);
    EXPECT_NEAR(std::sqrt(total / kFftSize), 0.03, 0.001);
}

TEST(NamAnalysis, minimumPhaseOfKnownMagnitudesGivesTheirCausalResponse) {
    std::vector<double> flat(kFftSize, 0.5);
    auto h = Magnitude2MinPhase(flat);
    EXPECT_NEAR(h[0], 0.5, 1e-9);
    EXPECT_NEAR(h[1], 0.0, 1e-9);

    // |1 + 0.5 e^{-jω}| is minimum phase already: the response is 1, 0.5, 0, ...
    std::vector<double> mag(kFftSize);
    // Fills the whole circle, not just the lower half: bins k and kFftSize - k get the same
    // magnitude, as a real response requires.
    for (int k = 0; k < kFftSize; ++k) mag[size_t(k)] = std::abs(1.0 + 0.5 * std::polar(1.0, -2 * kPi * k / kFftSize));
    h = Magnitude2MinPhase(mag);
    EXPECT_NEAR(h[0], 1.0, 1e-6);
    EXPECT_NEAR(h[1], 0.5, 1e-6);
    EXPECT_NEAR(h[2], 0.0, 1e-6);
    EXPECT_NEAR(h[100], 0.0, 1e-6);
}

TEST(NamAnalysis, linearGainPutsNoGainBeforeAndTheGainAfterTheNonLinearStage) {
    auto m = prepared(linearGainModel(0.5f));
    ASSERT_TRUE(m);
    const auto f = computeNamFilters(*m);
    ASSERT_TRUE(f);
    ASSERT_EQ(f->g1.size(), size_t(kFirTaps));
    ASSERT_EQ(f->g2.size(), size_t(kFirTaps));
    // The first filter is a unit impulse (reported last tap first).
    EXPECT_NEAR(f->g1[kFirTaps - 1], 1.0, 0.01);
    for (int bin : {100, 400, 1000, 2000}) {
        EXPECT_NEAR(responseAt(f->g1, bin), 1.0, 0.01) << bin;
        EXPECT_NEAR(responseAt(f->g2, bin), 0.5, 0.005) << bin;
    }
}

TEST(NamAnalysis, saturatingModelSplitsSmallSignalGainByItsFullScaleLevel) {
    // y = 0.5 · tanh(2x): small-signal gain 1, full-scale fundamental 0.5 · b1(2).
    WaveNetArrayShape a{1, 1, 1, 1, 1, {1}, "Tanh", false, false};
    const std::vector<float> w = {1, 2, 0, 0, 0, 0, 1, 0.5f};
    auto m = prepared(namFile("WaveNet", waveNetConfig({a}, 0.5f), w));
    ASSERT_TRUE(m);
    const auto f = computeNamFilters(*m);
    ASSERT_TRUE(f);
    const double b1 = tanhHarmonic(2, 1), b3 = std::abs(tanhHarmonic(2, 3));
    // The level is the larger of the fundamental and three times the third harmonic. Here b1 is
    // about 1.12 and 3 · b3 about 0.57, so the fundamental wins: the level is about 0.56 and the
    // first filter's gain about 1.79.
    const double level = 0.5 * std::max(b1, 3 * b3);
    // The excitation is not infinitely small: tanh already bends a little at its level.
    for (int bin : {200, 800, 1600}) {
        EXPECT_NEAR(responseAt(f->g1, bin), 1.0 / level, 0.02 / level) << bin;
        // The level cancels in the product, which leaves the small-signal gain 0.5 · 2 = 1.
        EXPECT_NEAR(responseAt(f->g1, bin) * responseAt(f->g2, bin), 1.0, 0.02) << bin;
    }
}

TEST(NamAnalysis, cancelledComputationReportsNothing) {
    auto m = prepared(linearGainModel(1.0f));
    ASSERT_TRUE(m);
    // Set before the call, so the computation finds the request already there.
    std::atomic<bool> cancel{true};
    EXPECT_FALSE(computeNamFilters(*m, &cancel));
}
