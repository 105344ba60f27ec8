#pragma once

#include "plugins/audiofile_plugin/audiofile_api.h"
#include "plugins/audiofile_plugin/juce_util.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

namespace zyvo::plugins {

// Turns channel values into the native calls of JuceUtil. Class-level only: it owns one process-wide slot,
// the sample-data closure that the plugin registers on `init`.
class ZYVO_AUDIOFILE_API ZyvoCallbackBridge {
public:
    using Block = std::function<void(const float *data, const int32_t *value)>;
    ZyvoCallbackBridge() = delete;

    // Replaces the slot (the old closure is released) and points JuceUtil's callback at the slot. `owner`
    // tags the closure so that its owner can take it back when it goes away.
    static void registerAudioFileDataCallBackWithBlock(Block block, const void *owner = nullptr);
    // Empties the slot if `owner` registered what it holds. Returns once no call of that closure runs.
    static void unregisterAudioFileDataCallBack(const void *owner);
    static bool hasAudioFileDataCallBack();

    static bool loadAudioFileData(const QString &path);
    // As loadAudioFileData, telling an unreadable file from a refusal while another load runs.
    static JuceUtil::LoadStart startAudioFileLoad(const QString &path);
    static int convertAudioToWaveFormat(const QString &path, const QString &outputPath, const QString &tmpPath);
    static int convertAudioToWavWithOut(const float *samples, const QString &outputPath);

    // A zero-terminated wide-character copy of the text, one code point per element (surrogate pairs are
    // joined, so paths outside the Basic Multilingual Plane survive).
    static std::unique_ptr<wchar_t[]> string2wchart(const QString &text);
};

// The plain function JuceUtil calls; forwards to the slot's closure, if any.
ZYVO_AUDIOFILE_API void audioFileDataCallbackC(float *data, int32_t *value);

} // namespace zyvo::plugins
