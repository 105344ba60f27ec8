/*
 * Undoes the time reversal of a cabinet response, pads it with zeros and takes its unscaled
 * forward Fourier transform. run() convolves the constructor's unit impulse with the taps into
 * m_buffer, and transform() then works in place on it, so result() holds a spectrum only after
 * run().
 */
#include "app/ir/cab_spectrum.h"

#include <cmath>
#include <utility>

namespace zyvo::ir {

namespace {

int reverseBits(int value, int bits) {
    int r = 0;
    for (int i = 0; i < bits; ++i) r |= ((value >> i) & 1) << (bits - 1 - i);
    return r;
}

} // namespace

const std::vector<std::complex<float>> &SpectrumJob::twiddles() {
    static const std::vector<std::complex<float>> table = [] {
        std::vector<std::complex<float>> t(kSize / 2);
        for (int j = 0; j < kSize / 2; ++j) {
            // Reversing 13 bits lets group g of a stage read entry g directly: entry 1 has
            // reversed index 4096, so its angle is pi/2.
            const double theta = M_PI * reverseBits(j, 13) / 8192.0;
            t[size_t(j)] = {float(std::cos(theta)), float(std::sin(theta))};
        }
        return t;
    }();
    return table;
}

const std::vector<int> &SpectrumJob::bitReversal7() {
    static const std::vector<int> table = [] {
        std::vector<int> t(128);
        for (int i = 0; i < 128; ++i) t[size_t(i)] = reverseBits(i, 7);
        return t;
    }();
    return table;
}

SpectrumJob::SpectrumJob() : m_input(kSize, 0.0), m_buffer(kSize, {0.0f, 0.0f}) {
    m_input[0] = 1.0;
}

void SpectrumJob::run(const std::vector<double> &taps) {
    auto h = [&taps](int i) { return i >= 0 && size_t(i) < taps.size() && i < kTaps ? taps[size_t(i)] : 0.0; };
    // Zero inputs are skipped: they add nothing (and a non-finite tap times 0 must not poison the sum).
    for (int j = 0; j < kSize; ++j) {
        double sum = 0.0;
        // With the impulse at 0, value j becomes tap 2047 - j, and 0 from j = 2048 on. A lone 1 in
        // the last tap lands at 0 and gives a spectrum of ones.
        if (j <= kTaps - 1) {
            for (int l = 0; l <= j; ++l) {
                if (m_input[size_t(l)] != 0.0) sum += m_input[size_t(l)] * h(l - j + kTaps - 1);
            }
        } else {
            for (int l = 0; l < kTaps; ++l) {
                const int at = j + l - (kTaps - 1);
                if (at < kSize && m_input[size_t(at)] != 0.0) sum += m_input[size_t(at)] * h(l);
            }
        }
        m_buffer[size_t(j)] = {float(sum), 0.0f};
    }
    transform();
}

void SpectrumJob::transform() {
    const auto &tw = twiddles();
    int groups = 1;
    for (int span = kSize; span > 1; span /= 2, groups *= 2) {
        const int half = span / 2;
        for (int g = 0; g < groups; ++g) {
            const float c = tw[size_t(g)].real();
            const float s = tw[size_t(g)].imag();
            const int start = g * span;
            for (int l = start; l < start + half; ++l) {
                const int f = l + half;
                const std::complex<float> xf = m_buffer[size_t(f)];
                const std::complex<float> v{c * xf.real() + s * xf.imag(), c * xf.imag() - s * xf.real()};
                // The upper half is written first, while m_buffer[l] still holds the old value
                // that both results need.
                m_buffer[size_t(f)] = m_buffer[size_t(l)] - v;
                m_buffer[size_t(l)] = m_buffer[size_t(l)] + v;
            }
        }
    }
    const auto &rev = bitReversal7();
    for (int i = 0; i < kSize; ++i) {
        // The stages leave the values in 14-bit reversed order, rebuilt here from two 7-bit
        // halves: 1 pairs with 64 * 128 = 8192. Without i < r the second visit would undo each
        // swap.
        const int r = rev[size_t(i % 128)] * 128 + rev[size_t(i / 128)];
        if (i < r) std::swap(m_buffer[size_t(i)], m_buffer[size_t(r)]);
    }
}

std::vector<std::complex<float>> computeCabSpectrum(const std::vector<double> &taps) {
    SpectrumJob job;
    job.run(taps);
    return job.result();
}

} // namespace zyvo::ir
