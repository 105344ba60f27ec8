// The small shared pieces of the device and cloud pages: the spinning action button, the choice pop-ups'
// placement, the option list, the list selection pop-ups, the slider's chart preview, the level views'
// refresh timers and the confirm step of the preset-file pages.

#include "app/controls/dialog_layer.h"
#include "app/controls/option_popups.h"
#include "app/controls/slider_chart_preview.h"
#include "app/controls/spinning_action_button.h"
#include "tests/support/dialog_host.h"
#include "tests/support/screenshot.h"
#include "tests/support/virtual_timers.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace zyvo;
using namespace zyvo::controls;

namespace {

// Polls the flag every 10 ms on the engine's timers, so the caller decides when the action ends.
// The flag is read through a pointer and must outlive the coroutine. The failure is thrown after
// the wait, so it reaches the button through the task while it is busy, not at the moment of the
// press.
QCoro::Task<void> heldUntil(bool *release, bool fail) {
    while (!*release) co_await engine::timers().sleep(10);
    if (fail) throw std::runtime_error("action failed");
}

} // namespace

// Runs the same course for an action that ends well and for one that throws. A turn of 600 ms is
// 0.6 degrees per ms, so 300 ms gives 180 degrees and 600 ms brings the angle back near 0.
TEST(SpinningActionButton, turnsOncePer600msTakesNoPressWhileBusyAndStopsAlsoOnAnError) {
    testkit::ScopedVirtualTime vt;
    for (bool fail : {false, true}) {
        bool release = false;
        int runs = 0;
        auto *icon = new QLabel("R");
        SpinningActionButton button(icon, [&runs, &release, fail]() {
            ++runs;
            return heldUntil(&release, fail);
        });
        button.resize(40, 40);
        button.show();
        EXPECT_FALSE(button.isBusy());
        QTest::mouseClick(&button, Qt::LeftButton);
        EXPECT_TRUE(button.isBusy());
        vt.advanceBy(300);
        // The tolerance of 12 degrees equals 20 ms of turning, which leaves room for the
        // animation's frame steps.
        EXPECT_NEAR(button.angle(), 180.0, 12.0);
        vt.advanceBy(300);
        EXPECT_LT(button.angle(), 12.0); // a full turn
        // Both ways in, the direct call and the mouse, must be refused while the first run is
        // held. The run count stays at 1.
        button.press();
        QTest::mouseClick(&button, Qt::LeftButton);
        EXPECT_EQ(runs, 1);
        release = true;
        // The action looks at the flag every 10 ms, so 20 ms covers at least one look and the end
        // of the task.
        vt.advanceBy(20);
        EXPECT_FALSE(button.isBusy()) << fail;
        EXPECT_EQ(button.angle(), 0.0);
        // The flag is still true here, so this second run ends without sleeping. It counts to 2
        // only if the button takes presses again, also after the run that threw.
        button.press();
        EXPECT_EQ(runs, 2);
        release = true;
        vt.advanceBy(20);
    }
}

TEST(ChoicePopupPlacement, sidedItemsOpenBelowInTheUpperHalfAndAboveFromTheMiddleOn) {
    EXPECT_EQ(upwardChoicePlacement().alignmentY, -1);
    EXPECT_EQ(upwardChoicePlacement().attachShift, -40);
    // The middle of a height of 1000 is 500 and belongs to the upward side: 499 gives 1, 500 gives
    // -1. A top above the window still opens below, and an unknown top gives no placement at all.
    const QList<std::pair<std::optional<double>, std::optional<double>>> cases{
        {100.0, 1.0}, {499.0, 1.0}, {500.0, -1.0}, {900.0, -1.0}, {-100.0, 1.0}, {std::nullopt, std::nullopt}};
    for (const auto &[top, expected] : cases) {
        const auto placement = sidedChoicePlacement(top, 1000);
        // The placement is reduced to an optional alignment, so that "no placement" can be
        // compared with the table's empty value.
        EXPECT_EQ(placement ? std::optional(placement->alignmentY) : std::nullopt, expected) << top.value_or(-1);
    }
}

TEST(OptionListPopup, rowsMarkTheCurrentOptionScrollInsideTheBoxAndReportTheTappedIndex) {
    QList<int> picked;
    QList<bool> selectedFlags;
    OptionListConfig config;
    config.options = {"Chromatic", "Guitar", "Bass", "Ukulele", "Drop D"};
    config.current = "Bass";
    config.rowHeight = 40;
    config.width = 200;
    config.maxHeight = 120;
    // The builder writes down the flag it gets for each row, so the list shows both the order of
    // building and that index 2, "Bass", alone is marked.
    config.rowBuilder = [&selectedFlags](const QString &option, int, bool selected) {
        selectedFlags << selected;
        return new QLabel(option);
    };
    config.onSelect = [&picked](int i) { picked << i; };
    OptionListPopup popup(config);
    popup.show();
    EXPECT_EQ(popup.rowCount(), 5);
    EXPECT_EQ(selectedFlags, (QList<bool>{false, false, true, false, false}));
    EXPECT_EQ(popup.scrollArea()->height(), 120); // five rows of 40 scroll in a box of 120
    // Row 3 starts at 3 * 40 = 120, just under the visible box. The click is sent straight to the
    // row widget, so no scrolling is needed first.
    QTest::mouseClick(popup.row(3), Qt::LeftButton);
    EXPECT_EQ(picked, QList<int>{3});

    config.textButtonRows = true;
    // Without a limit the box takes its full 5 * 40 = 200. The second popup shares the same
    // callback, so its answer 0 lands behind the 3 already in the list.
    config.maxHeight.reset();
    OptionListPopup buttons(config);
    buttons.show();
    EXPECT_EQ(buttons.scrollArea()->height(), 200);
    QTest::mouseClick(buttons.row(0), Qt::LeftButton);
    EXPECT_EQ(picked, (QList<int>{3, 0}));
}

TEST(OptionListPopup, theRowsLieOnTheBoxFillAndTheBoxIsAsTallAsItsRowsUpToTheLimit) {
    QWidget host;
    host.setObjectName("host");
    host.setAttribute(Qt::WA_StyledBackground);
    // A strong red behind the popup makes a see-through spot between the rows show up in the pixel
    // test below.
    host.setStyleSheet("#host { background: rgb(200, 40, 40); }");
    host.resize(400, 600);
    host.show();
    // With no limit three rows of 40 make 120; with a limit of 100 the box is cut to 100.
    for (const std::optional<int> limit : {std::optional<int>(), std::optional<int>(100)}) {
        OptionListConfig config;
        config.options = {"A", "B", "C"};
        config.rowHeight = 40;
        config.width = 200;
        config.maxHeight = limit;
        config.fill = QColor(0x1b, 0x1b, 0x1b);
        config.radius = 8;
        auto *popup = new OptionListPopup(config, &host);
        popup->move(20, 20);
        popup->show();
        QCoreApplication::processEvents();
        EXPECT_EQ(popup->size(), QSize(200, limit.value_or(120)));
        const QImage shot = host.grab().toImage();
        // The picture is in device pixels while widget positions are logical, so the sample points
        // are multiplied by this ratio.
        const double dpr = shot.devicePixelRatio();
        // Beside each visible row's text, the box's own colour: not the window colour, not the host behind.
        for (int row = 0; row * 40 + 20 < popup->height(); ++row) {
            // Samples the middle of a row, 30 px from the box's left edge. The loop ends at the
            // box's lower edge: a height of 120 gives samples at 20, 60 and 100, a height of 100
            // just 20 and 60.
            const QPoint at = popup->pos() + QPoint(30, row * 40 + 20);
            EXPECT_EQ(shot.pixelColor(QPoint(int(at.x() * dpr), int(at.y() * dpr))), QColor(0x1b, 0x1b, 0x1b)) << row;
        }
        // The popup is a child of the host, so it would still be there in the next pass and cover
        // the same place.
        delete popup;
    }
}

// Six rows of 40 fit in 240, and the selected row has three above it: the scroll is index - 3,
// held between 0 and rows - 6. "440Hz" is index 10, so 7 rows are scrolled. "450Hz" is index 20,
// and 17 is cut to 21 - 6 = 15. "431Hz" would give -2 and stays at 0, as do an unknown text and a
// list that fits.
TEST(OptionListPopup, opensWithTheSelectedRowFourthFromTheTopWithinTheScrollRange) {
    QStringList pitches;
    for (int hz = 430; hz <= 450; ++hz) pitches << QString::number(hz) + "Hz";
    struct Case {
        QStringList options;
        QString current;
        std::optional<int> index;
        int scrolledRows;
    };
    for (const Case &k : {Case{pitches, "440Hz", std::nullopt, 7}, Case{pitches, QString(), 10, 7},
                          Case{pitches, "431Hz", std::nullopt, 0}, Case{pitches, "450Hz", std::nullopt, 21 - 6},
                          Case{pitches, "999Hz", std::nullopt, 0}, Case{{"A", "B", "C", "D"}, "D", std::nullopt, 0}}) {
        QList<int> picked;
        OptionListConfig config;
        config.options = k.options;
        config.current = k.current;
        // The second case leaves the text empty and gives index 10 instead; it must scroll like
        // "440Hz", which is the same row.
        config.selectedIndex = k.index;
        config.rowHeight = 40;
        config.maxHeight = 240;
        config.onSelect = [&picked](int i) { picked << i; };
        OptionListPopup popup(config);
        popup.show();
        EXPECT_EQ(popup.scrollArea()->verticalScrollBar()->value(), k.scrolledRows * 40) << k.current.toStdString();
        // A negative index means no row is selected, so there is nothing to click.
        if (popup.selectedIndex() >= 0) {
            QTest::mouseClick(popup.row(popup.selectedIndex()), Qt::LeftButton);
            EXPECT_EQ(picked, QList<int>{popup.selectedIndex()}) << "a tap on the selected row still answers it";
        }
    }
}

TEST(ListSelectionPopup, marksEqualEntriesClosesWithTheTappedIndexAndUsesEachFamilysFont) {
    testkit::ScopedVirtualTime vt;
    testkit::DialogHostWindow host;
    auto *tile = new QPushButton("Mode", &host.window);
    tile->setGeometry(600, 200, 200, 60);
    tile->show();
    struct Case {
        ListSelectionForm form;
        QString current;
        QList<bool> marked;
        double font;
    };
    const QList<Case> cases{
        {ListSelectionForm::secondFamily, "B", {false, true, false, true}, 30},
        {ListSelectionForm::thirdFamily, "none of them", {false, false, false, false}, 42},
    };
    for (const Case &c : cases) {
        ListSelectionArgs args;
        // "B" stands in the list twice. Marks go by text, so rows 1 and 3 are both marked, while
        // the answer is an index and can tell them apart.
        args.entries = {"A", "B", "C", "B"};
        args.current = c.current;
        args.width = 200;
        args.entryHeight = 50;
        args.form = c.form;
        args.maxHeight = 150; // four entries of 50 scroll in a box of 150
        auto future = showListSelectionPopup(tile, args);
        ASSERT_TRUE(future);
        // Opening runs on virtual time, so the popup is looked up after this step and one pass of
        // the event loop.
        vt.advanceBy(250);
        QApplication::processEvents();
        auto open = DialogLayer::instance().openContents(DialogKind::Attach);
        ASSERT_FALSE(open.isEmpty());
        auto *popup = open.last()->findChild<ListSelectionPopup *>();
        ASSERT_TRUE(popup);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(popup->isMarked(i), c.marked[i]) << i;
        EXPECT_EQ(popup->entryFontSize(), c.font);
        EXPECT_EQ(popup->scrollArea()->height(), 150);
        // Four entries of 50 make 200 in a box of 150, so there must be something left to scroll.
        EXPECT_GT(popup->scrollArea()->verticalScrollBar()->maximum(), 0);
        if (c.form == ListSelectionForm::secondFamily) {
            EXPECT_FALSE(testkit::saveScreenshot(&host.window, "list_selection_popup").isEmpty());
        }
        // In the second case nothing was marked before, so the mark on entry 3 can come from this
        // tap alone. It shows before the popup has closed; the future is read after the next 300
        // ms.
        popup->tapEntry(3);
        EXPECT_TRUE(popup->isMarked(3));
        vt.advanceBy(300);
        QApplication::processEvents();
        ASSERT_TRUE(future->isDone());
        EXPECT_EQ(future->result().toInt(), 3);
    }
}

TEST(SliderChartPreview, opensOncePerDragKeepsOpenWhenAskedAndNeverOpensWithoutTheFlag) {
    int opens = 0, closes = 0;
    bool open = false;
    std::function<void()> whenClosed;
    SliderChartPreview::Hooks hooks;
    hooks.isOpen = [&open] { return open; };
    hooks.open = [&](int height, std::function<void()> closed) {
        EXPECT_EQ(height, 300);
        ++opens;
        open = true;
        whenClosed = closed;
    };
    hooks.close = [&] {
        ++closes;
        if (open && whenClosed) whenClosed();
        open = false;
    };
    SliderChartPreview preview(true, 300, hooks);
    QList<double> changes;
    preview.onChanged = [&changes](double v) { changes << v; };
    preview.dragStart(10);
    EXPECT_TRUE(preview.dragging());
    preview.dragStart(11); // a second start while it is open opens nothing
    EXPECT_EQ(opens, 1);
    preview.change(12);
    // A change without a value is reported as -1.
    preview.change(std::nullopt);
    EXPECT_EQ(changes, (QList<double>{12, -1}));
    // The flag is used up by one drag end: the first leaves the popup open and clears it, the
    // second closes. One counted close shows that the first end never called the hook.
    preview.keepOpenOnce = true;
    preview.dragEnd(12);
    EXPECT_TRUE(open);
    EXPECT_FALSE(preview.keepOpenOnce);
    preview.dragEnd(12);
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(open);
    EXPECT_FALSE(preview.dragging());

    int otherOpens = 0;
    // The copied hooks still share the open flag, which is false by now. So the missing open comes
    // from the constructor's false and not from a popup that is already there.
    SliderChartPreview::Hooks quiet = hooks;
    quiet.open = [&otherOpens](int, std::function<void()>) { ++otherOpens; };
    SliderChartPreview plain(false, 300, quiet);
    plain.dragStart(1);
    EXPECT_EQ(otherOpens, 0);
}

TEST(LevelRefresh, eachChannelKeepsOne120msTimerAndARestListShowsTheDefaultLevels) {
    testkit::ScopedVirtualTime vt;
    int leftSteps = 0, otherSteps = 0;
    const auto isRest = [](const QList<double> &l) { return l.isEmpty() || std::all_of(l.begin(), l.end(), [](double v) { return v <= 0; }); };
    // The remembered settings are carried from one update to the next. The first call sees a
    // difference in the bars and stores it, so the later call with the same settings reports no
    // change.
    LevelViewSettings remembered, next;
    QList<double> levels;
    next.bars = 12;
    auto update = updateLevelView(remembered, next, levels, {0.5, 0.2}, isRest, "left", [&leftSteps] { ++leftSteps; });
    EXPECT_TRUE(update.settingsChanged);
    EXPECT_TRUE(update.refreshRestarted);
    // 360 ms hold three steps of 120 ms.
    vt.advanceBy(360);
    EXPECT_EQ(leftSteps, 3);
    // A second view of the same channel takes the timer over: still one step per 120 ms.
    int secondSteps = 0;
    LevelRefreshTimers::instance().restart("left", [&secondSteps] { ++secondSteps; });
    vt.advanceBy(240);
    // The old callback stays at 3 while the new one gets 240 / 120 = 2 steps, so the name has one
    // timer and not two.
    EXPECT_EQ(leftSteps, 3);
    EXPECT_EQ(secondSteps, 2);
    // Another channel has no timer: one step at once.
    LevelRefreshTimers::instance().restart("mono", [&otherSteps] { ++otherSteps; });
    EXPECT_EQ(otherSteps, 1);
    EXPECT_FALSE(LevelRefreshTimers::instance().running("mono"));
    // Levels at rest: the default list is shown, the settings did not change.
    update = updateLevelView(remembered, next, levels, {0, 0}, isRest, "left", [] {});
    EXPECT_FALSE(update.settingsChanged);
    EXPECT_TRUE(update.showsDefault);
    EXPECT_FALSE(update.refreshRestarted);
    // The timers live in a shared instance, and the callback refers to a local counter of this
    // test. It has to be cancelled before the counter goes; 240 ms more then add no step.
    LevelRefreshTimers::instance().cancel("left");
    vt.advanceBy(240);
    EXPECT_EQ(secondSteps, 2);
}
