#include "app/frame/first_frame.h"

#include "tests/support/virtual_timers.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

#include <gtest/gtest.h>

using namespace zyvo::frame;
using zyvo::testkit::ScopedVirtualTime;

namespace {

QCoro::Task<void> noteWhenDone(QCoro::Task<void> task, bool *done) {
    co_await std::move(task);
    *done = true;
}

struct FirstFrameFixture : ::testing::Test {
    FirstFrameFixture() { resetFirstFrameForTesting(); }
    ~FirstFrameFixture() override { resetFirstFrameForTesting(); }
    ScopedVirtualTime vt;
};

} // namespace

TEST_F(FirstFrameFixture, withoutAShownMainWindowNothingWaits) {
    bool done = false;
    auto run = noteWhenDone(afterFirstFrame(), &done);
    EXPECT_TRUE(done);
}

TEST_F(FirstFrameFixture, waitsForThePaintOfTheContentNotForTheEmptyFrameBeforeIt) {
    QMainWindow window;
    window.resize(400, 300);
    window.show();
    bool done = false;
    auto run = noteWhenDone(afterFirstFrame(), &done);
    window.repaint(); // the frame without content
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
    bool later = false;
    auto again = noteWhenDone(afterFirstFrame(), &later);
    EXPECT_TRUE(later);
}

TEST_F(FirstFrameFixture, aFrameThatNeverComesIsWaitedForOnlySoLong) {
    QMainWindow window;
    window.show();
    window.setUpdatesEnabled(false);
    bool done = false;
    auto run = noteWhenDone(afterFirstFrame(), &done);
    vt.advanceBy(kFirstFrameWaitMaxMs - 1);
    EXPECT_FALSE(done);
    vt.advanceBy(1);
    EXPECT_TRUE(done);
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
    auto idle = noteWhenDone(windowShownOrResized(&window, 10), &timedOut);
    vt.advanceBy(9);
    EXPECT_FALSE(timedOut);
    vt.advanceBy(1);
    EXPECT_TRUE(timedOut);
}
