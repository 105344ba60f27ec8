/*
 * Checks the option pickers in two layers: first the plain geometry functions with worked numbers,
 * then the popups themselves on a host widget under the dialog layer. A picker is opened by
 * showOptionPicker, which returns a future; a tap marks the option at once, and after a short wait
 * the popup closes and the future holds the tapped index. Because open pickers live in the shared
 * DialogLayer, a test clears the layer before it opens the next one. Virtual time runs the opening
 * and closing waits.
 */
#include "app/controls/option_picker_popups.h"

#include "app/controls/dialog_layer.h"
#include "app/controls/pickers.h"
#include "app/controls/screen_scaler.h"
#include "tests/support/screenshot.h"
#include "tests/support/virtual_timers.h"

#include <QApplication>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace zyvo::controls;
using zyvo::testkit::ScopedVirtualTime;

namespace {

// Labels count from 1 and indexes from 0: numbered(3, "IR ") gives IR 1, IR 2, IR 3, and IR 1 has
// index 0.
QStringList numbered(int n, const QString &prefix = {}) {
    QStringList l;
    for (int i = 0; i < n; ++i) l << prefix + QString::number(i + 1);
    return l;
}

// A page with one anchor button, under the dialog layer; the scaler at half the design size.
class OptionPopupFixture : public ::testing::Test {
protected:
    void SetUp() override {
        host = std::make_unique<QWidget>();
        host->setStyleSheet("background: #3a5a3a;");
        host->resize(1090, 855);
        auto *v = new QVBoxLayout(host.get());
        anchor = new QPushButton("anchor", host.get());
        anchor->setFixedSize(200, 60);
        v->addWidget(anchor, 0, Qt::AlignHCenter | Qt::AlignTop);
        v->addStretch(1);
        host->show();
        DialogLayer::instance().setHost(host.get());
        ScreenScaler::instance().setWindowSize(QSizeF(1090, 855));
    }
    void TearDown() override {
        // The open popups go first and their pending events run while the host still exists; only
        // then does the layer let go of it. The layer is shared, so the next test would otherwise
        // start with this one's popups.
        DialogLayer::instance().clearAll();
        QApplication::processEvents();
        DialogLayer::instance().setHost(nullptr);
    }
    // Opens the picker, taps option i with the mouse and returns what the opener got.
    QVariant openAndTap(OptionPicker *picker, int i, PickerPlacement placement = PickerPlacement::below) {
        auto future = showOptionPicker(anchor, picker, placement);
        QApplication::processEvents();
        // Lets the popup finish opening before it is tapped.
        vt.advanceBy(300);
        EXPECT_EQ(openOptionPicker(), picker);
        QWidget *item = picker->item(i);
        EXPECT_NE(item, nullptr);
        // EXPECT_NE notes the failure but does not stop, so a missing item has to end the method
        // here before it is used.
        if (!item) return {};
        // Only the list picker has a scroll area. A row far down, such as index 33 of 40, lies
        // outside the visible part and is scrolled into view before the click.
        if (auto *scroll = qobject_cast<OptionListPicker *>(picker) ? static_cast<OptionListPicker *>(picker)->scrollArea() : nullptr)
            scroll->ensureWidgetVisible(item);
        QApplication::processEvents();
        QTest::mouseClick(item, Qt::LeftButton, {}, item->rect().center());
        // The tapped option shows as current at once, and the popup closes after the short wait.
        EXPECT_EQ(picker->currentIndex(), i);
        // Still open right after the tap; an opener that awaits the future goes on only after the
        // wait.
        EXPECT_FALSE(future->isDone());
        vt.advanceBy(300);
        QApplication::processEvents();
        EXPECT_TRUE(future->isDone());
        EXPECT_EQ(openOptionPicker(), nullptr);
        return future->result();
    }
    // Declared before host and so destroyed after it: the widgets go while virtual time is still
    // in force.
    ScopedVirtualTime vt;
    std::unique_ptr<QWidget> host;
    QPushButton *anchor = nullptr;
};

// The width is in design units; with the scaler at half size, 1800 is about 900 of the host's 1090
// pixels.
OptionPickerParams paramsOf(QStringList options, QString current, double width = 1800) {
    OptionPickerParams p;
    p.options = std::move(options);
    p.currentText = std::move(current);
    p.width = width;
    return p;
}

} // namespace

TEST(OptionPickerGeometry, gridRowsWrapAtNineOrSevenAndCentreOnlyTheSevenGrid) {
    struct Case {
        int count, perRow;
        bool centred;
        int rows, lastRowCells;
        double firstOfLastRowX;
    };
    // Width 1000, side padding 20: cells (960 - (n - 1) x 16) / n.
    const double side9 = (960 - 8 * 16) / 9.0, side7 = (960 - 6 * 16) / 7.0;
    // Seventeen cells in rows of seven make 7 + 7 + 3. The last row lacks four cells, so it moves
    // right by half of four cell pitches: 4 x (123.43 + 16) / 2 = 278.86. In rows of nine, the
    // last row of eight stays at the left padding of 20.
    const Case cases[] = {
        {17, 9, false, 2, 8, 20},
        {9, 9, false, 1, 9, 20},
        {17, 7, true, 3, 3, 20 + 4 * (side7 + 16) / 2},
        {14, 7, true, 2, 7, 20},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.count);
        const auto g = option_picker::gridGeometry(c.count, 1000, c.perRow, c.centred, 20, 30, 20);
        EXPECT_DOUBLE_EQ(g.cellSide, c.perRow == 9 ? side9 : side7);
        ASSERT_EQ(g.cells.size(), c.count);
        // Cells of one row share exactly the same top, so counting those equal to the last cell's
        // top gives the length of the last row.
        const double lastTop = g.cells.last().top();
        int inLast = 0;
        for (const QRectF &r : g.cells) inLast += r.top() == lastTop ? 1 : 0;
        EXPECT_EQ(inLast, c.lastRowCells);
        EXPECT_DOUBLE_EQ(g.cells[c.count - c.lastRowCells].left(), c.firstOfLastRowX);
        // Top padding, rows, the gaps between them, bottom padding. For 17 cells in rows of nine:
        // 30 + 2 x 92.44 + 16 + 20 = 250.89.
        EXPECT_DOUBLE_EQ(g.size.height(), 30 + c.rows * g.cellSide + (c.rows - 1) * 16 + 20);
        // Gaps of 16 both ways.
        if (c.count > 1) {
            EXPECT_DOUBLE_EQ(g.cells[1].left() - g.cells[0].right(), 16);
        }
        if (c.rows > 1) {
            EXPECT_DOUBLE_EQ(g.cells[c.perRow].top() - g.cells[0].bottom(), 16);
        }
    }
}

TEST(OptionPickerGeometry, columnGridRowsColumnsAndFont) {
    struct Case {
        int count, rows, columns;
        double font;
        QVector<int> perColumn;
    };
    // Up to 90 options a column takes 14 rows at font size 44; from 91 on it takes 15 rows at size
    // 40. 90 and 91 stand on either side of that limit. Columns fill up in turn and the last takes
    // the rest: 30 gives 14, 14 and 2.
    const Case cases[] = {
        {10, 14, 1, 44, {10}},
        {28, 14, 2, 44, {14, 14}},
        {30, 14, 3, 44, {14, 14, 2}},
        {90, 14, 7, 44, {14, 14, 14, 14, 14, 14, 6}},
        {91, 15, 7, 40, {15, 15, 15, 15, 15, 15, 1}},
        {120, 15, 8, 40, {15, 15, 15, 15, 15, 15, 15, 15}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.count);
        const auto g = option_picker::columnGridGeometry(c.count, 200, 1500);
        EXPECT_EQ(g.rowsPerColumn, c.rows);
        EXPECT_EQ(g.columns, c.columns);
        EXPECT_DOUBLE_EQ(g.fontSize, c.font);
        EXPECT_EQ(g.columnCounts, c.perColumn);
        // The row height comes from the available height and the full number of rows, even if
        // fewer are filled.
        EXPECT_DOUBLE_EQ(g.rowHeight, 1500.0 / c.rows);
        EXPECT_DOUBLE_EQ(g.gridWidth, 200.0 * c.columns);
        // The height follows the fullest column: 10 options take 10 x 107.14 = 1071.4 of the 1500,
        // while 28 fill it completely.
        EXPECT_DOUBLE_EQ(g.gridHeight, g.rowHeight * std::min(c.count, c.rows));
    }
    // Top to bottom, then left to right.
    const auto g = option_picker::columnGridGeometry(28, 200, 1400);
    // The point is (column, row), not pixels. With 14 rows, index 13 ends the first column and
    // index 14 starts the second.
    EXPECT_EQ(g.placeOf(13), QPoint(0, 13));
    EXPECT_EQ(g.placeOf(14), QPoint(1, 0));
}

TEST_F(OptionPopupFixture, theNineGridRingsTheCurrentTextAndAnswersTheTappedIndex) {
    // The current option is found by its text: "5" is the fifth label, index 4. OMNI follows the
    // sixteen numbers and has index 16.
    auto *picker = new OptionGridPicker9(paramsOf(numbered(16) << "OMNI", "5"));
    EXPECT_EQ(picker->currentIndex(), 4);
    // Seventeen labels: nine, then eight in a second row starting at the left.
    EXPECT_EQ(picker->item(9)->y(), picker->item(16)->y());
    EXPECT_EQ(picker->item(9)->x(), picker->item(0)->x());
    EXPECT_GT(picker->item(9)->y(), picker->item(0)->y());
    const QRectF ring = picker->outlineRect();
    EXPECT_TRUE(ring.contains(QRectF(picker->item(4)->geometry())));
    // The ring surrounds the cell with some room, so it must be wider and not merely contain it.
    EXPECT_GT(ring.width(), picker->item(4)->width());
    showOptionPicker(anchor, picker);
    QApplication::processEvents();
    vt.advanceBy(300);
    zyvo::testkit::saveScreenshot(host.get(), "option_grid_picker_9");
    DialogLayer::instance().clearAll();

    // A new picker, since the first was closed together with the layer's other dialogs.
    auto *again = new OptionGridPicker9(paramsOf(numbered(16) << "OMNI", "5"));
    EXPECT_EQ(openAndTap(again, 16), QVariant(16));
}

TEST_F(OptionPopupFixture, theSevenGridCentresItsLastRowAndTappingTheCurrentCellStillAnswers) {
    auto *picker = new OptionGridPicker7(paramsOf(numbered(16) << "OMNI", "OMNI", 1900));
    EXPECT_EQ(picker->currentIndex(), 16);
    // Three rows: the third holds 15, 16 and OMNI in the middle.
    EXPECT_GT(picker->item(14)->x(), picker->item(0)->x());
    // The centred row is only shifted; the distance from cell to cell stays that of the full rows.
    EXPECT_EQ(picker->item(15)->x() - picker->item(14)->x(), picker->item(1)->x() - picker->item(0)->x());
    EXPECT_GT(picker->item(0)->y(), 0);
    showOptionPicker(anchor, picker);
    QApplication::processEvents();
    vt.advanceBy(300);
    zyvo::testkit::saveScreenshot(host.get(), "option_grid_picker_7");
    DialogLayer::instance().clearAll();

    // A tap on the option that is already current is still an answer: the opener gets 16 and
    // cannot take it for a cancelled popup.
    EXPECT_EQ(openAndTap(new OptionGridPicker7(paramsOf(numbered(16) << "OMNI", "OMNI", 1900)), 16), QVariant(16));
}

TEST_F(OptionPopupFixture, theGridsShowTheirStateAgainWhenTheThemeChanges) {
    // Any object with a changed() signal stands for the family theme.
    PickerSource theme;
    for (bool seven : {false, true}) {
        SCOPED_TRACE(seven);
        auto params = paramsOf(numbered(9), "3");
        params.themeNotifier = &theme;
        // Held by a unique_ptr because this picker never goes to the dialog layer. It is destroyed
        // before theme, which is declared outside the loop.
        std::unique_ptr<OptionPicker> picker(seven ? static_cast<OptionPicker *>(new OptionGridPicker7(params))
                                                   : new OptionGridPicker9(params));
        // Puts the marks on the wrong cells by hand. The current index is still 2, so after the
        // signal the picker has to restore the marks from it; leaving the cells alone would fail.
        picker->item(3)->setProperty("current", true);
        picker->item(2)->setProperty("current", false);
        theme.notify();
        EXPECT_FALSE(picker->item(3)->property("current").toBool());
        EXPECT_TRUE(picker->item(2)->property("current").toBool());
    }
}

TEST_F(OptionPopupFixture, theListPickerColoursTheCurrentRowScrollsFromTheTopAndAnswersTheTap) {
    auto params = paramsOf(numbered(40, "Option "), "Option 25", 500);
    params.rowHeight = 110;
    auto *picker = new OptionListPicker(params);
    // No font size is given, so this is the list's own default; the copy with fontSize 24 below
    // replaces it.
    EXPECT_DOUBLE_EQ(picker->labelFontSize(), 30);
    EXPECT_EQ(picker->currentIndex(), 24);
    EXPECT_TRUE(picker->item(24)->property("current").toBool());
    EXPECT_FALSE(picker->item(23)->property("current").toBool());
    showOptionPicker(anchor, picker);
    QApplication::processEvents();
    vt.advanceBy(300);
    // Forty rows do not fit: the list scrolls, and it opens at the top.
    QScrollBar *bar = picker->scrollArea()->verticalScrollBar();
    // 40 rows of 110 are 4400 design units, about 2200 pixels against a host of 855.
    EXPECT_GT(bar->maximum(), 0);
    // The current row 24 lies further down, but opening does not scroll to it.
    EXPECT_EQ(bar->value(), 0);
    EXPECT_LE(picker->height(), host->height());
    zyvo::testkit::saveScreenshot(host.get(), "option_list_picker");
    DialogLayer::instance().clearAll();

    auto fontParams = params;
    fontParams.fontSize = 24;
    auto *sized = new OptionListPicker(fontParams);
    EXPECT_DOUBLE_EQ(sized->labelFontSize(), 24);
    EXPECT_EQ(openAndTap(sized, 33), QVariant(33));
}

TEST_F(OptionPopupFixture, theMarkedListFillsTheCurrentRowAndOpensOneRowUnderItsAnchor) {
    // No current text is given. "DLY" occurs twice, so only the index can tell which of the two
    // rows is meant.
    auto params = paramsOf({"AMP", "DLY", "REV", "DLY"}, QString(), 500);
    params.currentIndex = 3; // the second "DLY"
    params.rowHeight = 100;
    params.fontSize = 20; // the marked list keeps its own size
    auto *picker = new OptionListPickerMarked(params);
    // The 20 passed in is ignored here, unlike in the plain list, which takes the size it is
    // given.
    EXPECT_DOUBLE_EQ(picker->labelFontSize(), 42);
    EXPECT_EQ(picker->currentIndex(), 3);
    EXPECT_FALSE(picker->item(1)->property("current").toBool());
    EXPECT_TRUE(picker->item(3)->property("current").toBool());
    showOptionPicker(anchor, picker);
    QApplication::processEvents();
    vt.advanceBy(300);
    const QPoint top = picker->mapTo(host.get(), QPoint(0, 0));
    const QPoint anchorTop = anchor->mapTo(host.get(), QPoint(0, 0));
    // The popup starts one row below the anchor's top but never above its lower edge. The anchor
    // is 60 pixels high and a row of 100 is about 50 at this scale, so the lower edge decides.
    EXPECT_EQ(top.y(), std::max(anchorTop.y() + anchor->height(), anchorTop.y() + wi(100)));
    zyvo::testkit::saveScreenshot(host.get(), "option_list_picker_marked");
    DialogLayer::instance().clearAll();

    auto again = params;
    auto *second = new OptionListPickerMarked(again);
    EXPECT_EQ(openAndTap(second, 1), QVariant(1));
    // The tapped one, not the other row of the same text.
    EXPECT_EQ(second->currentIndex(), 1);
}

TEST_F(OptionPopupFixture, theColumnGridLabelsMarksAndAnswersByIndex) {
    OptionColumnGridParams p;
    p.base = paramsOf(numbered(120, "IR "), QString(), 230);
    // The current option and the marked one are separate states on neighbouring cells, so a mix-up
    // of the two, or an index off by one, would show.
    p.base.currentIndex = 61;
    p.availableHeight = 1500;
    p.markedIndex = 60;
    p.label = [](const QString &option, int index) { return QStringLiteral("%1. %2").arg(index + 1).arg(option); };
    auto *grid = new OptionColumnGrid(p);
    // This geometry() gives the column grid's numbers, not the widget's rectangle as in QWidget.
    // 120 options are over the limit of 90, hence 15 rows and 8 columns.
    EXPECT_EQ(grid->geometry().rowsPerColumn, 15);
    EXPECT_EQ(grid->geometry().columns, 8);
    EXPECT_EQ(grid->labelOf(0), QStringLiteral("1. IR 1"));
    // The cell has to show the formatted label, not the bare option text.
    EXPECT_EQ(grid->item(0)->property("text").toString(), QStringLiteral("1. IR 1"));
    EXPECT_TRUE(grid->item(61)->property("current").toBool());
    EXPECT_TRUE(grid->item(60)->property("topMark").toBool());
    EXPECT_FALSE(grid->item(59)->property("topMark").toBool());
    // Option 15 heads the second column.
    EXPECT_EQ(grid->item(15)->y(), grid->item(0)->y());
    EXPECT_GT(grid->item(15)->x(), grid->item(14)->x());
    EXPECT_GT(grid->item(14)->y(), grid->item(13)->y());
    showOptionPicker(anchor, grid, PickerPlacement::centred);
    QApplication::processEvents();
    vt.advanceBy(300);
    zyvo::testkit::saveScreenshot(host.get(), "option_column_grid");
    DialogLayer::instance().clearAll();

    auto *again = new OptionColumnGrid(p);
    EXPECT_EQ(openAndTap(again, 61, PickerPlacement::centred), QVariant(61));
}

TEST_F(OptionPopupFixture, aPickerClosedOutsideGivesNoIndex) {
    auto *picker = new OptionListPicker(paramsOf({"A", "B"}, "A", 400));
    auto future = showOptionPicker(anchor, picker);
    QApplication::processEvents();
    vt.advanceBy(300);
    // A tap on the layer beside the popup.
    QWidget *layer = picker->parentWidget();
    ASSERT_NE(layer, nullptr);
    // The bottom right corner of the layer, far from a popup that hangs under the anchor at the
    // top centre.
    QTest::mouseClick(layer, Qt::LeftButton, {}, QPoint(layer->width() - 5, layer->height() - 5));
    QApplication::processEvents();
    vt.advanceBy(300);
    ASSERT_TRUE(future->isDone());
    // The result's type tells a cancelled popup from a choice. An empty QVariant turns into 0 with
    // toInt(), which is also the index of the first option, so an opener has to check the type
    // first.
    EXPECT_NE(future->result().typeId(), QMetaType::Int);
}

TEST_F(OptionPopupFixture, aLongListLowOnThePageScrollsUnderItsAnchorInsteadOfCoveringIt) {
    auto *low = new QPushButton("low", host.get());
    // Placed by hand, outside the layout: the button ends at y = 460 and leaves 395 pixels below
    // it, while 30 rows of 100 need about 1500.
    low->setGeometry(400, 400, 200, 60);
    low->show();
    auto params = paramsOf(numbered(30, "Row "), "Row 1", 400);
    params.rowHeight = 100;
    auto *picker = new OptionListPicker(params);
    showOptionPicker(low, picker);
    QApplication::processEvents();
    vt.advanceBy(300);
    const QPoint top = picker->mapTo(host.get(), QPoint(0, 0));
    // QRect::bottom() is the last row of pixels inside the rectangle, 459 here, so the first free
    // one below is bottom() + 1.
    EXPECT_EQ(top.y(), low->geometry().bottom() + 1);
    // The popup gives up height rather than move up over its anchor, and the rows that do not fit
    // are reached by scrolling.
    EXPECT_LE(top.y() + picker->height(), host->height());
    EXPECT_GT(picker->scrollArea()->verticalScrollBar()->maximum(), 0);
    zyvo::testkit::saveScreenshot(host.get(), "option_list_picker_low_anchor");
}
