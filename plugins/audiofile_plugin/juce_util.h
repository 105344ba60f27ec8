#pragma once

#include "plugins/audiofile_plugin/audiofile_api.h"

#include <cstdint>
#include <functional>

namespace zyvo::plugins {

// Receives the samples of a whole-file load on the loader's thread: `data` holds one float per sample
// frame, `value[0]` the frame count. Both buffers are the loader's and are freed when the call returns.
using AudioFileDataCallback = void (*)(float *data, int32_t *value);

// The plugin's audio-file work. Paths are zero-terminated wide-character strings (one code point per
// element); relative paths are taken against the working directory.
namespace JuceUtil {

ZYVO_AUDIOFILE_API void setLoadAudioFileDataCallBack(AudioFileDataCallback callback);

enum class LoadStart { Started, Unreadable, Busy };

// Checks that the file decodes and has samples, then decodes it whole on "Audio File Thread" and hands
// the mono mix-down to the callback. A load still running is asked to stop (it stops between blocks
// and delivers nothing); if it has not stopped within the wait, the new request is refused as Busy.
ZYVO_AUDIOFILE_API LoadStart startAudioFileLoad(const wchar_t *path);
// The same, as a truth value: true when the load was started.
ZYVO_AUDIOFILE_API bool loadAudioFileData(const wchar_t *path);

// Imports `path` as an impulse-response block: 2048 level-normalised floats at 48 kHz in reverse time
// order, written raw (8192 bytes, little-endian) to `tmpPath`. `outputPath` is not written (the caller
// names and clears it). 0 on success, -1 on failure.
ZYVO_AUDIOFILE_API int convertAudioToWaveFormat(const wchar_t *path, const wchar_t *outputPath,
                                                const wchar_t *tmpPath);

// Writes 2048 floats of an impulse-response block (reverse time order) as a 48 kHz mono 24-bit WAV in
// time order. 0 when written, -1 when the file could not be written.
ZYVO_AUDIOFILE_API int convertAudioToWavWithOut(const float *samples, const wchar_t *outputPath);

// How long a new load waits for a running one to stop (1000 ms unless changed; tests shorten it).
ZYVO_AUDIOFILE_API void setLoadStopWaitMs(int ms);
// Blocks until no load runs, at most `timeoutMs`; true when none runs.
ZYVO_AUDIOFILE_API bool waitForAudioFileLoad(int timeoutMs);
// Called on the loader's thread before each decoded block; lets tests hold a load in the middle.
ZYVO_AUDIOFILE_API void setLoadBlockHook(std::function<void()> hook);

} // namespace JuceUtil

} // namespace zyvo::plugins
