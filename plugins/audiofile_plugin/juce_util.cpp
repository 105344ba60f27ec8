#include "plugins/audiofile_plugin/juce_util.h"

#include "plugins/audiofile_plugin/audio_file_thread.h"
#include "plugins/audiofile_plugin/audio_format_helper.h"
#include "plugins/audiofile_plugin/audio_reading.h"
#include "plugins/audiofile_plugin/juce_util_state.h"
#include "plugins/audiofile_plugin/zyvo_fft.h"

#include <atomic>
#include <cmath>
#include <limits>
#include <mutex>

namespace zyvo::plugins::JuceUtil {

namespace {

constexpr int kIrLength = ZyvoFFT::kIrLength;
constexpr double kIrSampleRate = 48000.0;
constexpr int kWriteBufferBytes = 16384;

std::atomic<bool> startThreadFlag{false};
std::atomic<AudioFileDataCallback> callbackFunc{nullptr};
std::atomic<int> stopWaitMs{1000};
std::mutex hookMutex;
std::function<void()> blockHook;

// Made on first use rather than while the library loads: JUCE registers its FFT engines from static
// initialisers of its own, whose order against ours is not fixed. Imports share the one analyser and so
// must not overlap (they run on the main thread only).
ZyvoFFT &fft() {
    static ZyvoFFT instance;
    return instance;
}
AudioFileThread &audioThread() {
    static AudioFileThread instance;
    return instance;
}

void writeLittleEndian(juce::OutputStream &out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.writeByte(char((value >> (8 * i)) & 0xff));
}

// The exported IR WAV's fixed 44-byte header: 48 kHz, mono, 24-bit PCM, 2048 frames.
void writeIrWavHeader(juce::OutputStream &out) {
    constexpr uint32_t dataBytes = kIrLength * 3;
    out.write("RIFF", 4);
    writeLittleEndian(out, 36 + dataBytes, 4);
    out.write("WAVE", 4);
    out.write("fmt ", 4);
    writeLittleEndian(out, 16, 4);
    writeLittleEndian(out, 1, 2);      // integer PCM
    writeLittleEndian(out, 1, 2);      // channels
    writeLittleEndian(out, 48000, 4);  // sample rate
    writeLittleEndian(out, 144000, 4); // bytes per second
    writeLittleEndian(out, 3, 2);      // bytes per frame
    writeLittleEndian(out, 24, 2);     // bits per sample
    out.write("data", 4);
    writeLittleEndian(out, dataBytes, 4);
}

int32_t toInt24(float sample) {
    const float v = sample * 8388608.0f;
    if (std::isnan(v)) return 0;
    if (v < -8388607.0f) return -8388608;
    if (v >= 8388607.0f) return 8388607;
    return int32_t(v); // truncates towards zero
}

} // namespace

namespace state {
bool startThread() { return startThreadFlag.load(); }
AudioFileDataCallback audioCallBackFunc() { return callbackFunc.load(); }
void runBlockHook() {
    std::function<void()> hook;
    {
        std::lock_guard lock(hookMutex);
        hook = blockHook;
    }
    if (hook) hook();
}
} // namespace state

void setLoadAudioFileDataCallBack(AudioFileDataCallback callback) {
    callbackFunc.store(callback);
}

LoadStart startAudioFileLoad(const wchar_t *path) {
    const juce::File file = audioread::fileFromWide(path);
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    juce::String why;
    std::unique_ptr<juce::AudioFormatReader> reader = audioread::openReader(formats, file, &why);
    if (!reader) {
        audioread::log("loadAudioFileData: " + file.getFullPathName() + ": " + why);
        return LoadStart::Unreadable;
    }
    if (reader->lengthInSamples <= 0) return LoadStart::Unreadable;
    if (reader->lengthInSamples > std::numeric_limits<int32_t>::max()) {
        audioread::log("loadAudioFileData: " + file.getFullPathName() + ": too long to load whole");
        return LoadStart::Unreadable;
    }
    // A FLAC header may announce audio that the file no longer holds; the answer must not be "started"
    // for a load that will find nothing to deliver.
    if (reader->getFormatName() == "FLAC file" &&
        audioread::decodeFlacMono(file, 1, [](const float *, int) { return false; }) <= 0) {
        audioread::log("loadAudioFileData: " + file.getFullPathName() + ": no audio decodes");
        return LoadStart::Unreadable;
    }
    reader.reset();

    if (audioThread().isThreadRunning()) {
        audioThread().signalThreadShouldExit();
        if (!audioThread().waitUntilStopped(stopWaitMs.load())) {
            audioread::log("loadAudioFileData: another audio file is still loading; refused " +
                           file.getFullPathName());
            return LoadStart::Busy;
        }
    }
    startThreadFlag.store(true);
    audioThread().setFile(file);
    if (!audioThread().startLoad()) {
        audioread::log("loadAudioFileData: cannot start the loader thread");
        return LoadStart::Unreadable;
    }
    return LoadStart::Started;
}

bool loadAudioFileData(const wchar_t *path) {
    return startAudioFileLoad(path) == LoadStart::Started;
}

int convertAudioToWaveFormat(const wchar_t *path, const wchar_t *outputPath, const wchar_t *tmpPath) {
    (void)outputPath; // named after the IR by the caller, which clears it itself
    const juce::File tmp = audioread::fileFromWide(tmpPath);
    if (tmp == juce::File()) return -1;
    // Only the first block of the converted file is used: the stream ends once it exists, so a long
    // file costs no more than a short one.
    AudioFormatHelper().convertAudioToWaveFormat(path, tmpPath, float(kIrSampleRate), 1, 24, kIrLength);

    juce::MemoryBlock content;
    if (!tmp.existsAsFile() || !tmp.loadFileAsData(content) || content.getSize() == 0) {
        audioread::log("convertAudioToWaveFormat: nothing could be converted from " +
                       audioread::fileFromWide(path).getFullPathName());
        return -1;
    }
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader;
    for (int i = 0; i < formats.getNumKnownFormats() && !reader; ++i) {
        reader.reset(formats.getKnownFormat(i)->createReaderFor(
            new juce::MemoryInputStream(content, false), true));
    }
    if (!reader) {
        audioread::log("convertAudioToWaveFormat: the converted file is unreadable");
        return -1;
    }
    if (reader->sampleRate != kIrSampleRate) return -1;

    juce::AudioBuffer<float> first(1, kIrLength);
    first.clear();
    reader->read(&first, 0, kIrLength, 0, true, false); // past the end reads as 0
    reader.reset();
    const float *timeOrder = first.getReadPointer(0);

    fft().forward(timeOrder, kIrLength);
    const double gain = ZyvoFFT::normalisationGain(fft().bandPower());
    if (!std::isfinite(gain) || gain <= 0.0) {
        audioread::log("convertAudioToWaveFormat: the impulse response is silent in its main band; not imported");
        return -1;
    }
    float block[kIrLength];
    for (int i = 0; i < kIrLength; ++i) {
        block[kIrLength - 1 - i] = float(double(timeOrder[i]) * gain);
        if (!std::isfinite(block[kIrLength - 1 - i])) return -1;
    }

    tmp.deleteFile();
    juce::FileOutputStream out(tmp, kWriteBufferBytes);
    if (!out.openedOk()) {
        audioread::log("convertAudioToWaveFormat: cannot write " + tmp.getFullPathName());
        return -1;
    }
    for (float v : block) out.writeFloat(v); // little-endian
    out.flush();
    if (out.getStatus().failed()) {
        audioread::log("convertAudioToWaveFormat: writing " + tmp.getFullPathName() + " failed");
        return -1;
    }
    return 0;
}

int convertAudioToWavWithOut(const float *samples, const wchar_t *outputPath) {
    const juce::File output = audioread::fileFromWide(outputPath);
    if (!samples || output == juce::File() || output.isDirectory()) return -1;
    // Written beside the target and moved over it at the end, so a failed export keeps an older file.
    juce::TemporaryFile temp(output, juce::TemporaryFile::useHiddenFile);
    {
        juce::FileOutputStream out(temp.getFile(), kWriteBufferBytes);
        if (!out.openedOk()) {
            audioread::log("exportAudioToWaveFormat: cannot write " + output.getFullPathName());
            return -1;
        }
        writeIrWavHeader(out);
        for (int j = kIrLength - 1; j >= 0; --j) writeLittleEndian(out, uint32_t(toInt24(samples[j])), 3);
        out.flush();
        if (out.getStatus().failed()) {
            audioread::log("exportAudioToWaveFormat: writing " + output.getFullPathName() + " failed");
            return -1;
        }
    }
    if (!temp.overwriteTargetFileWithTemporary()) {
        audioread::log("exportAudioToWaveFormat: cannot replace " + output.getFullPathName());
        return -1;
    }
    return 0;
}

void setLoadStopWaitMs(int ms) {
    stopWaitMs.store(std::max(0, ms));
}

bool waitForAudioFileLoad(int timeoutMs) {
    return audioThread().waitUntilStopped(timeoutMs);
}

void setLoadBlockHook(std::function<void()> hook) {
    std::lock_guard lock(hookMutex);
    blockHook = std::move(hook);
}

} // namespace zyvo::plugins::JuceUtil
