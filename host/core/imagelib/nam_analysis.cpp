/*
 * Derives a model's two FIR filters by playing signals through it and comparing spectra. A quiet
 * broadband sweep gives the small-signal response; full-scale sines then give the output level
 * over frequency, from the fundamental and the third harmonic. The ratio of the two becomes the
 * first filter, and the second makes up what is left of the small-signal response. Both go from
 * decibels to a symmetric magnitude, then to a minimum-phase impulse, and are cut to `kFirTaps`.
 * One `DcRemove` serves all runs and carries its state from one to the next.
 */
#include "host/core/imagelib/nam_analysis.h"

#include <unsupported/Eigen/FFT>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace zyvo::host::imagelib {

// Must stay strictly ascending and above zero, as the interpolations divide by the gaps and take
// logarithms. Whole bins give each tone full periods in 8192 samples, so the rectangular window
// does not smear it.
const std::array<int, 94> ToneTest_FftBins = {
    10,   11,   12,   13,   14,   15,   16,   17,   18,   19,   20,   21,   23,   24,   25,   27,   28,   30,   32,
    34,   36,   38,   41,   43,   46,   48,   51,   54,   58,   61,   65,   69,   73,   77,   82,   86,   92,   97,
    103,  109,  116,  123,  130,  138,  146,  155,  164,  174,  184,  195,  207,  219,  232,  246,  260,  276,  292,
    310,  328,  348,  369,  391,  414,  439,  465,  492,  522,  553,  586,  621,  658,  697,  738,  782,  829,  878,
    931,  986,  1045, 1107, 1173, 1243, 1317, 1395, 1478, 1566, 1660, 1758, 1863, 1974, 2092, 2216, 2348, 2488};

// Stops at 83 because the harmonic must fit below bin 4096: 3 · 1317 = 3951 does, 3 · 1395 = 4185
// does not.
const std::array<int, 83> ToneTest_FftBinsThird = [] {
    std::array<int, 83> a{};
    for (size_t i = 0; i < a.size(); ++i) a[i] = 3 * ToneTest_FftBins[i];
    return a;
}();

namespace {

using Complex = std::complex<double>;
constexpr double kPi = std::numbers::pi;
// 2^(1/48): the smoothing reaches 1/48 octave to either side.
constexpr double kSmoothRatio = 1.0145453;
constexpr double kDbFloor = -120.0;
constexpr double kDbCeiling = 120.0;

Eigen::FFT<double> &fft() {
    // One plan cache per thread: the worker and a benchmark may run the analysis side by side.
    thread_local Eigen::FFT<double> f;
    return f;
}

// Runs before `DcRemove`, whose recursion would otherwise carry one NaN or infinity into every
// later sample, the following tones included.
void sanitize(float *samples, int n) {
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(samples[i])) samples[i] = 0.0f;
}

// Linear interpolation of values given on ascending bins, held flat below the first and above the last.
std::vector<double> interpolateBins(const int *bins, const double *values, size_t count) {
    std::vector<double> out(kSpectrumBins);
    size_t seg = 0;
    for (int k = 0; k < kSpectrumBins; ++k) {
        if (k <= bins[0]) {
            out[size_t(k)] = values[0];
        } else if (k >= bins[count - 1]) {
            out[size_t(k)] = values[count - 1];
        } else {
            while (seg + 1 < count && bins[seg + 1] < k) ++seg;
            // For `k` = 22 between bins 21 and 23, `t` is 0.5.
            const double t = double(k - bins[seg]) / double(bins[seg + 1] - bins[seg]);
            out[size_t(k)] = values[seg] + t * (values[seg + 1] - values[seg]);
        }
    }
    return out;
}

// The same, linear in log frequency.
std::vector<double> interpolateLogBins(const int *bins, const double *values, size_t count) {
    std::vector<double> out(kSpectrumBins);
    size_t seg = 0;
    for (int k = 0; k < kSpectrumBins; ++k) {
        if (k <= bins[0]) {
            out[size_t(k)] = values[0];
        } else if (k >= bins[count - 1]) {
            out[size_t(k)] = values[count - 1];
        } else {
            while (seg + 1 < count && bins[seg + 1] < k) ++seg;
            // For the same bin 22, `t` is ln(22/21) / ln(23/21), about 0.51. Bin 0 does not reach
            // the logarithm, since it lies below the first given bin.
            const double lo = std::log(double(bins[seg])), hi = std::log(double(bins[seg + 1]));
            const double t = (std::log(double(k)) - lo) / (hi - lo);
            out[size_t(k)] = values[seg] + t * (values[seg + 1] - values[seg]);
        }
    }
    return out;
}

// Smooths a squared response over ±1/48 octave with triangular weights in log frequency.
std::vector<double> smoothLogFrequency(const std::vector<double> &squared) {
    std::vector<double> out(kSpectrumBins);
    const double span = std::log(kSmoothRatio);
    for (int k = 2; k < kSpectrumBins; ++k) {
        // At `k` = 100 this spans 98 to 102, where 99 and 101 weigh about 0.3 and the outer two 0.
        // At `k` = 20 the neighbours lie beyond the span, so the bin keeps its own value.
        const int lo = std::max(2, int(std::floor(k / kSmoothRatio)));
        const int hi = std::min(kSpectrumBins - 1, int(std::ceil(k * kSmoothRatio)));
        double sum = 0, weights = 0;
        for (int j = lo; j <= hi; ++j) {
            const double w = std::max(0.0, 1.0 - std::abs(std::log(double(j) / k)) / span);
            sum += w * squared[size_t(j)];
            weights += w;
        }
        out[size_t(k)] = weights > 0 ? sum / weights : squared[size_t(k)];
    }
    out[0] = out[1] = out[2];
    // The result is an amplitude, while the input was squared.
    for (double &v : out) v = std::sqrt(std::max(v, 0.0));
    return out;
}

std::vector<double> symmetricMagnitude(const std::vector<double> &db) {
    std::vector<double> mag(kFftSize);
    for (int k = 0; k < kSpectrumBins; ++k)
        mag[size_t(k)] = std::pow(10.0, std::clamp(db[size_t(k)], kDbFloor, kDbCeiling) / 20.0);
    // Bin 4096 has no entry in `db` and takes its neighbour's value. The loop then mirrors bin 1
    // to 8191 and 4095 to 4097, as a real impulse needs.
    mag[kSpectrumBins] = mag[kSpectrumBins - 1];
    for (int k = 1; k < kSpectrumBins; ++k) mag[size_t(kFftSize - k)] = mag[size_t(k)];
    return mag;
}

bool cancelled(const std::atomic<bool> *cancel) {
    return cancel && cancel->load(std::memory_order_relaxed);
}

} // namespace

const std::vector<float> &BLA_x() {
    static const std::vector<float> signal = [] {
        constexpr double rms = 0.03;
        // Eigen's inverse transform divides by the size, so a flat magnitude M gives an RMS of M /
        // sqrt(8192); 0.03 needs about 2.715.
        const double magnitude = rms * std::sqrt(double(kFftSize));
        // The phase below is the integral of the delay, hence the 2 in its divisor: the delay runs
        // from 32 samples at bin 0 to 6144 at bin 4095.
        constexpr double startDelay = 32.0, endDelay = 6144.0;
        const int last = kSpectrumBins - 1;
        std::vector<Complex> spectrum(kFftSize);
        spectrum[0] = magnitude;
        spectrum[kSpectrumBins] = magnitude;
        for (int k = 1; k < kSpectrumBins; ++k) {
            // Group delay rising linearly with frequency: a sweep from startDelay to endDelay samples.
            const double phase =
                -2.0 * kPi / kFftSize * (startDelay * k + (endDelay - startDelay) * double(k) * k / (2.0 * last));
            spectrum[size_t(k)] = std::polar(magnitude, phase);
            spectrum[size_t(kFftSize - k)] = std::conj(spectrum[size_t(k)]);
        }
        std::vector<Complex> time;
        fft().inv(time, spectrum);
        std::vector<float> out(kFftSize);
        for (int i = 0; i < kFftSize; ++i) out[size_t(i)] = float(time[size_t(i)].real());
        return out;
    }();
    return signal;
}

std::vector<double> getSpectrum(const float *samples) {
    std::vector<double> in(samples, samples + kFftSize);
    std::vector<Complex> spectrum;
    fft().fwd(spectrum, in);
    // This is (4/π)²: a sine of amplitude A on a bin transforms to A · 4096, so the root of its
    // power is A · 4096 · 4/π. In the ratio of two spectra it cancels.
    const double scale = 16.0 / (kPi * kPi);
    std::vector<double> power(kSpectrumBins);
    for (int k = 0; k < kSpectrumBins; ++k) power[size_t(k)] = std::norm(spectrum[size_t(k)]) * scale;
    return power;
}

std::vector<double> Magnitude2MinPhase(const std::vector<double> &magnitude) {
    const int n = int(magnitude.size());
    std::vector<Complex> logMag(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) logMag[size_t(i)] = std::log(std::max(magnitude[size_t(i)], 1e-12));
    std::vector<Complex> cepstrum;
    fft().inv(cepstrum, logMag);
    // Fold the real cepstrum onto positive quefrencies: the causal, minimum-phase part.
    std::vector<Complex> folded(size_t(n), 0.0);
    folded[0] = cepstrum[0].real();
    // Each entry takes over its mirror's share, 1 that of 8191, which keeps the log magnitude and
    // yields the phase that goes with it. Entries 0 and n/2 are their own mirrors and count once.
    for (int i = 1; i < n / 2; ++i) folded[size_t(i)] = 2.0 * cepstrum[size_t(i)].real();
    folded[size_t(n / 2)] = cepstrum[size_t(n / 2)].real();
    std::vector<Complex> spectrum;
    fft().fwd(spectrum, folded);
    for (auto &v : spectrum) v = std::exp(v);
    std::vector<Complex> impulse;
    fft().inv(impulse, spectrum);
    std::vector<double> out(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) out[size_t(i)] = impulse[size_t(i)].real();
    return out;
}

void DcRemove::process(float *samples, int n) {
    for (int i = 0; i < n; ++i) {
        const double x = samples[i];
        // For a constant input the terms nearly cancel, and the output settles at about one
        // percent of it.
        const double y = 0.9953827 * x - 1.990765 * d[0] + 0.9953827 * d[1] + 1.990744 * d[2] - 0.9907867 * d[3];
        d[1] = d[0];
        d[0] = x;
        d[3] = d[2];
        d[2] = y;
        samples[i] = float(y);
    }
}

std::optional<NamFilters> computeNamFilters(nam::Model &model, const std::atomic<bool> *cancel) {
    DcRemove dc;

    // Small-signal response: excitation through the model, output spectrum over input spectrum.
    const std::vector<float> &excitation = BLA_x();
    std::vector<float> out(kToneBlock);
    model.process(excitation.data(), out.data(), kFftSize);
    sanitize(out.data(), kFftSize);
    dc.process(out.data(), kFftSize);
    const std::vector<double> px = getSpectrum(excitation.data());
    const std::vector<double> py = getSpectrum(out.data());
    std::vector<double> squared(kSpectrumBins), responseDb(kSpectrumBins);
    for (int k = 0; k < kSpectrumBins; ++k) {
        squared[size_t(k)] = px[size_t(k)] > 0 ? py[size_t(k)] / px[size_t(k)] : 0.0;
        responseDb[size_t(k)] = 10.0 * std::log10(std::max(squared[size_t(k)], 1e-24));
    }
    const std::vector<double> smoothed = smoothLogFrequency(squared);
    if (cancelled(cancel)) return std::nullopt;

    // Level-dependent response: full-scale tones, the fundamental's and the third harmonic's level.
    std::array<double, ToneTest_FftBins.size()> fundamental{};
    std::array<double, ToneTest_FftBinsThird.size()> third{};
    std::vector<float> tone(kToneBlock);
    for (size_t i = 0; i < ToneTest_FftBins.size(); ++i) {
        const int bin = ToneTest_FftBins[i];
        for (int n = 0; n < kToneBlock; ++n) tone[size_t(n)] = float(std::sin(2.0 * kPi * bin * n / kFftSize));
        model.process(tone.data(), out.data(), kToneBlock);
        sanitize(out.data(), kToneBlock);
        dc.process(out.data(), kToneBlock);
        // Skips the first 2048 samples, which leaves time for the change from the previous signal
        // to settle.
        const std::vector<double> p = getSpectrum(out.data() + (kToneBlock - kFftSize));
        fundamental[i] = std::sqrt(p[size_t(bin)]) * (kPi / 4.0) / 4096.0;
        // Weighted by 3, because a square wave's third harmonic is a third of its fundamental:
        // amplitudes 0.9 and 0.3 both read 0.9. Tones above bin 1317 have no third harmonic within
        // the spectrum.
        if (i < third.size()) third[i] = std::sqrt(p[size_t(ToneTest_FftBinsThird[i])]) * (3.0 * kPi / 4.0) / 4096.0;
        if (cancelled(cancel)) return std::nullopt;
    }
    const std::vector<double> fundamentalCurve =
        interpolateBins(ToneTest_FftBins.data(), fundamental.data(), fundamental.size());
    const std::vector<double> thirdCurve = interpolateBins(ToneTest_FftBinsThird.data(), third.data(), third.size());

    std::array<double, ToneTest_FftBins.size()> g1GainsDb{};
    for (size_t i = 0; i < ToneTest_FftBins.size(); ++i) {
        const auto bin = size_t(ToneTest_FftBins[i]);
        // The harmonic curve is indexed by where the harmonic lands, so this compares what a tone
        // at `bin` gives with what a tone at a third of it puts there.
        const double level = std::max(fundamentalCurve[bin], thirdCurve[bin]);
        // With a smoothed response of 2 and a level of 0.5 the gain is about 12 dB. The floors
        // keep division and logarithm finite at zero.
        g1GainsDb[i] = 20.0 * std::log10(std::max(smoothed[bin], 1e-12) / std::max(level, 1e-12));
    }

    // First filter: the level gain spread over all bins; second: what the small-signal response needs
    // on top of it.
    const std::vector<double> g1Db = interpolateLogBins(ToneTest_FftBins.data(), g1GainsDb.data(), g1GainsDb.size());
    std::vector<double> g2Db(kSpectrumBins);
    // Uses the unsmoothed response, so the second filter restores the detail that smoothing took
    // from the first: 2 dB wanted with -6 dB in the first gives 8 dB here.
    for (int k = 0; k < kSpectrumBins; ++k) g2Db[size_t(k)] = responseDb[size_t(k)] - g1Db[size_t(k)];

    const std::vector<double> G1IR = Magnitude2MinPhase(symmetricMagnitude(g1Db));
    const std::vector<double> G2IR = Magnitude2MinPhase(symmetricMagnitude(g2Db));
    if (cancelled(cancel)) return std::nullopt;

    NamFilters f;
    f.g1.resize(kFirTaps);
    f.g2.resize(kFirTaps);
    for (int k = 0; k < kFirTaps; ++k) {
        // A minimum-phase impulse has its energy towards the front, so the first 1024 samples are
        // the ones to keep. They are stored backwards: entry 0 holds sample 1023 and entry 1023
        // holds sample 0.
        f.g1[size_t(k)] = float(G1IR[size_t(kFirTaps - 1 - k)]);
        f.g2[size_t(k)] = float(G2IR[size_t(kFirTaps - 1 - k)]);
    }
    return f;
}

} // namespace zyvo::host::imagelib
