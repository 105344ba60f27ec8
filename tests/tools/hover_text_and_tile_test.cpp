/*
 * Checks two animated widgets, a text that scrolls under the pointer and a tile that opens on a
 * tap, against exact times on a virtual clock. The clock is created before the widget in each
 * test, so the widget's timers land on it and move when the test advances it. Advancing by 0 fires
 * what is due now without moving time, which completes the steps the widgets put off by a frame.
 * Tests then step to either side of a deadline and read the animation value, where 0 is the start
 * and 1 the end.
 */
#include "app/controls/expanding_tile.h"
#include "app/controls/hover_text.h"
#include "tests/controls/input_helpers.h"
#include "tests/support/screenshot.h"
#include "tests/support/virtual_timers.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>

using namespace zyvo::controls;
using namespace zyvo::controls::testing;
using zyvo::testkit::ScopedVirtualTime;

namespace {

// Shared by the views and by textWidth, so expected and real widths come from the same font.
const TextStyle kTitle{Qt::white, 16, 400};

double textWidth(const QString &text) {
    return QFontMetricsF(kTitle.font()).horizontalAdvance(text);
}

// A shown marquee of the given width, measured (one frame later).
struct ShownMarquee {
    // Takes the clock as an argument because the view must be built while it is installed, and
    // because the width is not measured until a timer has fired.
    ShownMarquee(ScopedVirtualTime &vt, const QString &text, int width) : view(text, kTitle) {
        view.resize(width, 24);
        view.show();
        vt.advanceBy(0);
    }
    HoverMarqueeText view;
};

void enter(ScopedVirtualTime &vt, QWidget *w) {
    hover(w, true);
    vt.advanceBy(0); // the hover is taken after the current frame
}
void leave(ScopedVirtualTime &vt, QWidget *w) {
    hover(w, false);
    vt.advanceBy(0);
}

} // namespace

// One cycle is 2000 ms forward, an 800 ms pause, 2000 ms back and another 800 ms pause.
TEST(HoverMarqueeText, StaysStillUntilThePointerIsOverItThenScrollsPausesAndReturns) {
    ScopedVirtualTime vt;
    const QString title = "Crunchy British stack with a long tail of delay";
    ShownMarquee m(vt, title, 120);
    ASSERT_TRUE(m.view.isOverflowing());
    EXPECT_NEAR(m.view.distance(), textWidth(title) - 120, 0.01);
    vt.advanceBy(5000);
    EXPECT_FALSE(m.view.isRunning()) << "no scrolling without the pointer";
    EXPECT_EQ(m.view.offset(), 0);

    enter(vt, &m.view);
    EXPECT_TRUE(m.view.isRunning());
    // Half of the 2000 ms run; the tolerance of 0.03 allows for the value moving in frames.
    vt.advanceBy(1000);
    EXPECT_NEAR(m.view.animationValue(), 0.5, 0.03);
    zyvo::testkit::saveScreenshot(&m.view, "tools_hover_marquee_half_way");
    vt.advanceBy(1000);
    EXPECT_DOUBLE_EQ(m.view.animationValue(), 1);
    EXPECT_NEAR(m.view.offset(), m.view.distance(), 1e-9) << "the end of the text is in view";
    EXPECT_FALSE(m.view.isRunning());
    // 799 ms and then 1 ms pin the end of the pause to the millisecond.
    vt.advanceBy(799);
    EXPECT_FALSE(m.view.isRunning()) << "800 ms pause at the end";
    vt.advanceBy(1);
    EXPECT_TRUE(m.view.isRunning());
    vt.advanceBy(2000);
    EXPECT_DOUBLE_EQ(m.view.animationValue(), 0);
    vt.advanceBy(800);
    EXPECT_TRUE(m.view.isRunning()) << "and forward again after the pause at the start";

    // Leaves about a third of the way through the second forward run (700 of 2000 ms), so the
    // reset is seen from a moving text and not from a resting one.
    vt.advanceBy(700);
    leave(vt, &m.view);
    EXPECT_FALSE(m.view.isHovering());
    EXPECT_FALSE(m.view.isRunning());
    EXPECT_EQ(m.view.animationValue(), 0) << "leaving puts it back to the start at once";
    vt.advanceBy(10000);
    EXPECT_EQ(m.view.animationValue(), 0);
}

// For a text 70.4 wide the boxes are 81, 71, 69 and 67. The third overflows by 1.4 and stays
// still, the fourth by 3.4 and scrolls.
TEST(HoverMarqueeText, OverflowOfTwoOrLessNeverScrolls) {
    ScopedVirtualTime vt;
    const QString title = "Clean Tone";
    const double w = textWidth(title);
    struct Case {
        int box;
        bool scrolls;
    };
    const Case cases[] = {
        {int(std::ceil(w)) + 10, false},      // fits with room to spare
        {int(std::ceil(w)), false},           // fits exactly
        {int(std::ceil(w - 2.0)), false},     // wider by 2 or less
        {int(std::floor(w - 2.0)) - 1, true}, // wider by more than 3
    };
    // A new view per case, so that no hover or run carries over from the box before.
    for (const Case &c : cases) {
        ShownMarquee m(vt, title, c.box);
        enter(vt, &m.view);
        vt.advanceBy(100);
        EXPECT_EQ(m.view.isOverflowing(), c.scrolls) << "box " << c.box << " for text " << w;
        EXPECT_EQ(m.view.animationValue() > 0, c.scrolls) << "box " << c.box << " for text " << w;
    }
}

TEST(HoverMarqueeText, LeavingAndReenteringDuringAPauseStartsAFreshRunAndTheOldPauseDoesNothing) {
    ScopedVirtualTime vt;
    ShownMarquee m(vt, "Ambient swell with shimmer reverb and a slow attack", 100);
    enter(vt, &m.view);
    vt.advanceBy(2000); // at the end, pausing
    ASSERT_DOUBLE_EQ(m.view.animationValue(), 1);
    // The number marks the current run. Leaving must raise it, which is how a pause timer from an
    // earlier run can be told from a current one.
    const auto generation = m.view.generation();
    // Half of the 800 ms pause has gone, so its timer would come due 400 ms into the fresh run.
    vt.advanceBy(400);
    leave(vt, &m.view);
    EXPECT_GT(m.view.generation(), generation);
    enter(vt, &m.view);
    EXPECT_TRUE(m.view.isRunning());
    EXPECT_LT(m.view.animationValue(), 0.05) << "a fresh run from the start";
    vt.advanceBy(400); // the old pause would have ended here and turned the run backward
    EXPECT_NEAR(m.view.animationValue(), 0.2, 0.03) << "still running forward";
    // 400 + 1600 ms completes the 2000 ms run, so the old pause neither turned nor delayed it.
    vt.advanceBy(1600);
    EXPECT_DOUBLE_EQ(m.view.animationValue(), 1);
}

TEST(HoverMarqueeText, ANewTextWhileScrollingGoesBackToTheStartAndIsMeasuredAgain) {
    ScopedVirtualTime vt;
    ShownMarquee m(vt, "Vintage plexi crunch with tape echo and spring", 110);
    enter(vt, &m.view);
    vt.advanceBy(900);
    ASSERT_GT(m.view.animationValue(), 0.3);
    // The reset happens inside setText, whereas the overflow is not known until the new text is
    // measured a frame later.
    m.view.setText("Lead");
    EXPECT_EQ(m.view.animationValue(), 0);
    EXPECT_FALSE(m.view.isRunning());
    vt.advanceBy(0); // measured after the next frame
    EXPECT_FALSE(m.view.isOverflowing());
    vt.advanceBy(5000);
    EXPECT_EQ(m.view.animationValue(), 0);

    const QString longer = "A much longer name again that overflows its box by far";
    m.view.setText(longer);
    vt.advanceBy(0);
    EXPECT_TRUE(m.view.isOverflowing());
    EXPECT_NEAR(m.view.distance(), textWidth(longer) - 110, 0.01);
    EXPECT_FALSE(m.view.isRunning()) << "the pointer is still inside, but a new run waits for a new enter";
}

TEST(HoverMarqueeText, AHiddenViewIgnoresThePointerAndHidingStopsTheScroll) {
    ScopedVirtualTime vt;
    HoverMarqueeText view("Fuzz into a cranked combo with lots of gain", kTitle);
    view.resize(80, 24);
    // Sent before show(): the view must drop it and not remember it for when it appears.
    hover(&view, true);
    vt.advanceBy(3000);
    EXPECT_FALSE(view.isHovering());
    EXPECT_FALSE(view.isRunning());

    view.show();
    vt.advanceBy(0);
    // The earlier hover was ignored, so a new enter is needed to start the scroll.
    enter(vt, &view);
    vt.advanceBy(500);
    ASSERT_TRUE(view.isRunning());
    view.hide();
    EXPECT_FALSE(view.isHovering()) << "hiding counts as the pointer leaving";
    EXPECT_FALSE(view.isRunning());
    EXPECT_EQ(view.animationValue(), 0);
    vt.advanceBy(5000);
    EXPECT_EQ(view.animationValue(), 0);
}

// --- expanding tile ---------------------------------------------------------------------------------

namespace {
// Fixed heights make the height of the open child area a plain sum the tests can state.
QLabel *fixedLabel(const QString &text, int height) {
    auto *l = new QLabel(text);
    l->setFixedHeight(height);
    l->setStyleSheet("color: white; background: rgb(40,40,40);");
    return l;
}
} // namespace

// The callback writes to events, which is declared before host so that it outlives the tile.
TEST(ExpandingTile, ATapCallsBackFirstThenOpensOverTwoHundredMilliseconds) {
    ScopedVirtualTime vt;
    QStringList events;
    ExpandingTileConfig config;
    config.header = fixedLabel("Display picture", 40);
    config.children = {fixedLabel("picture", 120)};
    config.onTap = [&] { events << "tap"; };
    QWidget host;
    host.setStyleSheet("background: black;");
    auto *layout = new QVBoxLayout(&host);
    auto *tile = new ExpandingTile(config, &host);
    layout->addWidget(tile);
    layout->addStretch(1);
    host.resize(320, 240);
    host.show();
    EXPECT_FALSE(tile->isExpanded());
    EXPECT_EQ(tile->openAmount(), 0);
    EXPECT_EQ(tile->childArea()->height(), 0);

    // A press and a release at the same point inside the header make a tap.
    press(tile->header(), {5, 5});
    release(tile->header(), {5, 5});
    EXPECT_EQ(events, QStringList{"tap"});
    EXPECT_TRUE(tile->isExpanded()) << "flipped right after the callback";
    vt.advanceBy(100);
    EXPECT_NEAR(tile->openAmount(), 0.5, 0.01) << "the cubic is symmetric about its middle";
    vt.advanceBy(100);
    EXPECT_DOUBLE_EQ(tile->openAmount(), 1);
    EXPECT_EQ(tile->childArea()->height(), 120);
    // The animation has set the height already, but the positions checked next come from the
    // layout pass.
    QCoreApplication::processEvents(); // let the layouts take the new height
    EXPECT_TRUE(tile->childArea()->isVisible());
    EXPECT_GE(tile->childArea()->y(), tile->header()->height());
    zyvo::testkit::saveScreenshot(&host, "tools_expanding_tile_open");

    // Goes through the same callback as a pointer tap, so the list ends with two entries.
    tile->tapHeader();
    EXPECT_FALSE(tile->isExpanded());
    vt.advanceBy(200);
    EXPECT_EQ(tile->openAmount(), 0);
    EXPECT_EQ(events.size(), 2);
}

TEST(ExpandingTile, BuiltOpenItShowsItsChildrenAtOnceAndFollowsNewSettings) {
    ScopedVirtualTime vt;
    ExpandingTileConfig config;
    config.header = fixedLabel("Logo", 40);
    config.children = {fixedLabel("a", 50), fixedLabel("b", 30)};
    config.initiallyExpanded = true;
    ExpandingTile tile(config);
    tile.resize(200, 200);
    tile.show();
    EXPECT_TRUE(tile.isExpanded());
    EXPECT_DOUBLE_EQ(tile.openAmount(), 1) << "no animation for the initial state";
    // 50 + 30 from the two children.
    EXPECT_EQ(tile.childArea()->sizeHint().height(), 80);

    tile.setInitiallyExpanded(true);
    EXPECT_TRUE(tile.isExpanded()) << "the same flag changes nothing";
    // A changed flag closes the tile over the same 200 ms as a tap, unlike the initial state,
    // which is taken at once.
    tile.setInitiallyExpanded(false);
    EXPECT_FALSE(tile.isExpanded());
    vt.advanceBy(100);
    EXPECT_NEAR(tile.openAmount(), 0.5, 0.01);
    vt.advanceBy(100);
    EXPECT_EQ(tile.openAmount(), 0);
}
