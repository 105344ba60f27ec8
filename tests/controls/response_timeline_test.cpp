/*
 * Drives the response plot, the two-lane timeline, the camera preview, the preset export list, the
 * drag wrap and the import frame through their public calls. Timers run on a virtual clock, so a
 * test can stop one millisecond before a deadline and then step onto it. The screen scaler, the
 * curve tables, the dialog layer and the count of spectrum computations are shared by the whole
 * process, so tests set or clear them first, or compare with a count taken at the start. The
 * camera and export fakes record what they are given, and the export fake also lets a test choose
 * which step fails.
 */
#include "app/controls/dialog_layer.h"
#include "app/controls/drag_reorder_wrap.h"
#include "app/controls/frequency_response_view.h"
#include "app/controls/preset_export_actions.h"
#include "app/controls/screen_scaler.h"
#include "app/controls/slider_chart_preview.h"
#include "app/controls/timeline_views.h"
#include "app/controls/toasts.h"
#include "tests/support/log_capture.h"
#include "tests/support/screenshot.h"
#include "tests/support/virtual_timers.h"

#include <QApplication>
#include <QLabel>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

using namespace zyvo::controls;
using zyvo::testkit::ScopedVirtualTime;

// --- frequency response ----------------------------------------------------------------------------

TEST(FrequencyResponseLabels, AxisTextsOfTheIrPlot) {
    const ResponseAxisConfig ir;
    QStringList f;
    const auto fl = buildFrequencyLabels(ir, 1000);
    for (const auto &l : fl) f << l.name;
    EXPECT_EQ(f, (QStringList{"20", "30", "40", "60", "100", "200", "300", "500", "1K", "2K", "3K", "5K", "10K", "20K"}));
    EXPECT_DOUBLE_EQ(fl.first().perPos, 0.0);
    // Positions are shares of the axis on a logarithmic scale: log 50 / log 1000 = 0.566 of the
    // way from 20 to 20K, and 0.566 x 0.986 is about 0.559. The 20K label itself is short of 1, as
    // the axis runs on a little further.
    EXPECT_NEAR(fl[8].perPos, 0.559, 0.001);
    EXPECT_NEAR(fl.last().perPos, 0.986, 0.001);
    QStringList v;
    const auto vl = buildLevelLabels(ir, 400);
    for (const auto &l : vl) v << l.name;
    EXPECT_EQ(v, (QStringList{"40", "20", "0", "-20", "-40", "-60"}));
    // The axis spans 110 dB, from 50 down to -60, so the label 40 lies 10 / 110 = 1 / 11 below the
    // top.
    EXPECT_DOUBLE_EQ(vl.first().perPos, 1.0 / 11);

    ResponseAxisConfig from25 = ir;
    // A label under the minimum is dropped, not moved to the edge, so the row now begins at 30.
    from25.horizontal.min = 25;
    EXPECT_EQ(buildFrequencyLabels(from25, 1000).first().name, "30");
    ResponseAxisConfig eight = ir;
    eight.vertical.divisions = 8;
    // Eight divisions have nine edges, and each edge gets a label.
    EXPECT_EQ(buildLevelLabels(eight, 400).size(), 9);
    EXPECT_EQ(axisLabelText(2000000), "2 M");
    EXPECT_EQ(axisLabelText(20), "20");
}

// On a narrow plot the axis labels ran into each other ("(Hz)3040", "200300"): crowded ones are left out.
TEST(FrequencyResponseAxis, crowdedLabelsGiveWayAndTheEndsStay) {
    struct Case {
        const char *what;
        QVector<int> lefts, widths;
        QVector<int> kept;
    };
    // The result lists indices, not positions. In the third case label 1 covers 40 to 70 and the
    // last starts at 60, so label 1 goes although it is clear of label 0. With two labels that
    // collide, the first one wins.
    const Case cases[] = {
        {"room for all", {0, 40, 80}, {30, 30, 30}, {0, 1, 2}},
        {"the second runs into the first", {0, 20, 80}, {30, 30, 30}, {0, 2}},
        {"the one before the last gives way to it", {0, 40, 60}, {30, 30, 30}, {0, 2}},
        {"the first stays even when the last crowds it", {0, 20}, {30, 30}, {0}},
        {"nothing to draw", {}, {}, {}},
    };
    for (const auto &c : cases) EXPECT_EQ(uncrowdedLabels(c.lefts, c.widths, 4), c.kept) << c.what;
}

TEST(FrequencyResponseViewSpectrum, UnitImpulseIsFlatAndRequestsCoalesce) {
    ScopedVirtualTime vt;
    ScreenScaler::instance().setWindowSize(QSizeF(1090, 855));
    // The tables are shared, so they are emptied to keep curves left by another test out of this
    // one.
    CurveStore::instance().firstTable.clear();
    CurveStore::instance().secondTable.clear();
    FrequencyResponseConfig c;
    FrequencyResponseView empty(c);
    // The spectrum is a flat list of real and imaginary parts in turn: 8192 pairs make 16384
    // numbers.
    ASSERT_EQ(empty.spectrum().size(), 16384);
    ResponseGraphPainter g;
    g.spectrum = empty.spectrum();
    // On an axis from -60 to 50 dB, 0 dB lies 60 / 110 of the height above the bottom, which is
    // 120 of 220 pixels.
    for (const QPointF &p : g.curvePoints(QSizeF(500, 220))) EXPECT_NEAR(220 - p.y(), 60.0 / 110 * 220, 1e-6) << "0 dB";

    // An IR whose first sample is a unit impulse also gives a flat 0 dB spectrum.
    QVector<double> ir(2048, 0.0);
    ir[0] = 1;
    const auto spec = responseSpectrum(ir);
    // The magnitude of each pair has to be 1, which is 0 dB; steps of 997 check nine pairs spread
    // over the range.
    for (int j = 0; j < 8192; j += 997) EXPECT_NEAR(std::hypot(spec[2 * j], spec[2 * j + 1]), 1.0, 1e-9);

    // The counter is never reset and the call above may have raised it, so the test works with
    // differences from here on.
    const int before = responseSpectrumComputations();
    c.irSamples = ir;
    FrequencyResponseView view(c);
    auto second = c;
    second.irSamples[1] = 0.5;
    vt.advanceBy(60);
    // Given 60 ms after the first request, this starts the 120 ms wait anew: the computation comes
    // at 180 ms, not at 120, and covers both requests.
    view.setConfig(second);
    vt.advanceBy(119);
    EXPECT_EQ(responseSpectrumComputations(), before) << "still waiting on the left side's timer";
    vt.advanceBy(1);
    EXPECT_EQ(responseSpectrumComputations(), before + 1) << "two requests within 120 ms compute once";
    vt.advanceBy(500);
    EXPECT_EQ(responseSpectrumComputations(), before + 1);
    auto levelOnly = second;
    levelOnly.level = 80;
    view.setConfig(levelOnly);
    vt.advanceBy(500);
    EXPECT_EQ(responseSpectrumComputations(), before + 1) << "a level change only repaints";

    view.resize(700, 360);
    QWidget bg;
    bg.setStyleSheet("background: #151515;");
    bg.resize(700, 360);
    view.setParent(&bg);
    bg.show();
    EXPECT_EQ(view.frequencyLabelTexts().first(), "20");
    EXPECT_FALSE(zyvo::testkit::saveScreenshot(&bg, "controls_frequency_response").isEmpty());
    // bg is declared after view and is destroyed first, and a parent deletes its children. Without
    // this line it would delete view, which lives on the stack.
    view.setParent(nullptr);
}

TEST(FrequencyResponseViewSpectrum, theViewsOfASideShareItsRefreshTimerOnceAndOtherSidesComputeAtOnce) {
    ScopedVirtualTime vt;
    ScreenScaler::instance().setWindowSize(QSizeF(1090, 855));
    QVector<double> ir(2048, 0.0);
    ir[0] = 1;
    FrequencyResponseConfig left;
    left.irSamples = ir;
    // Taken before the first view exists, because constructing a view already requests a spectrum.
    const int before = responseSpectrumComputations();
    FrequencyResponseView first(left);
    EXPECT_TRUE(responseCurveTimerPending("left"));
    vt.advanceBy(100);
    auto newer = left;
    newer.irSamples[3] = 0.25;
    // Made at 100 ms, this view restarts the wait of its side. The first view's deadline at 120 ms
    // passes with no computation, and the only one comes at 220 ms.
    FrequencyResponseView second(newer);
    vt.advanceBy(119);
    EXPECT_EQ(responseSpectrumComputations(), before) << "the newer view of the side took the timer over";
    vt.advanceBy(1);
    EXPECT_EQ(responseSpectrumComputations(), before + 1);
    EXPECT_EQ(second.spectrum().size(), 16384);
    EXPECT_FALSE(responseCurveTimerPending("left")) << "one computation per burst, not one every 120 ms";
    vt.advanceBy(1000);
    EXPECT_EQ(responseSpectrumComputations(), before + 1);

    // The right side has a timer of its own; a side of any other name computes at once.
    auto right = newer;
    right.side = "right";
    FrequencyResponseView onRight(right);
    auto other = newer;
    other.side = "preview";
    FrequencyResponseView elsewhere(other);
    // One computation came from the left side's burst and one from the preview side, which does
    // not wait. The right side still holds its request and adds the third after 120 ms.
    EXPECT_EQ(responseSpectrumComputations(), before + 2);
    EXPECT_EQ(elsewhere.spectrum().size(), 16384);
    vt.advanceBy(120);
    EXPECT_EQ(responseSpectrumComputations(), before + 3);

    // No samples is the rest state: the flat default at once, with no timer.
    auto rest = newer;
    rest.irSamples.clear();
    second.setConfig(rest);
    EXPECT_FALSE(responseCurveTimerPending("left"));
    // The default spectrum is not counted as a computation, so the total below stays at three.
    EXPECT_EQ(second.spectrum(), unitImpulseSpectrum());
    vt.advanceBy(500);
    EXPECT_EQ(responseSpectrumComputations(), before + 3);
}

// --- timeline --------------------------------------------------------------------------------------

TEST(TwoTrackTimelineView, ScaleLanesAndMarker) {
    // The scale is 30 pixels for each 1,000,000 units of length: 10.5 x 30 = 315. A negative
    // length counts as zero.
    EXPECT_DOUBLE_EQ(timeline::lengthPixels(10500000), 315);
    EXPECT_EQ(timeline::rulerMarks(10500000), 11);
    EXPECT_DOUBLE_EQ(timeline::lengthPixels(-5000), 0);

    ScopedVirtualTime vt;
    // The view is given only a pointer to the pair, so the pair is declared first and outlives it.
    LinkedScrollPair pair;
    QList<std::pair<double, qint64>> positions;
    TwoTrackTimelineConfig c;
    c.tracks = {{"Take 1"}, {"Backing"}};
    c.firstLength = 10500000;
    c.secondLength = 20000000;
    c.controller = &pair;
    c.onPosition = [&](double f, qint64 t) { positions.append({f, t}); };
    TwoTrackTimeline view(c);
    view.resize(800, 300);
    QWidget bg;
    view.setParent(&bg);
    bg.resize(800, 300);
    bg.show();
    EXPECT_FALSE(view.showsLanes());
    EXPECT_FALSE(pair.isAttached()) << "no lanes, nothing to scroll";
    view.setTrackData({TrackData{QVector<double>(105, 0.5)}});
    EXPECT_FALSE(view.showsLanes()) << "only one envelope";
    QVector<double> env;
    for (int i = 0; i < 200; ++i) env << std::abs(std::sin(i / 7.0));
    view.setTrackData({TrackData{QVector<double>(105, 0.4)}, TrackData{env}});
    ASSERT_TRUE(view.showsLanes());
    ASSERT_TRUE(pair.isAttached());
    EXPECT_DOUBLE_EQ(pair.upperRange(), 315);
    // The second length gives 20 x 30 = 600 pixels. The lower lane can follow the upper one over
    // its whole 315 and then scroll its own 600 on top.
    EXPECT_DOUBLE_EQ(pair.lowerRange(), 315 + 600);
    EXPECT_DOUBLE_EQ(pair.laneAndSecondWidth(), 800 + 600);

    pair.setUpperOffset(100);
    EXPECT_DOUBLE_EQ(pair.lowerOffset(), 100);
    pair.setLowerOffset(40);
    EXPECT_DOUBLE_EQ(pair.lowerOffset(), 100) << "the lower lane never goes left of the upper";
    pair.setLowerOffset(160);
    // The lower lane is 160 - 100 = 60 pixels ahead of the upper one, which at 30 pixels per
    // 1,000,000 makes 2,000,000.
    EXPECT_EQ(pair.alignment(), 2000000);
    // Half of the upper range: the callback gets the share 0.5 and the matching half of the first
    // length, 5,250,000.
    pair.setUpperOffset(315.0 / 2);
    ASSERT_FALSE(positions.isEmpty());
    EXPECT_DOUBLE_EQ(positions.last().first, 0.5);
    EXPECT_EQ(positions.last().second, 5250000);

    // A hand on a lane scrolls it: the upper one carries the lower; the lower one only while enabled.
    const QPoint up = view.upperLaneRect().center(), low = view.lowerLaneRect().center();
    // The upper lane goes back first, because the lower one cannot be set to less than the upper
    // offset.
    pair.setUpperOffset(0);
    pair.setLowerOffset(0);
    // Pulling the content 90 pixels to the left raises the offset by 90. The lower lane stood
    // level with the upper one and so lands on 90 too.
    QTest::mousePress(&view, Qt::LeftButton, {}, up);
    QTest::mouseMove(&view, up - QPoint(90, 0));
    QTest::mouseRelease(&view, Qt::LeftButton, {}, up - QPoint(90, 0));
    EXPECT_DOUBLE_EQ(pair.upperOffset(), 90);
    EXPECT_DOUBLE_EQ(pair.lowerOffset(), 90);
    QTest::mousePress(&view, Qt::LeftButton, {}, low);
    QTest::mouseMove(&view, low - QPoint(30, 0));
    QTest::mouseRelease(&view, Qt::LeftButton, {}, low - QPoint(30, 0));
    // The lower lane moves by itself, from 90 to 120, and the upper one stays at 90.
    EXPECT_DOUBLE_EQ(pair.lowerOffset(), 120);
    c.lowerLaneEnabled = false;
    // The configuration carries no envelopes; those given through setTrackData() have to survive
    // the change for the lanes to stay.
    view.setConfig(c);
    EXPECT_TRUE(view.showsLanes()) << "a new flag alone reads nothing again";
    QTest::mousePress(&view, Qt::LeftButton, {}, low);
    QTest::mouseMove(&view, low - QPoint(30, 0));
    QTest::mouseRelease(&view, Qt::LeftButton, {}, low - QPoint(30, 0));
    EXPECT_DOUBLE_EQ(pair.lowerOffset(), 120);

    // The ruler band sets the marker, held inside the view.
    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(300, 5));
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(300, 5));
    EXPECT_DOUBLE_EQ(*view.markerX(), 300);
    EXPECT_DOUBLE_EQ(pair.upperOffset(), 90) << "the band does not scroll";
    view.dragMarkerTo(5000);
    // A marker dragged far to the right stops at 798, inside the 800 pixel view.
    EXPECT_DOUBLE_EQ(*view.markerX(), 800 - 0 - 2);
    // Moves the marker away from x 400, half the width, so that the pixel read there belongs to
    // the centre line and not to the marker.
    view.dragMarkerTo(300);
    const QImage img = bg.grab().toImage();
    EXPECT_GT(img.pixelColor(400, 50).lightness(), 60) << "the centre line shows over the take's lane";
    EXPECT_FALSE(zyvo::testkit::saveScreenshot(&bg, "controls_two_track_timeline").isEmpty());
    // As with the plot, bg is destroyed before view and would otherwise delete a child that lives
    // on the stack.
    view.setParent(nullptr);
}

namespace {
// Keeps the last focus point and zoom it was given. Its limits 1 and 8 are the range that the
// pinch results below are worked out from.
struct FakeCamera : CameraControl {
    double minZoom() const override { return 1; }
    double maxZoom() const override { return 8; }
    void setFocusPoint(double x, double y) override { focus = {x, y}; }
    void setZoomLevel(double z) override { zoom = z; }
    QPointF focus;
    double zoom = 0;
};
} // namespace

TEST(CameraPreview, FocusPointAndZoom) {
    ScopedVirtualTime vt;
    FakeCamera cam;
    CameraPreviewState st(&cam);
    const QSizeF view(1000, 800);
    // A tap near the corner is moved in to 50.75 on both axes. The camera gets shares of the view
    // to two decimals: 50.75 / 1000 gives 0.05 and 50.75 / 800 gives 0.06.
    EXPECT_EQ(st.tap({10, 10}, view), QPointF(50.75, 50.75));
    EXPECT_DOUBLE_EQ(cam.focus.x(), 0.05);
    EXPECT_DOUBLE_EQ(cam.focus.y(), 0.06);
    // The far edge keeps the same margin: 1000 - 50.75 = 949.25.
    EXPECT_DOUBLE_EQ(CameraPreviewState::clampFocus({950, 400}, view).x(), 949.25);
    // The second tap comes 1000 ms after the first, whose 1600 ms would end during the next step.
    // The focus point is still there at 1599 ms, so a new tap starts the time anew.
    vt.advanceBy(1000);
    st.tap({500, 400}, view);
    vt.advanceBy(1599);
    EXPECT_TRUE(st.focusPoint());
    vt.advanceBy(1);
    EXPECT_FALSE(st.focusPoint());
    // The first update of a pinch only sets the scale to measure from. Going from 1.0 to 1.5 then
    // adds half of the range 1 to 8, so 1 + 0.5 x 7 = 4.5.
    st.pinchUpdate(1.0, 2);
    st.pinchUpdate(1.5, 2);
    EXPECT_DOUBLE_EQ(st.zoom(), 4.5);
    st.pinchUpdate(3.0, 3);
    EXPECT_DOUBLE_EQ(st.zoom(), 4.5) << "three pointers are ignored";
    st.pinchUpdate(2.5, 2);
    // The sum would be 4.5 + 1.0 x 7 = 11.5 and is held at the camera's maximum.
    EXPECT_DOUBLE_EQ(st.zoom(), 8);
    // Forgets the scale of the finished pinch. Without it the next 0.5 would be measured against
    // 2.5 and pull the zoom down.
    st.pinchEnd();
    st.pinchUpdate(0.5, 2);
    EXPECT_DOUBLE_EQ(st.zoom(), 8) << "a new pinch starts from its own first scale";
}

// --- export list -----------------------------------------------------------------------------------

namespace {
// Its defaults describe an export that succeeds: four presets read, both slots in state 2, a
// folder, a build and a written file. A test changes one field to make that step fail. None of its
// coroutines suspends, so a flow runs through them without any time passing.
struct FakeExportHost : PresetExportHost {
    QSet<int> ready{0, 1, 2, 3};
    int irState = 2, capState = 2;
    std::optional<QString> folder = QString("/tmp/out");
    bool built = true;
    std::optional<QString> written = QString("/tmp/out/qt40AllPreset.zyvo");
    QList<int> exported;
    int loadingSeen = 0;
    bool presetReady(int n) const override { return ready.contains(n); }
    QVariant presetRecord(int n) const override { return QString("record %1").arg(n); }
    int presetCount() const override { return 4; }
    int irSlotState() const override { return irState; }
    int capturedSlotState() const override { return capState; }
    QCoro::Task<std::optional<QString>> pickExportFolder() override {
        // Notes whether the loading cover was up at the moment the folder was asked for; by the
        // time a test looks, the cover may be gone.
        loadingSeen = DialogLayer::instance().isLoadingShown() ? 1 : 0;
        co_return folder;
    }
    QCoro::Task<bool> buildAllPresetExport(PresetExportProgress &p) override {
        p.setCount(4);
        co_return built;
    }
    QCoro::Task<std::optional<QString>> writeAllPresetBundle(const QString &) override { co_return written; }
    QCoro::Task<void> exportPresetsToFiles(const QList<int> &n, std::function<void()> done) override {
        exported = n;
        // The callback runs before the coroutine returns, so the caller has to cope with an export
        // that finishes at once.
        done();
        co_return;
    }
    QWidget *progressView(PresetExportProgress *) override { return new QLabel("exporting"); }
};

// Each test starts with the export list open on a shown host. It then sets state and exportHost,
// calls confirmPresetList() and moves vt, and reads the outcome from the toast, the layer and the
// future.
class ExportFixture : public ::testing::Test {
protected:
    void SetUp() override {
        host.resize(800, 600);
        host.show();
        // The layer needs its host before the dialog below is shown.
        DialogLayer::instance().setHost(&host);
        view = new TaggedDialogView("PresetExportListQt40");
        future = showTaggedDialog(view);
        state.view = view;
    }
    void TearDown() override {
        // Dialogs are cleared while the host is still alive, and then the layer lets go of it, so
        // no pointer to this fixture's window is left for the next test.
        DialogLayer::instance().clearAll();
        DialogLayer::instance().setHost(nullptr);
    }
    // An empty string also means that no toast is shown, or that the current one is not a
    // ToastView.
    QString toast() const {
        auto *t = qobject_cast<ToastView *>(DialogLayer::instance().currentToast());
        return t ? t->text() : QString();
    }
    // Declared first, so the virtual clock is in place before any widget here is made and goes
    // away after them.
    ScopedVirtualTime vt;
    QWidget host;
    TaggedDialogView *view = nullptr;
    DialogFuturePtr future;
    PresetListState state;
    FakeExportHost exportHost;
};
} // namespace

TEST_F(ExportFixture, NothingChosenAsksAtTheTopWithoutACover) {
    confirmPresetList(state, exportHost);
    EXPECT_EQ(toast(), "Please select a preset to export.");
    EXPECT_FALSE(DialogLayer::instance().isLoadingShown());
}

TEST_F(ExportFixture, StillLoadingSlotsShowTheNotice) {
    state.chosen = {1};
    // One slot in state 1 is enough to stop the export, although the chosen preset itself has been
    // read.
    exportHost.capState = 1;
    confirmPresetList(state, exportHost);
    EXPECT_EQ(toast(), "Data is loading, please wait.");
    // Takes the first notice away, since the second one has the same text and the check below
    // could otherwise pass on the old toast.
    DialogLayer::instance().dismiss({}, false, CloseKind::Toast);
    exportHost.capState = 2;
    // Preset 9 is not in the ready set of 0 to 3; one unread choice holds back the whole export.
    state.chosen = {1, 9};
    confirmPresetList(state, exportHost);
    EXPECT_EQ(toast(), "Data is loading, please wait.") << "a chosen preset not yet read";
}

TEST_F(ExportFixture, ChooseOnlyReturnsNumbersInTickingOrderWithRecords) {
    state.chooseOnly = true;
    // Chosen out of numeric order on purpose: both result lists have to keep 3 before 0, so that
    // an index and its record stay paired.
    state.chosen = {3, 0};
    confirmPresetList(state, exportHost);
    // The result is delivered through the future once the list has had time to close.
    vt.advanceBy(250);
    ASSERT_TRUE(future->isDone());
    const QVariantMap r = future->result().toMap();
    EXPECT_EQ(r.value("indexList").toList(), (QVariantList{3, 0}));
    EXPECT_EQ(r.value("itemList").toList().first().toString(), "record 3");
    EXPECT_FALSE(r.value("isSelectAll").toBool());
}

TEST_F(ExportFixture, AllPresetExportClosesTheListThenShowsSuccess) {
    state.chosen = {0};
    state.allChosen = true;
    confirmPresetList(state, exportHost);
    EXPECT_EQ(exportHost.loadingSeen, 1);
    // The fake has finished by now, so the list is still open only because closing and the success
    // toast come after a wait.
    EXPECT_FALSE(future->isDone());
    vt.advanceBy(200);
    vt.advanceBy(250);
    EXPECT_TRUE(future->isDone());
    EXPECT_EQ(toast(), "Complete!");
    EXPECT_FALSE(DialogLayer::instance().isLoadingShown());
}

TEST_F(ExportFixture, CancelledFolderAndFailuresLeaveTheListOpen) {
    state.chosen = {0};
    state.allChosen = true;
    exportHost.folder.reset();
    confirmPresetList(state, exportHost);
    // More than twice the 450 ms in which a successful export closes the list, so an open list
    // here means that it was left open.
    vt.advanceBy(1000);
    EXPECT_FALSE(future->isDone());
    EXPECT_TRUE(toast().isEmpty());
    EXPECT_FALSE(DialogLayer::instance().isLoadingShown());
    exportHost.folder = QString("/tmp");
    exportHost.built = false;
    zyvo::testkit::LogCapture log;
    confirmPresetList(state, exportHost);
    // A failed build is checked through the log, while a failed write below is checked through the
    // toast.
    EXPECT_TRUE(log.contains("exportOnePresetVersion3 error exportData == null"));
    exportHost.built = true;
    exportHost.written.reset();
    confirmPresetList(state, exportHost);
    EXPECT_EQ(toast(), "Failed to export!");
    EXPECT_FALSE(future->isDone());
    // Without the all flag the chosen numbers go to the export into files, in the order they were
    // ticked.
    state.allChosen = false;
    state.chosen = {2, 1};
    exportHost.written = QString("x");
    confirmPresetList(state, exportHost);
    EXPECT_EQ(exportHost.exported, (QList<int>{2, 1}));
    // A finished export closes the list a moment later.
    vt.advanceBy(250);
    EXPECT_TRUE(future->isDone());
}

// --- drag-reorder wrap and import frame ------------------------------------------------------------

TEST(DragReorderWrapView, OverlayEntryFollowsTheLayoutRecordAndOneDragAtATime) {
    QList<QPair<int, int>> moves;
    DragReorderWrapConfig c;
    // The tiles are made once and the copies of c hold the same pointers, so the configurations
    // below differ in the layout record alone.
    for (int i = 0; i < 4; ++i) c.tiles << new QLabel(QString("T%1").arg(i));
    c.layout = {1, 2, 3};
    c.onReorder = [&](int f, int t) { moves << qMakePair(f, t); };
    DragReorderWrap wrap(c);
    wrap.resize(400, 100);
    wrap.show();
    const int gen = wrap.overlayGeneration();
    auto same = c;
    wrap.setConfig(same);
    EXPECT_EQ(wrap.overlayGeneration(), gen);
    auto changed = c;
    // A single changed field of the layout record is enough to renew the overlay entry, and by one
    // generation only.
    changed.layout.number = 5;
    wrap.setConfig(changed);
    EXPECT_EQ(wrap.overlayGeneration(), gen + 1);
    EXPECT_TRUE(wrap.beginDrag(0));
    EXPECT_FALSE(wrap.beginDrag(2)) << "a second drag does not start";
    // The drop point is in the wrap's own coordinates, as the tile geometry is. Drag 0 is the one
    // that ends, because the refused drag 2 left no trace.
    wrap.endDrag(c.tiles[2]->geometry().center());
    EXPECT_EQ(moves, (QList<QPair<int, int>>{{0, 2}}));
}

namespace {
// Four tiles 100 wide in one run, padding 10, gaps 40: tiles at 10-110, 150-250, 290-390, 430-530; gaps
// 110-150, 250-290, 390-430.
struct FourTileWrap {
    DragReorderWrap wrap{[] {
        DragReorderWrapConfig c;
        for (int i = 0; i < 4; ++i) c.tiles << new QLabel(QString("T%1").arg(i));
        c.padding = 10;
        c.spacing = 40;
        c.tileSize = QSizeF(100, 50);
        return c;
    }()};
    // The four tiles need 530 plus the padding of 10, so a width of 600 keeps them in one run.
    FourTileWrap() {
        wrap.resize(600, 60);
        wrap.show();
    }
};
} // namespace

TEST(DragReorderWrapView, aDropWithoutAnOriginLandsOnTheNearerPlace) {
    FourTileWrap f;
    // The gap between places 0 and 1 runs from 110 to 150 with its middle at 130, so 125 goes to 0
    // and 135 to 1. Points beyond either end take the first or last place.
    const std::pair<int, int> cases[] = {{60, 0}, {-500, 0}, {200, 1}, {135, 1}, {125, 0}, {480, 3}, {9000, 3}};
    for (const auto &[x, place] : cases) EXPECT_EQ(f.wrap.dropPlace(QPoint(x, 20)), place) << x;
}

TEST(DragReorderWrapView, aDropIntoAGapPutsTheTileBetweenItsTwoNeighboursInEitherDirection) {
    FourTileWrap f;
    struct Case {
        int from;
        int x;
        int place;
    };
    // A place is the index after the move. Tile 3 dropped at 255 gives the order 0, 1, 3, 2 and so
    // lands on 2; tile 0 dropped there gives 1, 0, 2, 3 and lands on 1. Unlike a drop without an
    // origin, the half of the gap does not matter: 255 and 285 agree.
    const Case cases[] = {
        {3, 255, 2}, {3, 285, 2}, // back into the gap between places 1 and 2: before the tile at 2
        {3, 115, 1}, {2, 115, 1}, // ... between 0 and 1
        {0, 255, 1}, {0, 285, 1}, // on into the same gap: after the tile at 1
        {0, 395, 2}, {1, 425, 2},
        {2, 255, 2}, {1, 255, 1}, // the gap beside the tile's own place: it stays
        {3, 200, 1}, {0, 300, 2}, {3, 20, 0}, {0, 9000, 3}, {3, -50, 0}, // on a tile (or past the run): that place
    };
    for (const auto &c : cases) EXPECT_EQ(f.wrap.dropPlace(QPoint(c.x, 20), c.from), c.place) << c.from << " at " << c.x;
}

// A wrap too narrow for its tiles breaks them into runs; the drop rule works within the run under the pointer.
TEST(DragReorderWrapView, tilesWrapIntoRunsAndADropFindsItsRun) {
    FourTileWrap f;
    f.wrap.resize(300, 200); // two tiles a run: runs at y 0 and 90
    // A third tile would end at 390, past the width of 300, so it starts the next run at 50 + 40 =
    // 90.
    EXPECT_EQ(f.wrap.tiles()[2]->geometry(), QRect(10, 90, 100, 50));
    // The height picks the run first. At x 130, y 120 the pointer is between tiles 2 and 3: tile 0
    // lands after 2, and tile 3 stays where it is. A point at y 500, below both runs, counts for
    // the last one.
    const std::tuple<QPoint, int, int> cases[] = {
        {{200, 20}, 3, 1}, {{200, 120}, 0, 3}, {{130, 120}, 0, 2}, {{130, 120}, 3, 3}, {{130, 500}, 0, 2}, {{5, 100}, 1, 2},
    };
    for (const auto &[p, from, place] : cases) EXPECT_EQ(f.wrap.dropPlace(p, from), place) << p.x() << "," << p.y() << " from " << from;
}

// A pressed tile moved past the threshold follows the pointer (only along the runs when so configured);
// a configuration given during the drag waits for the drop, and the release is not passed on as a tap.
TEST(DragReorderWrapView, aDraggedTileFollowsThePointerANewConfigurationWaitsAndTheDropReports) {
    QList<QString> events;
    int releasesSeen = 0;
    // Counts the releases that reach a tile, which shows whether the wrap kept the one that ended
    // a drag to itself.
    struct Tile : QLabel {
        int *releases;
        Tile(int i, int *r) : QLabel(QString("T%1").arg(i)), releases(r) {}
        void mouseReleaseEvent(QMouseEvent *) override { ++*releases; }
    };
    // Each call makes new tiles, so comparing tile pointers tells which configuration the wrap is
    // using.
    const auto config = [&](bool alongRuns) {
        DragReorderWrapConfig c;
        for (int i = 0; i < 4; ++i) c.tiles << new Tile(i, &releasesSeen);
        c.padding = 10;
        c.spacing = 40;
        c.tileSize = QSizeF(100, 50);
        c.dragAlongRuns = alongRuns;
        c.onDragStart = [&](int from) { events << QString("start %1").arg(from); };
        c.onDragEnd = [&](int from, int to) { events << QString("end %1 %2").arg(from).arg(to); };
        c.onReorder = [&](int from, int to) { events << QString("move %1 %2").arg(from).arg(to); };
        return c;
    };
    DragReorderWrap wrap(config(true));
    wrap.resize(600, 100);
    wrap.show();
    // Takes points in wrap coordinates and converts them for the tile on every call, because a
    // dragged tile moves between events and the same point then has other local coordinates.
    const auto send = [&](QWidget *tile, QEvent::Type type, QPoint inWrap, Qt::MouseButtons buttons) {
        const QPoint global = wrap.mapToGlobal(inWrap);
        QMouseEvent e(type, tile->mapFromGlobal(global), global, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                      Qt::NoModifier);
        QApplication::sendEvent(tile, &e);
    };
    QWidget *tile = wrap.tiles()[0];
    send(tile, QEvent::MouseButtonPress, {60, 25}, Qt::LeftButton);
    send(tile, QEvent::MouseMove, {65, 25}, Qt::LeftButton);
    EXPECT_FALSE(wrap.isDragging()) << "within the threshold";
    send(tile, QEvent::MouseMove, {200, 40}, Qt::LeftButton);
    EXPECT_TRUE(wrap.isDragging());
    // The press at x 60 took hold of the tile 50 pixels from its left edge at 10, so a pointer at
    // 200 puts it at 150. The pointer's 15 pixels downwards are ignored.
    EXPECT_EQ(tile->pos(), QPoint(150, 0)) << "follows the pointer along the run only";
    const auto old = wrap.tiles();
    wrap.setConfig(config(true));
    EXPECT_EQ(wrap.tiles(), old) << "the new configuration waits";
    // x 340 is on the tile at place 2. The drag's end is reported before the move, and only then
    // does the waiting configuration come in.
    send(tile, QEvent::MouseButtonRelease, {340, 40}, Qt::NoButton);
    EXPECT_FALSE(wrap.isDragging());
    EXPECT_EQ(events, (QList<QString>{"start 0", "end 0 2", "move 0 2"}));
    EXPECT_EQ(releasesSeen, 0) << "a drop is not a tap";
    EXPECT_NE(wrap.tiles(), old) << "the waiting configuration took over at the drop";
    EXPECT_EQ(wrap.tiles()[0]->pos(), QPoint(10, 0));

    // Free in both directions, and a drop back on its own place reports no move.
    events.clear();
    wrap.setConfig(config(false));
    // The tiles are fetched again, since setConfig() outside a drag replaces them at once.
    tile = wrap.tiles()[1];
    send(tile, QEvent::MouseButtonPress, {200, 25}, Qt::LeftButton);
    send(tile, QEvent::MouseMove, {215, 45}, Qt::LeftButton);
    // The pointer moved by 15 and 20, and this time both count: from (150, 0) to (165, 20).
    EXPECT_EQ(tile->pos(), QPoint(165, 20));
    send(tile, QEvent::MouseButtonRelease, {215, 45}, Qt::NoButton);
    EXPECT_EQ(events, (QList<QString>{"start 1", "end 1 1"}));
    // With no move reported, the wrap itself puts the tile back in its place.
    EXPECT_EQ(tile->pos(), QPoint(150, 0));
}

TEST(PresetImportFrame, TitleAndBottomSpace) {
    // The scaler is shared, so the window size is set here and not left to whichever test ran
    // before.
    ScreenScaler::instance().setWindowSize(QSizeF(1090, 855));
    PresetImportPageFrame page(new QLabel("rows"), [] {});
    EXPECT_EQ(page.titleText(), "Import preset");
    // The argument is taken off a base of 196 units: 196 - 30 = 166.
    EXPECT_DOUBLE_EQ(PresetImportPageFrame::bottomSpace(30), 166);
    EXPECT_DOUBLE_EQ(PresetImportPageFrame::bottomSpace(0), 196);
}
