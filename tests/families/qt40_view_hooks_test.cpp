// Start and update steps of the family's small views, on virtual time (the block switch against the virtual QT-40).
#include "app/codec/device_records.h"
#include "tests/support/qt40_state_seam.h"
#include "app/control/qt40/qt40_controller.h"
#include "app/controls/stepped_percent_slider.h"
#include "app/families/qt_40/view_hooks.h"

#include "tests/tools/tuner_rigs.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::families::qt40;

// Exercises the small helpers that views use to follow a value, a timer or the controller's state.
// Each one is given a source it can read, usually a lambda over a local variable; the test changes
// that source, then emits a change or advances virtual time, and counts the callbacks. What
// matters throughout is that a callback comes once for a real change and not again for an
// unchanged value.
TEST(Qt40ViewHooks, aSteppedSliderPassesItsSourcesValueRoundedToItsSteps) {
    struct Case {
        double v;
        int n;
        double out;
    };
    // The value is rounded to the nearest of n steps: 0.33 * 4 = 1.32 gives step 1, so 0.25, and
    // 0.45 * 10 = 4.5 goes up to 0.5. With n = 0 there are no steps and the value passes
    // unchanged.
    const Case cases[] = {{0.44, 10, 0.4}, {0.45, 10, 0.5}, {0.33, 4, 0.25}, {0.5, 0, 0.5}, {1.0, 4, 1.0}, {0.0, 7, 0.0}};
    for (const auto &c : cases) EXPECT_DOUBLE_EQ(steppedSliderValue(c.v, c.n), c.out) << c.v << " " << c.n;
    controls::PositionNotifier source;
    QList<double> seen;
    SteppedSliderHook hook(&source, 4, [&](double v) { seen << v; });
    source.setValue(0.33);
    source.setValue(0.9);
    // 0.9 * 4 = 3.6 rounds to step 4, so 1.0. The list holds two values, so building the hook has
    // reported nothing by itself.
    EXPECT_EQ(seen, (QList<double>{0.25, 1.0}));
}

TEST(Qt40ViewHooks, theStructByteWatcherRedrawsOnlyWhenItsByteChanges) {
    QByteArray bytes(12, '\0');
    control::Qt40Controller controller;
    int redraws = 0;
    // The watcher reads the bytes again through the lambda on each change and compares the one at
    // index 8 with the value it kept.
    StructByteWatcher watcher(&controller, [&] { ++redraws; }, [&] { return bytes; });
    EXPECT_EQ(watcher.keptByte(), std::optional<int>(0));
    bytes[0] = 5; // another byte
    emit controller.changed();
    EXPECT_EQ(redraws, 0);
    bytes[8] = 3;
    emit controller.changed();
    // The second signal finds the byte equal to the kept 3, so two signals make a single redraw.
    emit controller.changed();
    EXPECT_EQ(redraws, 1);
    EXPECT_EQ(watcher.keptByte(), std::optional<int>(3));
    bytes.truncate(4); // a struct too short to hold the byte reads as none: one redraw
    emit controller.changed();
    EXPECT_EQ(redraws, 2);
    EXPECT_EQ(watcher.keptByte(), std::nullopt);
}

TEST(Qt40ViewHooks, theAutoCyclingSelectorStepsEvery800msAndHoldsTheGivenIndexWhenOff) {
    testkit::ScopedVirtualTime vt;
    AutoCyclingSelector selector(3);
    selector.update(true, 0);
    // One millisecond short of the interval the first option must still be shown; the next
    // millisecond moves it on.
    vt.advanceBy(799);
    EXPECT_EQ(selector.index(), 0);
    vt.advanceBy(1);
    EXPECT_EQ(selector.index(), 1);
    vt.advanceBy(800);
    EXPECT_EQ(selector.index(), 2);
    vt.advanceBy(800);
    EXPECT_EQ(selector.index(), 0); // wraps after the last option
    selector.update(true, 0);       // a second start keeps one timer
    // If the second start had added a timer, two steps would fall in these 800 ms and the index
    // would be 2.
    vt.advanceBy(800);
    EXPECT_EQ(selector.index(), 1);
    struct Case {
        int given;
        int shown;
    };
    // When switched off, the given index is held within the three options: 7 becomes 2 and -3
    // becomes 0. The timer stops too, so the later 5000 ms change nothing.
    for (const auto &c : {Case{7, 2}, Case{-3, 0}, Case{1, 1}}) {
        selector.update(false, c.given);
        EXPECT_EQ(selector.index(), c.shown) << c.given;
        EXPECT_FALSE(selector.running());
    }
    vt.advanceBy(5000);
    EXPECT_EQ(selector.index(), 1);
}

TEST(Qt40ViewHooks, theTempoStripScrollsToItsTempoHeldToTheScrollRange) {
    struct Case {
        int tempo;
        double max;
        double offset;
    };
    // Each tempo after the first adds 48, and each one after the third another 132: tempo 120
    // gives 132 * 117 + 48 * 119 = 21156. The result is held between 0 and the maximum, and a
    // negative maximum gives 0.
    const Case cases[] = {{3, 1e6, 96}, {1, 1e6, 0}, {120, 1e6, 132 * 117 + 48 * 119}, {120, 1000, 1000}, {240, -5, 0}};
    for (const auto &c : cases) EXPECT_DOUBLE_EQ(tempoStripOffset(c.tempo, c.max), c.offset) << c.tempo;
    // The third argument scales the distance: 96 for tempo 3 becomes 48 at one half.
    EXPECT_DOUBLE_EQ(tempoStripOffset(3, 1e6, 0.5), 48);

    testkit::ScopedVirtualTime vt;
    QObject strip;
    std::optional<double> scrolled;
    // Tempo and scroll maximum are passed as functions and the scroll is put off, so nothing may
    // happen before the clock moves on.
    scrollTempoStripAfterFrame(&strip, [] { return std::optional<int>(); }, [] { return 1e6; },
                               [&](double v) { scrolled = v; });
    vt.advanceBy(10);
    EXPECT_FALSE(scrolled) << "an unknown tempo does not scroll";
    scrollTempoStripAfterFrame(&strip, [] { return std::optional<int>(4); }, [] { return 1e6; },
                               [&](double v) { scrolled = v; });
    EXPECT_FALSE(scrolled) << "only after the first frame";
    vt.advanceBy(10);
    EXPECT_EQ(scrolled, std::optional<double>(132 + 48 * 3));
}

TEST(Qt40ViewHooks, thePresetListScrollsToTheFourteenBitPresetAfterTheNextFrame) {
    testkit::ScopedVirtualTime vt;
    control::Qt40Controller controller;
    QObject list;
    std::optional<int> row;
    scrollPresetListAfterFrame(controller, &list, [&](int r) { row = r; });
    vt.advanceBy(10);
    EXPECT_FALSE(row) << "no device state, no current preset";
    auto state = std::make_unique<control::Qt40DeviceState>();
    // The number is split into two 7-bit parts: 1 * 128 + 2 = 130. A reader that took only the low
    // part would scroll to row 2.
    state->setPresetNumber14(130); // high 1, low 2
    control::Qt40StateSeam::setDeviceState(controller, std::move(state));
    scrollPresetListAfterFrame(controller, &list, [&](int r) { row = r; });
    // The row is still unset straight after the call; the scroll comes with the next step of the
    // clock.
    EXPECT_FALSE(row);
    vt.advanceBy(1);
    EXPECT_EQ(row, std::optional<int>(130));
}

TEST(Qt40ViewHooks, thePictureCyclerStepsWhenItsWholeSecondsHaveElapsed) {
    testkit::ScopedVirtualTime vt;
    int redraws = 0;
    PictureCycler cycler(2, [&] { ++redraws; });
    // Up to 1990 ms the first picture stays, and the next 10 ms complete the two seconds.
    vt.advanceBy(1990);
    EXPECT_EQ(cycler.frame(), 0);
    vt.advanceBy(10);
    EXPECT_EQ(cycler.frame(), 1);
    QList<int> frames;
    // Four more steps go through 2 and 3 and wrap to 0, so there are four pictures. With the first
    // step that makes five redraws.
    for (int i = 0; i < 4; ++i) {
        vt.advanceBy(2000);
        frames << cycler.frame();
    }
    EXPECT_EQ(frames, (QList<int>{2, 3, 0, 1}));
    EXPECT_EQ(redraws, 5);
}

TEST(Qt40ViewHooks, thePopupHolderPutsItsPopupOverTheWindowOnceTheViewStartsAndTakesItAway) {
    QWidget window;
    window.resize(600, 400);
    auto *view = new QWidget(&window);
    view->setGeometry(10, 10, 100, 40);
    int builds = 0;
    // The builder gets the entry as its argument and parents the popup to it, so the popup goes
    // when the entry goes. The counter shows how often it is built.
    auto *holder = new PopupHolder(view, [&builds](QWidget *entry) -> QWidget * {
        ++builds;
        auto *popup = new QLabel(QStringLiteral("Popup"), entry);
        popup->setGeometry(200, 100, 120, 40);
        return popup;
    });
    EXPECT_EQ(holder->entry(), nullptr) << "built when the view starts, not before";
    window.show();
    QApplication::processEvents();
    QWidget *entry = holder->entry();
    ASSERT_TRUE(entry);
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(entry->parentWidget(), &window);
    EXPECT_EQ(entry->geometry(), window.rect()) << "over the whole window";
    EXPECT_TRUE(entry->testAttribute(Qt::WA_TranslucentBackground)) << "what lies below shows through";
    EXPECT_TRUE(entry->findChild<QLabel *>()->isVisible());
    // The entry has to follow a later resize of the window and not just take its size once when it
    // is built.
    window.resize(700, 500);
    QApplication::processEvents();
    EXPECT_EQ(entry->geometry(), window.rect());
    view->hide();
    view->show();
    EXPECT_EQ(builds, 1) << "one entry for the view's life";
    // QPointer becomes null when its object is destroyed, so the check after deleting the view
    // does not touch a dangling pointer.
    QPointer<QWidget> gone = entry;
    delete view;
    EXPECT_TRUE(gone.isNull()) << "not kept alive after its view";
}

TEST(Qt40ViewHooks, theBlockSwitchTurnsTheBlockOnWhenItsFlagTurnsOn) {
    tools::test::Qt40TunerRig rig;
    auto &c = *rig.controller;
    control::Qt40StateSeam::setDeviceState(c, std::make_unique<control::Qt40DeviceState>());
    control::Qt40StateSeam::applyPresetGroup(c, control::newDefaultPresetGroupQt40());
    // Block 3 is explicitly switched off first, so that turning the flag on has something to
    // change.
    ASSERT_TRUE(control::Qt40StateSeam::editCurrentScene(
        c, [](catalog::Qt40PresetRecord &preset) { control::setBlockByte(preset, 3, 0, catalog::qt40BlockOnOffByte(false)); }));
    BlockSwitchHook hook(&c.commands(), 3);
    // Drops what was recorded during set-up, so the counts below come from the hook alone.
    rig.device.clearRequests();
    hook.setFlag(false);
    rig.vt.advanceBy(100);
    // A flag that is off sends nothing, since the hook only has to switch the block on.
    EXPECT_TRUE(rig.device.controlChanges(65).isEmpty());
    hook.setFlag(true);
    rig.vt.advanceBy(100);
    const auto on = rig.device.controlChanges(65);
    ASSERT_EQ(on.size(), 1);
    EXPECT_EQ(on[0].value, 1);
    hook.setFlag(true); // already on: nothing more
    rig.vt.advanceBy(100);
    EXPECT_EQ(rig.device.controlChanges(65).size(), 1);
}

TEST(Qt40ViewHooks, theLevelPairFollowsSettingsBytesTwoAndThreeUnlessASliderIsDragged) {
    for (const bool clamped : {false, true}) {
        QByteArray bytes(8, '\0');
        bytes[2] = 5;
        bytes[3] = 2;
        control::Qt40Controller controller;
        // Both start at -1, a value the bytes here do not produce, so the first checks prove that
        // building the hook already sets the sliders.
        double a = -1, b = -1;
        bool draggingA = false, draggingB = false;
        int clearedA = 0, clearedB = 0;
        // The four functions are given in order: read the value, tell whether it is dragged, set
        // the value, and a follow-up that is counted here.
        LevelPairHook::Slider first{[&] { return a; }, [&] { return draggingA; }, [&](double v) { a = v; }, [&] { ++clearedA; }};
        LevelPairHook::Slider second{[&] { return b; }, [&] { return draggingB; }, [&](double v) { b = v; }, [&] { ++clearedB; }};
        LevelPairHook hook(&controller, first, second, clamped, [&] { return bytes; });
        // Byte 2 is divided by 10 and byte 3 by 4: 5 / 10 and 2 / 4 both give 0.5.
        EXPECT_DOUBLE_EQ(a, 0.5);
        EXPECT_DOUBLE_EQ(b, 0.5);
        // The second byte at 8 reads 2.0, or 1.0 when clamped; the first follows.
        bytes[2] = 7;
        bytes[3] = 8;
        emit controller.changed();
        EXPECT_DOUBLE_EQ(a, 0.7);
        EXPECT_DOUBLE_EQ(b, clamped ? 1.0 : 2.0);
        // The count is 1 and not 2, so the follow-up runs for the change and not for the first
        // values set while building.
        EXPECT_EQ(clearedA, 1);
        EXPECT_EQ(clearedB, 1);
        // A slider the user drags is left alone; nothing changed, nothing set.
        draggingA = draggingB = true;
        bytes[2] = 1;
        bytes[3] = 1;
        emit controller.changed();
        EXPECT_DOUBLE_EQ(a, 0.7);
        EXPECT_DOUBLE_EQ(b, clamped ? 1.0 : 2.0);
        draggingA = draggingB = false;
        // The bytes have not changed since the drag, yet this signal now brings them through: 1 /
        // 10 = 0.1 and 1 / 4 = 0.25.
        emit controller.changed();
        EXPECT_DOUBLE_EQ(a, 0.1);
        EXPECT_DOUBLE_EQ(b, 0.25);
        // One more signal with equal values must not run the follow-up again, so both counts stay
        // at 2.
        emit controller.changed();
        EXPECT_EQ(clearedA, 2);
        EXPECT_EQ(clearedB, 2);
    }
}
