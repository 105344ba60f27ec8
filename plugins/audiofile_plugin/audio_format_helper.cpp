#include "plugins/audiofile_plugin/audio_format_helper.h"

#include "plugins/audiofile_plugin/audio_reading.h"

#include <soxr.h>

#include <algorithm>
#include <vector>

namespace zyvo::plugins {

namespace {
constexpr int kBlockSize = 2048;
constexpr int kWriteBufferBytes = 16384;
// No real audio file is sampled more slowly than telephone audio. A header claiming a rate far below it
// would have every input sample become thousands of output samples: a few kilobytes of file would make
// the conversion write gigabytes for minutes.
constexpr double kLowestInputRate = 8000.0;

// A streaming resampler of one channel: libsoxr at high quality (flat to 0.913 of the lower Nyquist
// frequency, images and aliases below -120 dB), its delay compensated so that output sample n sits at
// time n / targetRate. The input is pulled from the reader in blocks of kBlockSize frames as the output
// needs it, so memory stays bounded whatever the input's length.
class FirstChannelResampler {
public:
    FirstChannelResampler(juce::AudioFormatReader &reader, double targetRate) : m_reader(reader) {
        const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
        const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
        // One thread: the conversion runs on the caller's thread and must not start a pool of its own.
        const soxr_runtime_spec_t runtime = soxr_runtime_spec(1);
        soxr_error_t error = nullptr;
        m_soxr = soxr_create(reader.sampleRate, targetRate, 1, &error, &io, &quality, &runtime);
        if (error) {
            soxr_delete(m_soxr);
            m_soxr = nullptr;
        }
    }
    ~FirstChannelResampler() { soxr_delete(m_soxr); }
    FirstChannelResampler(const FirstChannelResampler &) = delete;
    FirstChannelResampler &operator=(const FirstChannelResampler &) = delete;

    bool ok() const { return m_soxr != nullptr; }

    // Fills out with n samples; once the resampler has given everything it holds, the rest are 0.
    bool pull(float *out, size_t n) {
        size_t got = 0;
        while (got < n && !m_drained) {
            if (m_available == 0 && !m_inputEnded) refill();
            size_t used = 0, made = 0;
            const soxr_error_t error =
                m_inputEnded ? soxr_process(m_soxr, nullptr, 0, &used, out + got, n - got, &made)
                             : soxr_process(m_soxr, m_input.getReadPointer(0) + m_offset, m_available, &used,
                                            out + got, n - got, &made);
            if (error) return false;
            m_offset += used;
            m_available -= used;
            got += made;
            if (m_inputEnded && made == 0) m_drained = true;
        }
        std::fill(out + got, out + n, 0.0f);
        return true;
    }

private:
    void refill() {
        const juce::int64 left = m_reader.lengthInSamples - m_position;
        const int frames = int(std::clamp<juce::int64>(left, 0, kBlockSize));
        if (frames <= 0) {
            m_inputEnded = true;
            return;
        }
        // The reader puts the input's first (left) channel into the buffer's only channel.
        m_reader.read(&m_input, 0, frames, m_position, true, false);
        m_position += frames;
        m_offset = 0;
        m_available = size_t(frames);
    }

    juce::AudioFormatReader &m_reader;
    soxr_t m_soxr = nullptr;
    juce::AudioBuffer<float> m_input{1, kBlockSize};
    juce::int64 m_position = 0;
    size_t m_offset = 0;
    size_t m_available = 0;
    bool m_inputEnded = false;
    bool m_drained = false;
};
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
    convertAudioToWaveFormat(inputPath, outputPath, targetSampleRate, targetChannels, targetBitsPerSample, -1);
}

void AudioFormatHelper::convertAudioToWaveFormat(const wchar_t *inputPath, const wchar_t *outputPath,
                                                 float targetSampleRate, int targetChannels,
                                                 int targetBitsPerSample, long long maxOutputSamples) {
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
    bool headerMended = false;
    std::unique_ptr<juce::AudioFormatReader> reader = audioread::openReader(d->formats, input, &why, &headerMended);
    if (!reader) {
        audioread::log("convertAudioToWaveFormat: " + input.getFullPathName() + ": " + why);
        return;
    }
    // The extension must name the decoder that accepted the content.
    if (audioread::formatNamedByExtension(d->formats, input) != reader->getFormatName()) {
        audioread::log("convertAudioToWaveFormat: " + input.getFullPathName() + ": content is " +
                       reader->getFormatName() + ", extension says otherwise");
        return;
    }

    if (reader->getFormatName() == "WAV file" && reader->sampleRate == double(targetSampleRate) &&
        int(reader->numChannels) == targetChannels && int(reader->bitsPerSample) == targetBitsPerSample &&
        !reader->usesFloatingPointData && !headerMended) {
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
    FirstChannelResampler resampler(*reader, double(targetSampleRate));
    if (!resampler.ok()) {
        audioread::log("convertAudioToWaveFormat: cannot resample " + input.getFullPathName());
        return;
    }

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

    juce::int64 total = ratio > 0 ? juce::int64(double(inputLength) / ratio) : 0;
    if (maxOutputSamples >= 0) total = std::min<juce::int64>(total, maxOutputSamples);
    // Only the input's first channel is resampled; further output channels stay silent.
    juce::AudioBuffer<float> block(targetChannels, kBlockSize);
    for (juce::int64 done = 0; done < total;) {
        const int n = int(std::min<juce::int64>(kBlockSize, total - done));
        block.clear();
        if (!resampler.pull(block.getWritePointer(0), size_t(n))) {
            audioread::log("convertAudioToWaveFormat: resampling failed for " + input.getFullPathName());
            break;
        }
        if (!writer->writeFromAudioSampleBuffer(block, 0, n)) {
            audioread::log("convertAudioToWaveFormat: write failed at " + output.getFullPathName());
            break;
        }
        done += n;
    }
    writer.reset();
}

} // namespace zyvo::plugins
