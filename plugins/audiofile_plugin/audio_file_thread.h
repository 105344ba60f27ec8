#pragma once

// The whole-file loader's worker; JUCE-side, included only by the plugin's own sources.

#include <juce_core/juce_core.h>

#include <condition_variable>
#include <mutex>
#include <vector>

namespace zyvo::plugins {

class AudioFileThread final : public juce::Thread {
public:
    AudioFileThread();
    ~AudioFileThread() override;

    // Only set while the thread is stopped.
    void setFile(const juce::File &file) { m_file = file; }
    // Starts a load; false when the thread cannot be started.
    bool startLoad();
    // Blocks until no load runs, at most timeoutMs; true when none runs. Woken by the load's end rather
    // than polling, as juce::Thread::waitForThreadToExit does with a 2 ms sleep a turn.
    bool waitUntilStopped(int timeoutMs);
    void run() override;

private:
    void load();
    void deliver(std::vector<float> &mixed);
    juce::File m_file;
    std::mutex m_mutex;
    std::condition_variable m_ended;
    bool m_loading = false;
};

} // namespace zyvo::plugins
