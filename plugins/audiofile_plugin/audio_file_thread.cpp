#include "plugins/audiofile_plugin/audio_file_thread.h"

#include "plugins/audiofile_plugin/audio_reading.h"
#include "plugins/audiofile_plugin/juce_util_state.h"

#include <chrono>
#include <limits>
#include <thread>
#include <vector>

namespace zyvo::plugins {

namespace {
// Frames decoded between two checks for a stop request. Small enough that the block buffer stays in the
// allocator's reused pools: a fresh mapping of a quarter megabyte a channel on every load cost more than
// decoding a short file.
constexpr int kDecodeBlock = 16384;
// Compressed formats report a length we cannot check against the file size; reserve no more than this
// up front (about 22 s at 48 kHz) and let the vector grow with what really decodes: a reservation of ten
// minutes for every short file claiming a long one cost more than its decoding.
constexpr int kMaxReserve = 1 << 20;
} // namespace

AudioFileThread::AudioFileThread() : juce::Thread("Audio File Thread") {}

AudioFileThread::~AudioFileThread() {
    stopThread(1000);
}

bool AudioFileThread::startLoad() {
    {
        std::lock_guard lock(m_mutex);
        m_loading = true;
    }
    if (startThread(juce::Thread::Priority::normal)) return true;
    std::lock_guard lock(m_mutex);
    m_loading = false;
    m_ended.notify_all();
    return false;
}

bool AudioFileThread::waitUntilStopped(int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(0, timeoutMs));
    {
        std::unique_lock lock(m_mutex);
        if (!m_ended.wait_until(lock, deadline, [this] { return !m_loading; })) return false;
    }
    // The load is over; the thread itself ends a moment after it.
    while (isThreadRunning()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::yield();
    }
    return true;
}

void AudioFileThread::run() {
    load();
    std::lock_guard lock(m_mutex);
    m_loading = false;
    m_ended.notify_all();
}

void AudioFileThread::load() {
    if (!JuceUtil::state::startThread()) return;
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    juce::String why;
    std::unique_ptr<juce::AudioFormatReader> reader = audioread::openReader(formats, m_file, &why);
    if (!reader) {
        audioread::log("loadAudioFileData: " + m_file.getFullPathName() + ": " + why);
        return;
    }
    if (reader->lengthInSamples <= 0 || reader->lengthInSamples > std::numeric_limits<int32_t>::max()) return;
    const int n = int(reader->lengthInSamples);
    const int c = int(reader->numChannels);

    std::vector<float> mixed;
    mixed.reserve(size_t(std::min(n, kMaxReserve)));
    if (reader->getFormatName() == "FLAC file") {
        // Decoded by libFLAC itself, which tells where a cut-short file's audio ends.
        reader.reset();
        bool stopped = false;
        const auto decoded = audioread::decodeFlacMono(m_file, n, [&](const float *samples, int count) {
            JuceUtil::state::runBlockHook();
            if (threadShouldExit()) {
                stopped = true;
                return false;
            }
            mixed.insert(mixed.end(), samples, samples + count);
            return true;
        });
        if (stopped) return; // replaced by a newer request: deliver nothing
        if (decoded <= 0) {
            audioread::log("loadAudioFileData: " + m_file.getFullPathName() + ": no audio decodes");
            return;
        }
        deliver(mixed);
        return;
    }
    juce::AudioBuffer<float> block(c, kDecodeBlock);
    for (int position = 0; position < n;) {
        JuceUtil::state::runBlockHook();
        if (threadShouldExit()) return; // replaced by a newer request: deliver nothing
        const int count = std::min(kDecodeBlock, n - position);
        if (!reader->read(block.getArrayOfWritePointers(), c, position, count)) {
            audioread::log("loadAudioFileData: " + m_file.getFullPathName() + ": decoding failed");
            return;
        }
        const float divisor = float(c);
        for (int i = 0; i < count; ++i) {
            float sum = 0.0f;
            for (int ch = 0; ch < c; ++ch) sum += block.getReadPointer(ch)[i];
            mixed.push_back(sum / divisor);
        }
        position += count;
    }
    reader.reset();
    deliver(mixed);
}

void AudioFileThread::deliver(std::vector<float> &mixed) {
    if (auto callback = JuceUtil::state::audioCallBackFunc()) {
        int32_t value[1] = {int32_t(mixed.size())};
        callback(mixed.data(), value);
    }
}

} // namespace zyvo::plugins
