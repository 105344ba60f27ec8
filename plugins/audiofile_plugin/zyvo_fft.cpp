#include "plugins/audiofile_plugin/zyvo_fft.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace zyvo::plugins {

struct ZyvoFFT::Impl {
    juce::dsp::FFT fft{14}; // 2^14 = kSize
    // Real input in, interleaved (re, im) pairs out; the transform needs twice the size.
    std::vector<float> buffer = std::vector<float>(2 * kSize, 0.0f);
};

static_assert(1 << 14 == ZyvoFFT::kSize);

ZyvoFFT::ZyvoFFT() : d(std::make_unique<Impl>()) {}
ZyvoFFT::~ZyvoFFT() = default;

void ZyvoFFT::forward(const float *samples, int count) {
    std::fill(d->buffer.begin(), d->buffer.end(), 0.0f);
    const int n = std::clamp(count, 0, kIrLength);
    if (samples) std::copy(samples, samples + n, d->buffer.begin());
    d->fft.performRealOnlyForwardTransform(d->buffer.data(), true);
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
