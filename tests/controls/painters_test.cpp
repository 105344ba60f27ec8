/*
 * Checks the painters mostly through the numbers they compute, without drawing: a test fills a
 * painter's public fields, asks for its arcs, lines, points or rectangles at a given size, and
 * compares them with values worked out by hand. The send throttle runs mainly on a virtual clock,
 * so its intervals are exact. The scaler and the UI size are shared singletons, so their tests
 * restore or reset them before they end. The last test paints onto real widgets, saves the
 * pictures and reads one back to look for the ring's colour.
 */
#include "app/controls/audio_painters.h"
#include "app/controls/crop_painters.h"
#include "app/controls/knob_ring_painter.h"
#include "app/controls/response_graph_painter.h"
#include "app/controls/screen_scaler.h"
#include "app/controls/send_throttle.h"
#include "app/controls/signal_path_painter.h"
#include "tests/support/screenshot.h"
#include "tests/support/virtual_timers.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>

using namespace zyvo::controls;
using zyvo::testkit::ScopedVirtualTime;

namespace {
// Turns degrees into radians, the unit in which the ring painters give their angles.
constexpr double kDeg = M_PI / 180.0;
}

// --- throttle --------------------------------------------------------------------------------------

TEST(SendThrottle, FirstCallPassesThenAtMostOnePerIntervalWithNoTrailingDelivery) {
    ScopedVirtualTime vt;
    SendThrottle t;
    QList<int> sent;
    int value = 0;
    // value is captured by reference, so each entry in sent is the number of a call that got
    // through: 5 is the call at 250 ms.
    auto send = [&] { sent << value; };
    // Calls every 50 ms from 0 to 600 ms.
    for (value = 0; value <= 12; ++value) {
        throttledRun(t, send, true);
        vt.advanceBy(50);
    }
    // 0 ms passes; 200 ms is not more than the interval; 250 ms passes; 500 ms is 250 later: passes.
    EXPECT_EQ(sent, (QList<int>{0, 5, 10}));
    // value is 13 by now, so a delayed send would show up as a fourth entry.
    vt.advanceBy(5000);
    EXPECT_EQ(sent.size(), 3) << "nothing is delivered after the burst";
}

// An unset interval means 200 ms, and the elapsed time has to be more than the interval: 200 is
// dropped, 201 runs. A set interval replaces the default entirely, so 300 ms is too soon when it
// is 400.
TEST(SendThrottle, IntervalBoundariesAndClockOrder) {
    struct Case {
        std::optional<int> interval;
        qint64 after;
        bool runs;
    };
    const Case cases[] = {{std::nullopt, 200, false}, {std::nullopt, 201, true}, {400, 100, false},
                          {400, 300, false},          {400, 400, false},      {400, 401, true}};
    for (const Case &c : cases) {
        ScopedVirtualTime vt;
        vt.advanceBy(1000);
        SendThrottle t;
        t.intervalMs = c.interval;
        int runs = 0;
        throttledRun(t, [&] { ++runs; }, true);
        vt.advanceBy(c.after);
        throttledRun(t, [&] { ++runs; }, true);
        // The first call of a new throttle runs, so 2 means the second got through and 1 that it
        // was dropped.
        EXPECT_EQ(runs, c.runs ? 2 : 1) << "interval " << c.interval.value_or(-1) << " after " << c.after;
    }
    // A clock that went backwards gives a negative elapsed time: dropped.
    SendThrottle t;
    // A stamp ten seconds ahead makes the elapsed time about -10000, far below 200 whatever passes
    // between the two readings of the clock.
    t.lastRunTime = zyvo::engine::timers().now() + 10000;
    int runs = 0;
    throttledRun(t, [&] { ++runs; }, true);
    EXPECT_EQ(runs, 0);
}

// A call with the flag off neither obeys nor writes the stamp. After ten such calls the first
// throttled one therefore still counts as a first call and runs.
TEST(SendThrottle, UnthrottledCallsRunAlwaysAndLeaveTheStampAlone) {
    ScopedVirtualTime vt;
    SendThrottle t;
    int runs = 0;
    for (int i = 0; i < 10; ++i) throttledRun(t, [&] { ++runs; }, false);
    EXPECT_EQ(runs, 10);
    EXPECT_FALSE(t.lastRunTime.has_value());
    throttledRun(t, [&] { ++runs; }, true);
    EXPECT_EQ(runs, 11);
    vt.advanceBy(100);
    throttledRun(t, [&] { ++runs; }, false);
    // The stamp is 100 ms old, so this call is dropped and the count stays at the 12 reached by
    // the unthrottled call before it. Had the flag reset the stamp, it would be 13.
    throttledRun(t, [&] { ++runs; }, true);
    EXPECT_EQ(runs, 12) << "switching the flag off and on does not reset the spacing";
}

// A failed send must not use up the interval: with no stamp left behind, the next call passes as a
// first one would.
TEST(SendThrottle, AThrowingCallbackLeavesTheStampUnset) {
    ScopedVirtualTime vt;
    SendThrottle t;
    EXPECT_THROW(throttledRun(t, [] { throw std::runtime_error("boom"); }, true), std::runtime_error);
    EXPECT_FALSE(t.lastRunTime.has_value());
}

// --- scaler ----------------------------------------------------------------------------------------

TEST(ScreenScaler, DesignSizeIsTheDesktopOneAndUnitsFollowTheWindow) {
    // The scaler is shared, so its size is saved here and put back on the last line. The checks
    // are all EXPECT, so a failed one does not skip that line.
    auto &s = ScreenScaler::instance();
    const QSizeF before = s.windowSize();
    EXPECT_EQ(s.designSize(), QSize(2180, 1710));
    // Half the design size both ways, so each unit halves: 264 gives 132, and a font size of 41
    // gives 20.5, which becomes 21.
    s.setWindowSize(QSizeF(1090, 855));
    EXPECT_DOUBLE_EQ(s.w(2180), 1090);
    EXPECT_DOUBLE_EQ(s.w(264), 132);
    EXPECT_EQ(s.sp(54), 27);
    EXPECT_EQ(s.sp(41), 21) << "font sizes round up";
    // Short wide window: text follows the smaller factor.
    s.setWindowSize(QSizeF(2180, 855));
    // The width factor is 1 and the height factor 855 / 1710 = 0.5. Widths follow the first, while
    // text takes the smaller, so 54 becomes 27.
    EXPECT_DOUBLE_EQ(s.w(100), 100);
    EXPECT_EQ(s.sp(54), 27);
    s.setWindowSize(before);
}

// A unit is a hundredth of the size: 800 wide gives 8 and 600 high gives 6. Setting the same size
// again changes nothing. The resets at both ends keep one test's size out of the next.
TEST(ZyvoUISize, StartsAt800x600AndTakesPercentUnits) {
    auto &u = ZyvoUISize::instance();
    u.reset();
    EXPECT_EQ(u.viewSize(), QSizeF(800, 600));
    EXPECT_DOUBLE_EQ(u.viewUnitW(), 8);
    EXPECT_DOUBLE_EQ(u.screenUnitH(), 6);
    u.setViewSize(QSizeF(1600, 1000));
    EXPECT_DOUBLE_EQ(u.viewUnitW(), 16);
    EXPECT_DOUBLE_EQ(u.viewUnitH(), 10);
    u.setViewSize(QSizeF(1600, 1000));
    EXPECT_DOUBLE_EQ(u.viewUnitW(), 16);
    u.reset();
}

TEST(ScreenScalerInit, FeedsTheScalerFromTheRootAndRefreshesTheUISizeLater) {
    ScopedVirtualTime vt;
    ZyvoUISize::instance().reset();
    const QSizeF before = ScreenScaler::instance().windowSize();
    QWidget root;
    root.resize(1200, 900);
    // A visible widget gets its resize event at once, a hidden one only when it is shown. The
    // check straight after the second resize() depends on this.
    root.show();
    // The current size is taken over on construction, without waiting for a resize.
    new ScreenScalerInit(&root);
    EXPECT_EQ(ScreenScaler::instance().windowSize(), QSizeF(1200, 900));
    root.resize(1400, 1000);
    EXPECT_EQ(ScreenScaler::instance().windowSize(), QSizeF(1400, 1000));
    // The two sizes change at different moments: the scaler with the resize itself, the UI size
    // only once time has passed. Code that reads both right after a resize sees them disagree.
    EXPECT_EQ(ZyvoUISize::instance().viewSize(), QSizeF(800, 600));
    vt.advanceBy(1000);
    EXPECT_EQ(ZyvoUISize::instance().viewSize(), QSizeF(1400, 1000));
    ScreenScaler::instance().setWindowSize(before);
    ZyvoUISize::instance().reset();
}

// --- knob rings ------------------------------------------------------------------------------------

TEST(KnobRings, FixedRingStartsAt135AndSweeps270) {
    FixedKnobRingPainter p;
    p.max = 100;
    p.trackWidth = 10;
    p.value = 50;
    // arcs[0] is the track and arcs[1] the value. Half the range fills half of the 270 degrees,
    // which is 135. The arc runs along the middle of the stroke, so a width of 10 insets the
    // rectangle by 5 on each side and keeps the ring within 110 x 110.
    const auto g = p.geometry(QSizeF(110, 110));
    ASSERT_EQ(g.arcs.size(), 2);
    EXPECT_NEAR(g.arcs[0].startRad, 135 * kDeg, 1e-12);
    EXPECT_NEAR(g.arcs[0].sweepRad, 270 * kDeg, 1e-12);
    EXPECT_NEAR(g.arcs[1].sweepRad, 135 * kDeg, 1e-12);
    EXPECT_EQ(g.arcRect, QRectF(5, 5, 100, 100)) << "radius = (w - trackWidth) / 2";
    // A zero value still yields its arc, only without sweep, so index 1 stays valid.
    p.value = 0;
    EXPECT_NEAR(p.geometry(QSizeF(110, 110)).arcs[1].sweepRad, 0, 1e-12);
}

// Gaps and segments share the sweep: 270 degrees less five gaps of 18 leaves 180, so each of the
// six segments takes 30. Filled value arcs lie exactly on their track segments.
TEST(KnobRings, SegmentedRingFillsSegmentsInProportion) {
    SegmentedKnobRingPainter p;
    p.min = 0;
    p.max = 100;
    p.segmentCount = 6;
    p.segmented = true;
    auto valueArcs = [&](double v) {
        p.value = v;
        QVector<RingArc> out;
        for (const auto &a : p.geometry(QSizeF(100, 100)).arcs)
            if (a.isValue) out << a;
        return out;
    };
    auto trackArcs = [&] {
        QVector<RingArc> out;
        for (const auto &a : p.geometry(QSizeF(100, 100)).arcs)
            if (!a.isValue) out << a;
        return out;
    };
    const auto track = trackArcs();
    ASSERT_EQ(track.size(), 6);
    const double L = (1.5 - 5 * 0.1) / 6;
    EXPECT_NEAR(track[0].startRad, 0.75 * M_PI, 1e-12);
    EXPECT_NEAR(track[1].startRad - (track[0].startRad + track[0].sweepRad), 0.1 * M_PI, 1e-12) << "18° gaps";
    EXPECT_NEAR(track[0].sweepRad, L * M_PI, 1e-12);

    const auto full = valueArcs(100);
    ASSERT_EQ(full.size(), 6);
    for (int j = 0; j < 6; ++j) {
        EXPECT_NEAR(full[j].startRad, track[j].startRad, 1e-12);
        EXPECT_NEAR(full[j].sweepRad, track[j].sweepRad, 1e-12);
    }
    // 50 of 100 over six segments ends exactly where the third does, so no zero-length fourth arc
    // may follow.
    const auto half = valueArcs(50);
    ASSERT_EQ(half.size(), 3) << "three full segments, no partial fourth";
    for (const auto &a : half) EXPECT_NEAR(a.sweepRad, L * M_PI, 1e-12);
    // At the minimum the list is not empty: one arc without sweep stays at the start of the track.
    const auto zero = valueArcs(0);
    ASSERT_EQ(zero.size(), 1);
    EXPECT_EQ(zero[0].sweepRad, 0);
    EXPECT_NEAR(zero[0].startRad, 0.75 * M_PI, 1e-12);

    // No count: whole rings.
    p.segmentCount.reset();
    p.value = 100;
    const auto g = p.geometry(QSizeF(100, 100));
    ASSERT_EQ(g.arcs.size(), 2);
    EXPECT_NEAR(g.arcs[1].sweepRad, 1.5 * M_PI, 1e-12);
}

// startTurns and sweepTurns count half circles: 0.69 x 180 = 124.2 degrees and 1.62 x 180 = 291.6,
// which together end at 415.8.
TEST(KnobRings, EditorTurnsEndTheTrackAt415Point8Degrees) {
    SegmentedKnobRingPainter p;
    p.startTurns = 0.69;
    p.sweepTurns = 1.62;
    const auto g = p.geometry(QSizeF(80, 80));
    EXPECT_NEAR((g.arcs[0].startRad + g.arcs[0].sweepRad) / kDeg, 415.8, 1e-9);
    // The opening is centred on the bottom of the knob.
    EXPECT_NEAR((g.arcs[0].startRad / kDeg + 415.8 - 360) / 2, 90, 1e-9);
}

// A range without length has no proportion to show, so the value arc is left out. A value at the
// minimum of a real range is different: there an arc of zero sweep is kept.
TEST(KnobRings, EmptyRangeDrawsOnlyTheTrack) {
    SegmentedKnobRingPainter p;
    p.min = 5;
    p.max = 5;
    EXPECT_EQ(p.geometry(QSizeF(50, 50)).arcs.size(), 1);
    FixedKnobRingPainter f;
    f.max = 0;
    EXPECT_EQ(f.geometry(QSizeF(50, 50)).arcs.size(), 1);
}

// --- audio painters --------------------------------------------------------------------------------

TEST(AudioPainters, RulerTimeFormatAndTicks) {
    // Times are in microseconds, so 65430000 is 65.43 seconds.
    EXPECT_EQ(formatRulerTime(65430000), "01:05.43");
    // Minutes wrap at 60 and hours are not shown, so a full hour reads as zero. The LL keeps the
    // product, 3.6 billion, from overflowing a 32-bit int.
    EXPECT_EQ(formatRulerTime(3600LL * 1000000), "00:00.00");
    EXPECT_EQ(formatRulerTime(9000000), "00:09.00");
    TimeRulerPainter r;
    r.tickCount = 0;
    EXPECT_TRUE(r.ticks(12).isEmpty());
    r.tickCount = 5;
    const auto ticks = r.ticks(12);
    ASSERT_EQ(ticks.size(), 5);
    EXPECT_EQ(std::count_if(ticks.begin(), ticks.end(), [](const auto &t) { return t.major; }), 1);
    EXPECT_TRUE(ticks[0].major);
    // Both kinds of tick end at y = 24; the major one is 10 long and the minor one 5. Ticks are 30
    // apart, so number 3 stands at x = 90.
    EXPECT_EQ(ticks[0].line, QLineF(0, 14, 0, 24));
    EXPECT_EQ(ticks[3].line, QLineF(90, 19, 90, 24));
    // Only the major tick gets a label. The text width comes from a callback, so no font is
    // involved: 40 wide and centred on x = 0 starts at -20.
    const auto labels = r.labels([](const QString &) { return 40.0; });
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels[0].x, -20);
}

TEST(AudioPainters, LevelBarsSamplesAndCells) {
    LevelBarsPainter bars;
    bars.levels = {0.01, -0.5, 0.5};
    const auto r = bars.bars(QSizeF(100, 40));
    // Bars are 2 wide with a gap of 1, centred on y = 20. A level of 0.5 is 10 high; at that scale
    // 0.01 would be 0.2 and is raised to 1. The sign is ignored, so -0.5 and 0.5 give the same
    // height.
    EXPECT_EQ(r[0], QRectF(QPointF(0, 19.5), QPointF(2, 20.5)));
    EXPECT_EQ(r[1], QRectF(QPointF(3, 15), QPointF(5, 25)));
    EXPECT_EQ(r[1].height(), r[2].height());

    SampleLinePainter line;
    line.samples = {0.5, 1, -1};
    line.zoomCount = 0;
    EXPECT_TRUE(line.points(QSizeF(10, 10)).isEmpty());
    line.zoomCount = 5;
    // Samples from -1 to 1 run from the bottom to the top, so 0.5 lies at 10 - (0.5 + 1) x 5 =
    // 2.5. With fewer samples than the zoom count, the second and third are never reached.
    const auto pts = line.points(QSizeF(10, 10));
    ASSERT_EQ(pts.size(), 10) << "step 0: every point takes the first sample";
    for (const auto &p : pts) EXPECT_DOUBLE_EQ(p.y(), 10 - 1.5 * 5);

    CellProgressPainter cells;
    cells.cellCount = 4;
    cells.progress = [] { return 0.0; };
    EXPECT_EQ(cells.filledRect(QSizeF(100, 10)).width(), 0);
    EXPECT_EQ(cells.dividers(QSizeF(100, 10)).size(), 3);
    cells.progress = [] { return 1.0; };
    EXPECT_EQ(cells.filledRect(QSizeF(100, 10)).width(), 100);
    // Only whole cells are filled, so the bar moves in steps of 25: 0.4 shows as 50, not 40.
    cells.progress = [] { return 0.4; };
    EXPECT_EQ(cells.filledRect(QSizeF(100, 10)).width(), 50) << "round(1.6) cells";
}

// --- response graph --------------------------------------------------------------------------------

TEST(ResponseGraph, LogGridLinesAndLevelLines) {
    const auto xs = graph::frequencyLineXs(300, 20, 20000);
    // 30..90 (7), 100..900 (9), 1000..9000 (9), 10000 (1): 10 and 20 sit at x <= 0.
    EXPECT_EQ(xs.size(), 26);
    // A line lies at width x ln(f / low) / ln(high / low). The first is 30 Hz, hence ln(30 / 20) =
    // ln 1.5. Index 7 comes after the seven lines from 30 to 90, hence ln(100 / 20) = ln 5.
    EXPECT_NEAR(xs.first(), 300 / std::log(1000.0) * std::log(1.5), 1e-9);
    EXPECT_NEAR(xs[7], 300 / std::log(1000.0) * std::log(5.0), 1e-9) << "100 Hz";
    EXPECT_TRUE(graph::frequencyLineXs(300, 1, 10).isEmpty());
    // Lines are made only between rows: 11 rows have 10 inner borders, a single row has none.
    EXPECT_EQ(graph::levelLineYs(110, 11).size(), 10);
    EXPECT_TRUE(graph::levelLineYs(110, 1).isEmpty());
}

TEST(ResponseGraph, CurveLevelOffsetsAndScale) {
    // The store is shared, so it is emptied first to keep curves left there by other code out of
    // the expected levels.
    CurveStore::instance().firstTable.clear();
    CurveStore::instance().secondTable.clear();
    ResponseGraphPainter p;
    p.spectrum = QVector<double>(16384, 0);
    // Each bin takes two entries, so 16384 values hold 8192 bins. Only the first of each pair is
    // set, which gives a magnitude of 1, and 20 log10(1) is 0 dB.
    for (int j = 0; j < 8192; ++j) p.spectrum[2 * j] = 1.0; // 0 dB everywhere
    const QSizeF size(400, 110);
    struct Case {
        int level;
        double db;
    };
    // Level 50 is neutral and the ends shift the curve by 12 dB either way. One unit of height is
    // one dB, with 0 dB at 60 above the bottom: level 100 lies 72 above it, at y = 38.
    for (const Case c : {Case{50, 0}, Case{0, -12}, Case{100, 12}}) {
        p.level = c.level;
        const auto pts = p.curvePoints(size);
        ASSERT_FALSE(pts.isEmpty());
        for (const auto &pt : pts) EXPECT_NEAR(110 - pt.y(), c.db + 60, 1e-9) << "level " << c.level;
        // The 8192 bins are reduced to no more points than the graph is wide.
        EXPECT_LE(pts.size(), 400);
    }
    // Zero bins keep -99999: far below the graph.
    p.spectrum = QVector<double>(16384, 0);
    p.level = 50;
    const auto low = p.curvePoints(size);
    ASSERT_FALSE(low.isEmpty());
    EXPECT_GT(low[0].y(), 1000);
}

TEST(ResponseGraph, SmoothPathRunsThroughEveryPoint) {
    const QVector<QPointF> pts = {{0, 10}, {10, 0}, {20, 10}, {30, 0}, {40, 10}};
    const QPainterPath path = graph::smoothPath(pts);
    EXPECT_EQ(path.elementAt(0), pts[0]);
    EXPECT_EQ(path.currentPosition(), pts.last());
    // Qt stores each quadratic as a cubic: move + 4 segments of 3 elements.
    EXPECT_EQ(path.elementCount(), 13);
}

// --- signal path -----------------------------------------------------------------------------------

namespace {
// Gives a new painter with the same layout on each call. Only the mode differs, so any difference
// between two results comes from it.
SignalPathPainter rowPainter(int mode) {
    SignalPathPainter p;
    p.m = 60;
    p.g = 40;
    p.s = 10;
    p.t = 20;
    p.h = 80;
    p.b = 80;
    p.r = 8;
    p.mode = mode;
    p.i1 = 3;
    p.i2 = 7;
    return p;
}
// Replaces font metrics with 10 per character and a height of 12, so label rectangles do not
// depend on the installed fonts.
QSizeF labelSize(const QString &s) {
    return QSizeF(s.size() * 10, 12);
}
} // namespace

TEST(SignalPath, ModesLabelsAndScroll) {
    auto p = rowPainter(4);
    auto g = p.geometry(QSizeF(900, 260), labelSize);
    EXPECT_TRUE(g.path.isEmpty());
    ASSERT_EQ(g.labels.size(), 1);
    EXPECT_EQ(g.labels[0].text, "IN");

    p.h = 20; // label 12 high is not below h / 2
    EXPECT_TRUE(p.geometry(QSizeF(900, 260), labelSize).labels.isEmpty());

    // The new painter also brings h back to 80, where a label 12 high is below half of it again.
    p = rowPainter(1);
    g = p.geometry(QSizeF(900, 260), labelSize);
    QStringList texts;
    for (const auto &l : g.labels) texts << l.text;
    EXPECT_EQ(texts, (QStringList{"IN", "OUT", "XLR"}));
    EXPECT_EQ(g.path.elementAt(0), QPointF(0, 60));

    // The offset is a callback, so geometry() asks for the current value. It is subtracted from x
    // only and moves path and labels together.
    p.scrollOffset = [] { return 25.0; };
    const auto scrolled = p.geometry(QSizeF(900, 260), labelSize);
    EXPECT_EQ(scrolled.path.elementAt(0), QPointF(-25, 60));
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(scrolled.labels[i].rect.x(), g.labels[i].rect.x() - 25, 1e-9) << texts[i].toStdString();

    for (int mode : {2, 3}) {
        const auto gm = rowPainter(mode).geometry(QSizeF(900, 260), labelSize);
        EXPECT_FALSE(gm.path.isEmpty()) << mode;
        EXPECT_GE(gm.labels.size(), 3) << mode;
    }
}

// --- crop and indicators ---------------------------------------------------------------------------

TEST(CropAndIndicators, FadeRatiosAndWedges) {
    CropOverlayPainter crop;
    crop.cropRect = QRectF(10, 10, 80, 80);
    // Without fade there are no grid bars, yet the area outside the crop is still tinted. The
    // alpha is compared with a tolerance because QColor stores it as an integer.
    crop.fade = 0;
    EXPECT_TRUE(crop.gridBars().isEmpty());
    EXPECT_NEAR(crop.outsideColour().alphaF(), 0.24, 0.005);
    crop.fade = 1;
    EXPECT_EQ(crop.gridBars().size(), 4);

    AspectRatioTilePainter tile;
    // Zero and negative ratios describe no real shape but still give a usable rectangle: -1 a
    // square that gets dashes, 0 a width of 50 inside the 114 x 64 tile.
    tile.ratio = -1;
    const QRectF r = tile.fittedRect(QSizeF(114, 64));
    EXPECT_DOUBLE_EQ(r.width(), r.height());
    EXPECT_FALSE(tile.dashes(r).isEmpty());
    tile.ratio = 0;
    EXPECT_DOUBLE_EQ(tile.fittedRect(QSizeF(114, 64)).width(), 50);
    tile.selected = true;
    EXPECT_EQ(tile.colour(), QColor(33, 150, 243));

    // The fraction falls as the number rises. A straight line through the first two results would
    // give 0.0625 at 95, but exactly 0 is expected, so the weak end does not follow that line.
    EXPECT_DOUBLE_EQ(SignalWedgePainter::fractionForStrength(20), 1);
    EXPECT_DOUBLE_EQ(SignalWedgePainter::fractionForStrength(60), 0.5);
    EXPECT_DOUBLE_EQ(SignalWedgePainter::fractionForStrength(95), 0);
    SignalWedgePainter wedge;
    wedge.fill = 1;
    // y grows downwards, so this triangle rises from the bottom left corner to full height at the
    // right edge. With no fill it shrinks to zero width.
    EXPECT_EQ(wedge.filled(QSizeF(10, 10)), QPolygonF({QPointF(0, 10), QPointF(10, 0), QPointF(10, 10)}));
    wedge.fill = 0;
    EXPECT_EQ(wedge.filled(QSizeF(10, 10)).boundingRect().width(), 0);
}

// --- screenshots -----------------------------------------------------------------------------------

namespace {
// A widget whose painting is supplied from outside, so that painter output can be saved with the
// same screenshot helper as a dialog window.
class PainterBoard : public QWidget {
public:
    // Set this before the widget is first painted: paintEvent calls it without a check, and an
    // empty std::function throws.
    std::function<void(QPainter &, QSize)> draw;
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.fillRect(rect(), QColor(20, 20, 20));
        draw(p, size());
    }
};
} // namespace

TEST(PainterScreenshots, KnobRingsAndFrequencyGraph) {
    PainterBoard board;
    board.resize(520, 200);
    board.draw = [](QPainter &p, QSize) {
        FixedKnobRingPainter fixed;
        fixed.max = 100;
        fixed.value = 65;
        fixed.trackWidth = fixed.valueWidth = 10;
        // save() and restore() around each knob undo its translate, so the next position is again
        // measured from the widget's corner.
        p.save();
        p.translate(20, 30);
        fixed.paint(p, QSizeF(140, 140));
        p.restore();
        SegmentedKnobRingPainter seg;
        seg.startTurns = 0.69;
        seg.sweepTurns = 1.62;
        seg.segmentCount = 6;
        seg.segmented = true;
        seg.value = 58;
        seg.trackWidth = seg.valueWidth = 10;
        p.save();
        p.translate(190, 30);
        seg.paint(p, QSizeF(140, 140));
        p.restore();
        SegmentedKnobRingPainter whole;
        whole.value = 25;
        whole.trackWidth = 6;
        whole.valueWidth = 10;
        p.save();
        p.translate(360, 30);
        whole.paint(p, QSizeF(140, 140));
        p.restore();
    };
    // The image is loaded from the file just written, so the colour check covers the saved
    // picture. An empty path counts as a failed save and ends the test before the load.
    const QString path = zyvo::testkit::saveScreenshot(&board, "controls_knob_rings");
    ASSERT_FALSE(path.isEmpty());
    const QImage img(path);
    // The value colour shows on the ring (left side of the fixed knob, lower left of the circle).
    bool found = false;
    // x stops at 170 because the fixed ring ends at 160 and the segmented one starts at 190, so a
    // match can only come from the first. The colour must match exactly, which a blended edge
    // pixel does not. An image that failed to load has height 0 and leaves found false.
    for (int y = 0; y < img.height() && !found; ++y)
        for (int x = 0; x < 170 && !found; ++x)
            found = img.pixelColor(x, y) == QColor(116, 236, 237);
    EXPECT_TRUE(found);

    PainterBoard graphBoard;
    graphBoard.resize(600, 300);
    graphBoard.draw = [](QPainter &p, QSize s) {
        ResponseGraphPainter g;
        g.style.rows = 11;
        g.spectrum = QVector<double>(16384, 0);
        // Builds a made-up response: a 6 dB bump around 800 Hz and a fall of 1 dB per 1000 Hz
        // above 6000, so about -6 dB at 12000. Bins are 24000 / 8192, about 2.93 Hz, wide, and f
        // is the middle of each.
        for (int j = 0; j < 8192; ++j) {
            const double f = (j + 0.5) * 24000.0 / 8192;
            const double db = 6 * std::exp(-std::pow(std::log(f / 800), 2)) - (f > 6000 ? (f - 6000) / 1000 : 0);
            // Turns decibels back into a magnitude, since the painter takes magnitudes: 6 dB gives
            // about 2.
            g.spectrum[2 * j] = std::pow(10, db / 20);
        }
        // Moving by 10 and taking 20 off the size leaves the same margin on all four sides.
        p.translate(10, 10);
        g.paint(p, QSizeF(s.width() - 20, s.height() - 20));
    };
    ASSERT_FALSE(zyvo::testkit::saveScreenshot(&graphBoard, "controls_response_graph").isEmpty());
}
