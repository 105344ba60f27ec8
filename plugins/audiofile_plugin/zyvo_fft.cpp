#include "plugins/audiofile_plugin/zyvo_fft.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

namespace zyvo::plugins {

// A real transform of kSize points done as a complex one of half the size: the even samples are the real
// parts, the odd ones the imaginary parts, and the two interleaved spectra are taken apart afterwards. Half
// the work of JUCE's fallback, which runs a complex transform of the full size on the real input.
struct ZyvoFFT::Impl {
    static constexpr int kHalf = kSize / 2;
    juce::dsp::FFT fft{13}; // 2^13 = kHalf
    std::vector<juce::dsp::Complex<float>> packed = std::vector<juce::dsp::Complex<float>>(kHalf);
    std::vector<juce::dsp::Complex<float>> spectrum = std::vector<juce::dsp::Complex<float>>(kHalf);
    // exp(-2 pi i k / kSize) for k = 0 .. kHalf.
    std::vector<std::complex<double>> twiddle = [] {
        std::vector<std::complex<double>> t(kHalf + 1);
        for (int k = 0; k <= kHalf; ++k) t[size_t(k)] = std::polar(1.0, -2.0 * M_PI * double(k) / double(kSize));
        return t;
    }();
    // Bins 0 .. kHalf as interleaved (re, im) pairs.
    std::vector<float> buffer = std::vector<float>(2 * (kHalf + 1), 0.0f);
};

static_assert(1 << 14 == ZyvoFFT::kSize);

ZyvoFFT::ZyvoFFT() : d(std::make_unique<Impl>()) {}
ZyvoFFT::~ZyvoFFT() = default;

void ZyvoFFT::forward(const float *samples, int count) {
    constexpr int half = Impl::kHalf;
    std::fill(d->packed.begin(), d->packed.end(), juce::dsp::Complex<float>());
    const int n = samples ? std::clamp(count, 0, kIrLength) : 0;
    for (int i = 0; i + 1 < n; i += 2) d->packed[size_t(i / 2)] = {samples[i], samples[i + 1]};
    if (n % 2 == 1) d->packed[size_t(n / 2)] = {samples[n - 1], 0.0f};
    d->fft.perform(d->packed.data(), d->spectrum.data(), false);
    for (int k = 0; k <= half; ++k) {
        const std::complex<double> z(d->spectrum[size_t(k % half)]);
        const std::complex<double> mirror = std::conj(std::complex<double>(d->spectrum[size_t((half - k) % half)]));
        const std::complex<double> even = 0.5 * (z + mirror);
        const std::complex<double> odd = std::complex<double>(0.0, -0.5) * (z - mirror);
        const std::complex<double> x = even + d->twiddle[size_t(k)] * odd;
        d->buffer[size_t(2 * k)] = float(x.real());
        d->buffer[size_t(2 * k + 1)] = float(x.imag());
    }
}

float ZyvoFFT::power(int bin) const {
    if (bin < 0 || bin > kSize / 2) return 0.0f;
    const float re = d->buffer[size_t(2 * bin)];
    const float im = d->buffer[size_t(2 * bin + 1)];
    return re * re + im * im;
}

ZyvoFFT::BandPower ZyvoFFT::bandPower(int firstBin, int lastBin) const {
    BandPower band;
    for (int k = firstBin; k <= lastBin; ++k) {
        const double p = power(k);
        band.max = std::max(band.max, p);
        band.min = std::min(band.min, p);
    }
    return band;
}

double ZyvoFFT::normalisationGain(const BandPower &band) {
    return std::pow(10.0, -0.5 * (std::log10(std::sqrt(band.max)) + std::log10(std::sqrt(band.min))));
}

} // namespace zyvo::plugins
