/*
 * Drives the take editing model through loading, previewing and saving with a fake media engine,
 * fake players and virtual time, so that no encoder runs and no real waiting happens. The
 * fixture's tests build a model over the same two files, run its coroutines to their end with
 * run(), and then read the engine's recorded commands, the players' counters, the toasts and the
 * gallery's list. The media folder, the preferences and the gallery saver are set through free
 * functions outside the model, so the fixture sets them before each test and takes them back after
 * it. The plain tests need none of this and check the pure rules for merge parameters, edit lists
 * and cuts.
 */
#include "app/frame/preferences.h"
#include "app/record/track_editing_model.h"
#include "tests/record/record_fakes.h"
#include "tests/support/log_capture.h"
#include "tests/support/signals_told.h"
#include "tests/support/virtual_timers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zyvo::record;
using zyvo::testkit::ScopedVirtualTime;
using zyvo::testkit::record::drive;
using zyvo::testkit::record::FakeMediaEngine;
using zyvo::testkit::record::ScopedFakeEngine;
using zyvo::testkit::record::ScopedFakePlayers;

namespace {

// Writes one byte, so the file exists but holds no media: the durations and streams that the model
// sees come from the fake engine.
void touch(const QString &path) {
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("x");
}

// A gallery that records what it got.
class RecordingGallery : public GallerySaver {
public:
    // Holds the paths in the order of saving with repeats kept, so its size counts the saves.
    QStringList saved;
    // Answers both the check and the request, so false means that asking for access is refused as
    // well.
    bool access = true;
    QCoro::Task<bool> hasAccess() override { co_return access; }
    QCoro::Task<bool> requestAccess() override { co_return access; }
    QCoro::Task<QString> putVideo(QString path) override {
        saved << path;
        co_return path;
    }
};

// The model's callbacks hold a pointer to this fixture, so a model must not outlive its test. The
// tests keep it in a local, which is gone before TearDown runs.
class TakeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here makes gtest skip the test's body, so no test runs without its
        // directory.
        ASSERT_TRUE(dir.isValid());
        folder = dir.path() + QStringLiteral("/media");
        QDir().mkpath(folder);
        setMediaFolder(folder);
        // The preferences file is new for each test, so no line-up stored by one test reaches the
        // next.
        zyvo::frame::installPreferences(
            std::make_unique<zyvo::frame::PreferencesStore>(dir.path() + QStringLiteral("/prefs.ini")));
        video = dir.path() + QStringLiteral("/zyvoSourceVideo.mp4");
        // The name has two dots, and the low-rate copy made from it is song_low.wav: the base name
        // ends at the first dot.
        music = dir.path() + QStringLiteral("/song.final.mp3");
        touch(video);
        touch(music);
        gallery = std::make_shared<RecordingGallery>();
        setGallerySaver(gallery);
    }
    // Runs before the members are destroyed, so the global settings are dropped while the
    // directory and the gallery still exist.
    void TearDown() override {
        setGallerySaver(nullptr);
        setMediaFolder(std::nullopt);
        zyvo::frame::installPreferences(nullptr);
    }
    // Without music both the path and the duration stay unset, which is how the model tells a take
    // without music.
    std::unique_ptr<TrackEditingModel> makeModel(bool withMusic) {
        TrackEditingArgs args;
        args.sourceVideoPath = video;
        if (withMusic) {
            args.musicPath = music;
            // 6 s in microseconds, one second longer than the 5 s the fake engine reports for the
            // take.
            args.musicDuration = 6000000;
        }
        // As decibels this is 20 * log10(0.5) = -6.02, the volume that the loading test looks for
        // in the music's command.
        args.playbackLevel = 0.5;
        TrackEditingUi ui;
        ui.toast = [this](const QString &t) { toasts << t; };
        // Reads the answer when the question is put, not when the model is built, so a test can
        // change it between two saves.
        ui.ask = [this](QString, QString, QString) -> QCoro::Task<bool> { co_return answer; };
        ui.showProgress = [this](QString m) { progressMessage = m; };
        // Both lists grow together: the same index in states and percents belongs to one report.
        ui.updateProgress = [this](int s, int p) { states << s; percents << p; };
        ui.hideProgress = [this] { ++progressHidden; };
        return std::make_unique<TrackEditingModel>(args, ui);
    }
    template <typename T>
    void run(QCoro::Task<T> &task) {
        // The virtual timers are handed over with the task, so waits inside the model cost no real
        // time. A failed assertion leaves only run(), not the test that called it. The task is
        // taken by reference, so callers must first store it in a variable.
        ASSERT_TRUE(drive(task, vt.timers));
    }
    // Lists the files the encoder was asked to make, in the order of the runs. The output is the
    // last argument of a command, and runs of other tools are left out.
    QStringList ffmpegOutputs() const {
        QStringList out;
        for (const auto &r : engine.engine->runs) {
            if (r.tool == MediaTool::ffmpeg) out << zyvo::testkit::record::argPath(r.args.last()).section('/', -1);
        }
        return out;
    }

    // Members are destroyed in reverse order, so the virtual time, the engine and the players
    // outlast the directory and the gallery declared after them.
    ScopedVirtualTime vt;
    ScopedFakeEngine engine;
    ScopedFakePlayers players;
    QTemporaryDir dir;
    QString folder, video, music;
    std::shared_ptr<RecordingGallery> gallery;
    QStringList toasts;
    bool answer = false;
    QString progressMessage;
    QList<int> states, percents;
    int progressHidden = 0;
};

} // namespace

// The directions count only when the durations differ but lie close: 1000 and 1200 are equal with
// the same direction and unequal with opposite ones, while 1000 and 1000 are equal whatever the
// directions. 400 apart is unequal even with the same direction. A missing duration equals another
// missing one, but not 0.
TEST(MergeParams, EqualityFollowsDurationsAndDirections) {
    struct Case {
        std::optional<Micros> a, b;
        std::optional<bool> fa, fb;
        bool equal;
    } cases[] = {
        {1000, 1200, true, false, false},
        {1000, 1000, true, false, true},
        {1000, 1200, true, true, true},
        {1000, 1400, true, true, false},
        {std::nullopt, std::nullopt, true, false, true},
        {std::nullopt, 0, false, false, false},
    };
    for (const auto &c : cases) {
        OtgMergeParams a{0, 0, c.a, c.fa}, b{0, 0, c.b, c.fb};
        EXPECT_EQ(mergeParamsEqual(a, b), c.equal) << a.toString().toStdString() << " vs " << b.toString().toStdString();
    }
    OtgMergeParams a, b;
    // A difference in one volume is enough, with the durations and directions alike.
    b.volumeMusic = 0.5;
    EXPECT_FALSE(mergeParamsEqual(a, b));
    // Having no parameters is not the same as having the default ones, so a mix that was never
    // made does not pass for one made with defaults.
    EXPECT_FALSE(mergeParamsEqual(std::optional<OtgMergeParams>(), a));
    EXPECT_EQ(OtgMergeParams{}.toString(), QStringLiteral("OtgMergeParams(volumeOTG: 0, volumeMusic: 0, mergeCutDiffDuration: "
                                                          "null, isNegativeMergeCutDiffDuration: null)"));
}

TEST_F(TakeTest, StoredLineUpReadsBackAndMinusOneIsNoCut) {
    saveMergeTime(1500000);
    saveMergeSign(true);
    EXPECT_EQ(loadMergeTime(), std::optional<Micros>(1500000));
    EXPECT_EQ(loadMergeSign(), std::optional<bool>(true));
    // Clearing the time does not remove the key: it stores -1, which loading turns back into no
    // value.
    saveMergeTime(std::nullopt);
    EXPECT_EQ(zyvo::frame::preferences()->getInt(QStringLiteral("OtgAdjustTime")), std::optional<qint64>(-1));
    EXPECT_EQ(loadMergeTime(), std::nullopt);
    // Without a store, loading answers as if nothing had been saved.
    zyvo::frame::installPreferences(nullptr);
    EXPECT_EQ(loadMergeTime(), std::nullopt);
    saveMergeTime(5); // no store: nothing happens
}

// A rotation names the angle to reach, so a later one replaces an earlier one, and rotateTo0 takes
// the rotation out. An equal flip undoes the one before it, while a horizontal and a vertical flip
// both stay.
TEST(VideoEdits, EditListRules) {
    using Op = VideoEditOp;
    struct Case {
        const char *name;
        std::vector<Op> taps;
        std::vector<Op> expected;
    } cases[] = {
        {"four rotations", {Op::rotateTo90, Op::rotateTo180, Op::rotateTo270, Op::rotateTo0}, {}},
        {"two equal flips cancel", {Op::hflip, Op::hflip}, {}},
        {"flip then two rotations", {Op::hflip, Op::rotateTo90, Op::rotateTo180}, {Op::hflip, Op::rotateTo180}},
        {"different flips stay", {Op::hflip, Op::vflip}, {Op::hflip, Op::vflip}},
        {"rotateTo0 after a flip changes nothing", {Op::hflip, Op::rotateTo0}, {Op::hflip}},
    };
    for (const auto &c : cases) {
        std::vector<Op> ops;
        // The taps go in one at a time, because what a tap does depends on the list the earlier
        // taps left.
        for (Op op : c.taps) ops = appendEditOp(ops, op);
        EXPECT_EQ(ops, c.expected) << c.name;
    }
    // One transpose=1 is a quarter turn clockwise, so two turns need it twice. No turn gives no
    // filter at all rather than an empty one.
    EXPECT_EQ(rotationFilter(2), QStringLiteral("transpose=1,transpose=1"));
    EXPECT_EQ(rotationFilter(0), std::nullopt);
}

TEST(VideoEdits, CutOffsetFromTrackPositions) {
    // 10 s take: 300 px; the music 15 px (0.5 s) further right than its reference.
    CutOffset c = cutOffsetFrom(0, 315, 300, 300, 10000000);
    // 15 px of 300 is 0.05, and 0.05 of 10000000 is 500000 microseconds.
    EXPECT_EQ(c.cut, std::optional<Micros>(500000));
    EXPECT_EQ(c.negative, std::optional<bool>(true));
    // The same distance to the other side gives the same cut. The cut carries no sign of its own:
    // the direction is in the flag alone.
    c = cutOffsetFrom(0, 285, 300, 300, 10000000);
    EXPECT_EQ(c.cut, std::optional<Micros>(500000));
    EXPECT_EQ(c.negative, std::optional<bool>(false));
    // 0.002 px of 300 is about 0.0000067, below the limit. The cut is then 0 and not missing, and
    // the flag is false although the music lies slightly to the right.
    c = cutOffsetFrom(0, 300.002, 300, 300, 10000000);
    EXPECT_EQ(c.cut, std::optional<Micros>(0)) << "a ratio below 0.00001 is no shift";
    EXPECT_EQ(c.negative, std::optional<bool>(false));
    // A missing position or a zero length gives no cut, which callers must tell apart from a cut
    // of 0.
    EXPECT_FALSE(cutOffsetFrom(0, 0, std::nullopt, 300, 1).cut);
    EXPECT_FALSE(cutOffsetFrom(0, 0, 1, 0, 1).cut) << "no length, no reading";
}

TEST_F(TakeTest, LoadingATakeWithMusicSynthesizesTheMixWithoutMuxing) {
    auto model = makeModel(true);
    auto load = model->loadTake();
    run(load);
    EXPECT_EQ(model->status(), 1);
    // The order counts too: the mix comes last because it joins the files made before it, and the
    // commands are read by their index below.
    EXPECT_EQ(ffmpegOutputs(), (QStringList{"song_low.wav", "zyvoSourceOnlyVideo.mp4", "zyvoSourceWav.wav",
                                            "zyvoExtractWav.wav", "zyvoMixWav.wav"}));
    EXPECT_EQ(model->adjustTime(), 100000) << "nothing stored: 100 ms";
    EXPECT_EQ(model->params().mergeCutDiffDuration, std::optional<Micros>(100000));
    EXPECT_EQ(model->audioPath(), folder + QStringLiteral("/zyvoMixWav.wav"));
    EXPECT_TRUE(model->audioLoaded());
    EXPECT_EQ(model->sourceDuration(), std::optional<Micros>(5000000));
    // Delay form, music volume -6.02 dB from the 0.5 playback level.
    const QString outWav = engine->commandsOf(MediaTool::ffmpeg)[2];
    // The 100000 microseconds become 0.1 s of generated silence in front of the music. With the
    // negative sign the same command skips into the music with -ss instead.
    EXPECT_TRUE(outWav.startsWith(QStringLiteral("-f lavfi -t 0.1 -i anullsrc"))) << outWav.toStdString();
    EXPECT_TRUE(outWav.contains(QStringLiteral("volume=-6.02dB"))) << outWav.toStdString();
    // Loading with music ends at the mix, which an audio player plays, so no video player is
    // needed yet.
    EXPECT_EQ(players.videosMade, 0);
}

TEST_F(TakeTest, ATakeWithoutMusicNeverMakesMusicFilesAndAlwaysMuxes) {
    // The stored 2 s must have no effect: without music there is nothing to shift, and the time
    // read below is 0.
    saveMergeTime(2000000);
    auto model = makeModel(false);
    auto load = model->loadTake();
    run(load);
    EXPECT_EQ(model->status(), 1);
    EXPECT_EQ(model->adjustTime(), 0);
    EXPECT_EQ(ffmpegOutputs(), (QStringList{"zyvoExtractWav.wav", "zyvoSourceOnlyVideo.mp4", "zyvoOutputMov.mp4"}));
    // With no music to mix in, the recording's own sound serves as the mix.
    EXPECT_EQ(model->mixWav(), model->otgWav());
    EXPECT_EQ(model->outputVideo(), folder + QStringLiteral("/zyvoOutputMov.mp4"));
    EXPECT_EQ(players.videosMade, 1);
    // The muxed file is already current after loading, so saving an unedited take can use it
    // without another run.
    EXPECT_FALSE(model->needsMux());
}

TEST_F(TakeTest, StoredCutIsLimitedToTheVideosLength) {
    // 9 s is longer than the 5 s take, so the cut is limited to 5 s, while the stored direction is
    // kept. Both values must be stored before the take loads.
    saveMergeTime(9000000);
    saveMergeSign(true);
    auto model = makeModel(true);
    auto load = model->loadTake();
    run(load);
    EXPECT_EQ(model->adjustTime(), 5000000);
    EXPECT_TRUE(model->adjustNegative());
    EXPECT_TRUE(engine->commandsOf(MediaTool::ffmpeg)[2].contains(QStringLiteral("-ss 00:00:05.000")));
}

TEST_F(TakeTest, AFailedJobOrNoDurationLeavesThePageFailed) {
    // Fails the run that writes the mix and no other, so the load gets through its earlier steps
    // and breaks at the last one.
    engine->returnCode = [](const QStringList &a) { return a.last().contains(QStringLiteral("zyvoMixWav")) ? 1 : 0; };
    auto model = makeModel(true);
    zyvo::testkit::LogCapture log;
    auto load = model->loadTake();
    run(load);
    EXPECT_EQ(model->status(), -1);
    EXPECT_TRUE(log.contains(QStringLiteral("合成失败: Invalid data")));
    EXPECT_TRUE(mergeParamsEqual(model->lastSynthParams(), model->params())) << "the snapshot is set on failure too";

    engine->probeOutput = QStringLiteral("garbage");
    auto other = makeModel(true);
    auto load2 = other->loadTake();
    run(load2);
    EXPECT_EQ(other->status(), -1);
}

TEST_F(TakeTest, UnknownMediaFolderFailsTheLoadInsteadOfEscaping) {
    // Takes back the folder that SetUp installed. The load must still end as a normal task with
    // status -1, since an exception would leave it through run().
    setMediaFolder(std::nullopt);
    auto model = makeModel(false);
    auto load = model->loadTake();
    run(load);
    EXPECT_EQ(model->status(), -1);
}

TEST_F(TakeTest, PlayPauseTwiceDoesNotSynthesizeAgain) {
    auto model = makeModel(true);
    auto load = model->loadTake();
    run(load);
    // Counted after the load, so only runs caused by the preview would change the number.
    const int runs = engine->ffmpegRuns();
    auto first = model->togglePreview();
    run(first);
    EXPECT_TRUE(model->playing());
    EXPECT_EQ(players.music->plays, 1);
    // The levels are those of the load, so the mix is still current and the second toggle only
    // pauses the player.
    auto second = model->togglePreview();
    run(second);
    EXPECT_FALSE(model->playing());
    EXPECT_EQ(players.music->pauses, 1);
    EXPECT_EQ(engine->ffmpegRuns(), runs);
    EXPECT_TRUE(toasts.isEmpty());
}

TEST_F(TakeTest, ChangedLevelsSynthesizeAgainBeforePlaying) {
    auto model = makeModel(true);
    auto load = model->loadTake();
    run(load);
    model->setRecLevelDb(3);
    const int runs = engine->ffmpegRuns();
    auto play = model->togglePreview();
    run(play);
    // Loading took five runs. The level changes the mix but not the low-rate copy of the music, so
    // four of them are repeated.
    EXPECT_EQ(engine->ffmpegRuns(), runs + 4) << "the low-rate copy is kept";
    EXPECT_TRUE(engine->commandsOf(MediaTool::ffmpeg).last().contains(QStringLiteral("zyvoMixWav")));
    EXPECT_TRUE(model->playing());
}

TEST_F(TakeTest, FailedSynthesisOnPlayShowsItsToast) {
    auto model = makeModel(true);
    auto load = model->loadTake();
    run(load);
    // The level has to change first: with unchanged levels the preview would play the loaded mix
    // and never reach the failing engine.
    model->setPlaybackLevelDb(-4);
    engine->returnCode = [](const QStringList &) { return 1; };
    auto play = model->togglePreview();
    run(play);
    EXPECT_EQ(toasts, QStringList{QStringLiteral("Synthesis failed!")});
    // Unlike a failed load, a failed synthesis on play leaves no snapshot, so the parameters that
    // failed do not count as already mixed.
    EXPECT_FALSE(model->lastSynthParams().has_value());
}

TEST_F(TakeTest, APlayerThatNeverGetsReadyStillPlaysAfterAboutThreeSeconds) {
    players.musicReady = false;
    auto model = makeModel(true);
    auto load = model->loadTake();
    run(load);
    EXPECT_FALSE(model->audioLoaded());
    // Taken after the load, so that virtual time spent on loading is not counted as waiting for
    // the player.
    const qint64 start = vt.now();
    auto play = model->playPreviewAudio(true);
    run(play);
    // The task has already finished, so this only fetches its result.
    EXPECT_TRUE(QCoro::waitFor(play));
    EXPECT_GE(vt.now() - start, 3000);
    EXPECT_LE(vt.now() - start, 3300);
    EXPECT_EQ(players.music->plays, 1);
}

TEST_F(TakeTest, PlayAfterTheMixCompletedStartsFromZero) {
    auto model = makeModel(true);
    auto load = model->loadTake();
    run(load);
    auto play = model->togglePreview();
    run(play);
    // The end of the mix must clear the playing state, or the next toggle would pause. The player
    // then stands at the end, so it has to seek to 0 before it plays.
    players.music->complete();
    auto again = model->togglePreview();
    run(again);
    EXPECT_EQ(players.music->seeks.last(), 0);
    EXPECT_EQ(players.music->plays, 2);
}

// A change tells only the signal of the part it changes: the playhead and the player's position (many a
// second while the preview plays) wake only the time label, a level only the sliders.
TEST_F(TakeTest, EachChangeTellsOnlyItsOwnPart) {
    auto model = makeModel(true);
    const zyvo::testkit::NamedSignals<TrackEditingModel> named = {
        {"status", &TrackEditingModel::statusChanged},     {"playback", &TrackEditingModel::playbackChanged},
        {"position", &TrackEditingModel::positionChanged}, {"tracks", &TrackEditingModel::tracksChanged},
        {"levels", &TrackEditingModel::levelsChanged},     {"preview", &TrackEditingModel::previewChanged},
    };
    // The cases share one model and run in this order: the load has to come first, and the
    // repeated level tells nothing only because the case before it set the same value.
    const std::vector<zyvo::testkit::SignalCase> cases = {
        {"the take loads", [&] { auto load = model->loadTake(); run(load); }, {"playback", "position", "status", "tracks"}},
        {"the playhead moves", [&] { model->setPosition(700000); }, {"position"}},
        {"the player moves on", [&] { emit players.music->positionChanged(1200000); }, {"position"}},
        {"the recording level", [&] { model->setRecLevelDb(-3); }, {"levels"}},
        {"the same level again", [&] { model->setRecLevelDb(-3); }, {}},
        {"the playback level", [&] { model->setPlaybackLevelDb(2); }, {"levels"}},
        {"a flip", [&] { model->setFlipHorizontal(true); }, {"preview"}},
        {"the preview plays", [&] { auto play = model->togglePreview(); run(play); }, {"playback", "position"}},
    };
    for (const auto &c : cases) EXPECT_EQ(zyvo::testkit::signalsTold(model.get(), named, c.change), c.told) << c.what;
}

TEST_F(TakeTest, SavingTwiceWithoutChangesReusesTheExport) {
    // The answer to the watermark question. True leads to a separate export named _final, false
    // saves the muxed take itself.
    answer = true;
    auto model = makeModel(true);
    auto load = model->loadTake();
    run(load);
    // Encoder times in milliseconds: 1000 of 5000 is 20 percent, and 9000 would be 180, which is
    // cut to 100.
    engine->statisticsMs = {1000, 2500, 9000};
    // The stream is described without size or frame rate, and the export must manage without them.
    engine->information = QVariantMap{
        {QStringLiteral("streams"), QVariantList{QVariantMap{{QStringLiteral("codec_type"), QStringLiteral("video")}}}}};
    auto save = model->saveTakeToGallery();
    run(save);
    QStringList outs = ffmpegOutputs();
    EXPECT_EQ(outs.filter(QStringLiteral("_final.mp4")).size(), 1);
    EXPECT_EQ(outs.filter(QStringLiteral("zyvoOutputMov.mp4")).size(), 1) << "saving muxes the take";
    ASSERT_EQ(gallery->saved.size(), 1);
    EXPECT_EQ(gallery->saved[0], folder + QStringLiteral("/zyvoOutputMov_final.mp4"));
    EXPECT_EQ(toasts.last(), QStringLiteral("Saved successfully!"));
    EXPECT_EQ(progressMessage, QStringLiteral("Please don't quit the APP."));
    // A finished save ends with state 2, a failed one with 3.
    EXPECT_EQ(states.last(), 2);
    EXPECT_TRUE(percents.contains(20)) << "1 s of a 5 s take";
    EXPECT_TRUE(percents.contains(100)) << "limited to 100";
    EXPECT_EQ(progressHidden, 1);
    EXPECT_FALSE(model->saving());

    // The second save finds the take and the answer unchanged, so it hands the same file to the
    // gallery again.
    const int runs = engine->ffmpegRuns();
    auto again = model->saveTakeToGallery();
    run(again);
    EXPECT_EQ(engine->ffmpegRuns(), runs) << "nothing changed: no encoder run";
    EXPECT_EQ(gallery->saved.size(), 2);

    answer = false; // a different watermark answer forces a new export... of the muxed take itself
    auto third = model->saveTakeToGallery();
    run(third);
    EXPECT_EQ(gallery->saved.last(), folder + QStringLiteral("/zyvoOutputMov.mp4"));
    answer = true;
    auto fourth = model->saveTakeToGallery();
    run(fourth);
    // Going back to the watermark costs one run, the export. The muxed take is still current, but
    // the earlier export is not reused after a save without the watermark.
    EXPECT_EQ(engine->ffmpegRuns(), runs + 1) << gallery->saved.join(',').toStdString() << toasts.join(',').toStdString();
    EXPECT_EQ(gallery->saved.last(), folder + QStringLiteral("/zyvoOutputMov_final.mp4"));
}

TEST_F(TakeTest, NoWatermarkAndNoEditsSaveTheMuxedTakeUnchanged) {
    auto model = makeModel(false);
    auto load = model->loadTake();
    run(load);
    const int runs = engine->ffmpegRuns();
    auto save = model->saveTakeToGallery();
    run(save);
    // The load already muxed this take and there is nothing to add to it, so the save starts no
    // encoder.
    EXPECT_EQ(engine->ffmpegRuns(), runs);
    EXPECT_EQ(gallery->saved, QStringList{folder + QStringLiteral("/zyvoOutputMov.mp4")});
}

TEST_F(TakeTest, EditsExportWithTheirFilters) {
    auto model = makeModel(false);
    auto load = model->loadTake();
    run(load);
    engine->information = QVariantMap{
        {QStringLiteral("streams"),
         QVariantList{QVariantMap{{QStringLiteral("codec_type"), QStringLiteral("video")},
                                  {QStringLiteral("width"), 640},
                                  {QStringLiteral("height"), 360},
                                  {QStringLiteral("avg_frame_rate"), QStringLiteral("30/1")}}}}};
    // The watermark answer stays false here, so the edits alone are what makes the export
    // necessary.
    model->setFlipHorizontal(true);
    model->setRotationTurns(1);
    model->setRotationTurns(2);
    EXPECT_EQ(model->editOps(), (std::vector<VideoEditOp>{VideoEditOp::hflip, VideoEditOp::rotateTo180}));
    auto save = model->saveTakeToGallery();
    run(save);
    const QString cmd = engine->commandsOf(MediaTool::ffmpeg).last();
    // The filters follow the edit list: the flip first, then two quarter turns for 180 degrees.
    // The turn to 90 was replaced and leaves no trace.
    EXPECT_TRUE(cmd.contains(QStringLiteral("-vf hflip,transpose=1,transpose=1"))) << cmd.toStdString();
    EXPECT_TRUE(cmd.contains(QStringLiteral("-b:v 8000000")));
}

TEST_F(TakeTest, SaveFailuresShowSavingFailed) {
    answer = true;
    auto model = makeModel(false);
    auto load = model->loadTake();
    run(load);
    // Only the export fails. The take was muxed during the load, and a file that failed to export
    // must not reach the gallery.
    engine->returnCode = [](const QStringList &a) { return a.last().contains(QStringLiteral("_final")) ? 1 : 0; };
    engine->information = QVariantMap{
        {QStringLiteral("streams"), QVariantList{QVariantMap{{QStringLiteral("codec_type"), QStringLiteral("video")}}}}};
    auto save = model->saveTakeToGallery();
    run(save);
    EXPECT_EQ(toasts.last(), QStringLiteral("Saving failed!"));
    EXPECT_EQ(states.last(), 3);
    EXPECT_TRUE(gallery->saved.isEmpty());

    // With the answer false no _final file is written, so the failing return code plays no part
    // and the refused access is what stops this save.
    gallery->access = false;
    answer = false;
    auto refused = model->saveTakeToGallery();
    run(refused);
    EXPECT_EQ(toasts.last(), QStringLiteral("Saving failed!"));
}

TEST_F(TakeTest, SavingWhileInTheBackgroundAsksToReturn) {
    auto model = makeModel(false);
    auto load = model->loadTake();
    run(load);
    // The model has to hear of the background before the save starts. The save then ends without
    // touching the gallery and clears its saving state, so a later one can begin.
    model->onAppLifecycle(AppLifecycle::hidden);
    auto save = model->saveTakeToGallery();
    run(save);
    EXPECT_EQ(toasts.last(), QStringLiteral("Please return to the app to save the video."));
    EXPECT_TRUE(gallery->saved.isEmpty());
    EXPECT_FALSE(model->saving());
}
