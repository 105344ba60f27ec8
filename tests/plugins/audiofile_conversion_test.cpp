// Conversion of user audio files to the 48 kHz mono 24-bit WAV that the IR import analyses.

#include "plugins/audiofile_plugin/audio_format_helper.h"
#include "tests/plugins/audiofile_fixtures.h"
#include "tests/support/log_capture.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace zyvo::testkit::audio;
using zyvo::plugins::AudioFormatHelper;

namespace {

// Converts small audio files made on the spot and judges the result by the output file: its
// format, its length, the level of its tones, or its being empty or untouched. A test writes its
// input with sox or byte by byte, calls convert(), which asks for 48 kHz, one channel and 24 bits,
// and reads the output back. Without sox the set-up skips the test, even one that builds its input
// by hand. Files live in a temporary folder that goes away with the fixture.
class AudioFileConversion : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        if (!haveSox()) GTEST_SKIP() << "sox is needed to make the fixtures";
    }
    QString path(const QString &name) const { return dir.filePath(name); }
    void convert(const QString &in, const QString &out) {
        // The wide strings are temporaries that last until the end of this full expression, so
        // their pointers are valid for the length of the call and no longer.
        AudioFormatHelper().convertAudioToWaveFormat(in.toStdWString().c_str(), out.toStdWString().c_str(),
                                                     48000.0f, 1, 24);
    }
    QTemporaryDir dir;
};

struct FormatCase {
    const char *name;
    QString file;
    int rate;
    QStringList soxExtra; // output options
    // When this is false the length may be off by up to 50 ms.
    bool exactLength;     // lossy codecs pad or trim at the edges
};

} // namespace

TEST_F(AudioFileConversion, stereo44kWavBecomes48kMonoHoldingTheResampledLeftChannel) {
    const QString in = path("stereo44.wav");
    // Left: 1 kHz at 0.5; right: 3 kHz at 0.5. Only the left channel may reach the output.
    ASSERT_TRUE(soxSines(in, 44100, 2, 16, 1.0, {"sine", "1000", "sine", "3000"}, 0.5));
    // The source is read back so that the expected length follows from the frames really written.
    const auto src = readWav(in);
    ASSERT_TRUE(src);
    const QString out = path("out.wav");
    convert(in, out);
    const auto wav = readWav(out);
    ASSERT_TRUE(wav);
    EXPECT_EQ(wav->formatTag, 1);
    EXPECT_EQ(wav->sampleRate, 48000);
    EXPECT_EQ(wav->channels, 1);
    EXPECT_EQ(wav->bitsPerSample, 24);
    // Whole-number division rounds the length down; one second of 44100 frames becomes exactly
    // 48000.
    EXPECT_EQ(wav->frames, src->frames * 48000 / 44100);
    // Skip the resampler's start-up edge when measuring.
    std::vector<double> body(wav->samples[0].begin() + 480, wav->samples[0].end() - 480);
    // Averaging the channels would leave both tones at about 0.25 and fail both checks. The
    // conversion thus differs from loading a file for its samples, which does average.
    EXPECT_NEAR(toneAmplitude(body, 48000, 1000), 0.5, 0.01);
    EXPECT_LT(toneAmplitude(body, 48000, 3000), 0.005);
}

TEST_F(AudioFileConversion, everyReadableFormatConvertsWithTheExpectedLengthAndLevel) {
    const std::vector<FormatCase> cases = {
        {"96 kHz 24-bit WAV", "hi.wav", 96000, {"-b", "24"}, true},
        {"FLAC", "tone.flac", 44100, {"-b", "16"}, true},
        {"Ogg Vorbis", "tone.ogg", 44100, {}, false},
        {"AIFF", "tone.aiff", 22050, {"-b", "16"}, true},
        {"32-bit float WAV", "float.wav", 48000, {"-e", "floating-point", "-b", "32"}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString in = path(c.file);
        // At 22050 Hz this is 16537.5 frames, not a whole number, so the real count is asked of
        // sox below and not worked out here.
        const double seconds = 0.75;
        QStringList args{"-n", "-r", QString::number(c.rate), "-c", "2"};
        // Both channels get the same tone, so the level is the same whichever of them is used.
        args << c.soxExtra << in << "synth" << QString::number(seconds) << "sine" << "440" << "sine" << "440"
             << "vol" << "0.6";
        ASSERT_TRUE(runTool("sox", args));
        const QString out = path(QString(c.file) + ".out.wav");
        convert(in, out);
        const auto wav = readWav(out);
        ASSERT_TRUE(wav);
        EXPECT_EQ(wav->sampleRate, 48000);
        EXPECT_EQ(wav->channels, 1);
        EXPECT_EQ(wav->bitsPerSample, 24);
        QString frames;
        ASSERT_TRUE(runTool("sox", {"--i", "-s", in}, &frames));
        // For the 96 kHz file, 72000 frames become 72000 * 48000 / 96000 = 36000.
        const int64_t expected = frames.trimmed().toLongLong() * 48000 / c.rate;
        if (c.exactLength) EXPECT_EQ(wav->frames, expected);
        else EXPECT_NEAR(double(wav->frames), double(expected), 48000 * 0.05);
        // The output has about 36000 frames, and at least 33600 with the allowance for lossy
        // formats, so the range ends inside it and stays clear of the codec's edges.
        std::vector<double> body(wav->samples[0].begin() + 2000, wav->samples[0].begin() + 30000);
        EXPECT_NEAR(toneAmplitude(body, 48000, 440), 0.6, 0.02);
    }
}

TEST_F(AudioFileConversion, mp3DecodesThroughThePlatformFormat) {
    if (QStandardPaths::findExecutable("ffmpeg").isEmpty()) GTEST_SKIP() << "ffmpeg makes the MP3 fixture";
    const QString wavIn = path("src.wav");
    ASSERT_TRUE(soxSines(wavIn, 44100, 1, 16, 1.0, {"sine", "440"}, 0.5));
    const QString mp3 = path("tone.mp3");
    ASSERT_TRUE(runTool("ffmpeg", {"-v", "quiet", "-y", "-i", wavIn, "-codec:a", "libmp3lame", "-b:a", "192k", mp3}));
    const QString out = path("mp3.out.wav");
    convert(mp3, out);
    const auto wav = readWav(out);
    ASSERT_TRUE(wav);
    EXPECT_EQ(wav->sampleRate, 48000);
    // An MP3 encoder pads the sound at its edges, so the length may differ by 2400 frames, 50 ms.
    EXPECT_NEAR(double(wav->frames), 48000.0, 48000 * 0.05);
    // The shortest length accepted is 45600 frames, so index 40000 should exist; the 36000 samples
    // taken hold exactly 330 periods of 440 Hz.
    std::vector<double> body(wav->samples[0].begin() + 4000, wav->samples[0].begin() + 40000);
    EXPECT_NEAR(toneAmplitude(body, 48000, 440), 0.5, 0.03);
}

TEST_F(AudioFileConversion, a48kMono24BitWavIsCopiedByteForByteWithItsChunks) {
    std::vector<double> frames(300);
    for (size_t i = 0; i < frames.size(); ++i) frames[i] = std::sin(double(i) * 0.1) * 0.3;
    // A LIST chunk that a re-encode would drop.
    const QByteArray list = QByteArray("LIST") + QByteArray("\x0c\x00\x00\x00", 4) + "INFOISFT" +
                            QByteArray("\x00\x00\x00\x00", 4);
    const QByteArray original = makeMonoWav(48000, 24, frames, list);
    const QString in = path("ready.wav");
    ASSERT_TRUE(writeFile(in, original));
    const QString out = path("copy.wav");
    convert(in, out);
    // An input already in the target format has to come through unchanged, header and extra chunk
    // included; equal samples alone would not show that.
    EXPECT_EQ(readFile(out), original);
}

TEST_F(AudioFileConversion, a48kMono16BitWavIsReencodedTo24Bits) {
    std::vector<double> frames(4800);
    for (size_t i = 0; i < frames.size(); ++i) frames[i] = std::sin(double(i) * 2 * M_PI * 500 / 48000) * 0.4;
    const QByteArray original = makeMonoWav(48000, 16, frames);
    const QString in = path("cd.wav");
    ASSERT_TRUE(writeFile(in, original));
    const QString out = path("cd24.wav");
    convert(in, out);
    // Rate and channel count already match here, so this shows that the sample size counts too
    // when deciding whether a plain copy will do.
    ASSERT_NE(readFile(out), original);
    const auto wav = readWav(out);
    ASSERT_TRUE(wav);
    EXPECT_EQ(wav->bitsPerSample, 24);
    EXPECT_EQ(wav->frames, 4800);
    std::vector<double> body(wav->samples[0].begin() + 500, wav->samples[0].end() - 500);
    EXPECT_NEAR(toneAmplitude(body, 48000, 500), 0.4, 0.005);
}

TEST_F(AudioFileConversion, inputsThatCannotBeConvertedLeaveAnEmptyOutput) {
    const QString wav = path("real.wav");
    // This WAV is sound. The first three cases below change nothing but its name, so they show
    // that the extension has a say in whether a file is read.
    ASSERT_TRUE(soxSines(wav, 44100, 1, 16, 0.2, {"sine", "440"}, 0.5));
    const QByteArray wavBytes = readFile(wav);

    struct Case {
        const char *name;
        QString file;
        QByteArray content;
    };
    QByteArray wideAiff = makeMonoAiff(std::vector<double>(96, 0.25));
    // After the FORM header (12 bytes), the chunk head (8), the channel count (2) and the frame
    // count (4), the big-endian sample size sits at bytes 26 and 27.
    wideAiff[26] = char(0xFF); // the common chunk's sample size
    wideAiff[27] = char(0xFF);
    QByteArray oddAiff = wideAiff;
    // Big-endian 0x000C: 12 bits, which is not a whole number of bytes.
    oddAiff[26] = 0;
    oddAiff[27] = 12;
    const std::vector<Case> cases = {
        {"WAV content named .mp3", "disguised.mp3", wavBytes},
        {"WAV content with an unknown extension", "tone.xyz", wavBytes},
        {"WAV content without an extension", "tone", wavBytes},
        {"text named .wav", "notes.wav", QByteArray("these are not samples\n").repeated(50)},
        {"header only", "stub.wav", wavBytes.left(30)},
        {"empty file", "empty.flac", QByteArray()},
        // Each sample would become 48000: 4 KB of file, 280 MB of output.
        {"a sample rate of 1 Hz", "slow.wav", makeMonoWav(1, 16, std::vector<double>(2000, 0.25))},
        {"a sample rate just below 8 kHz", "slow2.wav", makeMonoWav(7999, 16, std::vector<double>(2000, 0.25))},
        // Claims 566 million frames in 132 bytes: the conversion would write 1.7 GB.
        {"a header without a frame size", "zerobit.wav", makeZeroBitWav()},
        // 0xFFFF bits a sample: a frame larger than the decoder's buffer, whose read never ended.
        {"an AIFF of 65535-bit samples", "wide.aiff", wideAiff},
        {"an AIFF of 12-bit samples", "odd.aiff", oddAiff},
        // A sampler chunk of half a gigabyte: the decoder would allocate it and walk millions of loops.
        {"a WAV whose sampler chunk claims more than the file, before its data", "smpl1.wav",
         makeMonoWav(48000, 16, std::vector<double>(100, 0.25), "smpl" + QByteArray::fromHex("00000020") + QByteArray(36, '\0'))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString in = path(c.file);
        ASSERT_TRUE(writeFile(in, c.content));
        const QString out = path("out.wav");
        // The output starts with content, so a size of 0 shows that the conversion emptied the
        // file itself and did not merely leave it alone.
        ASSERT_TRUE(writeFile(out, "previous result"));
        convert(in, out);
        ASSERT_TRUE(QFileInfo::exists(out));
        EXPECT_EQ(QFileInfo(out).size(), 0);
    }
}

// Files that hold fewer samples than usual, or less than their headers claim, are read as far as they go:
// every sample frame they hold, and nothing more.
TEST_F(AudioFileConversion, shortOrCutFilesConvertTheFramesTheyHold) {
    std::vector<double> frames(4800);
    for (size_t i = 0; i < frames.size(); ++i) frames[i] = std::sin(double(i) * 2 * M_PI * 1000 / 48000) * 0.5;
    // Appends a chunk whose size field says claimed while held zero bytes follow, then sets the
    // outer RIFF size at offset 4 to the real file size minus 8. That way the inner chunk alone is
    // wrong: a held of 10 gives 9644 + 8 + 10 = 9662 bytes and an outer size of 9654.
    const auto afterData = [&](const char *id, uint32_t claimed, int held) {
        QByteArray wav = makeMonoWav(48000, 16, frames) + QByteArray(id, 4) + withWavField(QByteArray(4, '\0'), 0, claimed) +
                         QByteArray(held, '\0');
        return withWavField(wav, 4, uint32_t(wav.size() - 8));
    };
    const QByteArray wholeAiff = makeMonoAiff(frames);
    // The samples are 16-bit and end the file, so what remains is the header. Cutting at header +
    // 2 * 2378 keeps exactly 2378 samples; one byte more is half a sample and must not count.
    const int aiffHeader = int(wholeAiff.size()) - 2 * int(frames.size());
    const struct {
        const char *name;
        QString file;
        QByteArray content;
        int64_t frames;
    } cases[] = {
        {"a WAV of one sample", "one.wav", makeMonoWav(48000, 16, {0.25}), 1},
        {"an AIFF of one sample", "one.aiff", makeMonoAiff({0.25}), 1},
        {"an AIFF cut short in its samples", "cut.aiff", wholeAiff.left(aiffHeader + 2 * 2378), 2378},
        {"an AIFF cut inside a sample", "cut2.aiff", wholeAiff.left(aiffHeader + 2 * 2378 + 1), 2378},
        // The sample data is whole; what follows it is cut or lies about its size.
        {"a WAV with a list chunk after its data that claims more than the file", "list.wav",
         afterData("LIST", 0x00100000, 10), 4800},
        {"a WAV with a sampler chunk of half a gigabyte after its data", "smpl.wav", afterData("smpl", 0x20000000, 36), 4800},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString in = path(c.file);
        ASSERT_TRUE(writeFile(in, c.content));
        const QString out = path("out.wav");
        convert(in, out);
        const auto wav = readWav(out);
        // A plain EXPECT with continue lets the remaining cases run after one output proves
        // unreadable, where an ASSERT would end the test.
        EXPECT_TRUE(wav);
        if (!wav) continue;
        EXPECT_EQ(wav->frames, c.frames);
        if (c.frames > 1) {
            // Input and output share the 48 kHz rate, so sample i of one is sample i of the other.
            // The last sample is compared as well, to show that the file ends in sound and not in
            // padding.
            EXPECT_NEAR(wav->samples[0][100], frames[100], 1e-3);
            EXPECT_NEAR(wav->samples[0][size_t(c.frames - 1)], frames[size_t(c.frames - 1)], 1e-3);
        } else {
            EXPECT_NEAR(wav->samples[0][0], 0.25, 1e-3);
        }
    }
}

// A cut-short WAV (its header still claims the whole length) converts the samples it holds, as a file of
// just those samples does.
TEST_F(AudioFileConversion, aCutShortWavConvertsTheSamplesItHolds) {
    std::vector<double> frames(8820);
    for (size_t i = 0; i < frames.size(); ++i) frames[i] = std::sin(double(i) * 2 * M_PI * 440 / 44100) * 0.5;
    const QByteArray whole = makeMonoWav(44100, 16, frames);
    const QByteArray cut = whole.left(whole.size() / 2);
    // The whole file has 44 + 17640 = 17684 bytes and its half 8842, which leaves (8842 - 44) / 2
    // = 4399 samples.
    const int held = int(cut.size() - 44) / 2;
    const QString in = path("cut.wav"), sound = path("held.wav");
    ASSERT_TRUE(writeFile(in, cut));
    // The reference holds the same 4399 samples under a header that tells the truth.
    ASSERT_TRUE(writeFile(sound, makeMonoWav(44100, 16, std::vector<double>(frames.begin(), frames.begin() + held))));
    convert(in, path("cut48.wav"));
    convert(sound, path("held48.wav"));
    const auto fromCut = readWav(path("cut48.wav"));
    ASSERT_TRUE(fromCut);
    // 4399 * 48000 / 44100 rounds down to 4788 frames; the claimed 8820 would have given 9600.
    EXPECT_EQ(fromCut->frames, int64_t(held) * 48000 / 44100);
    // Comparing all bytes also covers the resampler's tail: the end of the cut file must be
    // treated like the end of a complete one.
    EXPECT_EQ(readFile(path("cut48.wav")), readFile(path("held48.wav")));
}

TEST_F(AudioFileConversion, aCompressedFileClaimingFarMoreFramesThanItHoldsLeavesAnEmptyOutput) {
    const QString real = path("short.flac");
    ASSERT_TRUE(soxSines(real, 48000, 1, 16, 0.02, {"sine", "440"}, 0.5));
    // 600 bytes claiming two billion frames: converting it would write 6 GB of silence.
    const QByteArray lying = withFlacTotalSamples(readFile(real), (uint64_t(1) << 31) - 10);
    // An empty input leaves an empty output too, so without this check a fixture that could not be
    // built would let the test pass for the wrong reason.
    ASSERT_FALSE(lying.isEmpty());
    const QString in = path("lying.flac");
    ASSERT_TRUE(writeFile(in, lying));
    const QString out = path("out.wav");
    convert(in, out);
    ASSERT_TRUE(QFileInfo::exists(out));
    EXPECT_EQ(QFileInfo(out).size(), 0);
}

TEST_F(AudioFileConversion, aLongSilentFlacStillConvertsWhole) {
    // Silence packs tighter than anything else an encoder writes.
    const QString in = path("silence.flac");
    // -D: no dither, so the samples are true zeros.
    ASSERT_TRUE(runTool("sox", {"-D", "-n", "-r", "48000", "-c", "1", "-b", "16", in, "trim", "0", "30"}));
    const QString out = path("out.wav");
    convert(in, out);
    const auto wav = readWav(out);
    ASSERT_TRUE(wav);
    // The counterpart of the refused FLAC above: a very small file may truthfully hold 1440000
    // frames, so a limit on frames per byte must leave room for this one.
    EXPECT_EQ(wav->frames, 30 * 48000);
}

TEST_F(AudioFileConversion, an8kHzInputIsTheSlowestThatConverts) {
    const QString in = path("phone.wav");
    // Together with the refused 7999 Hz file this fixes the limit: 8000 Hz itself is accepted.
    ASSERT_TRUE(writeFile(in, makeMonoWav(8000, 16, std::vector<double>(800, 0.25))));
    const QString out = path("out.wav");
    convert(in, out);
    const auto wav = readWav(out);
    ASSERT_TRUE(wav);
    EXPECT_EQ(wav->sampleRate, 48000);
    // 48000 / 8000 = 6, so the 800 samples become 4800.
    EXPECT_EQ(wav->frames, 800 * 6);
}

TEST_F(AudioFileConversion, anAiffWithMarkersAndCommentsConvertsWhole) {
    std::vector<double> frames(960);
    for (size_t i = 0; i < frames.size(); ++i) frames[i] = std::sin(double(i) * 2 * M_PI * 1000 / 48000) * 0.5;
    const QString in = path("marked.aiff");
    // Here the lists hold as many entries as they announce, so the checks that refuse false counts
    // must let them pass.
    ASSERT_TRUE(writeFile(in, makeMonoAiff(frames, aiffMarkers() + aiffComments())));
    const QString out = path("out.wav");
    convert(in, out);
    const auto wav = readWav(out);
    ASSERT_TRUE(wav);
    EXPECT_EQ(wav->frames, 960);
    std::vector<double> body(wav->samples[0].begin() + 100, wav->samples[0].end() - 100);
    EXPECT_NEAR(toneAmplitude(body, 48000, 1000), 0.5, 0.01);
}

// Marker and comment chunks open with a 16-bit entry count, which is held against the space really
// there. An AIFF comment takes at least 8 bytes, so 4096 of them fit a chunk of 0x8000 bytes; the
// last case is thus consistent in itself and fails only because the file stops early.
TEST_F(AudioFileConversion, anAiffWhoseListsClaimMoreEntriesThanTheirChunksHoldIsRefused) {
    const std::vector<double> frames(960, 0.25);
    // The decoder would read 65535 entries out of each chunk: a file of many such chunks hangs it.
    const struct {
        const char *name;
        QByteArray content;
    } cases[] = {
        {"comments", makeMonoAiff(frames, aiffComments(0xffff))},
        {"markers", makeMonoAiff(frames, aiffMarkers(0xffff))},
        {"a thousand comment chunks", makeMonoAiff(frames, aiffComments(0xffff).repeated(1000))},
        {"nine comments in a chunk with room for two", makeMonoAiff(frames, aiffComments(9))},
        // Room for 4096 comments by its length, but the file ends 20 bytes into it.
        {"a comment chunk cut off by the file's end",
         makeMonoAiff(frames) + aiffChunk("COMT", QByteArray::fromHex("1000") + QByteArray(0x8000, 'x')).left(28)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString in = path("lists.aiff");
        ASSERT_TRUE(writeFile(in, c.content));
        const QString out = path("out.wav");
        convert(in, out);
        ASSERT_TRUE(QFileInfo::exists(out));
        EXPECT_EQ(QFileInfo(out).size(), 0);
    }
}

// A chunk's length is held against what is left of the file: the decoder would allocate an instrument
// chunk's whole claimed length (3 GB out of a file of a few hundred bytes) and seek past any chunk by it.
// Only the sound data may run past the end (a cut-short file, read as far as it goes).
TEST_F(AudioFileConversion, anAiffChunkThatClaimsMoreThanTheFileHoldsIsRefusedWithTheReason) {
    const std::vector<double> frames(92, 0.25);
    // Builds a chunk from its id, its claimed size with the high byte first, as AIFF stores it,
    // and held zero bytes. 0xC0000000 becomes C0 00 00 00 and reads as 3221225472, the number
    // expected in the message.
    const auto claiming = [](const char *id, uint32_t claimed, int held) {
        QByteArray chunk(id, 4);
        for (int i = 3; i >= 0; --i) chunk.append(char((claimed >> (8 * i)) & 0xff));
        return chunk + QByteArray(held, '\0');
    };
    const struct {
        const char *name;
        QByteArray content;
        const char *reason;
    } cases[] = {
        {"an instrument chunk of 3 GB before the sound data", makeMonoAiff(frames, claiming("INST", 0xC0000000u, 20)),
         "the 'INST' chunk claims 3221225472 bytes, more than the file holds"},
        {"an application chunk past the end", makeMonoAiff(frames, claiming("APPL", 0x10000u, 8)),
         "the 'APPL' chunk claims 65536 bytes, more than the file holds"},
        {"an instrument chunk cut off behind the sound data", makeMonoAiff(frames) + claiming("INST", 20, 6),
         "the 'INST' chunk claims 20 bytes, more than the file holds"},
    };
    // 54 bytes of header, 92 samples of 2 bytes and the chunk's 8 + 20 bytes: 54 + 184 + 28 = 266.
    EXPECT_EQ(cases[0].content.size(), 266); // as small as the file that asked for 3 GB
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString in = path("instrument.aiff");
        ASSERT_TRUE(writeFile(in, c.content));
        const QString out = path("out.wav");
        // A new capture for each case, started before the conversion, so a reason logged for an
        // earlier case cannot satisfy this one.
        zyvo::testkit::LogCapture log;
        convert(in, out);
        ASSERT_TRUE(QFileInfo::exists(out));
        EXPECT_EQ(QFileInfo(out).size(), 0);
        EXPECT_TRUE(log.contains(QString::fromUtf8(c.reason))) << log.lines().join(QLatin1Char('\n')).toStdString();
    }
}

TEST_F(AudioFileConversion, aDirectoryOrMissingInputLeavesTheOutputUntouched) {
    const QString out = path("keep.wav");
    ASSERT_TRUE(writeFile(out, "keep me"));
    // The folder has a .wav name, so its extension cannot be what gets it turned down.
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.wav"));
    // An input that is no file at all must not cost the user an earlier result. This differs from
    // a file that is there but cannot be decoded, which leaves the output empty.
    convert(path("folder.wav"), out);
    EXPECT_EQ(readFile(out), "keep me");
    convert(path("absent.wav"), out);
    EXPECT_EQ(readFile(out), "keep me");
    convert(QString(), out);
    EXPECT_EQ(readFile(out), "keep me");
}

TEST_F(AudioFileConversion, theOutputsMissingFolderIsCreated) {
    const QString in = path("in.wav");
    ASSERT_TRUE(soxSines(in, 44100, 1, 16, 0.1, {"sine", "440"}, 0.5));
    // Neither of the two folder levels exists yet, so creating just the last one would not be
    // enough.
    const QString out = path("new/deeper/out.wav");
    convert(in, out);
    const auto wav = readWav(out);
    ASSERT_TRUE(wav);
    // 4410 * 48000 / 44100 = 4800 frames.
    EXPECT_EQ(wav->frames, 4410 * 48000 / 44100);
}

namespace {

// Amplitude of one frequency under a four-term Blackman-Harris window, so that a strong tone elsewhere
// does not leak into the measurement (side lobes below -92 dB and falling).
double windowedToneAmplitude(const std::vector<double> &x, double rate, double hz) {
    const double w = 2 * M_PI * hz / rate;
    // Dividing by size - 1 makes the window symmetric, with its smallest values on the first and
    // last sample. It needs at least two samples; with one it would divide by zero.
    const double n1 = double(x.size() - 1);
    double re = 0, im = 0, sum = 0;
    for (size_t n = 0; n < x.size(); ++n) {
        const double t = 2 * M_PI * double(n) / n1;
        // The four terms add up to 1 in the middle and to 0.00006 at the ends, so the cut edges of
        // the signal hardly count.
        const double win = 0.35875 - 0.48829 * std::cos(t) + 0.14128 * std::cos(2 * t) - 0.01168 * std::cos(3 * t);
        // Correlating with a cosine and a sine together makes the result independent of the tone's
        // phase.
        re += win * x[n] * std::cos(w * double(n));
        im -= win * x[n] * std::sin(w * double(n));
        sum += win;
    }
    // A sine of amplitude A correlates to A * sum / 2, so doubling and dividing by the window's
    // sum gives A back.
    return 2 * std::sqrt(re * re + im * im) / sum;
}

// The angle is worked out from n for each sample and not added up step by step, so rounding errors
// do not grow along the tone.
std::vector<double> sine(int rate, double hz, double amplitude, int frames) {
    std::vector<double> v(static_cast<size_t>(frames));
    for (int n = 0; n < frames; ++n) v[size_t(n)] = amplitude * std::sin(2 * M_PI * hz * double(n) / rate);
    return v;
}

} // namespace

TEST_F(AudioFileConversion, tonesUpTo20kHzKeepTheirLevelAndLeaveNoImageBehind) {
    // 44.1 kHz tones at 0.5: the level within 0.1 dB, and nothing of the 15 kHz tone's image (29.1 kHz,
    // which would fold to 18.9 kHz) above -100 dB.
    for (const double hz : {1000.0, 8000.0, 15000.0, 20000.0}) {
        SCOPED_TRACE(hz);
        const QString in = path(QStringLiteral("tone_%1.wav").arg(hz));
        // A 24-bit source keeps its own rounding noise far below the -100 dB limit; what is
        // measured is then the resampler's work.
        ASSERT_TRUE(writeFile(in, makeMonoWav(44100, 24, sine(44100, hz, 0.5, 44100))));
        const QString out = path(QStringLiteral("tone_%1_48k.wav").arg(hz));
        convert(in, out);
        const auto wav = readWav(out);
        ASSERT_TRUE(wav);
        ASSERT_EQ(wav->frames, 48000);
        // 50 ms go at each end, which leaves 43200 samples free of the resampler's edges.
        const std::vector<double> body(wav->samples[0].begin() + 2400, wav->samples[0].end() - 2400);
        // Relative to the 0.5 put in, so 0 dB means unchanged; 0.1 dB allows a deviation of a
        // little over 1 percent.
        const double levelDb = 20 * std::log10(windowedToneAmplitude(body, 48000, hz) / 0.5);
        EXPECT_NEAR(levelDb, 0.0, 0.1);
        if (hz == 15000.0) {
            // 48000 - (44100 - 15000) = 18900 Hz. -100 dB against 0.5 is an amplitude of 0.000005,
            // which a plainer window could bury under leakage from the 15 kHz tone.
            const double aliasDb = 20 * std::log10(windowedToneAmplitude(body, 48000, 48000 - (44100 - hz)) / 0.5);
            EXPECT_LT(aliasDb, -100.0);
        }
    }
}

TEST_F(AudioFileConversion, aLimitedConversionEndsAfterItsFirstSamplesWithTheSameValues) {
    const QString in = path("long.wav");
    ASSERT_TRUE(soxSines(in, 44100, 2, 16, 3.0, {"sine", "700", "sine", "3000"}, 0.5));
    const QString whole = path("whole.wav");
    const QString head = path("head.wav");
    convert(in, whole);
    // The last argument limits the output to 2048 frames. The fixture's convert() does not pass it
    // and so converts everything.
    AudioFormatHelper().convertAudioToWaveFormat(in.toStdWString().c_str(), head.toStdWString().c_str(), 48000.0f,
                                                 1, 24, 2048);
    const auto w = readWav(whole);
    const auto h = readWav(head);
    ASSERT_TRUE(w && h);
    EXPECT_EQ(w->frames, 3 * 48000);
    ASSERT_EQ(h->frames, 2048);
    // The values must be identical and not just close: a limit may end the work early but must not
    // change how the samples are computed. ASSERT stops at the first difference, which spares up
    // to 2048 messages.
    for (int i = 0; i < 2048; ++i) ASSERT_EQ(h->samples[0][size_t(i)], w->samples[0][size_t(i)]) << i;
}
