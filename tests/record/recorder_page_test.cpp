/*
 * Tests the recorder page inside its module, from the idle panel through a take to the editor and
 * back, and then a few shared controls on their own. The camera, players and engine are fakes, and
 * time is virtual, so a take of over a minute runs without waiting. Page tests show the module
 * first, change something through a widget or the model, let events and timers settle, and then
 * read the widgets. Dialog host, locale, media folder and preferences are process-wide and are set
 * up and undone around each page test.
 */
#include "app/controls/dialog_layer.h"
#include "app/controls/hover_text.h"
#include "app/frame/l10n.h"
#include "app/frame/preferences.h"
#include "app/record/recorder_module.h"
#include "tests/record/record_fakes.h"
#include "tests/support/screenshot.h"
#include "tests/support/virtual_timers.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zyvo::record;
using zyvo::frame::AppLocale;
using zyvo::frame::DeviceOrientation;
using zyvo::testkit::saveScreenshot;
using zyvo::testkit::ScopedVirtualTime;
using zyvo::testkit::record::ScopedFakeEngine;
using zyvo::testkit::record::ScopedFakePlayers;

namespace {

// Each test builds its module as a local on this host window. The module therefore dies at the end
// of the test body, before TearDown detaches the dialog layer and before the window itself goes.
class RecorderPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The earlier locale is kept before English is set, since the page tests compare English
        // texts.
        saved = zyvo::frame::appLocaleHolder().locale();
        zyvo::frame::appLocaleHolder().setLocaleSilently(AppLocale::parse("en"));
        host = std::make_unique<QWidget>();
        host->resize(390, 780);
        host->show();
        zyvo::controls::DialogLayer::instance().setHost(host.get());
        ASSERT_TRUE(dir.isValid());
        setMediaFolder(dir.path());
        zyvo::frame::installPreferences(std::make_unique<zyvo::frame::PreferencesStore>(dir.path() + "/p.ini"));
        // The page shows the file name without its extension as the title. The content does not
        // matter to the fake players.
        music = dir.path() + "/A very long backing track title that scrolls.mp3";
        QFile f(music);
        f.open(QIODevice::WriteOnly);
        f.write("x");
    }
    // The layer is emptied and events are run while the host is alive. The media folder and
    // preferences are released before the temporary directory they point into is removed.
    void TearDown() override {
        zyvo::controls::DialogLayer::instance().clearAll();
        QApplication::processEvents();
        zyvo::controls::DialogLayer::instance().setHost(nullptr);
        setMediaFolder(std::nullopt);
        zyvo::frame::installPreferences(nullptr);
        zyvo::frame::appLocaleHolder().setLocaleSilently(saved);
    }
    // The module at the host's size, shown and settled.
    void showAtPhoneSize(QWidget &module) {
        module.resize(390, 780);
        module.show();
        settle(50);
    }
    // Alternates events and 10 ms of virtual time, so that a chain of timers and posted calls
    // unfolds step by step. The last pass delivers what the final step posted.
    void settle(int ms) {
        for (int t = 0; t < ms; t += 10) {
            QApplication::processEvents();
            vt.advanceBy(10);
        }
        QApplication::processEvents();
    }
    std::optional<AppLocale> saved;
    ScopedVirtualTime vt;
    ScopedFakePlayers players;
    ScopedFakeEngine engine;
    std::unique_ptr<QWidget> host;
    QTemporaryDir dir;
    QString music;
};

} // namespace

TEST_F(RecorderPageTest, ShowsTheIdlePanelAndRecordsATakeIntoTheEditor) {
    RecorderModuleHost module(host.get());
    showAtPhoneSize(module);
    auto *page = module.recorderPage();
    EXPECT_EQ(page->musicTitleText(), QStringLiteral("Select Music"));
    EXPECT_TRUE(page->usbHint()->isVisible());
    EXPECT_EQ(page->usbHint()->text(), QStringLiteral("Please connect to your ZYVO device with a USB cable."));
    EXPECT_FALSE(page->elapsedLabel()->isVisible());
    EXPECT_TRUE(page->recLevelSlider()->isVisible()) << "the local output volume is known at once";
    // The slider counts thousandths, as 300 for 0.3 below shows, but it stops at 500. A level of
    // 1.0 would be 1000 and is held at that end.
    EXPECT_EQ(page->playbackLevelSlider()->value(), 500) << "level 1.0 shown at the slider's right end";
    EXPECT_EQ(page->addRemoveLabel()->text(), QStringLiteral("Add Music"));
    saveScreenshot(&module, "record_jam_recorder_idle");

    page->setUsbConnected(true);
    EXPECT_FALSE(page->usbHint()->isVisible());
    auto load = page->model().loadMusic(music);
    settle(50);
    EXPECT_EQ(page->musicTitleText(), QStringLiteral("A very long backing track title that scrolls"));
    // Moving the slider writes through to the model, and this 0.3 is later expected in the
    // editor's arguments.
    page->playbackLevelSlider()->setValue(300);
    EXPECT_DOUBLE_EQ(page->model().playbackLevel(), 0.3);

    page->recordButton()->click();
    settle(400);
    ASSERT_TRUE(page->model().camera().recording());
    EXPECT_TRUE(page->recordButton()->recording());
    EXPECT_TRUE(page->elapsedLabel()->isVisible());
    EXPECT_FALSE(page->playbackLevelSlider()->isEnabled());
    settle(65000);
    // The clock drops fractions. Up to 400 ms may already have passed before this wait, and 65.4 s
    // still reads as 00:01:05.
    EXPECT_EQ(page->elapsedLabel()->text(), QStringLiteral("00:01:05"));
    saveScreenshot(&module, "record_jam_recorder_recording");
    // A camera back end would have written the take.
    QFile take(dir.path() + "/zyvoSourceVideo.mp4");
    take.open(QIODevice::WriteOnly);
    take.write("take");
    // The file has to be complete on disk before the second press ends the take and opens the
    // editor.
    take.close();
    page->recordButton()->click();
    settle(1000);
    EXPECT_EQ(module.topRouteName(), QStringLiteral("otgEditorPage"));
    ASSERT_TRUE(module.editorPage());
    EXPECT_EQ(module.editorPage()->model().args().musicPath, music);
    EXPECT_DOUBLE_EQ(module.editorPage()->model().args().playbackLevel, 0.3);
    EXPECT_FALSE(page->model().previewActive()) << "covered by the editor";
    module.popEditor();
    // Going back takes several timed steps before the recorder is ready again, so the wait is far
    // longer than for a plain redraw.
    settle(400 + 500 + 1500);
    EXPECT_EQ(module.topRouteName(), QStringLiteral("index"));
    EXPECT_TRUE(page->model().ready());
}

TEST_F(RecorderPageTest, LandscapeTurnsTheIconsAndHidesTheButtonLabel) {
    RecorderModuleHost module(host.get());
    showAtPhoneSize(module);
    auto *page = module.recorderPage();
    // Nearly all of gravity, about 9.8, lies along the negative x axis, which is read as
    // landscapeRight. The icons turn by a quarter, -0.25, after a short wait.
    page->model().onAccelerometer(-9.5, 0.3, 0.5);
    settle(400);
    EXPECT_EQ(page->model().orientation(), DeviceOrientation::landscapeRight);
    EXPECT_DOUBLE_EQ(page->playButton()->turns(), -0.25);
    EXPECT_DOUBLE_EQ(page->switchButton()->turns(), -0.25);
    EXPECT_FALSE(page->addRemoveLabel()->isVisible());
    saveScreenshot(&module, "record_jam_recorder_landscape");
    // The preview's start-up runs to its end while the page is still there, so nothing waits past the test.
    settle(2000);
}

// A part of the page redraws on its own part's change only: the clock of a take does not redraw the track's
// title or the levels, a new track does.
TEST_F(RecorderPageTest, AChangeRedrawsOnlyItsOwnPart) {
    RecorderModuleHost module(host.get());
    showAtPhoneSize(module);
    auto *page = module.recorderPage();
    // These three values are planted in the widgets behind the page's back, after the first
    // settling, so that a redraw of a part shows up as its marker being overwritten.
    page->addRemoveLabel()->setText(QStringLiteral("untouched"));
    page->playbackLevelSlider()->setValue(123);
    page->elapsedLabel()->setText(QStringLiteral("stale"));
    // One tick is 0.1 s, which still prints as zero, so the planted text is what proves that the
    // label was redrawn.
    page->model().onTick();
    EXPECT_EQ(page->elapsedLabel()->text(), QStringLiteral("00:00:00")) << "0.1 s of a take";
    page->model().onAccelerometer(-9.5, 0.3, 0.5);
    EXPECT_EQ(page->addRemoveLabel()->text(), QStringLiteral("untouched")) << "neither the clock nor a turn redraws the track";
    EXPECT_EQ(page->playbackLevelSlider()->value(), 123);
    page->model().setPlaybackLevel(0.2);
    EXPECT_EQ(page->playbackLevelSlider()->value(), 200);
    EXPECT_EQ(page->addRemoveLabel()->text(), QStringLiteral("untouched"));
    // Loading a track is the change that does belong to this label, so the marker must now give
    // way.
    auto load = page->model().loadMusic(music);
    settle(50);
    EXPECT_EQ(page->addRemoveLabel()->text(), QStringLiteral("Remove"));
    settle(2000);
}

#include "app/controls/screen_plumbing.h"

TEST(SharedControlViews, PressedLookComesBackNoSoonerThan80MsAfterATapDown) {
    ScopedVirtualTime vt;
    // Declared before the state object, whose rebuild callback writes to it by reference.
    int rebuilds = 0;
    zyvo::controls::PressableBuilderState state(nullptr, [&] { ++rebuilds; });
    auto noTap = state.showPressedLookDelayed();
    EXPECT_FALSE(state.pressed()) << "no tap-down recorded: waits first";
    vt.advanceBy(80);
    EXPECT_TRUE(state.pressed());
    state.tapDown();
    state.clearPressedLook();
    EXPECT_FALSE(state.pressed());
    // The tap-down happened at this same moment of virtual time, so the look must wait the whole
    // 80 ms: still off at 79, on at 80.
    auto soon = state.showPressedLookDelayed();
    vt.advanceBy(79);
    EXPECT_FALSE(state.pressed());
    vt.advanceBy(1);
    EXPECT_TRUE(state.pressed()) << "a full 80 ms";
    state.tapDown();
    state.clearPressedLook();
    // Once 100 ms have passed since the tap-down there is nothing left to wait for, and the look
    // returns within the call itself.
    vt.advanceBy(100);
    auto late = state.showPressedLookDelayed();
    EXPECT_TRUE(state.pressed()) << "100 ms after the tap-down: at once";
    // A lower bound, so additional rebuilds are allowed.
    EXPECT_GE(rebuilds, 6);
}

TEST(SharedControlViews, SliderThumbSitsAtTheEndsOfItsPath) {
    EXPECT_DOUBLE_EQ(zyvo::controls::segmentSliderThumbTop(300, 40, 0), 0.0);
    // The thumb travels the track less its own height, 300 - 40 = 260, so that its lower edge
    // meets the end of the track. Fractions outside 0 to 1 are clamped: 1.7 lands on 260 and -0.2
    // on 0.
    EXPECT_DOUBLE_EQ(zyvo::controls::segmentSliderThumbTop(300, 40, 1), 260.0);
    EXPECT_DOUBLE_EQ(zyvo::controls::segmentSliderThumbTop(300, 40, 1.7), 260.0);
    EXPECT_DOUBLE_EQ(zyvo::controls::segmentSliderThumbTop(300, 40, -0.2), 0.0);
    EXPECT_DOUBLE_EQ(zyvo::controls::segmentSliderThumbTop(300, 40, 0.5), 130.0);
}

TEST(SharedControlViews, KeepAliveViewShowsItsChildUnchanged) {
    // Allocated on the heap because the view becomes its parent, and a Qt parent deletes its
    // children. A label on the stack would be destroyed twice.
    auto *child = new QLabel("kept");
    zyvo::controls::KeepAliveView view(child);
    EXPECT_EQ(view.child(), child);
    EXPECT_EQ(child->parentWidget(), &view);
}
