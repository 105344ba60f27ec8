#pragma once

#include "plugins/audiofile_plugin/audiofile_api.h"

#include <memory>

namespace zyvo::plugins {

// Turns any audio file the plugin can decode into a WAV file of a fixed form (the IR import asks for
// 48000 Hz, one channel, 24-bit integer PCM). It returns nothing: the caller judges the result by reading
// the output, which stays empty when the input could not be converted.
class ZYVO_AUDIOFILE_API AudioFormatHelper {
public:
    AudioFormatHelper();
    ~AudioFormatHelper();
    AudioFormatHelper(const AudioFormatHelper &) = delete;
    AudioFormatHelper &operator=(const AudioFormatHelper &) = delete;

    void convertAudioToWaveFormat(const wchar_t *inputPath, const wchar_t *outputPath, float targetSampleRate,
                                  int targetChannels, int targetBitsPerSample);
    // The same, ending the stream once maxOutputSamples output samples are written (the IR import needs
    // only its first block); a negative count converts the whole input.
    void convertAudioToWaveFormat(const wchar_t *inputPath, const wchar_t *outputPath, float targetSampleRate,
                                  int targetChannels, int targetBitsPerSample, long long maxOutputSamples);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace zyvo::plugins
