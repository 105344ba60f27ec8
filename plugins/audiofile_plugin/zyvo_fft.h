#pragma once

#include "plugins/audiofile_plugin/audiofile_api.h"

#include <memory>

namespace zyvo::plugins {

// The spectrum analyser behind the level normalisation of imported impulse responses: an unscaled
// forward transform of 16384 points over at most one IR block (2048 samples), zero-padded. Not to be
// made during static initialisation: JUCE registers its FFT engines from static initialisers.
class ZYVO_AUDIOFILE_API ZyvoFFT {
public:
    static constexpr int kSize = 16384;
    static constexpr int kIrLength = 2048;
    // The band the gain is taken from: 398.4 Hz to 2997.1 Hz at 48 kHz.
    static constexpr int kFirstBandBin = 136;
    static constexpr int kLastBandBin = 1023;

    ZyvoFFT();
    ~ZyvoFFT();
    ZyvoFFT(const ZyvoFFT &) = delete;
    ZyvoFFT &operator=(const ZyvoFFT &) = delete;

    int size() const { return kSize; }
    int irLength() const { return kIrLength; }

    // Transforms `count` samples in time order (more than irLength() are ignored).
    void forward(const float *samples, int count);
    // re^2 + im^2 of a bin of the last transform, 0 <= bin <= size() / 2.
    float power(int bin) const;

    struct BandPower {
        double max = -9999999999.0;
        double min = 9999999999.0;
    };
    BandPower bandPower(int firstBin = kFirstBandBin, int lastBin = kLastBandBin) const;

    // The reciprocal of the geometric mean of the band's largest and smallest magnitude. Not finite when
    // the band holds a zero magnitude (silence): callers must check.
    static double normalisationGain(const BandPower &band);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace zyvo::plugins
