#pragma once

#include "host/core/nam/model.h"

#include <array>
#include <atomic>
#include <optional>
#include <vector>

namespace zyvo::host::imagelib {

constexpr int kFftSize = 8192;
constexpr int kSpectrumBins = 4096;
constexpr int kToneBlock = 10240;
constexpr int kFirTaps = 1024;

// The 94 test-tone bins of an 8192-point spectrum, and the bins of the first 83 tones' third harmonics.
extern const std::array<int, 94> ToneTest_FftBins;
extern const std::array<int, 83> ToneTest_FftBinsThird;

// The broadband small-signal excitation (8192 samples): flat magnitude in every bin and a phase that
// sweeps the frequencies through the first three quarters of the block, so that the model's response to
// it has died down before the block ends and the spectra divide cleanly.
const std::vector<float> &BLA_x();

// Power spectrum of 8192 samples, bins 0..4095, rectangular window. Scaled so that a sine of amplitude A
// on bin b reads sqrt(P[b]) · (π/4) / 4096 = A.
std::vector<double> getSpectrum(const float *samples);

// Minimum-phase impulse response (8192 samples) of an 8192-point symmetric magnitude spectrum, by the
// real cepstrum.
std::vector<double> Magnitude2MinPhase(const std::vector<double> &magnitude);

// The second-order high-pass that takes DC off the model's output; its state carries over between uses.
struct DcRemove {
    double d[4] = {0, 0, 0, 0}; // x[n-1], x[n-2], y[n-1], y[n-2]
    void process(float *samples, int n);
};

struct NamFilters {
    std::vector<float> g1; // 1024 taps each, last tap first
    std::vector<float> g2;
};

// Drives the model (reset and prewarmed by the caller) with the excitation and the test tones and
// derives the two filters. Nothing when cancel becomes true on the way.
std::optional<NamFilters> computeNamFilters(nam::Model &model, const std::atomic<bool> *cancel = nullptr);

} // namespace zyvo::host::imagelib
