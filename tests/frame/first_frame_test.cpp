/*
 * Checks when work that waits for the first paint, the first usable screen or a window's show is
 * resumed. Each wait is a coroutine whose end sets a flag, and a virtual clock decides when timers
 * are due. The paints and shows come from real widgets, so a test paints, looks that nothing has
 * run yet, then advances the clock. The record of the first frame is shared by the whole process
 * and has to be reset between runs.
 */
#include "app/frame/first_frame.h"

#include "tests/support/virtual_timers.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

#include <gtest/gtest.h>

using namespace zyvo::frame;
using zyvo::testkit::ScopedVirtualTime;

namespace {

// The task is taken by value so that this coroutine's frame owns it while suspended; the flag is
// only pointed to and must outlive the run.
QCoro::Task<void> noteWhenDone(QCoro::Task<void> task, bool *done) {
    co_await std::move(task);
    *done = true;
}

// The reset runs on both sides of a test, because a frame recorded by one test would end the next
// one's wait at once. Both resets happen while the virtual clock exists: the member is built
// before the constructor's body and destroyed after the destructor's.
struct FirstFrameFixture : ::testing::Test {
    FirstFrameFixture() { resetFirstFrameForTesting(); }
    ~FirstFrameFixture() override { resetFirstFrameForTesting(); }
    ScopedVirtualTime vt;
};

} // namespace

TEST_F(FirstFrameFixture, withoutAShownMainWindowNothingWaits) {
    bool done = false;
    auto run = noteWhenDone(afterFirstFrame(), &done);
    // No clock step and no event loop pass comes before this, so the task must have finished
    // within the call.
    EXPECT_TRUE(done);
}

TEST_F(FirstFrameFixture, waitsForThePaintOfTheContentNotForTheEmptyFrameBeforeIt) {
    QMainWindow window;
    window.resize(400, 300);
    window.show();
    bool done = false;
    auto run = noteWhenDone(afterFirstFrame(), &done);
    window.repaint(); // the frame without content
    // Advancing by zero still runs what is due now, so a wait wrongly ended by the empty frame
    // would show here.
    vt.advanceBy(0);
    EXPECT_FALSE(done);
    auto *page = new QLabel(QStringLiteral("Zyvo Audio"));
    window.setCentralWidget(page);
    QApplication::processEvents(); // the page is shown and painted
    page->repaint();
    EXPECT_FALSE(done) << "the waiting work runs after the paint, not inside it";
    vt.advanceBy(0);
    EXPECT_TRUE(done);
    EXPECT_TRUE(firstFramePainted());
    // Once the frame is recorded, a new wait ends inside the call, without a clock step.
    bool later = false;
    auto again = noteWhenDone(afterFirstFrame(), &later);
    EXPECT_TRUE(later);
}

TEST_F(FirstFrameFixture, aFrameThatNeverComesIsWaitedForOnlySoLong) {
    QMainWindow window;
    window.show();
    // With updates off the window doesn't paint, which leaves the time limit as the only way out.
    window.setUpdatesEnabled(false);
    bool done = false;
    auto run = noteWhenDone(afterFirstFrame(), &done);
    vt.advanceBy(kFirstFrameWaitMaxMs - 1);
    EXPECT_FALSE(done);
    vt.advanceBy(1);
    EXPECT_TRUE(done);
}

// The work that waits for the first usable screen runs after the start page's frame only once the page it
// hands over to has painted (a tap at once on the start page comes first), or at the latest a bounded time
// after the first frame; without a shown main window nothing waits.
TEST_F(FirstFrameFixture, theFirstScreenWaitEndsOnThePaintOfTheHandedOverPageOrSoonAfterTheFirstFrame) {
    {
        bool done = false;
        auto run = noteWhenDone(afterFirstScreen(), &done);
        EXPECT_TRUE(done) << "no main window";
    }
    for (const bool handedOver : {true, false}) {
        SCOPED_TRACE(handedOver);
        // The second pass needs this: the first pass has already recorded a frame and a screen.
        resetFirstFrameForTesting();
        QMainWindow window;
        window.resize(400, 300);
        window.show();
        auto *holder = new QWidget;
        auto *start = new QLabel(QStringLiteral("Zyvo Audio"), holder);
        window.setCentralWidget(holder);
        bool frame = false, screen = false;
        auto framed = noteWhenDone(afterFirstFrame(), &frame);
        auto screened = noteWhenDone(afterFirstScreen(), &screen);
        QApplication::processEvents();
        start->repaint();
        vt.advanceBy(0);
        ASSERT_TRUE(frame);
        EXPECT_FALSE(screen) << "the start page's frame is not yet the first usable screen";
        if (handedOver) {
            auto *list = new QLabel(QStringLiteral("devices"), holder);
            // A child added to a parent that is already visible stays hidden until show(), so the
            // 100 ms pass without a paint of this page.
            markFirstScreenShownOnPaint(list);
            vt.advanceBy(100);
            EXPECT_FALSE(screen) << "not before the page it handed over to has painted";
            list->show();
            list->repaint();
            EXPECT_FALSE(screen) << "the waiting work runs after that paint, not inside it";
            vt.advanceBy(0);
            EXPECT_TRUE(screen);
        } else {
            vt.advanceBy(kFirstScreenWaitMaxMs - 1);
            EXPECT_FALSE(screen);
            vt.advanceBy(1);
            EXPECT_TRUE(screen) << "a hand-over that never comes is waited for only so long";
        }
        EXPECT_TRUE(firstScreenShown());
    }
}

TEST_F(FirstFrameFixture, theViewSizeWaitEndsOnTheWindowsShowRatherThanAfterItsStep) {
    QMainWindow window;
    bool done = false;
    auto run = noteWhenDone(windowShownOrResized(&window, 10), &done);
    window.show();
    EXPECT_FALSE(done) << "not inside the show";
    vt.advanceBy(0);
    EXPECT_TRUE(done);
    bool timedOut = false;
    // The window is already shown and nothing resizes it, so this wait can end only by its 10 ms:
    // still open after 9, over after 1 more.
    auto idle = noteWhenDone(windowShownOrResized(&window, 10), &timedOut);
    vt.advanceBy(9);
    EXPECT_FALSE(timedOut);
    vt.advanceBy(1);
    EXPECT_TRUE(timedOut);
}
