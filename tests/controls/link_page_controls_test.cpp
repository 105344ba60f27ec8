// The small controls around the link pages: the scrolling label's runs and pauses, the scroll nudges, the dialog
// close after its pause, the bar highlight's narrowing and the keyed entry watch.
#include "app/controls/dialog_layer.h"
#include "app/controls/link_page_controls.h"
#include "tests/support/await_task.h"
#include "tests/support/screenshot.h"
#include "tests/support/virtual_timers.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::controls;

namespace {
// The label shown `width` units wide and one line high.
void showLabel(ScrollingTextLabel &label, int width) {
    label.resize(width, 30);
    label.show();
    // Lets the show and resize events arrive, so that the label knows its real width before it is
    // measured.
    QApplication::processEvents();
}
} // namespace

TEST(ScrollingTextLabel, aTextThatDoesNotFitRunsEvery2800MsAndAFittingOneNeverStartsATimer) {
    testkit::ScopedVirtualTime vt;
    ScrollingTextLabel label(QStringLiteral("A preset name far too long for its little box, scrolling along"));
    showLabel(label, 120);
    ASSERT_NE(label.controller(), nullptr);
    // The label already has a controller, and a second one is refused with an exception instead of
    // replacing the first.
    EXPECT_THROW(label.setController(new RunController(10, &label)), std::logic_error);
    // The width check is put off to a zero-delay timer; advancing by 0 runs it without using up
    // any of the 800 ms wait.
    vt.advanceBy(0);
    EXPECT_TRUE(label.scrolling());
    EXPECT_GT(label.overflow(), ScrollingTextLabel::kOverflowThreshold);
    EXPECT_TRUE(label.timerPending());
    vt.advanceBy(799);
    EXPECT_FALSE(label.controller()->isAnimating());
    vt.advanceBy(1);
    EXPECT_TRUE(label.controller()->isAnimating()) << "the first run 800 ms after the text was found too wide";
    // Half way after 1000 ms means that a run takes 2000 ms. With the 800 ms wait before it, this
    // gives the 2800 ms round of the test's name.
    vt.advanceBy(1000);
    const double half = label.controller()->value();
    EXPECT_NEAR(half, 0.5, 0.02);
    testkit::saveScreenshot(&label, "controls_scrolling_label_mid_run");
    // 10 ms more than the run still needs, so that its last tick has certainly passed.
    vt.advanceBy(1010);
    EXPECT_FALSE(label.controller()->isAnimating());
    EXPECT_TRUE(label.timerPending()) << "at the end the next run waits 800 ms";

    // Made to fit: the pending run is cancelled and the label goes back to the start.
    label.setText(QStringLiteral("Short"));
    EXPECT_FALSE(label.scrolling());
    EXPECT_FALSE(label.timerPending());
    EXPECT_EQ(label.controller()->value(), 0);
    // Longer than a whole round, so a timer that survived the change of text would have started a
    // run by now.
    vt.advanceBy(5000);
    EXPECT_FALSE(label.controller()->isAnimating());
}

TEST(ScrollingTextLabel, aHiddenLabelOrALateTimerOfAnEarlierRunDoesNothing) {
    testkit::ScopedVirtualTime vt;
    ScrollingTextLabel label(QStringLiteral("Another name that is much too long to be shown whole"));
    showLabel(label, 80);
    vt.advanceBy(0);
    ASSERT_TRUE(label.scrolling());
    const int generation = label.generation();
    label.restart(); // a second restart raises the generation: only its own timer may run
    EXPECT_EQ(label.generation(), generation + 1);
    label.hide();
    // Well past the 800 ms wait, so the timers of both restarts would have come due.
    vt.advanceBy(2000);
    EXPECT_FALSE(label.controller()->isAnimating()) << "nothing runs while the label is not shown";
}

TEST(ScrollNudgeModel, movesAScrollBarAndIgnoresOtherPositions) {
    testkit::ScopedVirtualTime vt;
    QScrollBar bar(Qt::Vertical);
    // The range reaches below zero so that the -40 expected further down is not clamped to 0.
    bar.setRange(-1000, 1000);
    bar.setValue(100);
    ScrollNudgeModel model(&bar);
    QList<bool> scrolling;
    int changes = 0;
    QObject::connect(&model, &ScrollNudgeModel::scrollingChanged, [&scrolling](bool s) { scrolling << s; });
    QObject::connect(&model, &ScrollNudgeModel::changed, [&changes] { ++changes; });
    // The task is kept, since the animation only moves on when virtual time does; it is awaited
    // after the advances.
    auto animating = model.animateBy(200);
    EXPECT_TRUE(model.scrolling());
    // 150 ms is inside the animation and 350 ms is past its end. In between, the bar has to stand
    // somewhere between 100 and 300.
    vt.advanceBy(150);
    EXPECT_GT(bar.value(), 100);
    EXPECT_LT(bar.value(), 300);
    vt.advanceBy(200);
    EXPECT_TRUE(testkit::awaitDone(animating));
    EXPECT_EQ(bar.value(), 300);
    // One run gives one true and one false, and changed comes once for the whole run, not for each
    // tick.
    EXPECT_EQ(scrolling, (QList<bool>{true, false}));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(model.lastOffset(), 200);

    // The jump does not count from where the bar stands: from 300, jumpBy(40) lands on -40, the
    // negated argument, not on 340 or 260.
    auto jumping = model.jumpBy(40);
    EXPECT_TRUE(testkit::awaitDone(jumping));
    EXPECT_EQ(bar.value(), -40);

    QLabel notAScrollPosition;
    ScrollNudgeModel other(&notAScrollPosition);
    // With something other than a scroll bar, both calls still finish, so code that awaits them
    // does not hang, and no offset is recorded.
    auto a = other.animateBy(50);
    auto j = other.jumpBy(50);
    EXPECT_TRUE(testkit::awaitDone(a));
    EXPECT_TRUE(testkit::awaitDone(j));
    EXPECT_EQ(other.lastOffset(), 0);
    EXPECT_FALSE(other.scrolling());
}

TEST(CloseDialogAfterPause, closesTheTopDialog250MsAfterItIsCalled) {
    testkit::ScopedVirtualTime vt;
    QWidget host;
    host.resize(400, 300);
    auto &layer = DialogLayer::instance();
    layer.setHost(&host);
    DialogOptions o;
    o.tag = "PauseClose";
    auto future = layer.showCustom(new QLabel("dialog"), o);
    QVariant got;
    // The lambda captures nothing on purpose. The closure is a temporary that is gone after this
    // statement, while the coroutine goes on; parameters are copied into its frame, captures would
    // dangle. The pointer to got stays valid because got is a local of the test.
    auto waiting = [](DialogFuturePtr f, QVariant *out) -> QCoro::Task<void> {
        auto w = waitDialog(f);
        *out = co_await w;
    }(future, &got);
    auto closing = closeDialogAfterPause(QVariant(7));
    vt.advanceBy(249);
    EXPECT_TRUE(layer.isOpen({DialogKind::Custom}, "PauseClose"));
    vt.advanceBy(1);
    EXPECT_FALSE(layer.isOpen({DialogKind::Custom}, "PauseClose"));
    // Time for the closing to finish and for the result to reach the waiting task.
    vt.advanceBy(300);
    QApplication::processEvents();
    EXPECT_TRUE(testkit::awaitDone(closing));
    EXPECT_TRUE(testkit::awaitDone(waiting));
    EXPECT_EQ(got, QVariant(7));
    // The layer lives on after this test, so it must not keep a pointer to the local host.
    layer.setHost(nullptr);
}

TEST(BarHighlightPainter, narrowsMostAtHalfAStepAndNotAtAWholeOne) {
    struct Case {
        double x, narrowing;
    };
    // The narrowing is the distance to the nearest multiple of the step, as a part of the step: 30
    // is 10 away from 40, and 10 / 40 = 0.25. Negative positions follow the same rule.
    for (const Case &c : {Case{0, 0}, Case{10, 0.25}, Case{20, 0.5}, Case{30, 0.25}, Case{40, 0}, Case{60, 0},
                          Case{-20, 0.5}}) {
        BarHighlightPainter p;
        p.step = 40;
        p.itemWidth = 10;
        p.itemHeight = 5;
        EXPECT_DOUBLE_EQ(p.narrowingFor(c.x), c.narrowing) << c.x;
    }
    BarHighlightPainter p;
    p.step = 40;
    p.itemWidth = 10;
    p.itemHeight = 5;
    QImage image(20, 100, QImage::Format_ARGB32);
    QPainter painter(&image);
    // Position 20 is half a step, so the width is 10 - 0.5 = 9.5; the height stays 5.
    const QRectF r = p.paintHighlight(painter, Qt::red, 20);
    EXPECT_EQ(r, QRectF(0, 20, 9.5, 5));
    EXPECT_EQ(p.lastPosition, 20);
}

TEST(KeyedEntryWatch, capturesTheFirstMatchingEntryOnceAndRebuildsAfterTheNextFrame) {
    testkit::ScopedVirtualTime vt;
    KeyedEntryWatch::Entries owner{{"a", 1}, {"target", 2}};
    KeyedEntryWatch watch("target", [&owner] { return owner; });
    int removed = 0, rebuilds = 0;
    QObject source;
    watch.watch(&source, [&removed] { ++removed; });
    // The second call must change neither the source nor the callback for removal, which is still
    // expected to run once at the end.
    watch.watch(nullptr, {}); // set once
    EXPECT_EQ(watch.watched(), &source);
    watch.rebuildPage = [&rebuilds] { ++rebuilds; };
    watch.pageShown = [] { return true; };

    watch.onEntry("other", 5);
    EXPECT_FALSE(watch.captured());
    watch.onEntry("target", 9);
    // Arrives before the rebuild has run: the value stays 9, and both entries together lead to a
    // single rebuild.
    watch.onEntry("target", 10);
    EXPECT_EQ(watch.captured(), std::optional<QVariant>(9)) << "a second match leaves the value";
    EXPECT_EQ(rebuilds, 0);
    vt.advanceBy(0);
    EXPECT_EQ(rebuilds, 1);

    auto view = watch.entriesView();
    owner.insert("later", 3);
    EXPECT_EQ(view.size(), 2) << "a copy";
    // Stopping twice is allowed, and the removal callback runs only the first time.
    watch.stop();
    watch.stop();
    EXPECT_EQ(removed, 1);
}

TEST(SteppedValueSlider, startsFromItsValueTakesTheRootOverlayAndIsReadyAfter600Ms) {
    struct Case {
        double value, min, max, step, position;
    };
    // Each step takes an equal share of the track, even a shorter last one. With 0..1 and step 0.3
    // the stops are 0, 0.3, 0.6, 0.9 and 1, so four shares: 0.95 is half way through the last, (3
    // + 0.5) / 4 = 0.875. A value under the minimum goes to 0.
    for (const Case &c : {Case{10, 0, 10, 1, 1}, Case{0, 0, 10, 1, 0}, Case{5, 0, 10, 1, 0.5}, Case{-3, 0, 10, 1, 0},
                          Case{0.5, 0, 1, 0.3, 0.5 / 0.3 / 4}, Case{0.95, 0, 1, 0.3, (3 + 0.05 / 0.1) / 4}}) {
        EXPECT_NEAR(SteppedValueSlider::valueToPosition(c.value, c.min, c.max, c.step), c.position, 1e-9) << c.value;
    }
    testkit::ScopedVirtualTime vt;
    QWidget root;
    root.resize(400, 200);
    auto &layer = DialogLayer::instance();
    layer.setHost(&root);
    auto *slider = new SteppedValueSlider({7, 0, 10, 1, {}}, &root);
    slider->resize(300, 40);
    root.show();
    QApplication::processEvents();
    ASSERT_TRUE(slider->started());
    EXPECT_DOUBLE_EQ(slider->position(), 0.7);
    EXPECT_DOUBLE_EQ(slider->dragStartPosition(), 0.7);
    EXPECT_DOUBLE_EQ(slider->targetPosition(), 0.7);
    EXPECT_EQ(slider->overlay(), &root);
    ASSERT_NE(slider->valueTip(), nullptr);
    // As a child of the overlay the tip can extend beyond the slider, whose own children would be
    // clipped to its rectangle.
    EXPECT_EQ(slider->valueTip()->parentWidget(), &root);
    EXPECT_FALSE(slider->ready());
    vt.advanceBy(599);
    EXPECT_FALSE(slider->ready());
    vt.advanceBy(1);
    EXPECT_TRUE(slider->ready());
    // Clears the pointer to the local root and at the same time sets up the next case, a slider
    // without a host.
    layer.setHost(nullptr);

    QWidget alone; // no root overlay: the slider's own place
    auto *own = new SteppedValueSlider({0, 0, 1, 0.1, {}}, &alone);
    alone.show();
    QApplication::processEvents();
    EXPECT_NE(own->overlay(), nullptr);
}
