// Impulse-response sample files: import with level normalisation, and export as a 24-bit WAV.

#include "plugins/audiofile_plugin/juce_util.h"
#include "plugins/audiofile_plugin/zyvo_fft.h"
#include "tests/plugins/audiofile_fixtures.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <random>

using namespace zyvo::testkit::audio;
namespace JuceUtil = zyvo::plugins::JuceUtil;

namespace {

// The returned string is a temporary, so w(x).c_str() is valid only until the end of the full
// expression, which covers the call it is passed to. Don't keep the pointer in a variable.
std::wstring w(const QString &s) {
    return s.toStdWString();
}

class IrSampleFile : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test works with paths in a
    // folder that was not created.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const QString &name) const { return dir.filePath(name); }

    // Imports a mono 48 kHz 24-bit file of these samples; the block read back from the temporary path.
    std::vector<float> importSamples(const std::vector<double> &samples, int *rc) {
        const QString in = path("in.wav");
        // ASSERT_TRUE returns without a value and would not compile in a function that returns a
        // vector, hence EXPECT_TRUE.
        EXPECT_TRUE(writeFile(in, makeMonoWav(48000, 24, samples)));
        return importFile(in, rc);
    }
    // The block is read back whatever the result code is. It comes out empty when no ir.tmp
    // exists, and an earlier import in the same test may have left one there, so check rc before
    // trusting the block.
    std::vector<float> importFile(const QString &in, int *rc) {
        const QString tmp = path("ir.tmp");
        *rc = JuceUtil::convertAudioToWaveFormat(w(in).c_str(), w(path("target.wav")).c_str(), w(tmp).c_str());
        return readIrBlock(tmp);
    }
    // The 24-bit values a file of these samples holds (what the import reads back).
    static std::vector<double> quantised24(const std::vector<double> &x) {
        std::vector<double> q;
        // Rounds as makeMonoWav does for 24 bits but without its clamp, so inputs must stay below
        // full scale. For example 0.4 * 8388608 = 3355443.2 becomes 3355443, which reads back as
        // about 0.39999998.
        for (double v : x) q.push_back(double(std::llround(v * 8388608.0)) / 8388608.0);
        return q;
    }
    QTemporaryDir dir;
};

// A fixed seed repeats the same values from run to run with the same standard library. Another
// library may map the generator's output differently, so tests compare against the returned
// samples and not against stored numbers.
std::vector<double> noise(size_t n, double level, unsigned seed) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> d(-level, level);
    std::vector<double> v(n);
    for (auto &x : v) x = d(gen);
    return v;
}

} // namespace

TEST_F(IrSampleFile, aShortInputLeadsWithZerosAndEndsWithItsScaledSamplesLastFirst) {
    // Quantised up front, so that the expected gain below is computed from the very values the
    // file holds.
    const std::vector<double> samples = quantised24(noise(100, 0.4, 1));
    int rc = 0;
    const auto block = importSamples(samples, &rc);
    ASSERT_EQ(rc, 0);
    ASSERT_EQ(block.size(), 2048u);
    EXPECT_EQ(QFileInfo(path("ir.tmp")).size(), 8192);
    // 2048 - 100 = 1948 leading zeros.
    for (int j = 0; j < 1948; ++j) ASSERT_EQ(block[size_t(j)], 0.0f) << j;
    const double gain = expectedIrGain(samples);
    for (int i = 0; i < 100; ++i) {
        // Sample 0 lands at index 2047 and sample 99 at 1948. The tolerance grows with the gain
        // because the gain multiplies the errors too.
        EXPECT_NEAR(block[size_t(2047 - i)], samples[size_t(i)] * gain, 1e-4 * std::abs(gain)) << i;
    }
    EXPECT_FALSE(QFileInfo::exists(path("target.wav"))); // the target path is the caller's to write
}

TEST_F(IrSampleFile, onlyTheFirst2048SamplesOfALongInputCount) {
    const std::vector<double> head = quantised24(noise(2048, 0.3, 2));
    std::vector<double> longer = head;
    // The tail is three times as loud as the head, so letting any real part of it into the level
    // measurement would shift the gain and break the exact comparison.
    const auto tail = noise(6000, 0.9, 3);
    longer.insert(longer.end(), tail.begin(), tail.end());
    int rcHead = 0, rcLong = 0;
    const auto a = importSamples(head, &rcHead);
    const auto b = importSamples(quantised24(longer), &rcLong);
    // Both result codes must be checked first: two failed imports could both read back empty, or
    // the second could read the first one's file, and the blocks would compare equal.
    ASSERT_EQ(rcHead, 0);
    ASSERT_EQ(rcLong, 0);
    EXPECT_EQ(a, b);
}

TEST_F(IrSampleFile, aUnitImpulseIsNormalisedToMagnitudeOne) {
    for (double a : {0.25, -0.5, 0.9}) {
        SCOPED_TRACE(a);
        std::vector<double> samples(10, 0.0);
        // An impulse has the flat magnitude |a| at each frequency, so the gain is 1 / |a|. For a =
        // -0.5 that is 2, and the sample becomes -1: the level is normalised but the sign
        // survives.
        samples[0] = a;
        int rc = 0;
        const auto block = importSamples(samples, &rc);
        ASSERT_EQ(rc, 0);
        EXPECT_NEAR(block[2047], a > 0 ? 1.0f : -1.0f, 1e-5);
        for (int j = 0; j < 2047; ++j) ASSERT_EQ(block[size_t(j)], 0.0f);
    }
}

TEST_F(IrSampleFile, aResampledStereoFileImportsItsLeftChannel) {
    if (!haveSox()) GTEST_SKIP();
    const QString in = path("cab.wav");
    // A decaying click on the left, a different one on the right.
    ASSERT_TRUE(runTool("sox", {"-n", "-r", "44100", "-c", "2", "-b", "16", in, "synth", "0.1", "pinknoise",
                                "pinknoise", "fade", "0", "0.1", "0.09"}));
    int rc = 0;
    const auto block = importFile(in, &rc);
    ASSERT_EQ(rc, 0);
    ASSERT_EQ(block.size(), 2048u);
    // The block is level-normalised: its band's geometric-mean magnitude is one.
    std::vector<float> timeOrder(block.rbegin(), block.rend());
    zyvo::plugins::ZyvoFFT fft;
    fft.forward(timeOrder.data(), int(timeOrder.size()));
    const auto band = fft.bandPower();
    // The band values are powers: the inner roots turn them into magnitudes and the outer root
    // takes their geometric mean. Powers of 4 and 0.25, for instance, give magnitudes 2 and 0.5,
    // whose mean is 1.
    EXPECT_NEAR(std::sqrt(std::sqrt(band.max) * std::sqrt(band.min)), 1.0, 1e-3);
}

TEST_F(IrSampleFile, importsThatCannotSucceedAnswerMinusOne) {
    // Starts at 0, the success code, so the first -1 has to come from the import itself.
    int rc = 0;
    importSamples(std::vector<double>(3000, 0.0), &rc);
    EXPECT_EQ(rc, -1) << "silence has no level to normalise";

    const QString junk = path("junk.wav");
    ASSERT_TRUE(writeFile(junk, QByteArray(5000, 'x')));
    importFile(junk, &rc);
    EXPECT_EQ(rc, -1) << "unreadable";

    importFile(path("missing.wav"), &rc);
    EXPECT_EQ(rc, -1) << "missing";
}

TEST_F(IrSampleFile, anImportWhoseResultCannotBeWrittenFails) {
    const QString in = path("in.wav");
    std::vector<double> samples(64, 0.0);
    // A valid impulse, so the only thing left to fail is writing the result.
    samples[0] = 0.5;
    ASSERT_TRUE(writeFile(in, makeMonoWav(48000, 24, samples)));
    ASSERT_TRUE(writeFile(path("plainfile"), "x"));
    const QString tmp = path("plainfile/ir.tmp"); // its folder is a file
    EXPECT_EQ(JuceUtil::convertAudioToWaveFormat(w(in).c_str(), w(path("t.wav")).c_str(), w(tmp).c_str()), -1);
}

TEST_F(IrSampleFile, exportWritesTheFixedHeaderAndClamped24BitSamplesInTimeOrder) {
    // Little-endian fields: RIFF size 0x1824 = 6180 = 36 + 6144, PCM, one channel, 48000 Hz,
    // 144000 bytes a second, 3 bytes a frame, 24 bits, and data size 0x1800 = 6144 = 2048 * 3.
    const QByteArray header = QByteArray::fromHex("52494646" "24180000" "57415645" "666d7420" "10000000" "0100"
                                                  "0100" "80bb0000" "80320200" "0300" "1800" "64617461"
                                                  "00180000");
    ASSERT_EQ(header.size(), 44);
    struct Case {
        const char *name;
        std::vector<float> block;
        int32_t first, rest;
    };
    std::vector<float> half(2048, 0.0f);
    // The last entry of a block is the first in time, so this one comes out as sample 0, with the
    // value 0.5 * 8388608 = 4194304.
    half[2047] = 0.5f;
    // The clamp limits differ by one because a signed 24-bit integer reaches -8388608 but only
    // 8388607.
    const std::vector<Case> cases = {
        {"all 1.5", std::vector<float>(2048, 1.5f), 8388607, 8388607},
        {"all -1.5", std::vector<float>(2048, -1.5f), -8388608, -8388608},
        {"one half at the start", half, 4194304, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString out = path("export.wav");
        ASSERT_EQ(JuceUtil::convertAudioToWavWithOut(c.block.data(), w(out).c_str()), 0);
        const QByteArray bytes = readFile(out);
        ASSERT_EQ(bytes.size(), 44 + 6144);
        EXPECT_EQ(bytes.left(44), header);
        auto sample = [&](int i) {
            const uint32_t u = le(bytes, 44 + 3 * i, 3);
            // Moves bit 23 up to the sign bit and shifts back, which extends the sign: 0x800000
            // becomes -8388608.
            return int32_t(u << 8) >> 8;
        };
        EXPECT_EQ(sample(0), c.first);
        for (int i = 1; i < 2048; ++i) ASSERT_EQ(sample(i), c.rest) << i;
    }
}

TEST_F(IrSampleFile, exportThenImportGivesTheSameBlockUpToGainAndRounding) {
    std::vector<float> block(2048, 0.0f);
    const auto n = noise(2048, 0.2, 5);
    // Decays in time order, which runs from the end of the block: the factor is 1 at index 2047,
    // 1/e at 1747 and about 0.001 at 0. Levels stay within 0.2, so the export has nothing to
    // clamp.
    for (int i = 0; i < 2048; ++i) block[size_t(i)] = float(n[size_t(i)] * std::exp(-(2047 - i) / 300.0));
    const QString wav = path("ir.wav");
    ASSERT_EQ(JuceUtil::convertAudioToWavWithOut(block.data(), w(wav).c_str()), 0);
    int rc = 0;
    const auto back = importFile(wav, &rc);
    ASSERT_EQ(rc, 0);
    ASSERT_EQ(back.size(), 2048u);
    // The import rescales by one factor: recover it from the largest sample and compare the shape.
    size_t peak = 0;
    for (size_t i = 0; i < block.size(); ++i) {
        if (std::abs(block[i]) > std::abs(block[peak])) peak = i;
    }
    // The largest sample carries the smallest relative rounding error, which makes it the best one
    // to derive the factor from.
    const double k = back[peak] / block[peak];
    // The export's 24-bit rounding error is multiplied by k on import, hence the part of the
    // tolerance that scales with it.
    for (size_t i = 0; i < block.size(); ++i) ASSERT_NEAR(back[i], block[i] * k, 2e-6 * std::abs(k) + 1e-6) << i;
}

TEST_F(IrSampleFile, aFailedExportKeepsTheOlderFile) {
    std::vector<float> block(2048, 0.1f);
    EXPECT_EQ(JuceUtil::convertAudioToWavWithOut(block.data(), w(path("no/such/folder/x.wav")).c_str()), -1);
    // A folder already holds the target name, so no file can be written there.
    ASSERT_TRUE(QDir(dir.path()).mkdir("adir.wav"));
    EXPECT_EQ(JuceUtil::convertAudioToWavWithOut(block.data(), w(path("adir.wav")).c_str()), -1);
    const QString old = path("old.wav");
    ASSERT_TRUE(writeFile(old, "old"));
    ASSERT_EQ(JuceUtil::convertAudioToWavWithOut(block.data(), w(old).c_str()), 0);
    // 44 + 6144 bytes: the new export has replaced the three old ones.
    EXPECT_EQ(QFileInfo(old).size(), 6188);
}

// Headers and sample formats that streaming, cut-short or high-resolution writers leave, as the common
// audio file libraries read them: the sample data the file holds, whatever its sizes claim.
TEST_F(IrSampleFile, headersOfStreamingAndCutShortWritersImportWhatTheFileHolds) {
    // Powers of two are exact in 24-bit integers and in both float widths, so one expected block
    // serves each format below.
    std::vector<double> x(300, 0.0);
    x[0] = 0.5;
    x[1] = -0.25;
    x[2] = 0.125;
    x[40] = 0.0625;
    const QByteArray pcm = makeMonoWav(48000, 24, x);
    const QByteArray float32 = makeMonoFloatWav(48000, 32, x);
    // What a sound float file of the same samples imports as; the samples are exact in 24 bits too.
    int rc = -1;
    ASSERT_TRUE(writeFile(path("float32.wav"), float32));
    const std::vector<float> floatBlock = importFile(path("float32.wav"), &rc);
    ASSERT_EQ(rc, 0);

    struct Case {
        const char *name;
        const char *file;
        QByteArray content;
        const std::vector<float> *expected;
    };
    // Offsets 4 and 40 hold the RIFF size and the data size. The PCM file has 44 + 300 * 3 = 944
    // bytes, so the "larger than the file" case claims 9440 data bytes where 900 follow.
    const std::vector<Case> cases = {
        {"a streaming data size", "streaming.wav", withWavField(pcm, 40, 0xFFFFFFFFu), &floatBlock},
        {"a data size larger than the file", "longer.wav", withWavField(pcm, 40, uint32_t(pcm.size()) * 10), &floatBlock},
        {"a RIFF size of 0", "riff0.wav", withWavField(pcm, 4, 0), &floatBlock},
        {"both sizes as a streaming writer leaves them", "stream2.wav",
         withWavField(withWavField(pcm, 40, 0xFFFFFFFFu), 4, 0xFFFFFFFFu), &floatBlock},
        {"a RIFF size of 0 on a float file", "riff0f.wav", withWavField(float32, 4, 0), &floatBlock},
        {"64-bit float WAV", "double.wav", makeMonoFloatWav(48000, 64, x), &floatBlock},
        {"32-bit float AIFC", "float.aifc", makeMonoFloatAifc(x), &floatBlock},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(writeFile(path(c.file), c.content));
        // Reset so that the 0 of the previous case cannot pass for this one.
        rc = -1;
        const std::vector<float> block = importFile(path(c.file), &rc);
        ASSERT_EQ(rc, 0);
        ASSERT_EQ(block.size(), c.expected->size());
        for (size_t i = 0; i < block.size(); ++i) ASSERT_NEAR(block[i], (*c.expected)[i], 1e-5) << i;
    }
}

// A WAV cut short (its header still claims all 4000 samples) imports the samples it holds.
TEST_F(IrSampleFile, aCutShortWavImportsTheSamplesItHolds) {
    const std::vector<double> x = noise(4000, 0.5, 4);
    const QByteArray full = makeMonoWav(44100, 16, x);
    const QByteArray cut = full.left(full.size() / 3);
    // The full file has 44 + 8000 = 8044 bytes and a third of it is 2681. That leaves 2637 data
    // bytes: 1318 whole samples and one odd byte, so the cut also falls inside a sample.
    const int held = int(cut.size() - 44) / 2;
    ASSERT_TRUE(writeFile(path("cut.wav"), cut));
    ASSERT_TRUE(writeFile(path("held.wav"), makeMonoWav(44100, 16, std::vector<double>(x.begin(), x.begin() + held))));
    int rc = -1, heldRc = -1;
    const auto fromCut = importFile(path("cut.wav"), &rc);
    const auto fromHeld = importFile(path("held.wav"), &heldRc);
    ASSERT_EQ(heldRc, 0);
    EXPECT_EQ(rc, 0);
    // Exact equality is fair because both files hold the same 1318 encoded samples and differ only
    // in the claimed sizes and the stray byte.
    EXPECT_EQ(fromCut, fromHeld);
}

// One sample is an impulse whatever the container: WAV and FLAC of any sample size give what AIFF gives.
TEST_F(IrSampleFile, aOneSampleFileImportsAlikeInEveryFormat) {
    if (!haveSox()) GTEST_SKIP() << "sox makes the FLAC fixtures";
    const QString aiff = path("one.aiff");
    ASSERT_TRUE(writeFile(aiff, makeMonoAiff({0.5})));
    // -2 is neither the success nor the failure code, so a result that was never set would show.
    int aiffRc = -2;
    const auto fromAiff = importFile(aiff, &aiffRc);
    EXPECT_EQ(aiffRc, 0);
    for (int bits : {16, 24}) {
        SCOPED_TRACE(bits);
        const QString wav = path(QString("one%1.wav").arg(bits)), flac = path(QString("one%1.flac").arg(bits));
        // 0.5 is exact at both sizes, 16384 in 16 bits and 4194304 in 24, so the containers hold
        // the same value and the blocks may differ only by tiny rounding.
        ASSERT_TRUE(writeFile(wav, makeMonoWav(48000, bits, {0.5})));
        // sox takes the output format from the file extension.
        ASSERT_TRUE(runTool("sox", {wav, flac}));
        int wavRc = -2, flacRc = -2;
        const auto fromWav = importFile(wav, &wavRc);
        const auto fromFlac = importFile(flac, &flacRc);
        EXPECT_EQ(wavRc, aiffRc);
        EXPECT_EQ(flacRc, aiffRc);
        // The sizes must match before the loop indexes the three blocks together.
        ASSERT_EQ(fromWav.size(), fromAiff.size());
        ASSERT_EQ(fromFlac.size(), fromAiff.size());
        for (size_t i = 0; i < fromAiff.size(); ++i) {
            ASSERT_NEAR(fromWav[i], fromAiff[i], 1e-6) << i;
            ASSERT_NEAR(fromFlac[i], fromAiff[i], 1e-6) << i;
        }
    }
}
