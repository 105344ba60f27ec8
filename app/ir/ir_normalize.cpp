/*
 * Measures the strongest and weakest spectrum bin of an IR block, derives one gain from them and
 * scales the block in place, lowering the gain where the peak would pass the ceiling.
 */
#include "app/ir/ir_normalize.h"

#include <algorithm>
#include <cmath>

namespace zyvo::ir {

namespace {
constexpr int kN = 2048;
constexpr int kFirstBin = 136; // 2048 x 3200 / 48000, truncated
constexpr int kLastBin = 1023;
} // namespace

IrBandPower irExportBandPower(const std::vector<double> &samples) {
    // One cosine table, built on the first call, serves every bin; the phase index wraps at 2048,
    // a full turn.
    static const std::vector<double> cosTable = [] {
        std::vector<double> t(kN);
        for (int i = 0; i < kN; ++i) t[size_t(i)] = std::cos(2 * M_PI * i / kN);
        return t;
    }();
    const int n = int(std::min<size_t>(samples.size(), kN));
    IrBandPower band;
    for (int k = kFirstBin; k <= kLastBin; ++k) {
        double re = 0, im = 0;
        for (int t = 0; t < n; ++t) {
            const int phase = (k * t) % kN;
            re += samples[size_t(t)] * cosTable[size_t(phase)];
            // Adding kN before taking off the quarter turn keeps the index from going negative:
            // phase 0 reads entry 1536, where the cosine is 0.
            im -= samples[size_t(t)] * cosTable[size_t((phase + kN - kN / 4) % kN)]; // sin = cos(x - pi/2)
        }
        const double power = re * re + im * im;
        band.largest = std::max(band.largest, power);
        band.smallest = std::min(band.smallest, power);
    }
    return band;
}

double irExportGain(const IrBandPower &band) {
    // Written as negated comparisons so that a NaN is caught too.
    if (!(band.largest > 0.0) || !(band.smallest > 0.0)) return 1.0;
    // Brings the geometric mean of the two magnitudes to 1: powers 100 and 1 have magnitudes 10
    // and 1, so the exponent is -0.5 and the gain about 0.316.
    const double exponent = -(std::log10(std::sqrt(band.largest)) + std::log10(std::sqrt(band.smallest))) / 2.0;
    const double gain = std::pow(10.0, exponent);
    return std::isfinite(gain) ? gain : 1.0;
}

double normalizeIrForExport(std::vector<double> &samples) {
    double gain = irExportGain(irExportBandPower(samples));
    // The band's level match alone lifted a full-scale sine to several times full scale, and the writer
    // then cut almost half its samples flat.
    double peak = 0.0;
    for (size_t i = 0; i < samples.size() && i < size_t(kN); ++i) peak = std::max(peak, std::abs(samples[i]));
    // With peak 0.5 and gain 4 the block would reach 2.0, so the gain drops to just under 2.
    if (peak > 0.0 && std::isfinite(peak) && peak * gain > kIrExportPeakCeiling) gain = kIrExportPeakCeiling / peak;
    for (size_t i = 0; i < samples.size() && i < size_t(kN); ++i) samples[i] *= gain;
    return gain;
}

} // namespace zyvo::ir
