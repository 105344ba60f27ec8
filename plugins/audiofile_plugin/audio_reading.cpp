#include "plugins/audiofile_plugin/audio_reading.h"

#include "engine/logger.h"

#include <FLAC/stream_decoder.h>

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace zyvo::plugins::audioread {

juce::File fileFromWide(const wchar_t *path) {
    if (!path || !*path) return {};
    const juce::String text(path);
    if (juce::File::isAbsolutePath(text)) return juce::File(text);
    return juce::File::getCurrentWorkingDirectory().getChildFile(text);
}

namespace {

// The smallest header in front of the sample data of each uncompressed format we read.
int minimalHeaderBytes(const juce::String &formatName) {
    if (formatName == "WAV file") return 44;
    if (formatName == "AIFF file") return 54;
    return -1; // compressed: the header's length cannot be checked against the file size
}

// JUCE's AIFF reader takes each chunk's length as it is: it allocates an instrument chunk's whole claimed
// length (a 266-byte file asked for 3 GB) and seeks past any chunk by it. It also takes the count at the
// head of a marker or comment chunk as it is and reads that many entries (up to 65535, three to five
// metadata strings each) whether or not the chunk holds them, reading on past its end; a file of many
// such chunks hangs the reader for minutes. So every chunk's length is held against what is left of the
// file, and every list against its chunk; a file that fails either is damaged and refused before JUCE
// sees it. Only the sound data may claim more than there is: a cut-short file is read as far as its whole
// frames go, and nothing follows it. Every marker and every comment takes at least 8 bytes (its fixed
// fields and an even-padded text).
bool aiffChunksFitTheFile(juce::InputStream &in, juce::String *why) {
    in.setPosition(0);
    char form[12] = {};
    if (in.read(form, 12) != 12 || std::memcmp(form, "FORM", 4) != 0 ||
        (std::memcmp(form + 8, "AIFF", 4) != 0 && std::memcmp(form + 8, "AIFC", 4) != 0))
        return true;
    const juce::int64 size = in.getTotalLength();
    constexpr juce::int64 kEntryBytes = 8;
    juce::int64 chunk = 12;
    while (chunk + 8 <= size) {
        in.setPosition(chunk);
        char id[4];
        if (in.read(id, 4) != 4) break;
        const juce::int64 length = juce::int64(juce::uint32(in.readIntBigEndian()));
        if (length > size - (chunk + 8)) {
            if (std::memcmp(id, "SSND", 4) == 0) return true;
            if (why) *why = "the '" + juce::String(id, 4) + "' chunk claims " + juce::String(length) +
                            " bytes, more than the file holds";
            return false;
        }
        if (std::memcmp(id, "MARK", 4) == 0 || std::memcmp(id, "COMT", 4) == 0) {
            const juce::int64 count = juce::uint16(in.readShortBigEndian());
            if (2 + count * kEntryBytes > length) {
                if (why) *why = juce::String("the ") + juce::String(id, 4) + " chunk claims " + juce::String(count) +
                                " entries, more than it holds";
                return false;
            }
        }
        chunk += 8 + length + (length & 1);
    }
    return true;
}

// What a walk of a RIFF/WAVE file's own chunks finds, without trusting the RIFF size (writers that
// stream leave it 0 or 0xFFFFFFFF) or the data size (0xFFFFFFFF while streaming, or more than a cut file
// holds). Sample data runs from dataStart for dataBytes, what the file really holds of it.
struct WavLayout {
    bool found = false; // RIFF/WAVE with a format chunk and a data chunk
    int formatTag = 0;
    int channels = 0;
    int bitsPerSample = 0;
    double sampleRate = 0;
    juce::int64 dataStart = 0;
    juce::int64 dataBytes = 0;
    juce::uint32 riffSize = 0;
    juce::uint32 dataSize = 0; // as the header states it
    juce::int64 chunksEnd = 0; // where a chunk behind the data that claims more than the file starts
    juce::String damage;       // why the file cannot be read at all
};

constexpr int kReadBufferBytes = 16384;
constexpr int kFormatFloat = 3;
constexpr int kFormatExtensible = 0xFFFE;

WavLayout walkWav(juce::InputStream &in) {
    WavLayout w;
    in.setPosition(0);
    char head[12] = {};
    if (in.read(head, 12) != 12 || std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WAVE", 4) != 0)
        return w;
    in.setPosition(4);
    w.riffSize = juce::uint32(in.readInt());
    const juce::int64 size = in.getTotalLength();
    // Bytes behind a plausible RIFF size are no part of the file (the decoder stops there too); a RIFF
    // size of 0 or one beyond the end is a streaming writer's, and the chunks run to the end of the file.
    const juce::int64 riffEnd = juce::int64(w.riffSize) + 8;
    const juce::int64 end = riffEnd > 12 && riffEnd <= size ? riffEnd : size;
    bool haveFormat = false;
    juce::int64 chunk = 12;
    while (chunk + 8 <= end) {
        in.setPosition(chunk);
        char id[4];
        if (in.read(id, 4) != 4) break;
        const juce::uint32 length = juce::uint32(in.readInt());
        const bool pastTheEnd = chunk + 8 + juce::int64(length) > size;
        if (std::memcmp(id, "data", 4) == 0) {
            w.dataStart = chunk + 8;
            w.dataSize = length;
            w.dataBytes = std::min<juce::int64>(length, size - w.dataStart);
            w.found = haveFormat;
            // A data chunk that claims more than there is ends the file; nothing follows it.
            if (pastTheEnd) return w;
        } else if (pastTheEnd && w.found) {
            // Behind whole sample data, a chunk cut short (or lying about its size) is no part of the
            // sound: the decoder is shown the file up to it, as if it ended there.
            w.chunksEnd = chunk;
            return w;
        } else if (pastTheEnd) {
            // The decoder would allocate and read a chunk of that size and walk whatever counts it holds
            // (a "smpl" chunk of half a gigabyte and millions of loops held it for minutes).
            w.found = false;
            w.damage = "the '" + juce::String(id, 4) + "' chunk claims " + juce::String(length) +
                       " bytes, more than the file holds";
            return w;
        } else if (std::memcmp(id, "fmt ", 4) == 0 && length >= 16) {
            w.formatTag = juce::uint16(in.readShort());
            w.channels = juce::uint16(in.readShort());
            w.sampleRate = juce::uint32(in.readInt());
            in.skipNextBytes(6);
            w.bitsPerSample = juce::uint16(in.readShort());
            // The extensible format's sub-format starts with the plain format tag.
            if (w.formatTag == kFormatExtensible && length >= 40) {
                in.skipNextBytes(8);
                w.formatTag = juce::uint16(in.readShort());
            }
            haveFormat = true;
        }
        chunk += 8 + juce::int64(length) + (length & 1);
    }
    return w;
}

// Where an AIFF's sample frames start (behind the sound data chunk's offset and block size fields); 0 when
// the file has no such chunk.
juce::int64 aiffSampleStart(juce::InputStream &in) {
    in.setPosition(0);
    char form[12] = {};
    if (in.read(form, 12) != 12 || std::memcmp(form, "FORM", 4) != 0) return 0;
    const juce::int64 size = in.getTotalLength();
    juce::int64 chunk = 12;
    while (chunk + 8 <= size) {
        in.setPosition(chunk);
        char id[4];
        if (in.read(id, 4) != 4) break;
        const juce::int64 length = juce::int64(juce::uint32(in.readIntBigEndian()));
        if (std::memcmp(id, "SSND", 4) == 0) {
            if (chunk + 16 > size) return 0;
            const juce::int64 offset = juce::int64(juce::uint32(in.readIntBigEndian()));
            return chunk + 16 + offset;
        }
        chunk += 8 + length + (length & 1);
    }
    return 0;
}

// The file's bytes with a few header fields replaced, for a decoder that would otherwise stop at them.
class MendedInputStream : public juce::InputStream {
public:
    MendedInputStream(std::unique_ptr<juce::InputStream> source, std::vector<std::pair<juce::int64, juce::uint32>> fields)
        : m_source(std::move(source)), m_fields(std::move(fields)) {}
    juce::int64 getTotalLength() override { return m_source->getTotalLength(); }
    bool isExhausted() override { return m_source->isExhausted(); }
    juce::int64 getPosition() override { return m_source->getPosition(); }
    bool setPosition(juce::int64 position) override { return m_source->setPosition(position); }
    int read(void *destination, int maxBytes) override {
        const juce::int64 start = m_source->getPosition();
        const int n = m_source->read(destination, maxBytes);
        auto *bytes = static_cast<char *>(destination);
        for (const auto &[at, value] : m_fields) {
            for (int i = 0; i < 4; ++i) {
                const juce::int64 p = at + i - start;
                if (p >= 0 && p < n) bytes[p] = char((value >> (8 * i)) & 0xff); // little-endian, as RIFF is
            }
        }
        return n;
    }

private:
    std::unique_ptr<juce::InputStream> m_source;
    std::vector<std::pair<juce::int64, juce::uint32>> m_fields;
};

// 64-bit float WAV, which JUCE's reader parses but cannot decode: the doubles become floats.
class Float64WavReader : public juce::AudioFormatReader {
public:
    Float64WavReader(juce::InputStream *source, const WavLayout &layout)
        : juce::AudioFormatReader(source, "WAV file"), m_dataStart(layout.dataStart) {
        sampleRate = layout.sampleRate;
        numChannels = juce::uint32(layout.channels);
        bitsPerSample = 64;
        usesFloatingPointData = true;
        lengthInSamples = layout.channels > 0 ? layout.dataBytes / (8 * juce::int64(layout.channels)) : 0;
    }

    bool readSamples(int *const *destChannels, int numDestChannels, int startOffsetInDestBuffer,
                     juce::int64 startSampleInFile, int numSamples) override {
        clearSamplesBeyondAvailableLength(destChannels, numDestChannels, startOffsetInDestBuffer, startSampleInFile,
                                          numSamples, lengthInSamples);
        if (numSamples <= 0) return true;
        const int channels = int(numChannels);
        const juce::int64 frameBytes = 8 * juce::int64(channels);
        input->setPosition(m_dataStart + startSampleInFile * frameBytes);
        std::vector<char> frame(static_cast<size_t>(frameBytes));
        for (int i = 0; i < numSamples; ++i) {
            const int got = input->read(frame.data(), int(frameBytes));
            if (got < frameBytes) std::fill(frame.begin() + std::max(got, 0), frame.end(), char(0));
            for (int ch = 0; ch < numDestChannels && ch < channels; ++ch) {
                if (!destChannels[ch]) continue;
                double v;
                std::memcpy(&v, frame.data() + 8 * ch, 8);
                v = juce::ByteOrder::swapIfBigEndian(v);
                reinterpret_cast<float *>(destChannels[ch])[startOffsetInDestBuffer + i] = float(v);
            }
        }
        return true;
    }

private:
    juce::int64 m_dataStart;
};

// The decoder a file's leading bytes name, for the containers whose magic is certain.
juce::String containerFormatOf(juce::InputStream &in) {
    in.setPosition(0);
    char magic[12] = {};
    if (in.read(magic, 12) != 12) return {};
    if (std::memcmp(magic, "RIFF", 4) == 0 && std::memcmp(magic + 8, "WAVE", 4) == 0) return "WAV file";
    if (std::memcmp(magic, "FORM", 4) == 0 &&
        (std::memcmp(magic + 8, "AIFF", 4) == 0 || std::memcmp(magic + 8, "AIFC", 4) == 0))
        return "AIFF file";
    if (std::memcmp(magic, "fLaC", 4) == 0) return "FLAC file";
    if (std::memcmp(magic, "OggS", 4) == 0) return "Ogg-Vorbis file";
    return {};
}

struct FlacMonoSink {
    juce::int64 maxFrames = 0;
    juce::int64 delivered = 0;
    const std::function<bool(const float *, int)> *sink = nullptr;
    std::vector<float> mixed;
    bool stopped = false;
};

FLAC__StreamDecoderWriteStatus flacWrite(const FLAC__StreamDecoder *, const FLAC__Frame *frame,
                                         const FLAC__int32 *const buffer[], void *client) {
    auto &out = *static_cast<FlacMonoSink *>(client);
    const int channels = int(frame->header.channels);
    const int bits = int(frame->header.bits_per_sample);
    const juce::int64 room = out.maxFrames - out.delivered;
    const int n = int(std::min<juce::int64>(frame->header.blocksize, room));
    if (channels <= 0 || bits <= 0 || bits > 32 || n <= 0) {
        out.stopped = true;
        return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
    }
    const double scale = 1.0 / (double(1u << (bits - 1)) * channels);
    out.mixed.resize(size_t(n));
    for (int i = 0; i < n; ++i) {
        double sum = 0;
        for (int ch = 0; ch < channels; ++ch) sum += buffer[ch][i];
        out.mixed[size_t(i)] = float(sum * scale);
    }
    out.delivered += n;
    if (!(*out.sink)(out.mixed.data(), n) || out.delivered >= out.maxFrames) {
        out.stopped = true;
        return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
    }
    return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

// A frame that does not decode (a cut-short last frame, a damaged one) is skipped by the decoder.
void flacError(const FLAC__StreamDecoder *, FLAC__StreamDecoderErrorStatus, void *) {}

} // namespace

juce::String formatNamedByExtension(juce::AudioFormatManager &formats, const juce::File &file) {
    juce::String extension = file.getFileExtension().toLowerCase();
    // AIFC is the AIFF decoder's too (compressed and float AIFF), though it does not list the extension.
    if (extension == ".aifc") extension = ".aiff";
    if (extension.isEmpty()) return {};
    auto *format = formats.findFormatForFileExtension(extension);
    return format ? format->getFormatName() : juce::String();
}

juce::int64 decodeFlacMono(const juce::File &file, juce::int64 maxFrames,
                           const std::function<bool(const float *, int)> &sink) {
    std::unique_ptr<FLAC__StreamDecoder, void (*)(FLAC__StreamDecoder *)> decoder(FLAC__stream_decoder_new(),
                                                                                  &FLAC__stream_decoder_delete);
    if (!decoder) return -1;
    FlacMonoSink out;
    out.maxFrames = maxFrames;
    out.sink = &sink;
    if (FLAC__stream_decoder_init_file(decoder.get(), file.getFullPathName().toRawUTF8(), &flacWrite, nullptr,
                                       &flacError, &out) != FLAC__STREAM_DECODER_INIT_STATUS_OK)
        return -1;
    if (maxFrames > 0) FLAC__stream_decoder_process_until_end_of_stream(decoder.get());
    FLAC__stream_decoder_finish(decoder.get());
    return out.delivered;
}

std::unique_ptr<juce::AudioFormatReader> openReader(juce::AudioFormatManager &formats, const juce::File &file,
                                                    juce::String *why, bool *headerMended) {
    auto fail = [why](const juce::String &reason) {
        if (why) *why = reason;
        return std::unique_ptr<juce::AudioFormatReader>();
    };
    if (!file.existsAsFile()) return fail("no such file");
    // One look at the file's own headers before any decoder sees it. The decoders parse headers a few
    // bytes a read: buffered, that is not a system call for every field.
    auto opened = std::make_unique<juce::FileInputStream>(file);
    if (!opened->openedOk()) return fail("cannot be opened");
    juce::BufferedInputStream probe(opened.release(), kReadBufferBytes, true);
    if (!aiffChunksFitTheFile(probe, why)) return nullptr;
    const juce::String container = containerFormatOf(probe);
    // WAV headers as streaming or cut-short writers leave them are read as the data the file holds.
    const WavLayout wav = walkWav(probe);
    const juce::int64 aiffSamples = container == "AIFF file" ? aiffSampleStart(probe) : 0;
    std::unique_ptr<juce::InputStream> stream = file.createInputStream();
    if (!stream) return fail("cannot be opened");
    stream = std::make_unique<juce::BufferedInputStream>(stream.release(), kReadBufferBytes, true);
    if (headerMended) *headerMended = false;
    // libsndfile's limit too; a header claiming tens of thousands has each decoder walk them all.
    if (wav.damage.isNotEmpty()) return fail(wav.damage);
    constexpr int kMostChannels = 1024;
    if (wav.found && wav.channels > kMostChannels) return fail(juce::String(wav.channels) + " channels");
    std::unique_ptr<juce::AudioFormatReader> reader;
    if (wav.found && wav.formatTag == kFormatFloat && wav.bitsPerSample == 64) {
        if (wav.channels <= 0 || wav.sampleRate <= 0) return fail("invalid audio format header");
        reader = std::make_unique<Float64WavReader>(stream.release(), wav);
    } else {
        std::vector<std::pair<juce::int64, juce::uint32>> fields;
        if (wav.found) {
            // The decoder walks the chunks only as far as the RIFF size says, and takes the data size as it is.
            if (wav.chunksEnd > 0)
                fields.push_back({4, juce::uint32(wav.chunksEnd - 8)});
            else if (juce::int64(wav.riffSize) + 8 < wav.dataStart)
                fields.push_back({4, juce::uint32(std::min<juce::int64>(probe.getTotalLength() - 8, 0xFFFFFFFFll))});
            if (juce::int64(wav.dataSize) != wav.dataBytes) fields.push_back({wav.dataStart - 4, juce::uint32(wav.dataBytes)});
        }
        if (!fields.empty()) {
            if (headerMended) *headerMended = true;
            stream = std::make_unique<MendedInputStream>(std::move(stream), std::move(fields));
        }
        reader.reset(formats.createReaderFor(std::move(stream)));
    }
    if (!reader) return fail("not a readable audio file");
    if (reader->numChannels <= 0 || reader->sampleRate <= 0 || reader->lengthInSamples < 0)
        return fail("invalid audio format header");
    // The formats are tried in turn, and the MP3 decoder finds frames in almost any bytes: a file that
    // its own container's decoder refused (a damaged WAV, AIFF, FLAC or Ogg), or that is named as one, is
    // damaged, not MP3.
    if (container.isNotEmpty() && reader->getFormatName() != container)
        return fail("a damaged " + container + " (its own decoder refuses it)");
    const juce::String named = formatNamedByExtension(formats, file);
    if (named.isNotEmpty() && reader->getFormatName() != named)
        return fail("named as a " + named + ", but only the " + reader->getFormatName() + " decoder takes it");

    const int header = minimalHeaderBytes(reader->getFormatName());
    if (header < 0) {
        // A compressed file's length is only what its header claims, and reading past its real data
        // gives silence; a claim far beyond what any encoder packs into that many bytes (even silence
        // takes a few bytes per thousands of frames) would have a tiny file decoded for hours.
        constexpr juce::int64 kMostFramesPerByte = 10000;
        if (reader->lengthInSamples > file.getSize() * kMostFramesPerByte)
            return fail("the header claims " + juce::String(reader->lengthInSamples) +
                        " sample frames, more than a file of this size holds");
    } else {
        // A header whose sample size comes out as 0 bits (JUCE derives it from the byte rate when the
        // field is absurd) has no frame size to check its length against: a 132-byte file could claim
        // half a billion frames.
        if (reader->bitsPerSample == 0) return fail("invalid audio format header");
        // The decoders copy 8, 16, 24 and 32-bit samples only (64-bit float is our own reader's). Any
        // other size leaves the samples unwritten, and an absurd one (an AIFF field of 0xFFFF reads as
        // 2^32 - 1 bits) makes a frame larger than the decoder's buffer, so that its read never ends.
        const unsigned bits = reader->bitsPerSample;
        if (bits != 8 && bits != 16 && bits != 24 && bits != 32 && !(bits == 64 && reader->usesFloatingPointData))
            return fail("a sample size of " + juce::String(bits) + " bits");
        const juce::int64 bytesPerFrame = juce::int64(reader->numChannels) * ((reader->bitsPerSample + 7) / 8);
        const juce::int64 fileSize = file.getSize();
        // An AIFF cut short is read as far as its whole frames go, as a cut-short WAV is.
        if (aiffSamples > 0 && bytesPerFrame > 0 && reader->getFormatName() == "AIFF file") {
            const juce::int64 held = std::max<juce::int64>(0, fileSize - aiffSamples) / bytesPerFrame;
            if (held <= 0) return fail("an AIFF without a whole sample frame");
            if (reader->lengthInSamples > held) {
                reader->lengthInSamples = held;
                if (headerMended) *headerMended = true;
            }
        }
        if (bytesPerFrame > 0 && reader->lengthInSamples > (fileSize - header) / bytesPerFrame)
            return fail("truncated: the header claims " + juce::String(reader->lengthInSamples) +
                        " sample frames, the file holds fewer");
    }
    return reader;
}

void log(const juce::String &line) {
    const QString text = QString::fromUtf8(line.toRawUTF8());
    auto *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        engine::zlog(text);
        return;
    }
    QMetaObject::invokeMethod(app, [text] { engine::zlog(text); }, Qt::QueuedConnection);
}

} // namespace zyvo::plugins::audioread
