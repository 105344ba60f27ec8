// The application's calls of the audio-file plugin channel (what the link layer sends and answers).

#include "app/links/audio_file_plugin_channel.h"
#include "engine/engine.h"
#include "plugins/audiofile_plugin/audiofile_plugin.h"
#include "tests/plugins/audiofile_fixtures.h"
#include "tests/support/log_capture.h"

#include <QCoro/QCoroTask>
#include <QFileInfo>

#include <gtest/gtest.h>

using zyvo::engine::MethodCall;
using zyvo::engine::MethodResultPtr;
using zyvo::links::AudioFilePluginChannel;

// Both halves expect the same answers, false from init and -1 from the conversions: first with no
// handler on the channel, then with one that replies badly. Callers therefore need no separate
// path for a plugin that is not there.
TEST(AudioFileLinkClient, withoutThePluginInitIsFalseAndConversionsAreMinusOne) {
    zyvo::engine::Engine engine;
    auto &channel = AudioFilePluginChannel::instance(engine);
    EXPECT_EQ(&channel, &AudioFilePluginChannel::instance(engine)) << "one object per engine";
    EXPECT_FALSE(QCoro::waitFor(channel.initAudioPlugin()));
    EXPECT_EQ(QCoro::waitFor(channel.convertAudioToWaveFormat("/a.wav", "/b.wav", "/c.tmp")), -1);
    EXPECT_EQ(QCoro::waitFor(zyvo::links::exportAudioToWaveFormat(engine, {0.5}, "/x.wav")), -1);

    // A plugin that answers with errors or odd values is no different for the callers.
    engine.methodChannel("audiofile_plugin")->setMethodCallHandler([](const MethodCall &call, MethodResultPtr r) {
        // A success reply of the wrong type. QVariant("yes").toBool() would be true, so the false
        // expected below holds only if the client checks that the value is a bool instead of
        // converting it.
        if (call.method == "init") r->success(QStringLiteral("yes"));
        else r->error("BOOM", "failed");
    });
    EXPECT_FALSE(QCoro::waitFor(channel.initAudioPlugin()));
    EXPECT_EQ(QCoro::waitFor(channel.convertAudioToWaveFormat("/a.wav", "/b.wav", "/c.tmp")), -1);
}

TEST(AudioFileLinkClient, sendsTheDocumentedArguments) {
    zyvo::engine::Engine engine;
    QList<MethodCall> calls;
    engine.methodChannel("audiofile_plugin")->setMethodCallHandler([&](const MethodCall &call, MethodResultPtr r) {
        calls << call;
        // The answer's type follows the method: a bool for init, an int for the two conversions,
        // whose 0 must reach the caller unchanged.
        r->success(call.method == "init" ? QVariant(true) : QVariant(0));
    });
    auto &channel = AudioFilePluginChannel::instance(engine);
    EXPECT_TRUE(QCoro::waitFor(channel.initAudioPlugin()));
    EXPECT_EQ(QCoro::waitFor(channel.convertAudioToWaveFormat("/in.flac", "/ir.wav", "/ir.tmp")), 0);
    // An empty sample list is sent like any other; refusing it is left to the plugin, as the last
    // test shows.
    EXPECT_EQ(QCoro::waitFor(channel.exportAudioToWaveFormat({}, "/out.wav")), 0);
    EXPECT_EQ(QCoro::waitFor(channel.exportAudioToWaveFormat({0.25, -0.5}, "/out.wav")), 0);
    // A fatal check, because the lines below index into the list.
    ASSERT_EQ(calls.size(), 4);
    EXPECT_EQ(calls[0].method, "init");
    // The arguments are an empty map, which is not equal to a null QVariant.
    EXPECT_EQ(calls[0].arguments, QVariant(QVariantMap{}));
    EXPECT_EQ(calls[1].arguments,
              QVariant(QVariantMap{{"path", "/in.flac"}, {"targetPath", "/ir.wav"}, {"tmpPath", "/ir.tmp"}}));
    EXPECT_EQ(calls[2].arguments, QVariant(QVariantMap{{"outBuff", QVariantList{}}, {"outputPath", "/out.wav"}}));
    EXPECT_EQ(calls[3].arguments.toMap().value("outBuff"), QVariant(QVariantList{0.25, -0.5}));

    // An element that is not a floating-point number fails the call before anything is sent.
    EXPECT_EQ(QCoro::waitFor(channel.exportAudioToWaveFormat({0.25, 3, "x"}, "/out.wav")), -1);
    // The 3 in that list is stored as an int, so it counts as a bad element just as the string
    // does. The count staying at 4 shows that the handler was not reached.
    EXPECT_EQ(calls.size(), 4);
}

// The channel object is created before the events go out, since it is the one that keeps the
// samples.
TEST(AudioFileLinkClient, takesTheSamplesOfLoadEventsAndLogsMalformedOnes) {
    zyvo::engine::Engine engine;
    auto &channel = AudioFilePluginChannel::instance(engine);
    auto *events = engine.eventChannel("com.zyvo.juce.midi/events");
    zyvo::testkit::LogCapture log;
    events->sink()->success(QVariantMap{{"audioFileData", QVariantList{0.5, -0.25}}});
    EXPECT_EQ(channel.lastAudioFileData(), (QList<double>{0.5, -0.25}));
    events->sink()->success(QVariantList{1.0});
    // The key is right but the second element is text. The event is dropped whole: the stored list
    // stays {0.5, -0.25} and does not become {0.5}.
    events->sink()->success(QVariantMap{{"audioFileData", QVariantList{0.5, "x"}}});
    // One line for each malformed event, the bare list and the list with text in it.
    EXPECT_EQ(log.lines().filter("_namCallbackData error: ").size(), 2);
    EXPECT_EQ(channel.lastAudioFileData(), (QList<double>{0.5, -0.25}));
}

TEST(AudioFileLinkClient, convertsAndExportsThroughTheRealPlugin) {
    QTemporaryDir dir;
    zyvo::engine::Engine engine;
    engine.registerPlugin(zyvo::plugins::createAudioFilePlugin());
    auto &channel = AudioFilePluginChannel::instance(engine);
    EXPECT_TRUE(QCoro::waitFor(channel.initAudioPlugin()));
    std::vector<double> impulse(64, 0.0);
    impulse[0] = 0.5;
    const QString in = dir.filePath("in.wav");
    ASSERT_TRUE(zyvo::testkit::audio::writeFile(in, zyvo::testkit::audio::makeMonoWav(48000, 24, impulse)));
    const QString tmp = dir.filePath("in.tmp");
    EXPECT_EQ(QCoro::waitFor(channel.convertAudioToWaveFormat(in, dir.filePath("ir.wav"), tmp)), 0);
    QVariantList block;
    // Widened to double because the client accepts floating-point elements only; float to double
    // loses nothing.
    for (float v : zyvo::testkit::audio::readIrBlock(tmp)) block << double(v);
    ASSERT_EQ(block.size(), 2048);
    // The same path as the conversion's target, so the size checked below is that of the file
    // after the export.
    const QString out = dir.filePath("ir.wav");
    EXPECT_EQ(QCoro::waitFor(channel.exportAudioToWaveFormat(block, out)), 0);
    // 6188 is 2048 * 3 + 44, which fits three bytes per sample after a plain 44-byte WAV header.
    EXPECT_EQ(QFileInfo(out).size(), 6188);
    EXPECT_EQ(QCoro::waitFor(channel.exportAudioToWaveFormat({}, out)), -1) << "the plugin refuses a short block";
}
