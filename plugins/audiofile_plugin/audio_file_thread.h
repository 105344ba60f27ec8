#pragma once

// The whole-file loader's worker; JUCE-side, included only by the plugin's own sources.

#include <juce_core/juce_core.h>

#include <vector>

namespace zyvo::plugins {

class AudioFileThread final : public juce::Thread {
public:
    AudioFileThread();
    ~AudioFileThread() override;

    // Only set while the thread is stopped.
    void setFile(const juce::File &file) { m_file = file; }
    void run() override;

private:
    void deliver(std::vector<float> &mixed);
    juce::File m_file;
};

} // namespace zyvo::plugins
