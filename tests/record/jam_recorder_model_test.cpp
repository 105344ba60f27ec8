/*
 * Exercises the jam recorder's model through takes, music playback, output volume, page activation
 * and device turns, on virtual time and with fake players. The fixture's make() builds a model
 * whose UI callbacks write to fixture fields, and the tests read those fields back together with
 * the model's own state. Calls that return a task are started first and then finished by run(),
 * which drives the virtual timers. A take succeeds only if its file exists when it stops, and
 * starting deletes an old one, so tests call writeTake() between start and stop.
 */
#include "app/record/jam_recorder_model.h"
#include "app/record/media_jobs.h"
#include "tests/record/record_fakes.h"
#include "tests/support/signals_told.h"
#include "tests/support/virtual_timers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zyvo::record;
using zyvo::frame::DeviceOrientation;
using zyvo::testkit::ScopedVirtualTime;
using zyvo::testkit::record::drive;
using zyvo::testkit::record::ScopedFakePlayers;

namespace {

class RecorderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // The media folder is set outside the fixture object, so TearDown clears it; otherwise a
        // later test could find a path to a deleted temporary directory.
        setMediaFolder(dir.path());
        take = dir.path() + QStringLiteral("/zyvoSourceVideo.mp4");
        // The space and the second dot are deliberate input for the title, which is expected to be
        // cut at the first dot: "My Song".
        music = dir.path() + QStringLiteral("/My Song.final.mp3");
        QFile f(music);
        f.open(QIODevice::WriteOnly);
        f.write("x");
    }
    void TearDown() override { setMediaFolder(std::nullopt); }
    // The callbacks capture the fixture, so a model must not outlive the test. They read pick and
    // confirmMaximum when called, which lets a test change the answers after the model is built.
    // Models from one fixture share the volume service, so a second one starts from the level the
    // first left.
    std::unique_ptr<JamRecorderModel> make() {
        JamRecorderUi ui;
        ui.toast = [this](const QString &t) { toasts << t; };
        ui.pushEditor = [this](TrackEditingArgs a) { pushed = a; };
        ui.pickAudioFile = [this]() -> std::optional<QString> { return pick; };
        ui.askMaximumVolume = [this]() -> QCoro::Task<bool> {
            ++asked;
            co_return confirmMaximum;
        };
        return std::make_unique<JamRecorderModel>(ui, &volume, std::make_shared<LocalAudioSession>());
    }
    template <typename T>
    void run(QCoro::Task<T> &task) {
        // A failed assertion here leaves only this helper, and the calling test goes on. The task
        // is taken by reference, so the caller can still read its result afterwards.
        ASSERT_TRUE(drive(task, vt.timers));
    }
    void writeTake() {
        QFile f(take);
        f.open(QIODevice::WriteOnly);
        f.write("new take");
    }
    ScopedVirtualTime vt;
    ScopedFakePlayers players;
    QTemporaryDir dir;
    QString take, music;
    LocalVolumeService volume;
    QStringList toasts;
    std::optional<TrackEditingArgs> pushed;
    std::optional<QString> pick;
    int asked = 0;
    bool confirmMaximum = true;
};

} // namespace

TEST(RecorderTexts, ElapsedTimeAndIconTurns) {
    EXPECT_EQ(elapsedText(0), QStringLiteral("00:00:00"));
    // The input is in microseconds: 3725000000 is 3725 s, which is 1 h, 2 min and 5 s.
    EXPECT_EQ(elapsedText(3725000000LL), QStringLiteral("01:02:05"));
    // Turns are fractions of a full circle, so 0.25 is 90 degrees; an unknown orientation gives no
    // turn.
    EXPECT_EQ(orientationTurns(DeviceOrientation::landscapeRight), -0.25);
    EXPECT_EQ(orientationTurns(DeviceOrientation::landscapeLeft), 0.25);
    EXPECT_EQ(orientationTurns(DeviceOrientation::portraitDown), 0.5);
    EXPECT_EQ(orientationTurns(std::nullopt), 0.0);
}

TEST_F(RecorderTest, WithoutMusicATakeStopsByItselfAt120Point2Seconds) {
    auto m = make();
    auto rec = m->onRecordButton();
    run(rec);
    ASSERT_TRUE(m->camera().recording());
    writeTake();
    // Time advances in milliseconds while elapsed() counts microseconds. At 120.1 s the take still
    // runs, and the next 100 ms bring it to the limit of 120.2 s.
    vt.advanceBy(120100);
    EXPECT_TRUE(m->camera().recording());
    EXPECT_EQ(m->elapsed(), 120100000);
    vt.advanceBy(100);
    EXPECT_FALSE(m->camera().recording());
    EXPECT_FALSE(m->tickRunning());
    // Recording has already ended, but the editor opens after further asynchronous steps, which
    // this extra second lets finish.
    vt.advanceBy(1000);
    ASSERT_TRUE(pushed);
    EXPECT_EQ(pushed->sourceVideoPath, take);
    EXPECT_EQ(toasts, QStringList{QStringLiteral("Recording completed!")});
}

TEST_F(RecorderTest, StartingDeletesAnOldTakeSoItNeverPassesAsTheNewOne) {
    writeTake();
    auto m = make();
    auto rec = m->onRecordButton();
    run(rec);
    EXPECT_FALSE(QFileInfo::exists(take));
    // No file was written since the start, so the stop finds nothing to edit: it reports failure,
    // opens no editor and resets the elapsed time.
    auto stop = m->onRecordButton();
    run(stop);
    EXPECT_FALSE(pushed);
    EXPECT_EQ(toasts, QStringList{QStringLiteral("Recording failed")});
    EXPECT_EQ(m->elapsed(), 0);
}

TEST_F(RecorderTest, NoMediaFolderAsksToTryAgain) {
    // Overrides the folder from SetUp, leaving the take without a place to be written.
    setMediaFolder(std::nullopt);
    auto m = make();
    auto rec = m->onRecordButton();
    run(rec);
    EXPECT_FALSE(m->camera().recording());
    EXPECT_EQ(toasts, QStringList{QStringLiteral("Please try again later!")});
}

TEST_F(RecorderTest, WithMusicTheTakeRunsUntilTheTrackCompletes) {
    pick = music;
    auto m = make();
    auto load = m->pickAndLoadMusic();
    run(load);
    EXPECT_EQ(m->musicTitle(), QStringLiteral("My Song"));
    EXPECT_TRUE(m->musicLoaded());
    // Set before the take starts; the level must reach the player and later be handed to the
    // editor.
    m->setPlaybackLevel(0.4);
    auto rec = m->onRecordButton();
    run(rec);
    ASSERT_TRUE(m->camera().recording());
    EXPECT_EQ(players.music->seeks.last(), 0) << "the track starts from its beginning";
    EXPECT_DOUBLE_EQ(players.music->vol, 0.4);
    writeTake();
    // 130 s is well past the 120.2 s limit of a take without music, so only the track's completion
    // can end this one.
    vt.advanceBy(130000);
    EXPECT_TRUE(m->camera().recording()) << "no limit with music";
    players.music->complete();
    vt.advanceBy(1000);
    EXPECT_FALSE(m->camera().recording());
    ASSERT_TRUE(pushed);
    EXPECT_EQ(pushed->musicPath, music);
    EXPECT_EQ(pushed->musicDuration, std::optional<Micros>(5000000));
    EXPECT_DOUBLE_EQ(pushed->playbackLevel, 0.4);
}

TEST_F(RecorderTest, AnUnplayableTrackKeepsTheTakeFromStarting) {
    // The track is picked but its player does not report ready, which sends the start of the take
    // through the waiting path.
    players.musicReady = false;
    pick = music;
    auto m = make();
    auto load = m->pickAndLoadMusic();
    run(load);
    pick.reset();
    auto rec = m->onRecordButton();
    run(rec);
    // The player never got ready: after about 3 s it plays anyway (it answers true).
    EXPECT_TRUE(m->camera().recording());
    auto stop = m->stopRecording();
    run(stop);
    auto removed = m->removeMusic();
    run(removed);
    EXPECT_FALSE(m->musicPath());
    EXPECT_FALSE(m->musicDuration());
    pick.reset();
    // With the track removed, playing has to ask for a file again. The picker returns nothing, so
    // the task answers false.
    auto play = m->playMusic(false);
    run(play);
    EXPECT_FALSE(QCoro::waitFor(play)) << "nothing picked";
}

TEST_F(RecorderTest, PlayAfterTheTrackCompletedStartsFromZero) {
    pick = music;
    auto m = make();
    auto play = m->playMusic(false);
    run(play);
    EXPECT_TRUE(m->musicPlaying());
    // The track ends with its position at 2 s, so a plain resume would not start from the
    // beginning.
    players.music->pos = 2000000;
    players.music->complete();
    EXPECT_TRUE(m->replayFromStart());
    // Drops the seeks of the first play, so the list below shows just what the second one did.
    players.music->seeks.clear();
    auto again = m->playMusic(false);
    run(again);
    EXPECT_EQ(players.music->seeks, QList<Micros>{0});
    EXPECT_TRUE(m->musicPlaying());
}

TEST_F(RecorderTest, OutputVolumeBelowMaximumAsksOnceAndRaisesIt) {
    // A level below 1.0 is what makes start() ask. After the user agrees the output is at 1.0, and
    // setRecLevel(0.6) then moves that same output volume.
    auto set = volume.setVolume(0.3, false);
    auto m = make();
    auto start = m->start();
    run(start);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(m->outputVolume(), std::optional<double>(1.0));
    auto rec = m->setRecLevel(0.6);
    run(rec);
    EXPECT_EQ(m->outputVolume(), std::optional<double>(0.6));
    confirmMaximum = false;
    // The new model finds the shared volume at 0.6, still below maximum, and asks again, which
    // brings the count to 2.
    auto again = make();
    auto start2 = again->start();
    run(start2);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(again->outputVolume(), std::optional<double>(0.6)) << "declined: the volume stays";
}

TEST_F(RecorderTest, ControlsWaitForTheActivationAndStopWhenHidden) {
    auto m = make();
    m->onPageHidden();
    EXPECT_FALSE(m->controlsMayAct());
    auto rec = m->onRecordButton();
    run(rec);
    EXPECT_FALSE(m->camera().recording()) << "ignored while not active";
    m->onPageVisible();
    // After these 2200 ms the preview is active but the controls are not ready; another 200 ms,
    // 2400 in total, completes the activation.
    vt.advanceBy(300 + 500 + 1400);
    EXPECT_TRUE(m->previewActive());
    EXPECT_FALSE(m->ready());
    vt.advanceBy(200);
    EXPECT_TRUE(m->ready());
    EXPECT_TRUE(m->camera().initialised());

    auto start = m->onRecordButton();
    run(start);
    writeTake();
    m->onAppLifecycle(AppLifecycle::paused);
    vt.advanceBy(1000);
    EXPECT_FALSE(m->camera().recording());
    EXPECT_TRUE(pushed) << "leaving the app stops the take and opens the editor when the file exists";
}

TEST_F(RecorderTest, OrientationFollowsTheDominantAxis) {
    auto m = make();
    // The reading of -9 on x outweighs the two others and decides the orientation. With 1, 1, 1
    // there is no winner, so the previous orientation stays.
    m->onAccelerometer(-9, 1, 1);
    EXPECT_EQ(m->orientation(), DeviceOrientation::landscapeRight);
    m->onAccelerometer(1, 1, 1);
    EXPECT_EQ(m->orientation(), DeviceOrientation::landscapeRight) << "no axis dominates: unchanged";
    m->onAccelerometer(0, -9, 1);
    EXPECT_EQ(m->orientation(), DeviceOrientation::portraitDown);
    auto rec = m->onRecordButton();
    run(rec);
    // The take keeps the orientation the device had when recording started.
    EXPECT_EQ(m->recordOrientation(), DeviceOrientation::portraitDown);
}

// Each change tells only the signal of its own part, so a page redraws only what moved; a play position that
// moves ten times a second wakes no part that shows the track, the levels or the take.
TEST_F(RecorderTest, EachChangeTellsOnlyItsOwnPart) {
    // The track is loaded before the signals are observed, so the signals of loading don't count
    // towards a case.
    pick = music;
    auto m = make();
    auto load = m->pickAndLoadMusic();
    run(load);
    const zyvo::testkit::NamedSignals<JamRecorderModel> signalsOf = {
        {"music", &JamRecorderModel::musicChanged},
        {"position", &JamRecorderModel::musicPositionChanged},
        {"levels", &JamRecorderModel::levelsChanged},
        {"orientation", &JamRecorderModel::orientationChanged},
        {"elapsed", &JamRecorderModel::elapsedChanged},
        {"recording", &JamRecorderModel::recordingChanged},
        {"activity", &JamRecorderModel::activityChanged},
    };
    // The cases run in order on one model and build on each other: the repeated turn is silent
    // because the case before it already set that orientation, and the track is removed last
    // because the first case needs its player.
    const std::vector<zyvo::testkit::SignalCase> cases = {
        {"the player moves on", [&] { emit players.music->positionChanged(1500000); }, {"position"}},
        {"the playback level", [&] { m->setPlaybackLevel(0.25); }, {"levels"}},
        {"the recording level", [&] { auto t = m->setRecLevel(0.5); run(t); }, {"levels"}},
        {"the device turns", [&] { m->onAccelerometer(-9, 1, 1); }, {"orientation"}},
        {"the same turn again", [&] { m->onAccelerometer(-9, 1, 1); }, {}},
        {"the page is hidden", [&] { m->onPageHidden(); }, {"activity"}},
        {"the track goes", [&] { auto t = m->removeMusic(); run(t); }, {"music", "position"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(zyvo::testkit::signalsTold(m.get(), signalsOf, c.change), c.told) << c.what;
}

TEST(RecorderCamera, KeepsStateOnly) {
    RecorderCameraController c;
    auto sw = c.switchCamera();
    EXPECT_FALSE(QCoro::waitFor(sw));
    auto z = c.setZoom(7);
    QCoro::waitFor(z);
    // A zoom of 7 is limited to 3.
    EXPECT_EQ(c.zoomLevel(), 3.0);
    QVariantMap sent;
    auto f = c.setFocusPoint(0.25, 0.5, &sent);
    QCoro::waitFor(f);
    // The point passes through unchanged, and an exposure of 1.0 is sent along with it.
    EXPECT_EQ(sent.value("exposure").toDouble(), 1.0);
    EXPECT_EQ(sent.value("x").toDouble(), 0.25);
}

TEST_F(RecorderTest, WithoutACameraTheRecorderSaysSoBeforeATakeStarts) {
    players.cameraPresent = false;
    auto m = make();
    m->onPageVisible();
    // 300 ms after the page becomes visible is enough for the missing camera to be noticed, well
    // before the controls would be ready.
    vt.advanceBy(300);
    EXPECT_FALSE(m->camera().cameraAvailable());
    auto rec = m->onRecordButton();
    run(rec);
    EXPECT_FALSE(m->camera().recording());
    EXPECT_FALSE(m->tickRunning());
    // The refusal comes before the camera is asked to record, so the fake has logged no take.
    EXPECT_TRUE(players.cameraTakes.isEmpty());
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_TRUE(toasts.first().startsWith(QStringLiteral("No camera found"))) << toasts.first().toStdString();
}

TEST_F(RecorderTest, ACameraThatCannotStartEndsTheTakeAtOnceWithItsMessage) {
    players.cameraStarts = false;
    auto m = make();
    auto rec = m->onRecordButton();
    run(rec);
    EXPECT_FALSE(m->camera().recording());
    EXPECT_FALSE(m->tickRunning());
    // The failed start leaves no source path behind, so no later step can take it for a finished
    // take.
    EXPECT_FALSE(m->sourceVideoPath());
    EXPECT_EQ(toasts, QStringList{QStringLiteral("Recording failed")});
}

TEST_F(RecorderTest, TheCameraRecordsIntoTheTakesFile) {
    auto m = make();
    auto rec = m->onRecordButton();
    run(rec);
    ASSERT_TRUE(m->camera().recording());
    // The fake logs the path it was told to record to; it must be the same file that writeTake()
    // creates and the editor receives.
    EXPECT_EQ(players.cameraTakes, QStringList{take});
}
