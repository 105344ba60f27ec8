/*
 * Checks the gain faders, the sliders and the level bar, from plain scale maths up to widgets on
 * screen. The maths maps a position from 0 at the top to 1 at the bottom onto a value, and the
 * widget tests build on it by turning pixels of track into decibels. Gestures are made either by
 * calling the drag methods directly or with mouse events, and the callbacks collect what is
 * reported in lists or counters. The window scaler and the MIDI link provider are process-wide, so
 * the tests set the ones they depend on.
 */
#include "app/controls/expanding_level_bar.h"
#include "app/controls/fader_scale.h"
#include "app/controls/gain_sliders.h"
#include "app/controls/link_state.h"
#include "app/controls/screen_scaler.h"
#include "app/controls/segmented_fader.h"
#include "app/controls/update_rules.h"
#include "tests/controls/input_helpers.h"
#include "tests/support/screenshot.h"
#include "tests/support/virtual_timers.h"

#include <QHBoxLayout>
#include <QTest>
#include <QLabel>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace zyvo::controls;
using namespace zyvo::controls::testing;
using zyvo::testkit::ScopedVirtualTime;

// --- scale maths -----------------------------------------------------------------------------------

TEST(FaderScale, FixedGainSegmentsPositionsAndLabels) {
    // The 24 units from 12 to -12 divide evenly by 6 into steps of 4, so one segment is enough.
    // Six divisions have seven ticks, as both ends count.
    const auto s = FaderScale::build(12, -12, 6, SegmentShare::byTicks);
    ASSERT_EQ(s.segments.size(), 1);
    EXPECT_EQ(s.segments[0].step, 4);
    EXPECT_EQ(s.totalTicks(), 6);
    struct Case {
        double pos, value;
    };
    // Positions map linearly, so 0.25 gives 12 - 24 * 0.25 = 6. Outside the range they clamp, and
    // 0.9995 already counts as the very bottom, where a linear result would be -11.988.
    for (const Case c : {Case{0, 12}, Case{1, -12}, Case{0.5, 0}, Case{0.9995, -12}, Case{0.25, 6}, Case{-3, 12}}) {
        EXPECT_NEAR(s.positionToValue(c.pos).value, c.value, 1e-9) << c.pos;
        // Clamped and snapped positions cannot be recovered from their value, so the way back is
        // checked only below 0.999.
        if (c.pos >= 0 && c.pos < 0.999) { EXPECT_NEAR(s.valueToPosition(c.value), c.pos, 1e-9); }
    }
    EXPECT_EQ(s.positionToValue(std::nan("")).value, -12) << "not a number counts as the bottom";
    using K = FaderScale::ScaleKind;
    EXPECT_EQ(s.labels(K::defaultScale), (QStringList{"12", "8", "4", "0", "-4", "-8", "-12"}));
    EXPECT_EQ(s.labels(K::labelled), (QStringList{"+12", "0", "-12"}));
    EXPECT_EQ(s.labels(K::labelled, "+12dB", "-12dB"), (QStringList{"+12dB", "0", "-12dB"}));
    EXPECT_TRUE(s.labels(K::tickOnly).isEmpty());
    EXPECT_EQ(s.ticks(K::tickOnly).size(), 7);
}

TEST(FaderScale, RemainderSegmentsAndAZeroStep) {
    // 10 / 3 truncates to a step of 3. Two such steps reach from 10 to 4, and the remainder
    // becomes a second segment with a single step of 4 down to 0.
    const auto s = FaderScale::build(10, 0, 3, SegmentShare::byValue);
    ASSERT_EQ(s.segments.size(), 2);
    EXPECT_EQ(s.segments[0].top, 10);
    EXPECT_EQ(s.segments[0].bottom, 4);
    EXPECT_EQ(s.segments[1].step, 4);
    // More divisions than units: a truncated step of 0 must not divide by zero.
    const auto z = FaderScale::build(2, 0, 6, SegmentShare::byValue);
    for (double p : {0.0, 0.3, 0.7, 1.0}) EXPECT_TRUE(std::isfinite(z.positionToValue(p).value));
    EXPECT_TRUE(std::isfinite(z.valueToPosition(1)));
    EXPECT_GE(z.ticks(FaderScale::ScaleKind::defaultScale).size(), 2);
    EXPECT_EQ(faderValueText(3), "3dB");
    EXPECT_EQ(faderValueText(-1.5), "-1.5dB");
}

TEST(UpdateRules, ThumbValuesOfGainFaderAndBubbleSlider) {
    EXPECT_DOUBLE_EQ(gainFaderValueAtPosition(0), 12);
    EXPECT_DOUBLE_EQ(gainFaderValueAtPosition(1), -12);
    // Position 0 is the maximum here too: 100 - 0.25 * 100 = 75, and 12 - 0.25 * 24 = 6.
    EXPECT_DOUBLE_EQ(bubbleSliderValueAtPosition(0.25, 100, 0), 75);
    EXPECT_DOUBLE_EQ(bubbleSliderValueAtPosition(0.25, 12, -12), 6);
}

// --- the fader panel -------------------------------------------------------------------------------

namespace {
// Setting the palette only chooses the colours; autoFillBackground makes Qt paint the Window
// colour behind the widget's own drawing.
void darken(QWidget *w) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, QColor(21, 21, 21));
    pal.setColor(QPalette::WindowText, Qt::white);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}
// Builds a fader in virtual time and records what it reports. The callbacks capture this, so the
// rig must stay where it was built; its unique_ptr and its destructor rule out copying and moving.
// The lists are declared before the fader and so outlive it.
struct FaderRig {
    ScopedVirtualTime vt;
    QList<double> changes, ends;
    std::unique_ptr<VerticalFader> fader;
    explicit FaderRig(bool midi, VerticalFaderConfig c = {}) {
        ScreenScaler::instance().setWindowSize(QSizeF(1090, 855));
        setMidiLinkActiveProvider([midi] { return midi; });
        // These replace callbacks the caller put in the config, which is a copy taken by value.
        c.onChanged = [this](double v, double) { changes << v; };
        c.onChangeEnd = [this](double v, double) { ends << v; };
        fader = std::make_unique<VerticalFader>(c);
        fader->resize(300, 476);
        darken(fader.get());
        fader->show();
    }
    // The provider is global; without the reset, later tests would inherit this rig's MIDI answer.
    ~FaderRig() { setMidiLinkActiveProvider({}); }
    // Track height in pixels, which stands for the full 24 dB, so L() / 24 is a move of 1 dB.
    double L() const { return fader->trackRect().height(); }
};
} // namespace

TEST(VerticalFaderView, DeadBandAndEnds) {
    FaderRig rig(false);
    auto &f = *rig.fader;
    f.dragStartAt(rig.L() / 2);
    EXPECT_DOUBLE_EQ(f.currentValue(), 0);
    const double tenth = 0.1 / 24 * rig.L(); // one tenth of a dB in pixels
    f.dragBy(tenth * 0.5);
    EXPECT_TRUE(rig.changes.isEmpty()) << "inside the dead band nothing moves";
    // Movement below a tenth of a dB is held back but not lost: 0.05 and then 0.08 add up to 0.13
    // dB, which goes out as one change of about -0.13.
    f.dragBy(tenth * 0.8);
    ASSERT_EQ(rig.changes.size(), 1) << "the movement kept counting";
    EXPECT_LT(rig.changes[0], -0.1 + 1e-9);
    // Far past the top: the end value, no hidden travel.
    f.dragBy(-rig.L() * 3);
    EXPECT_DOUBLE_EQ(f.currentValue(), 12);
    f.dragBy(-rig.L());
    EXPECT_DOUBLE_EQ(rig.changes.last(), 12) << "the end value keeps being sent";
    // The four track lengths dragged upwards left no excess to wind back, so a quarter of the
    // track down gives 12 - 6 = 6 straight away.
    f.dragBy(rig.L() / 4);
    EXPECT_NEAR(f.currentValue(), 6, 1e-9) << "reversing moves the thumb at once";
    f.gestureEnd();
    EXPECT_NEAR(rig.ends.last(), 6, 1e-9);
}

TEST(VerticalFaderView, ThrottlesOverMidiAndEndsOnTheFinalValue) {
    // With the MIDI link active, sends are spaced out. The range of 3 to 5 leaves room for a send
    // that falls right on the edge of an interval.
    FaderRig rig(true);
    auto &f = *rig.fader;
    f.dragStartAt(0);
    for (int i = 1; i <= 40; ++i) {
        f.dragBy(rig.L() / 50);
        rig.vt.advanceBy(20);
    }
    // 800 ms of drag: at most one send per 200 ms (first included).
    EXPECT_LE(rig.changes.size(), 5);
    EXPECT_GE(rig.changes.size(), 3);
    f.gestureEnd();
    ASSERT_EQ(rig.ends.size(), 1);
    // The 40 moves of a fiftieth cover 0.8 of the track, which ends at -7.2. The end report
    // carries this exact value even if the last throttled change was an older one.
    EXPECT_NEAR(rig.ends[0], 12 - 24 * 0.8, 1e-9);
    EXPECT_TRUE(f.isActive());
    rig.vt.advanceBy(1000);
    EXPECT_FALSE(f.isActive()) << "the value display hides 1 s after the gesture";
}

TEST(VerticalFaderView, EveryUpdateGoesOutOverUsbAndOutsideChangesAreSilent) {
    FaderRig rig(false);
    auto &f = *rig.fader;
    f.dragStartAt(0);
    for (int i = 1; i <= 10; ++i) f.dragBy(rig.L() / 24);
    EXPECT_EQ(rig.changes.size(), 10);
    f.gestureEnd();
    // Emptied here so that the checks below see only what the outside change causes.
    rig.changes.clear();
    rig.ends.clear();
    // Long enough for the value display of the gesture to go away, so that the display seen
    // afterwards belongs to the new value.
    rig.vt.advanceBy(2000);
    // The copied config still carries the recording callbacks, so empty lists mean that nothing
    // was reported, not that nobody listened. The value -6 lies 18 of 24 dB below the top, hence
    // position 0.75.
    VerticalFaderConfig c = f.config();
    c.value = -6;
    f.setConfig(c);
    EXPECT_DOUBLE_EQ(f.currentValue(), -6);
    EXPECT_NEAR(f.position(), 0.75, 1e-9);
    EXPECT_TRUE(rig.changes.isEmpty());
    EXPECT_TRUE(rig.ends.isEmpty());
    EXPECT_TRUE(f.isActive()) << "ready after 600 ms: the display shows the new value";
    EXPECT_EQ(f.valueLabelText(), "-6dB");
}

TEST(VerticalFaderView, MouseDragOnTheWidget) {
    FaderRig rig(false);
    auto &f = *rig.fader;
    const int x = f.width() / 2;
    const int top = f.trackRect().top();
    press(&f, QPointF(x, top + rig.L() / 2));
    move(&f, QPointF(x, top + rig.L() / 4));
    release(&f, QPointF(x, top + rig.L() / 4));
    EXPECT_NEAR(f.currentValue(), 6, 1e-6);
    EXPECT_NEAR(rig.ends.last(), 6, 1e-6);
    zyvo::testkit::saveScreenshot(&f, "controls_segmented_fader");
}

TEST(VerticalFaderView, ConfigurableVariantStepsAndOneOverlayAtATime) {
    ScopedVirtualTime vt;
    QWidget window;
    window.resize(800, 600);
    auto *row = new QHBoxLayout(&window);
    VerticalFaderConfig c;
    c.variant = FaderVariant::configurable;
    // For this variant the step is a fraction of the track. Moves of 0.05 and 0.06 add up to 0.11,
    // which makes one full step from 0.5 to 0.6.
    c.dragStep = 0.1;
    c.sendEnabled = false;
    QList<QPair<double, double>> touches;
    c.onTouchStart = [&](double v, double p) { touches << qMakePair(v, p); };
    auto *a = new VerticalFader(c);
    auto *b = new VerticalFader(c);
    row->addWidget(a);
    row->addWidget(b);
    window.show();
    // Read only after the window is shown, because the layout gives the faders their size then.
    const double L = a->trackRect().height();
    a->dragStartAt(L / 2);
    EXPECT_EQ(touches.size(), 1);
    a->dragBy(L * 0.05);
    EXPECT_NEAR(a->position(), 0.5, 1e-9) << "half a step does not move";
    a->dragBy(L * 0.06);
    EXPECT_NEAR(a->position(), 0.6, 1e-9);
    ASSERT_TRUE(a->overlayBubble());
    EXPECT_TRUE(a->overlayBubble()->isVisible());
    b->dragStartAt(L / 2);
    EXPECT_FALSE(a->overlayBubble()->isVisible()) << "the second fader's overlay replaces the first";
    EXPECT_TRUE(b->overlayBubble()->isVisible());
}

// --- sliders ---------------------------------------------------------------------------------------

TEST(PercentSliderView, ValueTextRoundingAndTakeOver) {
    ScreenScaler::instance().setWindowSize(QSizeF(1090, 855));
    PercentSliderConfig c;
    c.value = 37.6;
    c.valueText = [](int v) { return new QLabel(QString::number(v)); };
    PercentSlider s(c);
    // The text builder takes a whole number, so 37.6 reaches it rounded to 38.
    EXPECT_EQ(s.lastValueTextInput(), 38);
    c.value = 49.7;
    s.setConfig(c);
    // A value that comes back merely rounded must not make the thumb jump; 51 differs from the
    // rounded 50 and is taken over.
    c.value = 50;
    s.setConfig(c);
    EXPECT_DOUBLE_EQ(s.shownValue(), 49.7) << "50 equals the rounded shown value";
    c.value = 51;
    s.setConfig(c);
    EXPECT_DOUBLE_EQ(s.shownValue(), 51);
}

TEST(BipolarGainSliderView, CentreFillAndNoRepeatReports) {
    ScreenScaler::instance().setWindowSize(QSizeF(1090, 855));
    struct Case {
        double value, left, width; // fractions of the track
    };
    // The fill runs between the middle and the value: on a track of 400, -6 covers 100 to 200, 12
    // covers 200 to 400 and 0 has no width.
    for (const Case c : {Case{-6, 0.25, 0.25}, Case{12, 0.5, 0.5}, Case{0, 0.5, 0}, Case{-12, 0, 0.5}}) {
        const QRectF r = sliders::bipolarFill(c.value, 400, 10);
        EXPECT_DOUBLE_EQ(r.left(), c.left * 400) << c.value;
        EXPECT_DOUBLE_EQ(r.width(), c.width * 400) << c.value;
    }
    int calls = 0;
    BipolarGainSliderConfig c;
    c.value = 3;
    c.onChanged = [&](double) { ++calls; };
    c.onChangeEnd = [&](double) { ++calls; };
    BipolarGainSlider s(c);
    // Moving to the value already held and releasing there report nothing; the first real change
    // reports once.
    s.moveTo(3);
    s.releaseAt(3);
    EXPECT_EQ(calls, 0);
    s.moveTo(5);
    EXPECT_EQ(calls, 1);

    // Stood on end, -12 is at the bottom and the fill grows up from the middle for a gain.
    c.orientation = Qt::Vertical;
    c.thumbSize = 20;
    c.value = 6;
    BipolarGainSlider upright(c);
    upright.resize(40, 220);
    // Half a thumb is kept free at each end, so a height of 220 leaves a track from 10 to 210 with
    // its middle at 110. A gain of 6 sits a quarter of the way down, at 10 + 50 = 60, and fills
    // from 60 to 110.
    const QRectF t = upright.trackRect();
    EXPECT_DOUBLE_EQ(t.top(), 10);
    EXPECT_DOUBLE_EQ(t.height(), 200);
    EXPECT_DOUBLE_EQ(upright.fillRect().bottom(), 110);
    EXPECT_DOUBLE_EQ(upright.fillRect().height(), 50);
    EXPECT_DOUBLE_EQ(upright.thumbCentre().y(), 60);
    c.value = -12;
    upright.setConfig(c);
    EXPECT_DOUBLE_EQ(upright.fillRect().top(), 110);
    EXPECT_DOUBLE_EQ(upright.fillRect().height(), 100);
    QList<double> reported;
    c.onChanged = [&](double v) { reported << v; };
    upright.setConfig(c);
    // The value is still -12 here, so a click at the top end is a real change. Press and release
    // on the same spot must give one report, not two.
    QTest::mousePress(&upright, Qt::LeftButton, {}, QPoint(20, 10));
    QTest::mouseRelease(&upright, Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_EQ(reported, QList<double>{12.0}) << "the top end is +12";
}

// --- level bar -------------------------------------------------------------------------------------

TEST(ExpandingLevelBarView, SnapsClampsAndSidesShortenTheLength) {
    ScopedVirtualTime vt;
    EXPECT_DOUBLE_EQ(levelbar::snapped(0.44, 10), 0.4);
    EXPECT_DOUBLE_EQ(levelbar::snapped(0.46, 10), 0.5);
    // Declared before the bars because their config holds only a pointer to it.
    ObservableDouble pos(0.5);
    QList<double> changed, released;
    ExpandingLevelBarConfig c;
    c.position = &pos;
    c.divisions = 10;
    c.onChanged = [&](double v) { changed << v; };
    c.onReleased = [&](double v) { released << v; };
    c.layoutCount = 0;
    ExpandingLevelBar bare(c);
    bare.resize(400, 40);
    bare.show();
    bare.press();
    EXPECT_DOUBLE_EQ(bare.thickness(), c.expandedSize);
    // Travel beyond an end is discarded. After the drags of 1000 and -5000 the bar is at exactly
    // 0, so the next drag reaches 0.44 of the length and the release snaps it to 0.4.
    bare.dragBy(1000);
    EXPECT_DOUBLE_EQ(pos.value(), 1);
    bare.dragBy(-5000);
    EXPECT_DOUBLE_EQ(pos.value(), 0);
    bare.dragBy(bare.usableLength() * 0.44);
    bare.release();
    EXPECT_DOUBLE_EQ(released.last(), 0.4);
    EXPECT_DOUBLE_EQ(changed.last(), 0.4);
    EXPECT_DOUBLE_EQ(bare.thickness(), c.collapsedSize);

    // The copy keeps the same position pointer, so both bars follow one value.
    auto withSides = c;
    auto *lead = new QLabel("0");
    lead->setFixedSize(60, 20);
    auto *trail = new QLabel("100");
    trail->setFixedSize(60, 20);
    withSides.leading = lead;
    withSides.trailing = trail;
    withSides.layoutCount = 1;
    ExpandingLevelBar sided(withSides);
    sided.resize(400, 40);
    darken(&sided);
    sided.show();
    // The two sides are 60 wide each and take more than 100 pixels away from a bar of the same
    // total width.
    EXPECT_LT(sided.usableLength(), bare.usableLength() - 100);
    vt.advanceBy(800);
    zyvo::testkit::saveScreenshot(&sided, "controls_level_bar");
}

TEST(ExpandingLevelBarView, AValueTextSideKeepsItsMinimumWidthAndTheBarFitsItsHeight) {
    ScopedVirtualTime vt;
    ObservableDouble pos(0.5);
    ExpandingLevelBarConfig c;
    c.position = &pos;
    auto *value = new QLabel("0");
    value->setMinimumWidth(80);
    QFont f = value->font();
    f.setPixelSize(40);
    value->setFont(f);
    c.trailing = value;
    ExpandingLevelBar bar(c);
    bar.resize(400, 60);
    bar.show();
    EXPECT_GE(bar.minimumHeight(), value->sizeHint().height()); // a tall value text is not clipped
    // Taken before the text changes from "0" to "100", so that a bar end moving with the text
    // would show up as a different length.
    const double length = bar.usableLength();
    value->setText("100"); // the bar's end stays put while the text changes within its width
    EXPECT_DOUBLE_EQ(bar.usableLength(), length);
    // The 80 pixels of minimum width stay reserved at the right, so the bar has to end by 320.
    EXPECT_LE(bar.barRect().right(), 400 - 80);
    EXPECT_FALSE(bar.isHeld());
    bar.press();
    EXPECT_TRUE(bar.isHeld());
    bar.release();
    EXPECT_FALSE(bar.isHeld());
}

// --- screenshot of the slider family ---------------------------------------------------------------

TEST(SliderScreenshots, PercentAndBipolar) {
    ScreenScaler::instance().setWindowSize(QSizeF(1090, 855));
    QWidget board;
    board.setStyleSheet("background: #151515;");
    board.resize(700, 500);
    auto *col = new QVBoxLayout(&board);
    PercentSliderConfig pc;
    pc.value = 64;
    pc.valueText = [](int v) {
        auto *l = new QLabel(QString::number(v));
        l->setStyleSheet("color: white;");
        return l;
    };
    // The layout hands the sliders to the board, which deletes them when it goes out of scope.
    col->addWidget(new PercentSlider(pc));
    BipolarGainSliderConfig bc;
    bc.value = -6;
    auto *bip = new BipolarGainSlider(bc);
    col->addWidget(bip);
    board.show();
    // Here the result of saveScreenshot is checked as well, while the other tests ignore it.
    EXPECT_FALSE(zyvo::testkit::saveScreenshot(&board, "controls_sliders").isEmpty());
}
