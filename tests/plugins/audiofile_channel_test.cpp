// The "audiofile_plugin" channel: methods, argument checks, and whole-file loads reported on
// "com.zyvo.juce.midi/events".

#include "engine/engine.h"
#include "plugins/audiofile_plugin/audiofile_plugin.h"
#include "plugins/audiofile_plugin/juce_util.h"
#include "plugins/audiofile_plugin/zyvo_callback_bridge.h"
#include "tests/plugins/audiofile_fixtures.h"
#include "tests/support/log_capture.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <random>

using namespace zyvo::testkit::audio;
using zyvo::engine::MethodReply;
using zyvo::plugins::AudiofilePluginPlugin;
namespace JuceUtil = zyvo::plugins::JuceUtil;

namespace {

// Drives the audio file plugin through a real engine: a test calls a method on the method channel,
// gets its reply at once, and finds what a load decoded later, as events collected from the event
// channel. Decoding runs on a thread of its own and posts its result to the main thread, so a test
// must call finishLoad() before it looks at events. The load hook, the stop wait and the callback
// slot belong to the process and not to the fixture, so whatever a test changes there has to be
// put back.
class AudioFileChannel : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        auto plugin = std::make_unique<AudiofilePluginPlugin>();
        // The address is taken before the move, since the unique_ptr is empty afterwards. The
        // engine owns the plugin from then on, so pluginPtr may be used only while the engine
        // lives.
        pluginPtr = plugin.get();
        ASSERT_TRUE(engine.registerPlugin(std::move(plugin)));
    }
    void TearDown() override {
        // Both settings outlive the fixture. A hook left in place would reach into the dead locals
        // of the test that set it as soon as a later test loads a file, and a stop wait of 0 would
        // turn later overlapping loads away.
        JuceUtil::setLoadBlockHook({});
        JuceUtil::setLoadStopWaitMs(1000);
        // The loader thread must be done, and its posted event handled, while the engine and the
        // event list still exist; the members are destroyed right after this.
        ASSERT_TRUE(JuceUtil::waitForAudioFileLoad(10000));
        QCoreApplication::processEvents();
    }

    // The reply handler writes to locals by reference, so it has to run before this function
    // returns. That is why an unanswered call is reported here; the reply returned is then just a
    // default one.
    MethodReply call(const QString &method, const QVariant &args = QVariantMap{}) {
        MethodReply reply;
        bool answered = false;
        engine.methodChannel("audiofile_plugin")->invokeMethod(method, args, [&](MethodReply r) {
            reply = std::move(r);
            answered = true;
        });
        EXPECT_TRUE(answered) << "answered at once";
        return reply;
    }

    // Events are recorded from this call on. The id is kept so that a test can cancel the
    // subscription again.
    void listen() {
        listenId = engine.eventChannel("com.zyvo.juce.midi/events")
                       ->listen(nullptr, {[this](const QVariant &e) { events << e; }, {}, {}});
    }
    // Lets the running load end and its posted event reach the main thread.
    void finishLoad() {
        // Both steps are needed, in this order: the wait covers the decoding thread, and the event
        // loop then delivers what that thread posted. A failed assertion leaves only this helper
        // and not the calling test.
        ASSERT_TRUE(JuceUtil::waitForAudioFileLoad(10000));
        QCoreApplication::processEvents();
    }
    // A negative index means the newest event: with two events, -1 picks index 1. The list must
    // not be empty, so callers check its size first.
    QVariantList loadedSamples(int event = -1) const {
        const QVariant e = events.at(event < 0 ? events.size() - 1 : event);
        EXPECT_EQ(e.toMap().keys(), QStringList{"audioFileData"});
        return e.toMap().value("audioFileData").toList();
    }
    QString wavOf(const QString &name, int rate, int bits, const std::vector<double> &frames) {
        const QString p = dir.filePath(name);
        // An ASSERT needs a function returning void, so a failed write is only recorded here and
        // the path is returned all the same.
        EXPECT_TRUE(writeFile(p, makeMonoWav(rate, bits, frames)));
        return p;
    }

    QTemporaryDir dir;
    zyvo::engine::Engine engine;
    AudiofilePluginPlugin *pluginPtr = nullptr;
    QVariantList events;
    int listenId = 0;
};

// The elements are QVariants holding doubles, the type the export accepts; a list of ints of the
// same length is refused.
QVariantList doubles(int n, double v) {
    QVariantList l;
    for (int i = 0; i < n; ++i) l << v;
    return l;
}

} // namespace

TEST_F(AudioFileChannel, registersBothChannelsAndAnswersThePlatformVersion) {
    EXPECT_TRUE(engine.pluginNames().contains("audiofile_plugin"));
    EXPECT_TRUE(engine.hasMethodChannel("audiofile_plugin"));
    EXPECT_TRUE(engine.eventChannelNames().contains("com.zyvo.juce.midi/events"));
    const MethodReply r = call("getPlatformVersion");
    ASSERT_TRUE(r.ok());
    EXPECT_TRUE(r.value.toString().startsWith("macOS "));
    // A method the plugin does not know gets a reply kind of its own, distinct from the Error kind
    // used for bad arguments.
    EXPECT_EQ(call("fftAnalyse").kind, MethodReply::Kind::NotImplemented);
}

TEST_F(AudioFileChannel, initAnswersTrueEveryTimeAndRegistersTheListenerOnce) {
    EXPECT_FALSE(pluginPtr->isInitListener());
    MethodReply r = call("init");
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.value, QVariant(true));
    EXPECT_TRUE(pluginPtr->isInitListener());
    EXPECT_TRUE(zyvo::plugins::ZyvoCallbackBridge::hasAudioFileDataCallBack());

    // A second init must not register again: a closure installed meanwhile stays.
    int foreignCalls = 0;
    // The closure takes the callback slot, with the address of the counter as its owner key. If
    // the second init registered again, it would displace this closure and the count below would
    // stay 0.
    zyvo::plugins::ZyvoCallbackBridge::registerAudioFileDataCallBackWithBlock(
        [&](const float *, const int32_t *) { ++foreignCalls; }, &foreignCalls);
    r = call("init");
    EXPECT_EQ(r.value, QVariant(true));
    float x = 0.5f;
    int32_t n = 1;
    zyvo::plugins::audioFileDataCallbackC(&x, &n);
    EXPECT_EQ(foreignCalls, 1);
    // The closure refers to a local of this test, so it has to leave the slot before the test
    // returns. The key must be the one given at registration.
    zyvo::plugins::ZyvoCallbackBridge::unregisterAudioFileDataCallBack(&foreignCalls);
}

TEST_F(AudioFileChannel, illTypedOrMissingArgumentsAnswerInvalidArguments) {
    // This path stands in for input and output alike in the cases below and is never created by
    // the test, so a file found there at the end means that a refused call did some work anyway.
    const QString p = dir.filePath("x.wav");
    struct Case {
        const char *name;
        QString method;
        QVariant args;
    };
    // The list has the full block length of 2048, so that nothing but the element type can be the
    // reason for the refusal.
    QVariantList ints;
    for (int i = 0; i < 2048; ++i) ints << 0;
    // Each case spoils one thing and keeps the rest valid where it can: the block of 100 has the
    // right element type and a usable path, and is refused for its length alone.
    const std::vector<Case> cases = {
        {"load without arguments", "loadAudioFileData", QVariant()},
        {"load with a list", "loadAudioFileData", QVariantList{p}},
        {"load with a numeric path", "loadAudioFileData", QVariantMap{{"path", 3}}},
        {"convert without tmpPath", "convertAudioToWaveFormat", QVariantMap{{"path", p}, {"targetPath", p}}},
        {"convert with a list as path", "convertAudioToWaveFormat",
         QVariantMap{{"path", QVariantList{}}, {"targetPath", p}, {"tmpPath", p}}},
        {"export of integers", "exportAudioToWaveFormat", QVariantMap{{"outBuff", ints}, {"outputPath", p}}},
        {"export without a path", "exportAudioToWaveFormat", QVariantMap{{"outBuff", doubles(2048, 0.0)}}},
        {"export of a short block", "exportAudioToWaveFormat",
         QVariantMap{{"outBuff", doubles(100, 0.1)}, {"outputPath", p}}},
        {"export of an empty block", "exportAudioToWaveFormat",
         QVariantMap{{"outBuff", QVariantList{}}, {"outputPath", p}}},
        {"export of a text", "exportAudioToWaveFormat", QVariantMap{{"outBuff", "0.1"}, {"outputPath", p}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const MethodReply r = call(c.method, c.args);
        EXPECT_EQ(r.kind, MethodReply::Kind::Error);
        EXPECT_EQ(r.errorCode, "INVALID_ARGUMENTS");
        EXPECT_EQ(r.errorMessage, "Arguments are invalid or missing");
        EXPECT_FALSE(r.errorDetails.isValid());
    }
    EXPECT_FALSE(QFileInfo::exists(p)) << "nothing was called";
}

TEST_F(AudioFileChannel, convertAndExportAnswerTheirResultCodes) {
    std::vector<double> impulse(200, 0.0);
    // A single peak away from the first sample gives the conversion something to find in an
    // otherwise silent input.
    impulse[3] = 0.7;
    const QString in = wavOf("cab.wav", 48000, 24, impulse);
    const QString tmp = dir.filePath("cab.tmp");
    MethodReply r = call("convertAudioToWaveFormat",
                         QVariantMap{{"path", in}, {"targetPath", dir.filePath("cab.ir.wav")}, {"tmpPath", tmp}});
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.value, QVariant(0));
    // The block file holds 2048 floats of 4 bytes each, 8192 bytes, however short the input was:
    // here it had just 200 samples.
    EXPECT_EQ(QFileInfo(tmp).size(), 8192);

    QVariantList block;
    // The floats are widened because the export takes a list of doubles.
    for (float v : readIrBlock(tmp)) block << double(v);
    block << 9.0 << 9.0; // beyond the block: ignored
    const QString out = dir.filePath("export.wav");
    r = call("exportAudioToWaveFormat", QVariantMap{{"outBuff", block}, {"outputPath", out}});
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.value, QVariant(0));
    // A 44-byte header and 2048 samples of 3 bytes make 44 + 6144 = 6188 bytes. Had the two extra
    // values been written, the file would be 6 bytes longer.
    EXPECT_EQ(QFileInfo(out).size(), 6188);

    r = call("convertAudioToWaveFormat", QVariantMap{{"path", dir.filePath("absent.flac")},
                                                     {"targetPath", dir.filePath("t.wav")}, {"tmpPath", tmp}});
    // Arguments of the right type whose work fails get an ordinary reply with the value -1, not an
    // error reply.
    EXPECT_EQ(r.value, QVariant(-1));
    // The block is valid here, so the failure comes from the output folder, which does not exist.
    r = call("exportAudioToWaveFormat",
             QVariantMap{{"outBuff", doubles(2048, 0.0)}, {"outputPath", dir.filePath("none/x.wav")}});
    EXPECT_EQ(r.value, QVariant(-1));
}

TEST_F(AudioFileChannel, pathsOutsideTheBasicPlaneConvert) {
    // The guitar and the clef lie above U+FFFF, so a QString stores each as a surrogate pair. Code
    // that converted the two halves one by one would end up with a different file name, both for
    // the input and for the files written.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QString::fromUtf8("🎸 IRs")));
    std::vector<double> impulse(50, 0.0);
    impulse[0] = 0.5;
    const QString in = wavOf(QString::fromUtf8("🎸 IRs/𝄞 cab.wav"), 48000, 24, impulse);
    const QString tmp = dir.filePath(QString::fromUtf8("🎸 IRs/𝄞.tmp"));
    const MethodReply r = call("convertAudioToWaveFormat",
                               QVariantMap{{"path", in}, {"targetPath", dir.filePath("t.wav")}, {"tmpPath", tmp}});
    EXPECT_EQ(r.value, QVariant(0));
    EXPECT_EQ(QFileInfo(tmp).size(), 8192);
}

TEST_F(AudioFileChannel, aLoadSendsTheMonoMixdownAsAnEvent) {
    call("init");
    listen();
    struct Case {
        const char *name;
        std::vector<std::vector<double>> channels;
        std::vector<double> expected;
    };
    // Averaging is what the expected values rest on: 0.5 and 0.25 give 0.375, 0.5 and -0.5 give 0.
    // A plain sum would give 0.75 for the first pair, and taking the left channel would give 0.5.
    const std::vector<Case> cases = {
        {"mono stays as it is", {{0.5, -0.25, 0.125, 0.0}}, {0.5, -0.25, 0.125, 0.0}},
        {"opposite channels cancel", {{0.5, -0.25, 0.75}, {-0.5, 0.25, -0.75}}, {0, 0, 0}},
        {"stereo is averaged", {{0.5, 0.5}, {0.25, -0.5}}, {0.375, 0.0}},
        {"one sample", {{0.25}}, {0.25}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString p = dir.filePath("load.wav");
        if (c.channels.size() == 1) {
            ASSERT_TRUE(writeFile(p, makeMonoWav(44100, 16, c.channels[0])));
        } else {
            // Interleave into a stereo 16-bit WAV through sox, from two mono files.
            const QString l = dir.filePath("l.wav"), r = dir.filePath("r.wav");
            ASSERT_TRUE(writeFile(l, makeMonoWav(44100, 16, c.channels[0])));
            ASSERT_TRUE(writeFile(r, makeMonoWav(44100, 16, c.channels[1])));
            ASSERT_TRUE(runTool("sox", {"-M", l, r, p}));
        }
        // The list belongs to the fixture and carries over from the case before; without this the
        // count of 1 below would hold for the first case only.
        events.clear();
        const MethodReply reply = call("loadAudioFileData", QVariantMap{{"path", p}});
        // True says that the load has started. The samples themselves come later, as the event.
        ASSERT_EQ(reply.value, QVariant(true));
        finishLoad();
        ASSERT_EQ(events.size(), 1);
        const QVariantList samples = loadedSamples();
        ASSERT_EQ(samples.size(), qsizetype(c.expected.size()));
        for (size_t i = 0; i < c.expected.size(); ++i) {
            // The receiver is promised doubles, so a list of QVariants holding floats would fail
            // even with equal values. The tolerance is one step of a 16-bit sample.
            EXPECT_EQ(samples[qsizetype(i)].typeId(), QMetaType::Double);
            EXPECT_NEAR(samples[qsizetype(i)].toDouble(), c.expected[i], 1.0 / 32768) << i;
        }
    }
}

TEST_F(AudioFileChannel, aLongCompressedFileLoadsWhole) {
    if (!haveSox()) GTEST_SKIP();
    call("init");
    listen();
    const QString p = dir.filePath("long.flac");
    // Both channels carry the same tone in phase, so averaging them keeps the amplitude at 0.5.
    ASSERT_TRUE(soxSines(p, 44100, 2, 16, 3.0, {"sine", "440", "sine", "440"}, 0.5));
    ASSERT_EQ(call("loadAudioFileData", QVariantMap{{"path", p}}).value, QVariant(true));
    finishLoad();
    ASSERT_EQ(events.size(), 1);
    const QVariantList samples = loadedSamples();
    // Three seconds at 44100 Hz are 132300 samples; a load that resampled to 48 kHz would deliver
    // 144000.
    EXPECT_EQ(samples.size(), 3 * 44100); // at the file's own rate
    std::vector<double> x;
    for (const auto &v : samples) x.push_back(v.toDouble());
    EXPECT_NEAR(toneAmplitude(x, 44100, 440), 0.5, 0.01);
}

TEST_F(AudioFileChannel, filesThatCannotBeLoadedAnswerFalseAndSendNothing) {
    call("init");
    listen();
    struct Case {
        const char *name;
        QString file;
        QByteArray content;
    };
    const std::vector<Case> cases = {
        {"zero samples", "empty.wav", makeMonoWav(44100, 16, {})},
        {"not audio", "text.wav", QByteArray("hello ").repeated(100)},
        {"empty file", "zero.ogg", QByteArray()},
        // Claims 566 million frames in 132 bytes: loading it would hold gigabytes of silence.
        {"a header without a frame size", "zerobit.wav", makeZeroBitWav()},
        // The decoder would read 65535 comments out of each 20-byte chunk, for minutes.
        {"comment lists longer than their chunks", "lists.aiff",
         makeMonoAiff(std::vector<double>(480, 0.1), aiffComments(0xffff).repeated(1000))},
        // An instrument chunk claiming 3 GB in a file of a few hundred bytes: the decoder would allocate it.
        {"an instrument chunk past the file's end", "instrument.aiff",
         makeMonoAiff(std::vector<double>(92, 0.1), QByteArray("INST\xC0\0\0\0", 8) + QByteArray(20, '\0'))},
    };
    // The table above is const, so the cases that have to be built step by step are added to a
    // copy.
    std::vector<Case> all = cases;
    // Bytes of no format at all, named as a WAV.
    QByteArray garbage;
    // The fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::mt19937 gen(71);
    for (int i = 0; i < 20000; ++i) garbage.append(char(gen() & 0xff));
    all.push_back({"garbage named as a WAV", "garbage.wav", garbage});
    // An AIFF whose common chunk says it has no channels.
    QByteArray noChannels = makeMonoAiff(std::vector<double>(480, 0.1));
    // The 12-byte FORM header and the 8-byte head of the common chunk come first, which puts the
    // 16-bit channel count at bytes 20 and 21.
    noChannels[20] = 0;
    noChannels[21] = 0;
    all.push_back({"an AIFF of 0 channels", "none.aiff", noChannels});
    if (haveSox()) {
        const QString real = dir.filePath("short.flac");
        ASSERT_TRUE(soxSines(real, 48000, 1, 16, 0.02, {"sine", "440"}, 0.5));
        // Two billion frames claimed by 600 bytes: loading it would hold 8 GB of silence.
        all.push_back({"a compressed file claiming far more frames than it holds", "lying.flac",
                       withFlacTotalSamples(readFile(real), (uint64_t(1) << 31) - 10)});
        // Ogg and FLAC cut off before their first audio: nothing decodes.
        const QString ogg = dir.filePath("whole.ogg");
        ASSERT_TRUE(soxSines(ogg, 48000, 1, 0, 0.5, {"sine", "440"}, 0.5));
        const QByteArray oggBytes = readFile(ogg);
        all.push_back({"an Ogg cut inside its headers", "cut.ogg", oggBytes.left(oggBytes.size() / 3)});
        const QString flac = dir.filePath("whole.flac");
        ASSERT_TRUE(soxSines(flac, 48000, 1, 16, 0.1, {"sine", "440"}, 0.5));
        // The first 100 bytes include the 4-byte marker and the 38 bytes of the STREAMINFO block,
        // so the claimed length survives while no audio does.
        all.push_back({"a FLAC cut before its first frame", "cut.flac", readFile(flac).left(100)});
    }
    for (const auto &c : all) {
        SCOPED_TRACE(c.name);
        const QString p = dir.filePath(c.file);
        ASSERT_TRUE(writeFile(p, c.content));
        // An unusable file is an ordinary answer of false, known before the call returns, and not
        // an error reply.
        EXPECT_EQ(call("loadAudioFileData", QVariantMap{{"path", p}}).value, QVariant(false));
    }
    EXPECT_EQ(call("loadAudioFileData", QVariantMap{{"path", dir.filePath("missing.wav")}}).value, QVariant(false));
    // An event sent by mistake would still be on its way here; without this step the check below
    // could pass too early.
    finishLoad();
    EXPECT_TRUE(events.isEmpty());
}

// A file cut short loads the samples it holds, not the length its header claims.
TEST_F(AudioFileChannel, aCutShortFileLoadsTheSamplesItHolds) {
    call("init");
    listen();
    struct Case {
        const char *name;
        QString file;
        QByteArray content;
        int claimed;
        // For the WAV this comes from its size: 44 + 2 * 5000 = 10044 bytes, cut to 5022, leave
        // (5022 - 44) / 2 = 2489 samples. How many frames half a FLAC holds depends on its
        // packing, so its bound is just one below the claimed 48000.
        int atMost; // what the cut file can hold
    };
    std::vector<Case> cases;
    const QByteArray wav = makeMonoWav(44100, 16, std::vector<double>(5000, 0.25));
    cases.push_back({"a WAV cut in half", "cut.wav", wav.left(wav.size() / 2), 5000, (int(wav.size()) / 2 - 44) / 2});
    if (haveSox()) {
        const QString flac = dir.filePath("whole.flac");
        ASSERT_TRUE(soxSines(flac, 48000, 1, 16, 1.0, {"sine", "440"}, 0.5));
        const QByteArray bytes = readFile(flac);
        cases.push_back({"a FLAC cut in half", "cut.flac", bytes.left(bytes.size() / 2), 48000, 47999});
    }
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString p = dir.filePath(c.file);
        ASSERT_TRUE(writeFile(p, c.content));
        events.clear();
        ASSERT_EQ(call("loadAudioFileData", QVariantMap{{"path", p}}).value, QVariant(true));
        finishLoad();
        ASSERT_EQ(events.size(), 1);
        const QVariantList samples = loadedSamples();
        EXPECT_GT(samples.size(), 0);
        EXPECT_LE(samples.size(), c.atMost);
        EXPECT_LT(samples.size(), c.claimed);
        // What comes is decoded sound to its end, not silence padded up to the claimed length.
        double tail = 0;
        // The last 200 samples cover more than one period of the 440 Hz tone (about 109 samples at
        // 48 kHz), so a peak near 0.5 must be among them; the WAV holds 0.25 throughout. Padding
        // would leave zeros here. The lower bound of 0 keeps the index valid when fewer than 200
        // samples come.
        for (qsizetype i = std::max<qsizetype>(0, samples.size() - 200); i < samples.size(); ++i)
            tail = std::max(tail, std::abs(samples[i].toDouble()));
        EXPECT_GT(tail, 0.1);
    }
}

TEST_F(AudioFileChannel, samplesDecodedWithoutAListenerAreDropped) {
    call("init");
    const QString p = wavOf("a.wav", 48000, 16, {0.5, 0.5});
    ASSERT_EQ(call("loadAudioFileData", QVariantMap{{"path", p}}).value, QVariant(true));
    // The event is handled while nobody listens. Subscribing afterwards must not bring it back:
    // samples are not kept for a later listener.
    finishLoad();
    listen();
    QCoreApplication::processEvents();
    EXPECT_TRUE(events.isEmpty());

    engine.eventChannel("com.zyvo.juce.midi/events")->cancel(listenId);
    // Cancelling clears the plugin's sink. A load after that still starts and answers true, but
    // has nowhere to send its samples.
    EXPECT_EQ(pluginPtr->eventSink(), nullptr);
    ASSERT_EQ(call("loadAudioFileData", QVariantMap{{"path", p}}).value, QVariant(true));
    finishLoad();
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(AudioFileChannel, theLastOfTwoQuickLoadsIsTheOneDelivered) {
    call("init");
    listen();
    // The first file is 30000 times as long as the second, which makes it likely that it is still
    // loading when the second request comes.
    const QString first = wavOf("first.wav", 48000, 16, std::vector<double>(300000, 0.25));
    const QString second = wavOf("second.wav", 48000, 16, std::vector<double>(10, -0.5));
    ASSERT_EQ(call("loadAudioFileData", QVariantMap{{"path", first}}).value, QVariant(true));
    ASSERT_EQ(call("loadAudioFileData", QVariantMap{{"path", second}}).value, QVariant(true));
    finishLoad();
    // The first load may have finished before it was replaced, so the number of events is not
    // fixed. What matters is that the newest one belongs to the second file, told apart by its 10
    // samples.
    ASSERT_FALSE(events.isEmpty());
    const QVariantList last = loadedSamples();
    ASSERT_EQ(last.size(), 10);
    EXPECT_DOUBLE_EQ(last[0].toDouble(), -0.5);
}

TEST_F(AudioFileChannel, aLoadThatDoesNotStopInTimeRefusesTheNewRequestClearly) {
    call("init");
    listen();
    zyvo::testkit::LogCapture log;
    // Hold the first load inside its first block until the second request has been answered.
    std::mutex m;
    std::condition_variable cv;
    bool entered = false, release = false;
    // The hook runs on the loading thread. It reports that the load is inside a block and then
    // sleeps until release is set; cv.wait gives up the mutex meanwhile, so the test can take it.
    JuceUtil::setLoadBlockHook([&] {
        std::unique_lock lock(m);
        entered = true;
        cv.notify_all();
        cv.wait(lock, [&] { return release; });
    });
    // With no time granted for the running load to stop, the second request has to be refused
    // right away, while the loader is still held.
    JuceUtil::setLoadStopWaitMs(0);
    const QString first = wavOf("first.wav", 48000, 16, std::vector<double>(1000, 0.25));
    const QString second = wavOf("second.wav", 48000, 16, std::vector<double>(10, -0.5));
    ASSERT_EQ(call("loadAudioFileData", QVariantMap{{"path", first}}).value, QVariant(true));
    {
        std::unique_lock lock(m);
        // Without this wait the second request could arrive before the loader reached its block,
        // and the outcome would depend on timing.
        cv.wait(lock, [&] { return entered; });
    }
    const MethodReply refused = call("loadAudioFileData", QVariantMap{{"path", second}});
    EXPECT_EQ(refused.kind, MethodReply::Kind::Error);
    EXPECT_EQ(refused.errorCode, "BUSY");
    EXPECT_TRUE(log.contains("another audio file is still loading"));
    {
        // The flag changes under the mutex, so the loader cannot miss it between testing it and
        // going to sleep. This has to come before finishLoad(), which would otherwise wait in vain
        // for the held thread.
        std::lock_guard lock(m);
        release = true;
    }
    cv.notify_all();
    finishLoad();
    // The first load was asked to stop: it ends between blocks and delivers nothing.
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(AudioFileChannel, aPluginThatGoesAwayDuringALoadIsNotCalled) {
    // A separate engine, since this one has to die in the middle of the test while the fixture's
    // own must last until TearDown.
    auto engine2 = std::make_unique<zyvo::engine::Engine>();
    auto plugin = std::make_unique<AudiofilePluginPlugin>();
    engine2->registerPlugin(std::move(plugin));
    engine2->methodChannel("audiofile_plugin")->invokeMethod("init", QVariantMap{}, {});
    const QString p = wavOf("a.wav", 48000, 16, std::vector<double>(200000, 0.1));
    bool started = false;
    engine2->methodChannel("audiofile_plugin")
        ->invokeMethod("loadAudioFileData", QVariantMap{{"path", p}},
                       [&](MethodReply r) { started = r.value.toBool(); });
    EXPECT_TRUE(started);
    // Destroying the engine takes the plugin with it, normally with the 200000 samples still being
    // decoded. Waiting and handling events afterwards gives any late delivery the chance to hit
    // the dead plugin.
    engine2.reset();
    finishLoad(); // no crash, and the slot was emptied by the plugin on its way out
    // The fixture's own plugin was never sent init, so nothing else fills the slot and an empty
    // one shows that the destroyed plugin removed its entry.
    EXPECT_FALSE(zyvo::plugins::ZyvoCallbackBridge::hasAudioFileDataCallBack());
}
