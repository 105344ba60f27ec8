/*
 * Exercises the recording screens' WAV reading, waveform lanes, dialogs and track editing page,
 * with fake players and a fake engine in place of real media. Timers run on a virtual clock, so a
 * test alternates between pumping Qt events and advancing that clock before it looks at the
 * result. The dialog layer, locale, media folder and preferences are shared by the whole process,
 * so fixtures and scoped helpers set them and put them back or clear them. The dragging test
 * judges the picture by reading pixels from a grabbed image.
 */
#include "app/controls/builder_dialog.h"
#include "app/controls/dialog_layer.h"
#include "app/frame/l10n.h"
#include "app/frame/locale.h"
#include "app/frame/preferences.h"
#include "app/record/confirm_dialog.h"
#include "app/record/track_editing_page.h"
#include "app/record/track_waveform_view.h"
#include "app/record/video_preview_dialog.h"
#include "app/record/wav_reader.h"
#include "tests/record/record_fakes.h"
#include "tests/support/screenshot.h"
#include "tests/support/virtual_timers.h"

#include <QApplication>
#include <QTest>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using namespace zyvo::record;
using zyvo::frame::AppLocale;
using zyvo::testkit::saveScreenshot;
using zyvo::testkit::ScopedVirtualTime;
using zyvo::testkit::record::drive;
using zyvo::testkit::record::FakeVideoPlayer;
using zyvo::testkit::record::ScopedFakeEngine;
using zyvo::testkit::record::ScopedFakePlayers;
using zyvo::testkit::record::toneWav;

namespace {

// Emits the lowest n bytes of v, least significant first, as WAV fields are stored. Higher bytes
// are dropped: le(0xC00000, 3) gives 00 00 C0, a negative 24-bit sample.
QByteArray le(quint32 v, int n) {
    QByteArray b(n, 0);
    for (int i = 0; i < n; ++i) b[i] = char((v >> (8 * i)) & 0xFF);
    return b;
}

// Builds a 44-byte header followed by the data. A non-negative claimedSize replaces the size
// written in the data chunk but leaves the RIFF size and the real bytes alone, so the header can
// promise more than follows. Format, bits and channels are written unchecked, which lets a test
// make headers that the reader must refuse.
QByteArray wavBytes(int format, int bits, int channels, int rate, const QByteArray &data, qint64 claimedSize = -1) {
    const int align = channels * bits / 8;
    return "RIFF" + le(36 + data.size(), 4) + "WAVEfmt " + le(16, 4) + le(format, 2) + le(channels, 2) + le(rate, 4) +
           le(rate * align, 4) + le(align, 2) + le(bits, 2) + "data" +
           le(quint32(claimedSize < 0 ? data.size() : claimedSize), 4) + data;
}

// Switches the process-wide locale for one scope. Nested scopes unwind in reverse order, so each
// puts back what it found.
struct ScopedLocale {
    // Read by the member initialiser, which runs before the constructor body, so it holds the
    // earlier locale and not the one being set.
    std::optional<AppLocale> saved = zyvo::frame::appLocaleHolder().locale();
    explicit ScopedLocale(const QString &name) { zyvo::frame::appLocaleHolder().setLocaleSilently(AppLocale::parse(name)); }
    ~ScopedLocale() { zyvo::frame::appLocaleHolder().setLocaleSilently(saved); }
};

// Gives the dialog layer a visible 420 x 780 window to open dialogs in. The window is declared
// after the virtual clock and is therefore destroyed before it.
class HostFixture : public ::testing::Test {
protected:
    void SetUp() override {
        host = std::make_unique<QWidget>();
        host->setStyleSheet("background: #101010;");
        host->resize(420, 780);
        host->show();
        zyvo::controls::DialogLayer::instance().setHost(host.get());
    }
    // Dialogs are cleared and pending events delivered while the host still exists; then the layer
    // lets go of the pointer, because the fixture deletes the window right after this.
    void TearDown() override {
        zyvo::controls::DialogLayer::instance().clearAll();
        QApplication::processEvents();
        zyvo::controls::DialogLayer::instance().setHost(nullptr);
    }
    ScopedVirtualTime vt;
    std::unique_ptr<QWidget> host;
};

} // namespace

TEST(WavReading, IntegerAndFloatSamplesAreScaled) {
    // 16-bit samples are divided by 32768: 16384 becomes 0.5 and -32768 becomes exactly -1.
    QByteArray s16 = le(quint16(16384), 2) + le(quint16(qint16(-32768)), 2);
    WavData w = readWav(wavBytes(1, 16, 1, 8000, s16));
    ASSERT_EQ(w.channels.size(), 1);
    EXPECT_FLOAT_EQ(w.channels[0][0], 0.5f);
    EXPECT_FLOAT_EQ(w.channels[0][1], -1.0f);
    EXPECT_EQ(w.sampleRate, 8000);
    // Six bytes make one stereo frame. 0x400000 / 0x800000 is 0.5, and 0xC00000 must be
    // sign-extended from 24 bits to come out as -0.5 rather than 1.5.
    QByteArray s24 = le(0x400000, 3) + le(0xC00000, 3); // +0.5, -0.5 as left / right
    w = readWav(wavBytes(1, 24, 2, 48000, s24));
    ASSERT_EQ(w.channels.size(), 2);
    EXPECT_FLOAT_EQ(w.channels[0][0], 0.5f);
    EXPECT_FLOAT_EQ(w.channels[1][0], -0.5f);
    float f = 0.25f;
    // Format 3 is IEEE float, so the four bytes of f go in as they lie in memory, which matches
    // the file on a little-endian machine.
    QByteArray fl(reinterpret_cast<const char *>(&f), 4);
    w = readWav(wavBytes(3, 32, 1, 44100, fl));
    EXPECT_FLOAT_EQ(w.channels[0][0], 0.25f);
    // One mono frame lasts one sample period, so duration counts frames and not bytes.
    EXPECT_DOUBLE_EQ(wavDuration(w), 1.0 / 44100);
}

TEST(WavReading, UntrustedFilesAreRefusedOrReadOnlyAsFarAsTheyGo) {
    EXPECT_THROW(readWav(QByteArray("ID3 this is an mp3")), std::runtime_error);
    EXPECT_THROW(readWav(QByteArray()), std::runtime_error);
    // Each of the next three headers is well formed apart from one field: the format tag, a 12-bit
    // sample width, then a channel count of zero.
    EXPECT_THROW(readWav(wavBytes(2, 4, 1, 8000, QByteArray(10, 0))), std::runtime_error) << "ADPCM is not read";
    EXPECT_THROW(readWav(wavBytes(1, 12, 1, 8000, QByteArray(10, 0))), std::runtime_error);
    EXPECT_THROW(readWav(wavBytes(1, 16, 0, 8000, QByteArray(10, 0))), std::runtime_error);
    // A data chunk that claims more than the file holds: the samples that are there.
    WavData w = readWav(wavBytes(1, 16, 1, 8000, QByteArray(6, 0), 1 << 30));
    // Six real bytes at two bytes per sample give three samples, whatever the gigabyte in the
    // header says.
    EXPECT_EQ(w.channels[0].size(), 3);
    // Cut in the middle of the format chunk.
    EXPECT_THROW(readWav(wavBytes(1, 16, 1, 8000, {}).left(24)), std::runtime_error);
    // Silence has a peak of zero, and dividing by it would turn the samples into NaN; they have to
    // stay as they are.
    QVector<float> silent(4, 0.0f);
    wavPeakNormalise(silent);
    EXPECT_EQ(silent, QVector<float>(4, 0.0f));
    // The peak is taken by magnitude, here 0.5 from a negative sample, so everything is doubled in
    // place and the signs are kept.
    QVector<float> loud{0.25f, -0.5f};
    wavPeakNormalise(loud);
    EXPECT_EQ(loud, (QVector<float>{0.5f, -1.0f}));
}

TEST(WaveformPeaks, OneBarPerTenthOfTheGivenLength) {
    // Two seconds of a constant level. At 48000 Hz a bar covers 4800 samples, so index 4800 * 3 +
    // 17 lies in bar 3, and its negative spike must show as a positive height.
    QVector<float> samples(48000 * 2, 0.1f);
    samples[4800 * 3 + 17] = -0.9f;
    // The length is in microseconds and decides the number of bars, not the sample count: 2.35 s
    // gives 23 whole bars and the last half bar is dropped. Bar 20 starts at sample 96000, just
    // past the data, and reads as zero.
    const auto peaks = computeTrackPeaks(48000, samples, samples.size(), 2350000);
    ASSERT_EQ(peaks.size(), 23);
    EXPECT_FLOAT_EQ(float(peaks[3]), 0.9f);
    EXPECT_FLOAT_EQ(float(peaks[0]), 0.1f);
    EXPECT_EQ(peaks[20], 0.0) << "past the 2 s of samples";
    EXPECT_TRUE(computeTrackPeaks(48000, samples, samples.size(), std::nullopt).isEmpty());
    // A NaN sample has to surface in its bar. A plain comparison against the running maximum would
    // be false for NaN and hide it.
    samples[5] = std::nanf("");
    EXPECT_TRUE(std::isnan(computeTrackPeaks(48000, samples, samples.size(), 1000000)[0]));
    // Lengths turn into offsets at 30 units per second: 10 s is 300, and the 0.5 s cut is 15,
    // subtracted here and added when the negative flag is set. Without a first length the second
    // one is used, so 2 s gives 60.
    EXPECT_DOUBLE_EQ(TrackWaveformView::startOffset(10000000, std::nullopt, 500000, false), 285.0);
    EXPECT_DOUBLE_EQ(TrackWaveformView::startOffset(10000000, std::nullopt, 500000, true), 315.0);
    EXPECT_DOUBLE_EQ(TrackWaveformView::startOffset(std::nullopt, 2000000, std::nullopt, std::nullopt), 60.0);
}

TEST(WaveformView, LoadsTracksJumpsToTheLineUpAndFollowsDrags) {
    ScopedVirtualTime vt;
    QTemporaryDir dir;
    const QString a = dir.path() + "/otg.wav", b = dir.path() + "/music.wav", bad = dir.path() + "/bad.wav";
    for (const auto &[path, bytes] : {std::pair{a, toneWav()}, std::pair{b, toneWav(8000, 4.0)},
                                      std::pair{bad, QByteArray("not a wav at all")}}) {
        // The file object ends with each pass of the loop, which closes the file and flushes its
        // bytes before the view reads it.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // The view keeps working through this pointer, so the controller is declared first and
    // outlives it. The same goes for the variable that the change callback writes to.
    WaveformController controller;
    std::optional<Micros> reported;
    TrackWaveformInputs in;
    in.tracks = {{a, "OTG Audio:", QColor(60, 220, 90)}, {b, "Playback:", QColor(60, 220, 90)}};
    // At ten bars a second these lengths ask for 50 and 40 bars, which is what the peaks are
    // checked against below.
    in.firstLength = 5000000;
    in.secondLength = 4000000;
    in.cut = 500000;
    in.negative = false;
    in.onChange = [&](Micros p) { reported = p; };
    TrackWaveformView view(&controller, in);
    view.resize(400, 300);
    view.show();
    EXPECT_FALSE(view.isLoading());
    ASSERT_EQ(view.peaks().size(), 2);
    EXPECT_EQ(view.peaks()[0].size(), 50);
    EXPECT_EQ(view.peaks()[1].size(), 40);
    // The tracks are loaded as soon as the view is shown, but the jump to the line-up is checked
    // after the clock has moved. It puts the music at 5 s * 30 = 150 less 15 for the cut, while
    // the reference stays at 150.
    vt.advanceBy(200);
    EXPECT_TRUE(view.hasJumped());
    EXPECT_DOUBLE_EQ(controller.musicOffset(), 150 - 15);
    EXPECT_EQ(controller.referenceOffset(), std::optional<double>(150));
    // Moving the take's lane from 0 to 75 reports 75 / 30 = 2.5 s, and the music offset gains the
    // same 75: 135 + 75 = 210.
    controller.setOtgOffset(75);
    EXPECT_EQ(reported, std::optional<Micros>(2500000));
    EXPECT_DOUBLE_EQ(controller.musicOffset(), 210) << "the music lane is carried along";
    // A music offset below the take's is raised to it, so 10 ends up as 75.
    controller.setMusicOffset(10);
    EXPECT_DOUBLE_EQ(controller.musicOffset(), 75) << "never before the take's lane";
    saveScreenshot(&view, "record_waveform_view");

    // One unreadable track empties the peaks of both lanes, and loading still ends, so the view
    // does not stay in its waiting state.
    TrackWaveformInputs broken = in;
    broken.tracks[1].path = bad;
    view.setInputs(broken);
    EXPECT_FALSE(view.isLoading());
    EXPECT_TRUE(view.peaks().isEmpty());
}

TEST_F(HostFixture, ConfirmDialogDefaultsAndAnswers) {
    {
        // The locale must be set before the dialog is built, as its default texts depend on it.
        // Each block restores the earlier locale before the next one starts.
        ScopedLocale en("en");
        ConfirmDialog d;
        EXPECT_TRUE(d.message().startsWith("The playback is not at the maximum"));
        EXPECT_EQ(d.confirmButton()->text(), "MAXIMUM LEVEL");
        EXPECT_EQ(d.cancelButton()->text(), "Cancel");
    }
    {
        ScopedLocale zh("zh_Hans_CN");
        ConfirmDialog d;
        EXPECT_EQ(d.confirmButton()->text(), QString::fromUtf8("最大音量"));
        EXPECT_EQ(d.cancelButton()->text(), QString::fromUtf8("取消"));
    }
    {
        ScopedLocale tw("zh_Hant_TW");
        ConfirmDialog d;
        EXPECT_TRUE(d.message().startsWith(QString::fromUtf8("目前播放音量")));
    }
    ScopedLocale en("en");
    auto cancelled = askConfirm();
    // The dialog is looked up in the layer after pending events have run, and the question stays
    // unanswered until a button is clicked.
    QApplication::processEvents();
    auto dialogs = zyvo::controls::DialogLayer::instance().openContents(zyvo::controls::DialogKind::Custom);
    ASSERT_EQ(dialogs.size(), 1);
    auto *dialog = qobject_cast<ConfirmDialog *>(dialogs[0]);
    ASSERT_TRUE(dialog);
    vt.advanceBy(250);
    QApplication::processEvents();
    saveScreenshot(host.get(), "record_confirm_dialog");
    dialog->cancelButton()->click();
    // The task has to be finished before waitFor, which would otherwise block on an event loop
    // while the virtual clock stands still. Stopping here turns a stuck dialog into a failure.
    ASSERT_TRUE(drive(cancelled, vt.timers));
    EXPECT_FALSE(QCoro::waitFor(cancelled));

    auto confirmed = askConfirm(QStringLiteral("Add overlay for the video?"), QStringLiteral("YES"), QStringLiteral("NO"));
    QApplication::processEvents();
    dialogs = zyvo::controls::DialogLayer::instance().openContents(zyvo::controls::DialogKind::Custom);
    // A count of one also shows that the first dialog has left the layer; otherwise index 0 could
    // be the answered one.
    ASSERT_EQ(dialogs.size(), 1);
    qobject_cast<ConfirmDialog *>(dialogs[0])->confirmButton()->click();
    ASSERT_TRUE(drive(confirmed, vt.timers));
    EXPECT_TRUE(QCoro::waitFor(confirmed));
}

TEST_F(HostFixture, TakePreviewButtonsFollowTheRecordOrientation) {
    using O = zyvo::frame::DeviceOrientation;
    // The preview holds no state of its own here: it reads playing, flips and turns through
    // callbacks and reports changes through others. These variables therefore have to outlive the
    // dialogs built below.
    FakeVideoPlayer player("/x.mp4");
    int turns = 0;
    bool h = false, v = false;
    QList<int> reported;
    auto make = [&](std::optional<O> o) {
        TakePreviewArgs a;
        a.videoPlayer = &player;
        a.videoPlaying = [&] { return player.isPlaying; };
        a.flipHorizontal = [&] { return h; };
        a.flipVertical = [&] { return v; };
        a.rotationTurns = [&] { return turns; };
        a.recordOrientation = o;
        a.onRotate = [&](int t) {
            // Storing the reported value matters, since the next rotation starts from what
            // rotationTurns returns. Without it four rotations would report 1 each time.
            turns = t;
            reported << t;
        };
        a.onFlipHorizontal = [&](bool on) { h = on; };
        a.onFlipVertical = [&](bool on) { v = on; };
        return std::make_unique<VideoPreviewDialog>(a);
    };
    // A known orientation leaves one of the two mirror buttons out: portrait keeps the horizontal
    // one, landscape the vertical one. With no orientation both are offered.
    auto portrait = make(O::portraitUp);
    EXPECT_TRUE(portrait->horizontalMirrorButton());
    EXPECT_FALSE(portrait->verticalMirrorButton());
    auto landscape = make(O::landscapeLeft);
    EXPECT_FALSE(landscape->horizontalMirrorButton());
    EXPECT_TRUE(landscape->verticalMirrorButton());
    auto unknown = make(std::nullopt);
    EXPECT_TRUE(unknown->horizontalMirrorButton() && unknown->verticalMirrorButton() && unknown->rotateButton());

    EXPECT_DOUBLE_EQ(previewAspectRatio(&player), 1.0) << "size unknown before initialising";
    auto init = player.initialise();
    EXPECT_DOUBLE_EQ(previewAspectRatio(&player), 640.0 / 360.0);
    for (int i = 0; i < 4; ++i) unknown->rotate();
    // Turns are quarter steps modulo four, so the fourth rotation wraps to 0 rather than reaching
    // 4.
    EXPECT_EQ(reported, (QList<int>{1, 2, 3, 0}));
    unknown->flipHorizontal();
    EXPECT_TRUE(h);
    // Set directly, as the four rotations left it at 0. The rectangle measured further down
    // depends on this quarter turn.
    turns = 1;
    // Placing the position at the very end makes the first press rewind before it plays. The
    // second press finds the player running and stops it.
    player.pos = player.dur;
    unknown->playButtonCallback();
    EXPECT_EQ(player.pos, 0) << "play at the end starts from 0:00";
    EXPECT_TRUE(player.isPlaying);
    EXPECT_TRUE(player.loop);
    unknown->playButtonCallback();
    EXPECT_FALSE(player.isPlaying);
    unknown->resize(420, 780);
    // The rectangle is given before rotation, so it keeps the 16:9 shape. Turned, its height must
    // fit the 420 across while its width runs down the window: 420 * 16 / 9 is about 747, within
    // 780.
    const QRectF r = unknown->videoRect();
    EXPECT_DOUBLE_EQ(r.width() / r.height(), 640.0 / 360.0);
    EXPECT_LE(r.height(), 420.0) << "turned a quarter, the picture's height runs across the window";
    EXPECT_GT(r.width(), 420.0);
    saveScreenshot(unknown.get(), "record_take_preview");
}

TEST_F(HostFixture, TheTakePreviewOpensInTheBuilderHostFillingTheWindowAndClosesWithItsButton) {
    FakeVideoPlayer player("/x.mp4");
    TakePreviewArgs a;
    a.videoPlayer = &player;
    a.videoPlaying = [&] { return player.isPlaying; };
    a.flipHorizontal = [] { return false; };
    a.flipVertical = [] { return false; };
    a.rotationTurns = [] { return 0; };
    auto open = openVideoPreviewDialog(a);
    QApplication::processEvents();
    const auto dialogs = zyvo::controls::DialogLayer::instance().openContents(zyvo::controls::DialogKind::Custom);
    ASSERT_EQ(dialogs.size(), 1);
    // The layer lists the builder dialog, not the preview, so the preview has to be fetched as the
    // builder's content.
    auto *builder = qobject_cast<zyvo::controls::BuilderDialog *>(dialogs[0]);
    ASSERT_TRUE(builder);
    auto *preview = qobject_cast<VideoPreviewDialog *>(builder->content());
    ASSERT_TRUE(preview) << "the builder's view is the preview";
    EXPECT_EQ(preview->size(), host->size()) << "the preview fills the window";
    vt.advanceBy(250);
    QApplication::processEvents();
    EXPECT_TRUE(preview->isVisible() && preview->closeButton()->isVisible());
    saveScreenshot(host.get(), "record_take_preview_dialog");
    // The task stays pending for as long as the preview is open; the close button is what
    // completes it and takes the dialog out of the layer.
    EXPECT_FALSE(open.isReady());
    preview->closeButton()->click();
    ASSERT_TRUE(drive(open, vt.timers));
    EXPECT_TRUE(zyvo::controls::DialogLayer::instance().openContents(zyvo::controls::DialogKind::Custom).isEmpty());
}

TEST(EditorTimes, PositionsShowMinutesSecondsAndHundredths) {
    EXPECT_EQ(editorTimeText(60000000), QStringLiteral("01:00.00"));
    EXPECT_EQ(editorTimeText(std::nullopt), QStringLiteral("00:00.00"));
    // 3723.456 s is 62 minutes and 3.456 s. Minutes wrap at the hour, giving 02, and the
    // hundredths are cut off rather than rounded, giving 45.
    EXPECT_EQ(editorTimeText(3723456000LL), QStringLiteral("02:03.45"));
}

// Adds to the host window what the editing page needs: a media folder, preferences in a temporary
// directory, two source files and English texts. The page itself is created by each test, after
// its fakes are set up.
class EditingPageTest : public HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        ASSERT_TRUE(dir.isValid());
        QDir().mkpath(dir.path() + "/media");
        setMediaFolder(dir.path() + "/media");
        zyvo::frame::installPreferences(std::make_unique<zyvo::frame::PreferencesStore>(dir.path() + "/p.ini"));
        // One byte is enough content, because the engine and the players are fakes; the paths just
        // have to exist.
        for (const QString &f : {dir.path() + "/zyvoSourceVideo.mp4", dir.path() + "/song.mp3"}) {
            QFile file(f);
            file.open(QIODevice::WriteOnly);
            file.write("x");
        }
        args.sourceVideoPath = dir.path() + "/zyvoSourceVideo.mp4";
        args.musicPath = dir.path() + "/song.mp3";
        args.musicDuration = 5000000;
        args.playbackLevel = 0.5;
    }
    // Undone in reverse order of SetUp. The media folder and preferences point into the temporary
    // directory, so they are dropped before the fixture deletes it.
    void TearDown() override {
        setMediaFolder(std::nullopt);
        zyvo::frame::installPreferences(nullptr);
        HostFixture::TearDown();
    }
    // Moves in steps of 10 ms with events pumped in between, so that work posted by one timer can
    // start the next one at about the right time. The duration is rounded up to a whole step: 25
    // ms advances 30.
    void settle(int ms) {
        for (int t = 0; t < ms; t += 10) {
            QApplication::processEvents();
            vt.advanceBy(10);
        }
        QApplication::processEvents();
    }
    ScopedFakeEngine engine;
    ScopedFakePlayers players;
    QTemporaryDir dir;
    TrackEditingArgs args;
    ScopedLocale en{"en"};
};

TEST(EditorLifecycle, FocusMovingToAnotherWindowIsNoInterruption) {
    // An export must survive the player clicking into another window; only a real suspension pauses.
    EXPECT_FALSE(zyvo::record::lifecycleFromQt(Qt::ApplicationInactive).has_value());
    EXPECT_EQ(zyvo::record::lifecycleFromQt(Qt::ApplicationActive), zyvo::record::AppLifecycle::resumed);
    EXPECT_EQ(zyvo::record::lifecycleFromQt(Qt::ApplicationHidden), zyvo::record::AppLifecycle::hidden);
    EXPECT_EQ(zyvo::record::lifecycleFromQt(Qt::ApplicationSuspended), zyvo::record::AppLifecycle::paused);
}

TEST_F(EditingPageTest, LoadsTheTakeAfterASecondAndShowsBothTracks) {
    TrackEditingPage page(args, host.get());
    page.resize(420, 780);
    page.show();
    QApplication::processEvents();
    EXPECT_TRUE(page.statusLayer()->isVisible()) << "loading veil";
    EXPECT_EQ(engine->runs.size(), 0);
    // Still short of the one-second wait, so the engine must not have been started. The next 800
    // ms bring the total to 1700, enough for the wait and the load.
    settle(900);
    EXPECT_EQ(engine->runs.size(), 0) << "the load waits a second after the first frame";
    settle(800);
    EXPECT_EQ(page.model().status(), 1);
    EXPECT_FALSE(page.statusLayer()->isVisible());
    ASSERT_EQ(page.waveformView()->peaks().size(), 2);
    EXPECT_EQ(page.positionLabel()->text(), QStringLiteral("00:00.00"));
    EXPECT_TRUE(page.showsPlayIcon());
    EXPECT_EQ(page.findChild<QLabel *>("pageTitle")->text(), QStringLiteral("Track Editing"));
    saveScreenshot(&page, "record_track_editing_page");

    // The levels are centre-origin gain sliders: the top end is +12 dB, the bottom -12 dB, and the fill
    // grows from the 0 dB middle towards the thumb.
    auto *rec = page.recSlider();
    // A copy of the track geometry, also used for the clicks further down, including the one on
    // the playback slider. That relies on both sliders having the same size and layout.
    const QRectF track = rec->trackRect();
    QTest::mouseClick(rec, Qt::LeftButton, {}, QPointF(track.center().x(), track.top()).toPoint());
    EXPECT_DOUBLE_EQ(page.model().params().volumeOTG, 12.0);
    EXPECT_NEAR(rec->fillRect().bottom(), track.center().y(), 0.5);
    EXPECT_NEAR(rec->fillRect().top(), track.top(), 0.5);
    QTest::mouseClick(page.findChild<zyvo::controls::BipolarGainSlider *>("playbackLevel"), Qt::LeftButton, {},
                      QPointF(track.center().x(), track.top() + track.height() * 0.75).toPoint());
    // The track spans 24 dB from top to bottom, so three quarters down is 12 - 24 * 0.75 = -6. The
    // tolerance covers the rounding of the click to a whole pixel.
    EXPECT_NEAR(page.model().params().volumeMusic, -6.0, 0.15) << "a whole pixel from three quarters down";
    EXPECT_DOUBLE_EQ(page.model().params().volumeOTG, 12.0) << "each slider sets its own track";
    saveScreenshot(&page, "record_track_editing_levels");

    page.playButton()->click();
    settle(200);
    EXPECT_TRUE(page.model().playing());
    EXPECT_FALSE(page.showsPlayIcon());
    EXPECT_FALSE(rec->isEnabled()) << "levels are locked while playing";
    EXPECT_EQ(rec->config().thumbColour, QColor(153, 153, 153));
    // A click at the bottom would set -12 dB if the slider were live; the level staying at 12
    // shows that the lock covers input and not just the colour.
    QTest::mouseClick(rec, Qt::LeftButton, {}, QPointF(track.center().x(), track.bottom()).toPoint());
    EXPECT_EQ(page.model().params().volumeOTG, 12.0);
    saveScreenshot(&page, "record_track_editing_playing");
}

// The playhead redraws the time label only; the levels and the track lengths stay as they were drawn.
TEST_F(EditingPageTest, ThePlayheadRedrawsOnlyTheTimeLabel) {
    TrackEditingPage page(args, host.get());
    page.resize(420, 780);
    page.show();
    settle(1700);
    ASSERT_EQ(page.model().status(), 1);
    // The slider shows something the model does not hold, so a redraw of the levels would show.
    auto shown = page.recSlider()->config();
    shown.value = 7;
    page.recSlider()->setConfig(shown);
    page.model().setPosition(1500000);
    EXPECT_EQ(page.positionLabel()->text(), QStringLiteral("00:01.50"));
    EXPECT_DOUBLE_EQ(page.recSlider()->shownValue(), 7) << "the playhead does not redraw the levels";
    // The counterpart to the check above: a real level change does redraw the slider, so the 7
    // staying put was not down to a dead connection.
    page.model().setRecLevelDb(-2);
    EXPECT_DOUBLE_EQ(page.recSlider()->shownValue(), -2);
}

namespace {
// What the player sees of the two lanes: how many bar-coloured columns stand left and right of the playhead
// in the lane's middle row, and whether a light ruler tick stands in a column of the ruler band.
struct LaneSight {
    // Pixel columns, not bars: a bar several pixels wide counts several times.
    int left = 0, right = 0;
};
// Strong green with weaker red and blue. The lane colour (60, 220, 90) passes, while white and
// grey ruler or text pixels fail because their three parts are alike.
bool isBar(QColor c) { return c.green() > 150 && c.red() < 120 && c.blue() < 150; }
// Five columns around the centre are left out, so the playhead's own colour cannot be taken for a
// bar on either side.
LaneSight laneSight(const QImage &img, int laneMiddle) {
    LaneSight s;
    const int cx = img.width() / 2;
    for (int x = 0; x < img.width(); ++x) {
        if (x >= cx - 2 && x <= cx + 2) continue; // the playhead itself
        if (isBar(img.pixelColor(x, laneMiddle))) ++(x < cx ? s.left : s.right);
    }
    return s;
}
// Searches rows 14 to 39 and one column either side of x, so x needs a neighbour on both sides
// within the image. All three colour parts must exceed 90, which a green bar pixel with red at 60
// does not.
bool rulerTickAt(const QImage &img, int x) {
    for (int y = 14; y < 40; ++y)
        for (int dx = -1; dx <= 1; ++dx) {
            const QColor c = img.pixelColor(x + dx, y);
            // A one-unit tick between two pixels shows at half strength on each.
            if (c.red() > 90 && c.green() > 90 && c.blue() > 90) return true;
        }
    return false;
}
// A full drag in a single move. Events are sent directly and handled before the call returns, so
// the view can be grabbed at once. The move carries the left button in its held buttons only, and
// the release no longer holds it, as Qt reports a real drag.
void dragLane(QWidget *view, int y, int fromX, int toX) {
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(fromX, y), view->mapToGlobal(QPointF(fromX, y)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &press);
    QMouseEvent move(QEvent::MouseMove, QPointF(toX, y), view->mapToGlobal(QPointF(toX, y)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(view, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(toX, y), view->mapToGlobal(QPointF(toX, y)), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view, &release);
}
} // namespace

// The ruler and the level bars are the library's painters: they stand under the playhead at the start, and a
// drag of the take's lane carries the music lane, the ruler and the time label along; the music lane slides alone
// and never before the take.
TEST_F(EditingPageTest, DraggingTheLanesMovesTheBarsRulerAndPlayheadTime) {
    TrackEditingPage page(args, host.get());
    page.resize(420, 780);
    page.show();
    settle(1700);
    ASSERT_EQ(page.model().status(), 1);
    auto *view = page.waveformView();
    ASSERT_TRUE(view->hasJumped());
    const int cx = view->width() / 2;
    constexpr int kTake = 95, kMusic = 225; // the lanes' middle rows
    QImage img = view->grab().toImage();
    EXPECT_EQ(laneSight(img, kTake).left, 0) << "the take starts under the playhead";
    EXPECT_GT(laneSight(img, kTake).right, 40);
    EXPECT_EQ(laneSight(img, kMusic).left, 0);
    EXPECT_GT(laneSight(img, kMusic).right, 40);
    // At 30 units a second the fourth second stands 120 to the right of the playhead.
    EXPECT_TRUE(rulerTickAt(img, cx + 120)) << "the four-second tick, the last mark of a five-second take";
    EXPECT_FALSE(rulerTickAt(img, cx - 60));

    // 60 units to the left is 60 / 30 = 2 s. The start of the take then lies at cx - 60, which is
    // why that column had no tick before and has one now.
    dragLane(view->timeline(), kTake, 300, 240); // two seconds of the take
    EXPECT_EQ(page.positionLabel()->text(), QStringLiteral("00:02.00"));
    img = view->grab().toImage();
    EXPECT_GT(laneSight(img, kTake).left, 20) << "two seconds of the take have passed the playhead";
    EXPECT_GT(laneSight(img, kMusic).left, 20) << "the music lane is carried along";
    EXPECT_TRUE(rulerTickAt(img, cx - 60)) << "the ruler's first second moved with the take";
    saveScreenshot(&page, "record_track_editing_scrolled");

    const int musicLeft = laneSight(img, kMusic).left;
    dragLane(view->timeline(), kMusic, 200, 230); // the music alone, a second back
    img = view->grab().toImage();
    EXPECT_LT(laneSight(img, kMusic).left, musicLeft);
    EXPECT_GT(laneSight(img, kTake).left, 20) << "the take stays";
    EXPECT_EQ(page.positionLabel()->text(), QStringLiteral("00:02.00"));
    // 300 to the right would put the music ten seconds later, more than the take is long, so the
    // limit is certain to be reached and both offsets end up equal.
    dragLane(view->timeline(), kMusic, 100, 400); // far before the take: it stops level with it
    EXPECT_DOUBLE_EQ(page.model().controller().musicOffset(), page.model().controller().otgOffset());
}

TEST_F(EditingPageTest, AFailedLoadShowsTheErrorText) {
    // Set before the page exists, since the load reads it about a second after the first frame.
    // Text that does not parse as a number ends the load with status -1 in place of 1.
    engine->probeOutput = "not a number";
    TrackEditingPage page(args, host.get());
    page.resize(420, 780);
    page.show();
    settle(1500);
    EXPECT_EQ(page.model().status(), -1);
    EXPECT_TRUE(page.statusText()->isVisible());
    EXPECT_EQ(page.statusText()->text(), QStringLiteral("An unknown error occurred"));
    saveScreenshot(&page, "record_track_editing_failed");
}

#include "app/record/wav_inspection_page.h"
#include "tests/support/log_capture.h"

TEST(WavInspection, TheDeveloperPageLogsAndDrawsAPickedWav) {
    QTemporaryDir dir;
    const QString path = dir.path() + "/tone.wav";
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(toneWav(8000, 1.5));
    // Closing flushes the samples to disk; the page opens the file by its path later.
    f.close();
    zyvo::testkit::LogCapture log;
    WavInspectionPage page([&] { return std::optional<QString>(path); });
    page.resize(400, 300);
    page.getFileDataButton()->click();
    ASSERT_TRUE(page.kept());
    EXPECT_EQ(page.kept()->sampleRate, 8000);
    // 1.5 s at 8000 Hz is 12000 samples. The match is on the exact wording of the log line, so
    // changing that text breaks this check.
    EXPECT_TRUE(log.contains("duration:1.5, samplesPerSecond:8000 samle:12000"));
    float peak = 0;
    for (float s : page.kept()->samples) peak = std::max(peak, std::fabs(s));
    // The samples are kept after normalising, so the loudest one has magnitude 1 whatever the
    // tone's level was.
    EXPECT_FLOAT_EQ(peak, 1.0f);
    // The line spans the drawing area from its left to its right edge.
    const QImage img = page.grab().toImage();
    // Looks for one dark pixel in a column between rows 60 and 279. The columns tested lie near
    // the left edge, in the middle and near the right edge of the 400-pixel page.
    auto inkIn = [&](int x) {
        for (int y = 60; y < 280; ++y)
            if (img.pixelColor(x, y).lightness() < 100) return true;
        return false;
    };
    EXPECT_TRUE(inkIn(12));
    EXPECT_TRUE(inkIn(200));
    EXPECT_TRUE(inkIn(385));
    saveScreenshot(&page, "record_wav_inspection");

    const QString bad = dir.path() + "/bad.wav";
    QFile b(bad);
    ASSERT_TRUE(b.open(QIODevice::WriteOnly));
    b.write("nope");
    b.close();
    // A file that cannot be read gives an empty result and a log entry; the reader's exception
    // does not reach the caller.
    EXPECT_FALSE(inspectWavFile(bad));
    EXPECT_TRUE(log.contains("getFileData error not a WAV file"));
}
