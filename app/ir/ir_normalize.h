#pragma once

#include <vector>

namespace zyvo::ir {

// Squared magnitudes of the 2048-point spectrum of an IR block, over the export's band (bins 136 to 1023).
struct IrBandPower {
    double largest = -9999999999.0;
    double smallest = 9999999999.0;
};
IrBandPower irExportBandPower(const std::vector<double> &samples);

// 10^(-(log10(sqrt(largest)) + log10(sqrt(smallest))) / 2). A band holding a zero magnitude (a silent IR)
// has no level to match: the gain is then 1, never infinite or NaN.
double irExportGain(const IrBandPower &band);

// The largest magnitude an exported sample may have: one step below the 24-bit writer's clip point.
inline constexpr double kIrExportPeakCeiling = 8388606.0 / 8388608.0;

// Scales the block in place by its export gain and returns the gain. Where that gain would lift the peak
// past kIrExportPeakCeiling the gain is lowered so the peak lands on it: an exported IR never clips.
double normalizeIrForExport(std::vector<double> &samples);

} // namespace zyvo::ir
