/*
 * Checks the knobs from bare arithmetic up to whole widgets. The knob functions turn pixels and
 * wheel notches into values, RotaryKnob and BasicKnob carry these to their callbacks, and
 * LabelledPreviewKnob opens a preview in the shared DialogLayer while its knob is turned. Drags
 * arrive either as sent mouse events or through direct dragStart, dragUpdate and dragEnd calls, in
 * that order. Virtual time makes throttle and timer results repeatable.
 */
#include "app/controls/dialog_layer.h"
#include "app/controls/labelled_preview_knob.h"
#include "app/controls/link_state.h"
#include "app/controls/rotary_knob.h"
#include "app/controls/screen_scaler.h"
#include "tests/controls/input_helpers.h"
#include "tests/support/screenshot.h"
#include "tests/support/virtual_timers.h"

#include <QHBoxLayout>

#include <gtest/gtest.h>

using namespace zyvo::controls;
using namespace zyvo::controls::testing;
using zyvo::testkit::ScopedVirtualTime;

TEST(KnobMath, DragDistancesAndChanges) {
    struct Case {
        double dx, dy, expected;
    };
    // Each pixel is worth 0.6 % of the range, with right and up positive. Only the axis with the
    // larger movement counts, so (12, -10) gives 12 x 0.6 = 7.2 and not 22 x 0.6. On a tie the
    // horizontal one decides: (5, 5) gives +3.
    const Case cases[] = {{0, -10, 6}, {-10, 0, -6}, {12, -10, 7.2}, {0, 10, -6}, {5, 5, 3}};
    for (const Case &c : cases)
        EXPECT_NEAR(knob::dragChange(knob::dragDistance(c.dx, c.dy), 0, 100, std::nullopt), c.expected, 1e-9)
            << c.dx << "," << c.dy;
    // With a step set, the distance supplies only the sign: -3 px moves one whole step down, not
    // 1.8.
    EXPECT_EQ(knob::dragChange(-3, 0, 100, 1.0), -1);
    // NaN compares false with both limits, so a plain clamp could let it through; it has to become
    // the minimum.
    EXPECT_EQ(knob::applyRange(std::nan(""), 2, 5), 2);
    EXPECT_EQ(knob::applyRange(7, 2, 5), 5);
    EXPECT_EQ(knob::applyRange(3, 3, 3), 3) << "an empty range gives the minimum";
}

TEST(KnobMath, WheelAndTakeOver) {
    // One notch of 120 is one percent of the range. 0.995 + 0.01 would be 1.005, so the result is
    // held at 1.
    EXPECT_DOUBLE_EQ(knob::wheelTarget(0.995, 120, 0, 1, std::nullopt), 1.0);
    EXPECT_DOUBLE_EQ(knob::wheelTarget(0.004, -120, 0, 1, std::nullopt), 0.0);
    EXPECT_DOUBLE_EQ(knob::wheelTarget(0.5, 120, 0, 1, std::nullopt), 0.51);
    // The caller's 0.5 is only 0.0012 away from the reported 0.5012 and counts as a late echo;
    // 0.49 is 0.0112 away and counts as a new value. With nothing reported yet, the caller's value
    // is taken.
    EXPECT_FALSE(knob::takesCallerValue(0.5, 0.5012, 0.5012));
    EXPECT_TRUE(knob::takesCallerValue(0.49, 0.5012, 0.5012));
    EXPECT_TRUE(knob::takesCallerValue(0.3, 0.2, std::nullopt));
    EXPECT_EQ(knob::defaultLabel(0.5), "50");
    EXPECT_EQ(knob::defaultLabel(0.257), "26");
}

TEST(RotaryKnobView, DragReportsThroughTheThrottleAndEndsOnTheShownValue) {
    ScopedVirtualTime vt;
    ScreenScaler::instance().setWindowSize(QSizeF(1090, 855));
    // Declared before the knob because its callbacks hold references to these lists, which must
    // outlive it.
    QList<double> changes, ends;
    RotaryKnobConfig c;
    c.min = 0;
    c.max = 100;
    c.value = 50;
    c.throttleEnabled = true;
    c.onChanged = [&](double v) { changes << v; };
    c.onChangeEnd = [&](double v) { ends << v; };
    RotaryKnob k(c);
    k.resize(k.sizeHint());
    k.show();
    press(&k, {30, 30});
    // The moves fall at 0, 50, ... 450 ms. By the 200 ms rule the ones at 0 and 250 ms pass, and
    // the release adds the third report.
    for (int i = 1; i <= 10; ++i) {
        move(&k, {30, 30.0 - i});
        vt.advanceBy(50);
    }
    release(&k, {30, 20});
    EXPECT_NEAR(k.shownValue(), 56, 1e-9) << "10 px up on 0..100 raises by 6";
    // 50 ms apart: the first report and those more than 200 ms after the previous delivered one pass.
    ASSERT_GE(changes.size(), 3);
    EXPECT_LE(changes.size(), 5);
    EXPECT_NEAR(changes.last(), 56, 1e-9) << "the end reports the final value unthrottled";
    EXPECT_EQ(ends, QList<double>{changes.last()});
    EXPECT_EQ(k.labelText(), "5600") << "the default formatter is for 0..1 ranges";
}

TEST(RotaryKnobView, StepThresholdVetoAndWheel) {
    ScopedVirtualTime vt;
    QList<double> changes;
    QStringList order;
    RotaryKnobConfig c;
    c.min = 0;
    c.max = 10;
    c.value = 5;
    c.step = 1;
    c.dragThreshold = 8;
    c.throttleEnabled = false;
    c.onChanged = [&](double v) {
        changes << v;
        order << "changed";
    };
    c.onChangeStart = [&](double) { order << "start"; };
    c.onWheelStep = [&](double) { order << "wheel"; };
    RotaryKnob k(c);
    k.dragStart();
    // Single pixels show that the distance is gathered across calls: 24 px / 8 = 3 steps, from 5
    // to 8.
    for (int i = 0; i < 24; ++i) k.dragUpdate(0, -1);
    EXPECT_DOUBLE_EQ(k.shownValue(), 8) << "every 8 gathered pixels move exactly one step";
    auto vetoed = c;
    vetoed.value = 8; // the owner echoes what the knob reported
    vetoed.canChange = [](double t) { return t <= 8; };
    k.setConfig(vetoed);
    // These 8 px reach the threshold once and propose 9, which canChange refuses.
    for (int i = 0; i < 8; ++i) k.dragUpdate(0, -1);
    EXPECT_DOUBLE_EQ(k.shownValue(), 8) << "a veto drops the step";
    order.clear();
    // The config with the veto still applies, yet the wheel reaches 9: canChange holds back drag
    // steps, not wheel steps. The notch moves by the step of 1 instead of one percent of the
    // range.
    wheel(&k, 120);
    EXPECT_DOUBLE_EQ(k.shownValue(), 9);
    EXPECT_EQ(order, (QStringList{"start", "changed", "wheel"}));
    wheel(&k, -120);
    EXPECT_DOUBLE_EQ(k.shownValue(), 8);
}

TEST(RotaryKnobView, EchoOfOwnReportDoesNotJumpBack) {
    RotaryKnobConfig c;
    c.value = 0.5;
    c.throttleEnabled = false;
    RotaryKnob k(c);
    k.dragStart();
    k.dragUpdate(0.2, 0); // 0.2 px right: +0.0012
    k.dragEnd();
    EXPECT_NEAR(k.shownValue(), 0.5012, 1e-9);
    // This is the value from before the drag, as an owner that has not caught up would pass it.
    // Taking it would make the knob jump back.
    c.value = 0.5;
    k.setConfig(c);
    EXPECT_NEAR(k.shownValue(), 0.5012, 1e-9);
    c.value = 0.49;
    k.setConfig(c);
    EXPECT_DOUBLE_EQ(k.shownValue(), 0.49);
}

TEST(BasicKnobView, DragsOnePercentPerPixelAndWheels) {
    ScopedVirtualTime vt;
    QList<double> got;
    BasicKnobConfig c;
    c.max = 1;
    c.value = 0.257;
    c.onChanged = [&](double v) { got << v; };
    BasicKnob k(c);
    EXPECT_EQ(k.labelText(), "26");
    k.resize(k.sizeHint());
    k.show();
    press(&k, {20, 20});
    // 10 px up adds 0.10 here, where RotaryKnob would add 0.06.
    move(&k, {20, 10});
    release(&k, {20, 10});
    EXPECT_NEAR(k.shownValue(), 0.357, 1e-9);
    EXPECT_EQ(got.size(), 2) << "the move and the release";
    wheel(&k, -120);
    EXPECT_NEAR(k.shownValue(), 0.347, 1e-9);
}

TEST(KnobScreenshots, RotaryAndBasicKnobs) {
    ScreenScaler::instance().setWindowSize(QSizeF(1090, 855));
    QWidget board;
    board.setStyleSheet("background: #151515;");
    auto *row = new QHBoxLayout(&board);
    RotaryKnobConfig a;
    a.value = 0.62;
    a.startAngle = 0.69;
    a.sweepAngle = 1.62;
    a.segmentCount = 6;
    a.segmented = true;
    a.size = 140;
    // The layout makes the board the parent of the knobs, so they are deleted with it.
    row->addWidget(new RotaryKnob(a));
    RotaryKnobConfig b;
    b.value = 7;
    b.min = 0;
    b.max = 10;
    b.size = 140;
    b.labelPosition = KnobLabelPosition::bottom;
    // The default formatter multiplies by 100 and would show 700 for the value 7.
    b.labelFormatter = [](double v) { return QString::number(v, 'f', 1); };
    row->addWidget(new RotaryKnob(b));
    BasicKnobConfig c;
    c.value = 0.35;
    c.size = 120;
    row->addWidget(new BasicKnob(c));
    board.resize(520, 220);
    const QString path = zyvo::testkit::saveScreenshot(&board, "controls_knobs");
    EXPECT_FALSE(path.isEmpty());
}

namespace {
// Three knobs side by side on a host for the dialog layer: two with a preview and PAN without one.
class PreviewFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ScreenScaler::instance().setWindowSize(QSizeF(1090, 855));
        host.resize(1090, 855);
        host.setStyleSheet("background: #202020;");
        auto *row = new QHBoxLayout(&host);
        LabelledPreviewKnobConfig low;
        low.title = "LOW CUT";
        low.value = 30;
        low.showPreview = true;
        low.labelFormatter = [](double v) { return QString::number(qRound(v)); };
        low.onChanged = [this](double v) { changes << v; };
        lowCut = new LabelledPreviewKnob(low);
        // The copies keep the formatter and the onChanged of the first config, so changes collects
        // the reports of all three knobs.
        LabelledPreviewKnobConfig pan = low;
        pan.title = "PAN";
        pan.showPreview = false;
        panKnob = new LabelledPreviewKnob(pan);
        LabelledPreviewKnobConfig level = low;
        level.title = "LEVEL";
        level.unit = "(dB)";
        levelKnob = new LabelledPreviewKnob(level);
        row->addWidget(lowCut);
        row->addWidget(panKnob);
        row->addWidget(levelKnob);
        host.show();
        DialogLayer::instance().setHost(&host);
    }
    void TearDown() override {
        // The layer outlives the fixture, so its dialogs go first and then its pointer to the
        // host, before host is destroyed.
        DialogLayer::instance().clearAll();
        DialogLayer::instance().setHost(nullptr);
    }
    // First member, therefore destroyed last: the widgets go while virtual time is still in force.
    ScopedVirtualTime vt;
    QWidget host;
    LabelledPreviewKnob *lowCut, *panKnob, *levelKnob;
    QList<double> changes;
};
} // namespace

TEST_F(PreviewFixture, DraggingOpensThePreviewAtTheFirstChangeAndClosesAtTheEnd) {
    RotaryKnob *k = lowCut->knob();
    k->dragStart();
    EXPECT_FALSE(LabelledPreviewKnob::previewOpen());
    // The press alone opened nothing; the first change of value does.
    k->dragUpdate(0, -5);
    EXPECT_TRUE(LabelledPreviewKnob::previewOpen());
    EXPECT_TRUE(lowCut->isActive());
    k->dragUpdate(0, -5);
    EXPECT_EQ(DialogLayer::instance().openCount(DialogKind::Custom), 1);
    vt.advanceBy(200);
    zyvo::testkit::saveScreenshot(&host, "controls_preview_knob_mask");
    k->dragEnd();
    EXPECT_FALSE(LabelledPreviewKnob::previewOpen());
    EXPECT_FALSE(lowCut->isActive());
    EXPECT_GE(changes.size(), 2);
}

TEST_F(PreviewFixture, WheelKeepsThePreviewUntilThePointerLeaves) {
    wheel(levelKnob->knob(), 120);
    wheel(levelKnob->knob(), 120);
    EXPECT_TRUE(LabelledPreviewKnob::previewOpen());
    EXPECT_TRUE(levelKnob->isWheelTurning());
    EXPECT_EQ(levelKnob->unitText(), "(dB)");
    // A wheel turn has no release to end it, so the pointer leaving the labelled knob is what
    // closes the preview.
    hover(levelKnob, false);
    EXPECT_FALSE(LabelledPreviewKnob::previewOpen());
    EXPECT_FALSE(levelKnob->isActive());
}

TEST_F(PreviewFixture, PanNeverOpensThePreviewAndASecondKnobOpensNoSecond) {
    wheel(panKnob->knob(), 120);
    EXPECT_FALSE(LabelledPreviewKnob::previewOpen());
    lowCut->knob()->dragStart();
    lowCut->knob()->dragUpdate(0, -5);
    // LOW CUT is still being dragged and holds the one preview; the second drag must not stack
    // another on top.
    levelKnob->knob()->dragStart();
    levelKnob->knob()->dragUpdate(0, -5);
    EXPECT_EQ(DialogLayer::instance().openCount(DialogKind::Custom), 1);
}
