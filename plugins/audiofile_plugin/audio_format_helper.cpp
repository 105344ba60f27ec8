#include "plugins/audiofile_plugin/audio_format_helper.h"

#include "plugins/audiofile_plugin/audio_reading.h"

#include <algorithm>

namespace zyvo::plugins {

namespace {
constexpr int kBlockSize = 2048;
constexpr int kWriteBufferBytes = 16384;
// No real audio file is sampled more slowly than telephone audio. A header claiming a rate far below it
// would have every input sample become thousands of output samples: a few kilobytes of file would make
// the conversion write gigabytes for minutes.
constexpr double kLowestInputRate = 8000.0;
} // namespace

struct AudioFormatHelper::Impl {
    juce::AudioFormatManager formats;
    Impl() { formats.registerBasicFormats(); }
};

AudioFormatHelper::AudioFormatHelper() : d(std::make_unique<Impl>()) {}
AudioFormatHelper::~AudioFormatHelper() = default;

void AudioFormatHelper::convertAudioToWaveFormat(const wchar_t *inputPath, const wchar_t *outputPath,
                                                 float targetSampleRate, int targetChannels,
                                                 int targetBitsPerSample) {
    const juce::File input = audioread::fileFromWide(inputPath);
    // Nothing to convert: leave whatever is at the output alone.
    if (input == juce::File() || !input.existsAsFile()) return;
    const juce::File output = audioread::fileFromWide(outputPath);
    if (output == juce::File() || targetSampleRate <= 0 || targetChannels <= 0) return;

    // From here on the output exists and is empty until a conversion fills it.
    if (output.exists()) output.deleteFile();
    const juce::File parent = output.getParentDirectory();
    if (parent != output && !parent.isDirectory()) parent.createDirectory();
    { juce::FileOutputStream touch(output); }

    juce::String why;
    std::unique_ptr<juce::AudioFormatReader> reader = audioread::openReader(d->formats, input, &why);
    if (!reader) {
        audioread::log("convertAudioToWaveFormat: " + input.getFullPathName() + ": " + why);
        return;
    }
    // The extension must name the decoder that accepted the content.
    auto *byExtension = d->formats.findFormatForFileExtension(input.getFileExtension());
    if (!byExtension || byExtension->getFormatName() != reader->getFormatName()) {
        audioread::log("convertAudioToWaveFormat: " + input.getFullPathName() + ": content is " +
                       reader->getFormatName() + ", extension says otherwise");
        return;
    }

    if (reader->getFormatName() == "WAV file" && reader->sampleRate == double(targetSampleRate) &&
        int(reader->numChannels) == targetChannels && int(reader->bitsPerSample) == targetBitsPerSample &&
        !reader->usesFloatingPointData) {
        reader.reset();
        output.deleteFile();
        input.copyFileTo(output);
        return;
    }

    if (reader->sampleRate < kLowestInputRate) {
        audioread::log("convertAudioToWaveFormat: " + input.getFullPathName() + ": sample rate of " +
                       juce::String(reader->sampleRate) + " Hz");
        return;
    }
    const double ratio = std::max(0.0, reader->sampleRate / double(targetSampleRate));
    const juce::int64 inputLength = reader->lengthInSamples;
    juce::AudioFormatReaderSource source(reader.release(), true);
    juce::ResamplingAudioSource resampler(&source, false, 2);
    resampler.setResamplingRatio(ratio);
    resampler.prepareToPlay(kBlockSize, targetSampleRate);

    auto stream = std::make_unique<juce::FileOutputStream>(output, kWriteBufferBytes);
    if (!stream->openedOk()) {
        audioread::log("convertAudioToWaveFormat: cannot write " + output.getFullPathName());
        return;
    }
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer(
        wav.createWriterFor(stream.get(), targetSampleRate, unsigned(targetChannels), targetBitsPerSample, {}, 0));
    if (!writer) return;
    stream.release(); // the writer owns it now

    const juce::int64 total = ratio > 0 ? juce::int64(double(inputLength) / ratio) : 0;
    juce::AudioBuffer<float> block(targetChannels, kBlockSize);
    for (juce::int64 done = 0; done < total;) {
        const int n = int(std::min<juce::int64>(kBlockSize, total - done));
        block.clear();
        resampler.getNextAudioBlock(juce::AudioSourceChannelInfo(&block, 0, n));
        if (!writer->writeFromAudioSampleBuffer(block, 0, n)) {
            audioread::log("convertAudioToWaveFormat: write failed at " + output.getFullPathName());
            break;
        }
        done += n;
    }
    writer.reset();
    resampler.releaseResources();
}

} // namespace zyvo::plugins
