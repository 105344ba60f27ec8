/*
 * Checks the media jobs in three ways: the argument lists and texts built for ffmpeg and ffprobe,
 * the handling of a fake engine's answers, and real runs on tiny generated media. Helpers are
 * compared directly, while jobs are coroutines that awaitTask runs, which puts an optional around
 * the job's own optional result. The media folder, engine, gallery saver and preferences are set
 * through global setters, so tests that change them put them back for the next test. The
 * real-engine tests need an ffmpeg that can be started by name.
 */
#include "app/record/media_jobs.h"
#include "app/record/media_session.h"
#include "tests/record/record_fakes.h"
#include "tests/support/await_task.h"
#include "tests/support/log_capture.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zyvo::record;
using zyvo::testkit::awaitTask;
using zyvo::testkit::LogCapture;
using zyvo::testkit::record::ScopedFakeEngine;

namespace {

// Makes one list entry per literal, so an expected command states exactly where one argument ends
// and the next begins. "/My Music/take 1.wav" stays a single entry despite its spaces.
QStringList L(std::initializer_list<const char *> items) {
    QStringList out;
    for (const char *s : items) out << QString::fromUtf8(s);
    return out;
}

// Pairs a built argument list with the expected one; name is printed on a mismatch, because the
// rows of a table share one EXPECT_EQ line.
struct ArgsCase {
    const char *name;
    QStringList actual;
    QStringList expected;
};

// Makes tiny real media with the engine itself: a 1 s sine WAV and a 1 s 64x48 video with sound.
bool makeFixture(const QStringList &args) {
    QProcess p;
    // -nostdin keeps ffmpeg away from the test runner's input, and -y lets it replace an existing
    // file, since there is nobody to ask.
    QStringList full = L({"-v", "error", "-nostdin", "-y"});
    full << args;
    p.start(QStringLiteral("ffmpeg"), full);
    // waitForFinished also returns false when the program could not be started, so a machine
    // without ffmpeg ends up here with false. The exit code is read only after the process has
    // ended.
    return p.waitForFinished(15000) && p.exitCode() == 0;
}

// Gives each test its own temporary folder, with the jobs' outputs in "out" and the generated
// inputs beside it, so an output cannot replace an input of the same name.
class RealEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no job runs with a path
        // built from an invalid folder.
        ASSERT_TRUE(dir.isValid());
        folder = dir.path() + QStringLiteral("/out");
        QDir().mkpath(folder);
        setMediaFolder(folder);
        // Null selects the real engine; ScopedFakeEngine does the same when it ends.
        setMediaEngine(nullptr);
    }
    // The setting is global and this fixture's directory is about to be deleted, so it must not
    // outlive the test.
    void TearDown() override { setMediaFolder(std::nullopt); }
    // Makes a stereo 440 Hz WAV and returns its absolute path, or an empty string if ffmpeg
    // failed.
    QString sineWav(const QString &name, double seconds = 1.0) {
        const QString path = dir.path() + QLatin1Char('/') + name;
        // The name may hold a subfolder, as in "My Music/take 1.wav", and ffmpeg does not create
        // folders for its output.
        QDir().mkpath(QFileInfo(path).path());
        const bool ok = makeFixture(L({"-f", "lavfi", "-i"}) << QStringLiteral("sine=frequency=440:duration=%1").arg(seconds)
                                                             << QStringLiteral("-ac") << QStringLiteral("2") << path);
        return ok ? path : QString();
    }
    // Feeds two generated inputs to one ffmpeg run, a test picture at 10 frames per second and a
    // 220 Hz tone; -shortest ends the file with the shorter one.
    QString tinyVideo(double seconds = 1.0) {
        const QString path = dir.path() + QStringLiteral("/take video.mp4");
        const bool ok = makeFixture(L({"-f", "lavfi", "-i"})
                                    << QStringLiteral("testsrc=size=64x48:rate=10:duration=%1").arg(seconds)
                                    << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
                                    << QStringLiteral("sine=frequency=220:duration=%1").arg(seconds)
                                    << L({"-c:v", "mpeg4", "-c:a", "aac", "-shortest"}) << path);
        return ok ? path : QString();
    }
    // Deletes itself with its contents when the fixture object goes, and GoogleTest builds a new
    // fixture object per test.
    QTemporaryDir dir;
    QString folder;
};

} // namespace

TEST(MediaCommandTexts, NumbersAndTimesAreWrittenInTheEnginesForms) {
    // Times are in microseconds: 65250000 is 65.25 s, hence 1 minute and 5.250 s.
    EXPECT_EQ(timeText(65250000), QStringLiteral("00:01:05.250"));
    EXPECT_EQ(timeText(0), QStringLiteral("00:00:00.000"));
    // 3723004999 is 1 h 2 min 3 s plus 4.999 ms, and the expected .004 shows that the fraction is
    // cut off, not rounded.
    EXPECT_EQ(timeText(3723004999), QStringLiteral("01:02:03.004"));
    // Whole numbers must keep a decimal part, and a fraction such as 30000/1001 keeps its digits,
    // unlike decibelText, which writes two decimals.
    EXPECT_EQ(realText(1.0), QStringLiteral("1.0"));
    EXPECT_EQ(realText(250), QStringLiteral("250.0"));
    EXPECT_EQ(realText(77.5), QStringLiteral("77.5"));
    EXPECT_EQ(realText(30000.0 / 1001.0), QStringLiteral("29.97002997002997"));
    EXPECT_EQ(decibelText(-3.5), QStringLiteral("-3.50"));
    EXPECT_EQ(decibelText(0), QStringLiteral("0.00"));
    // The base name stops at the first dot, while the extension starts after the last dot and
    // keeps its case. A dot in a folder name must not count, so "/m.dir/take" has no extension.
    EXPECT_EQ(pathBaseName(QStringLiteral("/m/song.final.mp3")), QStringLiteral("song"));
    EXPECT_EQ(pathExtension(QStringLiteral("/m.dir/take.1.MOV")), QStringLiteral("MOV"));
    EXPECT_EQ(pathExtension(QStringLiteral("/m.dir/take")), QString());
}

// Compares whole lists, so a changed order fails as well as a changed value. Order matters to
// ffmpeg, where an option applies to the next file named after it: -t before an input limits that
// input, -t before the output limits the result.
TEST(MediaCommandArgs, EachJobBuildsItsArgumentList) {
    const QString out = QStringLiteral("/media/o.wav");
    const QString music = QStringLiteral("/My Music/take 1.wav");
    // The outWavForTime rows cover three forms. No offset, or an offset of zero even with the
    // delay flag set, gives the plain one. With 250000 and the flag false, -ss 00:00:00.250 drops
    // the start and apad fills the end with silence up to -t. With the flag true, 0.25 s of
    // generated silence is joined in front instead.
    const std::vector<ArgsCase> cases = {
        {"makeLowWav", makeLowWavArgs(music, out),
         L({"-i", "/My Music/take 1.wav", "-acodec", "pcm_s16le", "-ar", "8000", "-ac", "1", "-y", "/media/o.wav"})},
        {"videoOnlyToAudio without volume", videoOnlyToAudioArgs(QStringLiteral("/v.mp4"), std::nullopt, out),
         L({"-i", "/v.mp4", "-vn", "-acodec", "pcm_s16le", "-ar", "44100", "-ac", "2", "-y", "/media/o.wav"})},
        {"videoOnlyToAudio with volume", videoOnlyToAudioArgs(QStringLiteral("/v.mp4"), -3.5, out),
         L({"-i", "/v.mp4", "-vn", "-acodec", "pcm_s16le", "-ar", "44100", "-ac", "2", "-af", "volume=-3.50dB", "-y",
            "/media/o.wav"})},
        {"outWavForTime plain (cut zero, delay set)", outWavForTimeArgs(5000000, music, true, 0, 2, out),
         L({"-i", "/My Music/take 1.wav", "-ac", "2", "-ar", "44100", "-sample_fmt", "s16", "-t", "00:00:05.000", "-af",
            "volume=2.00dB", "-y", "/media/o.wav"})},
        {"outWavForTime plain (no cut)", outWavForTimeArgs(5000000, music, false, std::nullopt, 0, out),
         L({"-i", "/My Music/take 1.wav", "-ac", "2", "-ar", "44100", "-sample_fmt", "s16", "-t", "00:00:05.000", "-af",
            "volume=0.00dB", "-y", "/media/o.wav"})},
        {"outWavForTime skip", outWavForTimeArgs(5000000, music, false, 250000, -1, out),
         L({"-i", "/My Music/take 1.wav", "-ss", "00:00:00.250", "-af", "apad,volume=-1.00dB", "-t", "00:00:05.000",
            "-ac", "2", "-ar", "44100", "-c:a", "pcm_s16le", "-y", "/media/o.wav"})},
        {"outWavForTime delay", outWavForTimeArgs(5000000, music, true, 250000, 0, out),
         L({"-f", "lavfi", "-t", "0.25", "-i", "anullsrc=r=44100:cl=mono", "-i", "/My Music/take 1.wav",
            "-filter_complex", "[0:a][1:a]concat=n=2:v=0:a=1[ac];[ac]volume=0.00dB[out]", "-map", "[out]", "-ss",
            "00:00:00.000", "-t", "00:00:05.000", "-y", "/media/o.wav"})},
        {"mixOtgWithMusic", mixOtgWithMusicArgs(QStringLiteral("/m.wav"), QStringLiteral("/otg.wav"), out),
         L({"-i", "/otg.wav", "-i", "/m.wav", "-filter_complex",
            "[0:0]volume=1.0,asetpts=PTS-STARTPTS[a0];[1:a]adelay=0|0,volume=1.0[a1ajust];[a0][a1ajust]amix=inputs=2:"
            "duration=shortest:normalize=0[a9];[a9]channelmap=channel_layout=stereo[aout];[aout]volume=1",
            "-ac", "2", "-ar", "44100", "-y", "/media/o.wav"})},
        {"videoOnlyToVideo", videoOnlyToVideoArgs(QStringLiteral("/v.mp4"), QStringLiteral("/o/v.mp4")),
         L({"-i", "/v.mp4", "-an", "-c:v", "copy", "-y", "/o/v.mp4"})},
        {"muxVideoWithAudio", muxVideoWithAudioArgs(QStringLiteral("/a.wav"), QStringLiteral("/v.mp4"), QStringLiteral("/o.mp4")),
         L({"-i", "/v.mp4", "-i", "/a.wav", "-c:v", "copy", "-c:a", "aac", "-shortest", "-y", "/o.mp4"})},
        {"duration probe", probeDurationArgs(music),
         L({"-i", "/My Music/take 1.wav", "-show_entries", "format=duration", "-v", "quiet", "-of", "csv=p=0"})},
    };
    // EXPECT rather than ASSERT lets the loop go on, so one run lists all the rows that differ.
    for (const auto &c : cases) EXPECT_EQ(c.actual, c.expected) << c.name;
}

// A watermark changes the shape of the command: the logo becomes a second input and the video
// filters move into one -filter_complex graph. Without it the logo path does not appear, and a
// flip goes into a plain -vf.
TEST(MediaCommandArgs, ExportCommandCoversTheFourCases) {
    QVariantMap info{{QStringLiteral("bitrate"), QStringLiteral("1200000")}, {QStringLiteral("fps"), 30.0}};
    const QString in = QStringLiteral("/o/zyvoOutputMov.mp4"), out = QStringLiteral("/o/zyvoOutputMov_final.mp4");
    const QString logo = QStringLiteral("/o/tmp_cache.png");
    // Centres the logo and leaves 50 pixels below it: in a picture 720 high, a logo 70 high starts
    // at 720 - 70 - 50 = 600.
    const QString overlay = QStringLiteral("overlay=(main_w-overlay_w)/2:(main_h-overlay_h-50.0)");
    // In these rows + binds tighter than <<, so the filter text and overlay are joined first and
    // appended as one argument. In the second row the flip comes before the rotation, and the
    // result is labelled [v], which takes the place of [0:v] under the logo.
    const std::vector<ArgsCase> cases = {
        {"watermark, no filter", exportArgs(in, out, false, false, std::nullopt, true, 77.5, std::nullopt, logo, info),
         L({"-i", "/o/zyvoOutputMov.mp4", "-i", "/o/tmp_cache.png", "-filter_complex"})
             << QStringLiteral("[1:v]scale=250.0:77.5[wm];[0:v][wm]") + overlay
             << L({"-c:v", "mpeg4", "-b:v", "1200000", "-q:v", "2", "-r", "30.0", "-c:a", "copy", "-y",
                   "/o/zyvoOutputMov_final.mp4"})},
        {"watermark and rotation with flip",
         exportArgs(in, out, true, false, std::nullopt, true, 77.5, QStringLiteral("transpose=1,transpose=1"), logo, info),
         L({"-i", "/o/zyvoOutputMov.mp4", "-i", "/o/tmp_cache.png", "-filter_complex"})
             << QStringLiteral("[0:v]hflip,transpose=1,transpose=1[v];[1:v]scale=250.0:77.5[wm];[v][wm]") + overlay
             << L({"-c:v", "mpeg4", "-b:v", "1200000", "-q:v", "2", "-r", "30.0", "-c:a", "copy", "-y",
                   "/o/zyvoOutputMov_final.mp4"})},
        {"no watermark, a filter", exportArgs(in, out, false, true, std::nullopt, false, 77.5, std::nullopt, logo, info),
         L({"-i", "/o/zyvoOutputMov.mp4", "-c:v", "mpeg4", "-b:v", "1200000", "-q:v", "2", "-vf", "vflip", "-r",
            "30.0", "-c:a", "copy", "-y", "/o/zyvoOutputMov_final.mp4"})},
        {"no watermark, no filter", exportArgs(in, out, false, false, std::nullopt, false, 77.5, std::nullopt, logo, info),
         L({"-i", "/o/zyvoOutputMov.mp4", "-c:v", "mpeg4", "-b:v", "1200000", "-q:v", "2", "-r", "30.0", "-c:a", "copy",
            "-y", "/o/zyvoOutputMov_final.mp4"})},
    };
    for (const auto &c : cases) EXPECT_EQ(c.actual, c.expected) << c.name;
    // With no flips set, a given filter text or rotation is passed on as it stands; two flips are
    // joined with a comma, horizontal first.
    EXPECT_EQ(exportFilter(false, false, QStringLiteral("hflip,null"), std::nullopt), QStringLiteral("hflip,null"));
    EXPECT_EQ(exportFilter(true, true, std::nullopt, std::nullopt), QStringLiteral("hflip,vflip"));
    EXPECT_EQ(exportFilter(false, false, std::nullopt, QStringLiteral("transpose=1")), QStringLiteral("transpose=1"));
}

// ffmpeg reads an argument with a leading dash as an option and one such as "concat:a.wav|b.wav"
// as a protocol. The file: prefix turns both into plain file names; an absolute path starts with a
// slash and needs none.
TEST(MediaCommandArgs, AHostileFileNameStaysOneFileArgument) {
    const QString hostile = QStringLiteral("-y; rm x.wav");
    const QStringList args = makeLowWavArgs(hostile, QStringLiteral("/o/-y; rm x_low.wav"));
    // Ends the test on a wrong size, since indexes 1 and 9 below would otherwise reach past the
    // end of the list.
    ASSERT_EQ(args.size(), 10);
    EXPECT_EQ(args[1], QStringLiteral("file:-y; rm x.wav"));
    EXPECT_EQ(args[9], QStringLiteral("/o/-y; rm x_low.wav"));
    EXPECT_EQ(mediaPathArg(QStringLiteral("concat:a.wav|b.wav")), QStringLiteral("file:concat:a.wav|b.wav"));
    EXPECT_EQ(mediaPathArg(QStringLiteral("/abs/-i x.wav")), QStringLiteral("/abs/-i x.wav"));
    // Every other argument is one of the job's own.
    EXPECT_EQ(args.filter(QStringLiteral("rm")).size(), 2);
}

TEST(MediaProbe, VideoInformationReadsTheFirstVideoStream) {
    // The sound stream is put first in the list, so code that took the first stream without
    // looking at codec_type would fail.
    const QVariantMap audio{{QStringLiteral("codec_type"), QStringLiteral("audio")}};
    QVariantMap video{{QStringLiteral("codec_type"), QStringLiteral("video")},
                      {QStringLiteral("width"), 1280},
                      {QStringLiteral("height"), 720},
                      {QStringLiteral("codec_name"), QStringLiteral("h264")},
                      {QStringLiteral("avg_frame_rate"), QStringLiteral("30000/1001")},
                      {QStringLiteral("bit_rate"), QStringLiteral("2500000")}};
    QVariantMap info = videoInfoFromInformation({{QStringLiteral("streams"), QVariantList{audio, video}}});
    EXPECT_EQ(info.value(QStringLiteral("width")).toInt(), 1280);
    EXPECT_EQ(info.value(QStringLiteral("height")).toInt(), 720);
    EXPECT_EQ(info.value(QStringLiteral("codec")).toString(), QStringLiteral("h264"));
    EXPECT_EQ(info.value(QStringLiteral("bitrate")).toString(), QStringLiteral("2500000"));
    EXPECT_EQ(realText(info.value(QStringLiteral("fps")).toDouble()), QStringLiteral("29.97002997002997"));

    // Fallbacks: a missing bit_rate gives 8000000, and a rate without a slash, such as "25", gives
    // the default of 30.
    video.remove(QStringLiteral("bit_rate"));
    video[QStringLiteral("avg_frame_rate")] = QStringLiteral("25");
    info = videoInfoFromInformation({{QStringLiteral("streams"), QVariantList{video}}});
    EXPECT_EQ(info.value(QStringLiteral("bitrate")).toInt(), 8000000);
    EXPECT_EQ(info.value(QStringLiteral("fps")).toDouble(), 30.0);

    video.remove(QStringLiteral("avg_frame_rate"));
    EXPECT_EQ(videoInfoFromInformation({{QStringLiteral("streams"), QVariantList{video}}}).value(QStringLiteral("fps")).toDouble(), 30.0);
    // An unreadable numerator counts as 30, so "x/2" gives 30 / 2 = 15, while "0/0" has no usable
    // quotient and gives the default itself.
    EXPECT_EQ(frameRateFromText(QStringLiteral("x/2")), 15.0);
    EXPECT_EQ(frameRateFromText(QStringLiteral("0/0")), 30.0);
}

TEST(MediaProbe, MissingFieldsAndMissingStreamsAreReported) {
    // An empty stream list and a missing one both throw, unlike a missing field inside a stream,
    // where the call succeeds with a fallback value.
    EXPECT_THROW(videoInfoFromInformation({{QStringLiteral("streams"), QVariantList{}}}), std::runtime_error);
    EXPECT_THROW(videoInfoFromInformation({}), std::runtime_error);
    // Width and height missing: zero, not a crash.
    const QVariantMap bare{{QStringLiteral("codec_type"), QStringLiteral("video")}};
    const QVariantMap info = videoInfoFromInformation({{QStringLiteral("streams"), QVariantList{bare}}});
    EXPECT_EQ(info.value(QStringLiteral("width")).toInt(), 0);

    ScopedFakeEngine fake;
    // When the engine has no information at all, probeVideoInfo ends with nullopt and does not
    // throw. The dereference takes off awaitTask's optional and leaves the job's.
    fake->information = std::nullopt;
    EXPECT_EQ(*awaitTask(probeVideoInfo(QStringLiteral("/x.mp4"))), std::nullopt);
}

TEST(MediaProbe, DurationTextIsParsedOrGivesNothing) {
    QTemporaryDir dir;
    // The file has to exist because a missing one is not handed to the engine; its content is
    // irrelevant, as the fake answers from probeOutput.
    const QString file = dir.path() + QStringLiteral("/a.wav");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    ScopedFakeEngine fake;
    LogCapture log;
    fake->probeOutput = QStringLiteral("12.345678\n");
    EXPECT_EQ(*awaitTask(probeMediaDuration(file)), std::optional<Micros>(12345678));
    EXPECT_TRUE(log.contains(QStringLiteral("获取视频的时长成功: 12.345678")));
    // A zero return code does not prove that a number was printed, so unreadable text must also
    // give nullopt.
    fake->probeOutput = QStringLiteral("N/A\n");
    EXPECT_EQ(*awaitTask(probeMediaDuration(file)), std::nullopt);
    // From here on fake runs fail with code 1 and log "probe failed", which the job's own failure
    // message must carry on.
    fake->returnCode = [](const QStringList &) { return 1; };
    EXPECT_EQ(*awaitTask(probeMediaDuration(file)), std::nullopt);
    EXPECT_TRUE(log.contains(QStringLiteral("获取视频的时长失败: probe failed")));
    // Earlier probes in this test have already filled the list, so the count is compared before
    // and after the call.
    const int runs = fake->runs.size();
    EXPECT_EQ(*awaitTask(probeMediaDuration(dir.path() + QStringLiteral("/missing.wav"))), std::nullopt);
    EXPECT_EQ(fake->runs.size(), runs) << "a missing file is not probed";
}

TEST(MediaJobs, MissingInputGivesNoPathWithoutRunningOrLogging) {
    ScopedFakeEngine fake;
    // With a folder set, the empty results below stem from the missing inputs and not from an
    // unknown folder, which raises instead.
    setMediaFolder(QStringLiteral("/tmp"));
    LogCapture log;
    EXPECT_EQ(*awaitTask(makeLowWav(QStringLiteral("/no/such.mp3"))), std::nullopt);
    EXPECT_EQ(*awaitTask(videoOnlyToAudio(QStringLiteral("/no/such.mp4"))), std::nullopt);
    // The second path exists and the first does not, so one missing input is enough to stop the
    // job.
    EXPECT_EQ(*awaitTask(muxVideoWithAudio(QStringLiteral("/no/a.wav"), QStringLiteral("/tmp"))), std::nullopt);
    EXPECT_TRUE(fake->runs.isEmpty());
    EXPECT_TRUE(log.lines().isEmpty());
    // There is no fixture here to reset the global folder, so the test does it itself.
    setMediaFolder(std::nullopt);
}

TEST(MediaJobs, UnknownMediaFolderRaisesToTheCaller) {
    QTemporaryDir dir;
    // The input exists, so the job cannot end early with nullopt for a missing file and has to ask
    // for the output folder.
    const QString file = dir.path() + QStringLiteral("/a.wav");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    ScopedFakeEngine fake;
    setMediaFolder(std::nullopt);
    // Turns the exception into a value that awaitTask can return. The lambda takes path by value,
    // so the coroutine keeps its own copy, and it captures nothing, so resuming does not depend on
    // the closure object. The call and the co_await both sit in the try block, which covers a
    // throw at either point.
    auto raised = [](QString path) -> QCoro::Task<bool> {
        try {
            auto job = makeLowWav(path);
            co_await job;
        } catch (const MediaFolderUnknown &) {
            co_return true;
        }
        co_return false;
    };
    // Comparing with a filled optional fails both for a task that gave no result and for one that
    // ended without the exception.
    EXPECT_EQ(awaitTask(raised(file)), std::optional<bool>(true));
    EXPECT_TRUE(fake->runs.isEmpty());
}

TEST_F(RealEngineTest, AudioJobsRunTheRealEngineAndOverwriteTheirOutputs) {
    const QString music = sineWav(QStringLiteral("My Music/take 1.wav"));
    ASSERT_FALSE(music.isEmpty());
    LogCapture log;
    auto low = awaitTask(makeLowWav(music), 15000);
    // The first condition is that awaitTask got a result, the second that the job produced a path.
    ASSERT_TRUE(low && *low);
    EXPECT_EQ(**low, folder + QStringLiteral("/take 1_low.wav"));
    EXPECT_TRUE(log.contains(QStringLiteral("合成成功: ") + folder + QStringLiteral("/take 1_low.wav")));
    // 8000 Hz mono 16-bit: about 16000 bytes of samples for one second.
    EXPECT_NEAR(QFileInfo(**low).size(), 16044, 200);
    // A second run overwrites the first output.
    auto again = awaitTask(makeLowWav(music), 15000);
    ASSERT_TRUE(again && *again);
    auto d = awaitTask(probeMediaDuration(music), 15000);
    ASSERT_TRUE(d && *d);
    EXPECT_NEAR(double(**d), 1000000.0, 30000.0);

    // Skipping 0.25 s of the 1 s tone leaves 0.75 s, and padding adds 0.05 s to reach 0.8 s.
    // Unpadded, the length would be off by 50000, outside the 30000 allowed.
    auto cut = awaitTask(outWavForTime(800000, music, false, 250000, -6.0), 15000);
    ASSERT_TRUE(cut && *cut);
    auto cutLength = awaitTask(probeMediaDuration(**cut), 15000);
    ASSERT_TRUE(cutLength && *cutLength);
    EXPECT_NEAR(double(**cutLength), 800000.0, 30000.0) << "the skip form is padded to the take's length";
    // The flag turns the same offset into 0.25 s of silence before the music, within the same
    // total of 0.8 s.
    auto delayed = awaitTask(outWavForTime(800000, music, true, 250000, 0.0), 15000);
    ASSERT_TRUE(delayed && *delayed);
    auto mix = awaitTask(mixOtgWithMusic(**delayed, **cut), 15000);
    ASSERT_TRUE(mix && *mix);
    EXPECT_EQ(**mix, folder + QStringLiteral("/zyvoMixWav.wav"));
}

TEST_F(RealEngineTest, AHostileFileNameIsReadAsAFileAndRunsNothingElse) {
    // Made through its absolute path, so the fixture's own ffmpeg call does not see a leading
    // dash.
    const QString hostile = sineWav(QStringLiteral("-y; rm x.wav"), 0.3);
    ASSERT_FALSE(hostile.isEmpty());
    // Bears the name that the text after the semicolon would delete if a shell ran it, so it must
    // still exist at the end.
    const QString canary = dir.path() + QStringLiteral("/x.wav");
    QFile c(canary);
    ASSERT_TRUE(c.open(QIODevice::WriteOnly));
    c.write("keep");
    c.close();
    // An absolute path would hide the leading dash, so the job gets a bare relative name and the
    // working directory has to be the folder that holds the file.
    const QString saved = QDir::currentPath();
    QDir::setCurrent(dir.path());
    auto low = awaitTask(makeLowWav(QStringLiteral("-y; rm x.wav")), 15000);
    // Restored before the first assertion, since a failing ASSERT returns from the test and would
    // leave the process in a folder about to be deleted.
    QDir::setCurrent(saved);
    ASSERT_TRUE(low && *low);
    EXPECT_EQ(**low, folder + QStringLiteral("/-y; rm x_low.wav"));
    // 0.3 s at 16000 bytes per second is about 4800 bytes, so the limit of 1000 tells real samples
    // from a bare header.
    EXPECT_TRUE(QFileInfo(**low).size() > 1000);
    EXPECT_TRUE(QFileInfo::exists(canary));
}

TEST_F(RealEngineTest, EngineFailureIsReportedWithItsLog) {
    const QString bogus = dir.path() + QStringLiteral("/not audio.wav");
    QFile f(bogus);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("this is not a media file");
    f.close();
    LogCapture log;
    auto low = awaitTask(makeLowWav(bogus), 15000);
    // The job itself ends normally; the failure shows as an empty inner optional and in the log,
    // so awaitTask's result is asserted first.
    ASSERT_TRUE(low);
    EXPECT_EQ(*low, std::nullopt);
    ASSERT_TRUE(log.contains(QStringLiteral("合成失败: ") + folder + QStringLiteral("/not audio_low.wav ") + bogus));
    EXPECT_TRUE(log.contains(QStringLiteral("Invalid data")));
    // Unlike the jobs, runMediaCommand does not stop at a missing input: the process runs and
    // fails by itself, so there is a return code and it is not zero.
    auto session = awaitTask(runMediaCommand(L({"-i", "/definitely/missing.wav", "-y", "/tmp/never.wav"})), 15000);
    ASSERT_TRUE(session);
    EXPECT_FALSE(isSuccessfulSession(*session));
    ASSERT_TRUE((*session)->returnCode().has_value());
    EXPECT_NE(*(*session)->returnCode(), 0);
    EXPECT_TRUE(sessionLogs(*session).contains(QStringLiteral("No such file")));
}

TEST_F(RealEngineTest, VideoJobsMuxAndExportWithProgress) {
    const QString video = tinyVideo(1.0);
    ASSERT_FALSE(video.isEmpty());
    auto info = awaitTask(probeVideoInfo(video), 15000);
    ASSERT_TRUE(info && *info);
    EXPECT_EQ((**info).value(QStringLiteral("width")).toInt(), 64);
    EXPECT_EQ((**info).value(QStringLiteral("fps")).toDouble(), 10.0);
    // The clip is split into sound and picture here and joined again by the mux below, so each of
    // these steps must leave a file the next can read.
    auto otg = awaitTask(videoOnlyToAudio(video, 0.0), 15000);
    ASSERT_TRUE(otg && *otg);
    auto only = awaitTask(videoOnlyToVideo(video), 15000);
    ASSERT_TRUE(only && *only);
    EXPECT_EQ(**only, folder + QStringLiteral("/zyvoSourceOnlyVideo.mp4"));
    auto mux = awaitTask(muxVideoWithAudio(**otg, **only), 15000);
    ASSERT_TRUE(mux && *mux);
    EXPECT_EQ(**mux, folder + QStringLiteral("/zyvoOutputMov.mp4"));

    QList<double> progress;
    // Shares ownership of the session handed to the callback, so it can still be checked after the
    // job is done.
    MediaSessionPtr seen;
    auto exported = awaitTask(addWatermark(QStringLiteral("assets/record/zyvo_logo.png"), true, false, std::nullopt,
                                           true, 77.5, [&](MediaSessionPtr s) { seen = s; },
                                           [&](double s) { progress << s; }, QStringLiteral("transpose=1"), **mux),
                              20000);
    ASSERT_TRUE(exported && *exported);
    EXPECT_EQ(**exported, folder + QStringLiteral("/zyvoOutputMov_final.mp4"));
    ASSERT_TRUE(seen);
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/tmp_cache.png")));
    auto outInfo = awaitTask(probeVideoInfo(**exported), 15000);
    ASSERT_TRUE(outInfo && *outInfo);
    // transpose=1 turns 64x48 into 48x64, so the new width is the old height.
    EXPECT_EQ((**outInfo).value(QStringLiteral("width")).toInt(), 48) << "turned a quarter";
    EXPECT_EQ((**outInfo).value(QStringLiteral("codec")).toString(), QStringLiteral("mpeg4"));
    // A run this short may end before progress is reported, so the list may be empty and just the
    // values that did arrive are checked.
    for (double s : progress) EXPECT_GE(s, 0.0);
}

TEST_F(RealEngineTest, AVideoWithoutPictureFailsTheExportQuietly) {
    const QString music = sineWav(QStringLiteral("only sound.wav"), 0.3);
    LogCapture log;
    // A sound file exists but has no picture to probe. The error stays inside the job, which logs
    // it and ends with nullopt, and the empty callbacks show that both are optional.
    auto exported = awaitTask(addWatermark(QStringLiteral("assets/record/zyvo_logo.png"), false, false, std::nullopt,
                                           true, 77.5, {}, {}, std::nullopt, music),
                              15000);
    ASSERT_TRUE(exported);
    EXPECT_EQ(*exported, std::nullopt);
    EXPECT_TRUE(log.contains(QStringLiteral("addWatermark error: the file has no video stream")));
}

TEST(MediaEngineStatistics, TimeFieldIsReadFromTheStatisticsLine) {
    // 00:01:02.50 is 62.5 s, so 62500 ms. N/A and negative times, both of which ffmpeg can print,
    // give nullopt and so no progress value.
    EXPECT_EQ(ProcessMediaEngine::statisticsTimeMs(QStringLiteral("frame=  10 fps=0.0 q=2.0 size=  12kB time=00:01:02.50 bitrate=")),
              std::optional<qint64>(62500));
    EXPECT_EQ(ProcessMediaEngine::statisticsTimeMs(QStringLiteral("size=N/A time=N/A bitrate=N/A")), std::nullopt);
    EXPECT_EQ(ProcessMediaEngine::statisticsTimeMs(QStringLiteral("time=-00:00:00.04")), std::nullopt);
}

TEST(GallerySaving, AnEarlierSavedVideoIsNeverOverwritten) {
    QTemporaryDir dir;
    const QString src = dir.path() + QStringLiteral("/zyvoOutputMov.mp4");
    QFile f(src);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("video");
    f.close();
    // The Videos folder does not exist yet, so the saver has to create it on the first save.
    setGallerySaver(std::make_shared<FolderGallerySaver>(dir.path() + QStringLiteral("/Videos")));
    auto first = awaitTask(saveVideoToGallery(src));
    // The name is taken now, so this copy gets " (2)" before its extension.
    auto second = awaitTask(saveVideoToGallery(src));
    ASSERT_TRUE(first && *first && second && *second);
    EXPECT_EQ(**first, dir.path() + QStringLiteral("/Videos/zyvoOutputMov.mp4"));
    EXPECT_EQ(**second, dir.path() + QStringLiteral("/Videos/zyvoOutputMov (2).mp4"));
    // Opened after the two good saves, so it holds the messages of the failing one alone.
    LogCapture log;
    auto missing = awaitTask(saveVideoToGallery(dir.path() + QStringLiteral("/gone.mp4")));
    EXPECT_EQ(*missing, std::nullopt);
    EXPECT_TRUE(log.contains(QStringLiteral("Saving video to gallery failed: An unexpected error has occurred.")));
    // The global saver points into the temporary folder, so it is dropped before that folder goes.
    setGallerySaver(nullptr);
}

#include "app/frame/preferences.h"
#include "app/record/track_editing_model.h"
#include "tests/support/virtual_timers.h"

namespace {
// Waits on real events (the engine's processes) while moving virtual time on for the page's own waits.
template <typename T>
bool driveReal(QCoro::Task<T> &task, zyvo::testkit::VirtualTimers &vt, int guardMs = 20000) {
    // The guard counts real time, while the virtual clock moves by 10 per turn however long the
    // turn took. drive() would not do here: it counts virtual time and could use up its limit
    // before a real process ends.
    QDeadlineTimer guard(guardMs);
    while (!task.isReady() && !guard.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        vt.advanceBy(10);
    }
    // Asked again after the loop, because the task may become ready in the same turn in which the
    // guard expires.
    return task.isReady();
}
} // namespace

TEST_F(RealEngineTest, TheWholeTakeIsSynthesizedExportedAndSavedByTheRealEngine) {
    // Time and players are fake while the engine is real, so the page's own waits cost no real
    // time and no playback device is needed.
    zyvo::testkit::ScopedVirtualTime vt;
    zyvo::testkit::record::ScopedFakePlayers players;
    // Installed before the two merge values are saved, so they go into a file in the temporary
    // folder.
    zyvo::frame::installPreferences(std::make_unique<zyvo::frame::PreferencesStore>(dir.path() + "/p.ini"));
    saveMergeTime(250000);
    saveMergeSign(false);
    const QString video = tinyVideo(1.0);
    const QString music = sineWav(QStringLiteral("My Music/backing track.wav"), 2.0);
    ASSERT_FALSE(video.isEmpty());
    ASSERT_FALSE(music.isEmpty());
    auto gallery = std::make_shared<FolderGallerySaver>(dir.path() + QStringLiteral("/Videos"));
    setGallerySaver(gallery);
    TrackEditingArgs args;
    args.sourceVideoPath = video;
    args.musicPath = music;
    // Repeats the 2.0 s of the generated tone in microseconds; the two must be changed together.
    args.musicDuration = 2000000;
    args.playbackLevel = 0.5;
    QStringList toasts;
    TrackEditingUi ui;
    ui.toast = [&](const QString &t) { toasts << t; };
    // Answers yes to each question, so the flow does not wait for a user.
    ui.ask = [](QString, QString, QString) -> QCoro::Task<bool> { co_return true; };
    TrackEditingModel model(args, ui);
    // Kept in a variable because driveReal takes the task by reference while the coroutine is
    // still running.
    auto load = model.loadTake();
    ASSERT_TRUE(driveReal(load, vt.timers));
    ASSERT_EQ(model.status(), 1);
    auto mixLength = awaitTask(probeMediaDuration(*model.mixWav()), 15000);
    ASSERT_TRUE(mixLength && *mixLength);
    EXPECT_NEAR(double(**mixLength), 1000000.0, 60000.0) << "the mix ends with the shorter input";
    model.setFlipVertical(true);
    auto save = model.saveTakeToGallery();
    ASSERT_TRUE(driveReal(save, vt.timers));
    // value() gives an empty string for index -1, so a run without toasts fails the comparison and
    // does not read outside the list.
    EXPECT_EQ(toasts.value(toasts.size() - 1), QStringLiteral("Saved successfully!")) << toasts.join(',').toStdString();
    // The _final name shows that the exported file was saved, not the muxed zyvoOutputMov.mp4.
    EXPECT_TRUE(QFileInfo::exists(dir.path() + QStringLiteral("/Videos/zyvoOutputMov_final.mp4")));
    auto info = awaitTask(probeVideoInfo(dir.path() + QStringLiteral("/Videos/zyvoOutputMov_final.mp4")), 15000);
    ASSERT_TRUE(info && *info);
    EXPECT_EQ((**info).value(QStringLiteral("codec")).toString(), QStringLiteral("mpeg4"));
    setGallerySaver(nullptr);
    zyvo::frame::installPreferences(nullptr);
}
