#pragma once

// Helpers shared by the plugin's JUCE-side sources; includes JUCE, so never included from a public header.

#include <juce_audio_formats/juce_audio_formats.h>

#include <functional>
#include <memory>

namespace zyvo::plugins::audioread {

// A path that crossed the channel as wide characters (one code point each). Relative paths are taken
// against the working directory rather than handed to JUCE, which requires absolute ones.
juce::File fileFromWide(const wchar_t *path);

// Tries every registered format on the file's content, in registration order (the extension does not
// choose the decoder), but a file whose extension names another decoder than the one that takes it is
// refused: the MP3 decoder finds frames in nearly any bytes. A WAV file is read as the sample data it holds whatever its RIFF and data sizes
// claim (0, 0xFFFFFFFF, more than a cut file holds), and 64-bit float WAV is decoded too; `headerMended`
// says whether the decoder was shown corrected sizes, so the file's own bytes are no valid WAV as they
// stand. Other uncompressed files whose header claims more sample data than the file holds are refused
// as truncated, and AIFF files whose marker or comment list claims more entries than its chunk holds as
// damaged. `why` receives the reason for a refusal.
std::unique_ptr<juce::AudioFormatReader> openReader(juce::AudioFormatManager &formats, const juce::File &file,
                                                    juce::String *why = nullptr, bool *headerMended = nullptr);

// The name of the decoder the file's extension names ("AIFF file" for ".aifc" too), or empty when the
// extension names none.
juce::String formatNamedByExtension(juce::AudioFormatManager &formats, const juce::File &file);

// Decodes a FLAC file frame by frame, handing each frame's mono mix-down (the channels averaged) to
// `sink`, which stops the decoding by answering false. Only audio that really decodes comes out, so a
// cut-short file ends where its data does (the reader above would pad it with silence up to the length
// its header claims); at most maxFrames frames are handed on. The count handed on, or -1 when the file
// is no FLAC stream.
juce::int64 decodeFlacMono(const juce::File &file, juce::int64 maxFrames,
                           const std::function<bool(const float *samples, int count)> &sink);

// Writes a log line through the app's logger, from the main thread (worker threads post it there).
void log(const juce::String &line);

} // namespace zyvo::plugins::audioread
