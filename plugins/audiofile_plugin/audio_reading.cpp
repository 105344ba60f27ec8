#include "plugins/audiofile_plugin/audio_reading.h"

#include "engine/logger.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <cstring>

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

// JUCE's AIFF reader takes the count at the head of a marker or comment chunk as it is and reads that many
// entries (up to 65535, three to five metadata strings each) whether or not the chunk holds them, reading
// on past its end. A chunk of a few bytes claiming 65535 entries costs a second of work, and a file of
// many such chunks hangs the reader for minutes. Such a file is damaged: it is refused before JUCE sees
// it. Every marker and every comment takes at least 8 bytes (its fixed fields and an even-padded text).
bool aiffListsFitTheirChunks(const juce::File &file, juce::String *why) {
    juce::FileInputStream in(file);
    if (!in.openedOk()) return true; // the decoders will say why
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
        if (std::memcmp(id, "MARK", 4) == 0 || std::memcmp(id, "COMT", 4) == 0) {
            const juce::int64 count = juce::uint16(in.readShortBigEndian());
            if (chunk + 8 + length > size || 2 + count * kEntryBytes > length) {
                if (why) *why = juce::String("the ") + juce::String(id, 4) + " chunk claims " + juce::String(count) +
                                " entries, more than it holds";
                return false;
            }
        }
        chunk += 8 + length + (length & 1);
    }
    return true;
}

} // namespace

std::unique_ptr<juce::AudioFormatReader> openReader(juce::AudioFormatManager &formats, const juce::File &file,
                                                    juce::String *why) {
    auto fail = [why](const juce::String &reason) {
        if (why) *why = reason;
        return std::unique_ptr<juce::AudioFormatReader>();
    };
    if (!file.existsAsFile()) return fail("no such file");
    if (!aiffListsFitTheirChunks(file, why)) return nullptr;
    auto stream = file.createInputStream();
    if (!stream) return fail("cannot be opened");
    std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(std::move(stream)));
    if (!reader) return fail("not a readable audio file");
    if (reader->numChannels <= 0 || reader->sampleRate <= 0 || reader->lengthInSamples < 0)
        return fail("invalid audio format header");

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
        const juce::int64 bytesPerFrame = juce::int64(reader->numChannels) * ((reader->bitsPerSample + 7) / 8);
        const juce::int64 fileSize = file.getSize();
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
