#pragma once

#include <complex>
#include <vector>

namespace zyvo::ir {

// One cabinet-response computation: the 2048-tap response (time-reversed, as the cabinet tables deliver it)
// driven by a unit impulse and transformed into 16384 complex values in natural frequency order. Self-
// contained so it can run on a worker thread.
class SpectrumJob {
public:
    static constexpr int kSize = 16384;
    static constexpr int kTaps = 2048;

    SpectrumJob();
    // Runs the whole computation on `taps` (missing taps count as 0, extra taps are ignored).
    void run(const std::vector<double> &taps);
    const std::vector<std::complex<float>> &result() const { return m_buffer; }

    // The tables, exposed for their tests.
    static const std::vector<std::complex<float>> &twiddles(); // 8192 (cos, sin) pairs, bit-reversed order
    static const std::vector<int> &bitReversal7();             // 128 entries

private:
    void transform();
    std::vector<double> m_input;
    std::vector<std::complex<float>> m_buffer;
};

std::vector<std::complex<float>> computeCabSpectrum(const std::vector<double> &taps);

} // namespace zyvo::ir
