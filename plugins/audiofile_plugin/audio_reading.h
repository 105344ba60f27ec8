#pragma once

// Helpers shared by the plugin's JUCE-side sources; includes JUCE, so never included from a public header.

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

namespace zyvo::plugins::audioread {

// A path that crossed the channel as wide characters (one code point each). Relative paths are taken
// against the working directory rather than handed to JUCE, which requires absolute ones.
juce::File fileFromWide(const wchar_t *path);

// Tries every registered format on the file's content, in registration order (the extension does not
// choose the decoder). Uncompressed files whose header claims more sample data than the file holds are
// refused as truncated, and AIFF files whose marker or comment list claims more entries than its chunk
// holds as damaged. `why` receives the reason for a refusal.
std::unique_ptr<juce::AudioFormatReader> openReader(juce::AudioFormatManager &formats, const juce::File &file,
                                                    juce::String *why = nullptr);

// Writes a log line through the app's logger, from the main thread (worker threads post it there).
void log(const juce::String &line);

} // namespace zyvo::plugins::audioread
