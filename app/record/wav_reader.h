#pragma once

#include <QByteArray>
#include <QVector>

namespace zyvo::record {

// A read WAV: the sample rate and every channel's samples scaled to -1..1.
struct WavData {
    int sampleRate = 0;
    QVector<QVector<float>> channels;
};

// Reads RIFF/WAVE bytes: integer PCM of 8, 16, 24 or 32 bits and float of 32 or 64 bits (also in the
// extensible form). Anything else, and a file whose chunks do not fit its size, throws std::runtime_error.
WavData readWav(const QByteArray &bytes);

// The length in seconds of the first channel; 0 without channels.
double wavDuration(const WavData &wav);
// Scales the samples so that the largest absolute value is 1; empty or silent lists stay as they are.
void wavPeakNormalise(QVector<float> &samples);

} // namespace zyvo::record
