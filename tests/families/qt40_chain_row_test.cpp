/*
 * Checks drag reordering of a block chain at two levels. The first tests drive the reorder engine
 * with plain coordinates, in the order configure, layoutTiles, pointerDown, dragStart, dragUpdate,
 * dragEnd, then read back the item list and the report. The later ones build the row widget in a
 * real window, send it synthetic mouse events and step a virtual clock, so delays are tested
 * exactly and without waiting. Both levels describe chains as short strings, one character per
 * block, and compare the resulting order as a string too.
 */
#include "app/controls/screen_scaler.h"
#include "app/families/qt_40/qt40_chain_block_row.h"
#include "app/families/qt_40/qt40_chain_reorder.h"
#include "tests/controls/input_helpers.h"
#include "tests/support/screenshot.h"
#include "tests/support/virtual_timers.h"

#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

using namespace zyvo::controls;
using namespace zyvo::families::qt40;
using namespace zyvo::controls::testing;
using zyvo::catalog::ChainBlockItem;
using zyvo::catalog::Qt40BlockType;
using zyvo::testkit::ScopedVirtualTime;

namespace {

// A chain from a compact description: "A" regular block named A, "_" placeholder, "S" split, "M" mix.
QList<ChainRowItem> chain(const QString &spec) {
    // The key joins the character and its position, so repeated characters still get distinct
    // keys: "A_B_" gives A0, _1, B2, _3. The name stays the bare character, which is why "S" and
    // "M" can be passed to the engine as the split and mix names.
    QList<ChainBlockItem> blocks;
    int n = 0;
    for (QChar c : spec) {
        ChainBlockItem b;
        b.name = QString(c);
        b.key = QString(c) + QString::number(n++);
        b.type = Qt40BlockType::amp;
        if (c == '_') {
            b.spacer = true;
            b.type = Qt40BlockType::bp;
        } else if (c == 'S') {
            b.type = Qt40BlockType::div;
        } else if (c == 'M') {
            b.type = Qt40BlockType::mix;
        }
        blocks << b;
    }
    return chainRowItems(blocks);
}

// Placeholders keep "_" as their name, so their positions show up in the joined string as well.
QString names(const QList<ChainRowItem> &items) {
    QString s;
    for (const auto &i : items) s += i.name();
    return s;
}

// One column step is 138 + 100 = 238 units; the tests below compute their distances from it.
constexpr double kTile = 138, kGap = 100, kRowGap = 74;

// Drags item `from` so that its position lands on the centre of place `to` (grid coordinates).
ReorderReport drag(ChainReorderEngine &e, int from, int to, int mode = 3, const QString &split = {}, const QString &mix = {}) {
    // The layout must run first, because it fills the optional left and top values dereferenced
    // below.
    e.layoutTiles(kTile, kGap, kRowGap);
    e.pointerDown(from, QPointF(10, 10));
    e.dragStart(from);
    const auto &t = e.items()[to].layout;
    const auto &f = e.items()[from].layout;
    // The pointer went down at (10, 10), so adding 10 to the difference between the two tiles
    // makes the travel equal that difference. One column to the right gives x = 238 + 10 = 248.
    // The value is worked out before dragUpdate, since the update may reorder the list and leave
    // both indices pointing at other items.
    const QPointF q(*t.left - *f.left + 10, *t.top - *f.top + 10);
    e.dragUpdate(from, q, std::nullopt, kTile, kGap);
    e.layoutTiles(kTile, kGap, kRowGap);
    // The dragged item may have changed index during the update, so the drag is ended on its
    // current index, with the starting one as fallback.
    const auto d = e.draggingIndex();
    return e.dragEnd(d ? *d : from);
}

} // namespace

TEST(ChainReorderEngine, MoveRulesTable) {
    struct Case {
        const char *chain;
        int mode;
        int from, to;
        const char *after;
        bool changed;
    };
    // Moving an item shifts the regular blocks it passes by one place towards its origin. In
    // "AB_CDEFG", 0 to 3, B goes to 0, C jumps over the placeholder to 1, and A takes 3. In the
    // backward case G goes from 6 to 2 while C to F each move one right. The changed flag is not
    // proof of a new order: two cases expect it with the string untouched.
    const Case cases[] = {
        {"ABCDEFGH", 3, 0, 1, "BACDEFGH", true},  // one place right swaps
        {"ABSDEFGH", 1, 1, 2, "ASBDEFGH", true},  // even with a split on the same row
        {"AB_CDEFG", 3, 0, 3, "BC_ADEFG", true},  // over a placeholder: it keeps its place
        {"AB_CDEFG", 3, 1, 2, "AB_CDEFG", true},  // onto a placeholder: nothing moves, still reported
        {"ABCDEFGH", 3, 6, 2, "ABGCDEFH", true},  // backward walk
        {"ABCDEFGHIJKLMNOS", 2, 0, 15, "ABCDEFGHIJKLMNOS", true}, // marker on the other row
    };
    for (const Case &c : cases) {
        ChainReorderEngine e;
        e.configure(chain(c.chain), c.mode, "S", "M");
        const auto r = drag(e, c.from, c.to, c.mode);
        EXPECT_EQ(names(e.items()), QString(c.after)) << c.chain << " " << c.from << "->" << c.to;
        EXPECT_EQ(r.changed, c.changed) << c.chain;
        // Whatever the move, the layout fields must agree with the list order in rows of eight:
        // index 11 has slot 11, column 3, row 1.
        for (int i = 0; i < e.items().size(); ++i) {
            EXPECT_EQ(e.items()[i].layout.slot, i);
            EXPECT_EQ(e.items()[i].layout.column, i % 8);
            EXPECT_EQ(e.items()[i].layout.row, i / 8);
        }
    }
}

TEST(ChainReorderEngine, ADragThatEndsWhereItBeganReportsNothing) {
    ChainReorderEngine e;
    e.configure(chain("ABCDEFGH"), 3, {}, {});
    e.layoutTiles(kTile, kGap, kRowGap);
    e.pointerDown(2, QPointF(5, 5));
    e.dragStart(2);
    // A travel of 3 by 1 units is far too short to reach another place. Ending the drag must still
    // drop its snapshot and start index, or the next drag would begin with stale state.
    e.dragUpdate(2, QPointF(8, 6));
    const auto r = e.dragEnd(2);
    EXPECT_FALSE(r.changed);
    EXPECT_FALSE(e.hasSnapshot());
    EXPECT_FALSE(e.startIndex());
}

TEST(ChainReorderEngine, ModeOneLimitsSplitAndMix) {
    ChainReorderEngine e;
    e.configure(chain("ASBCMDEF"), 1, "S", "M");
    // The split cannot reach the mix's place or beyond; the clamp holds it back in position.
    e.layoutTiles(kTile, kGap, kRowGap);
    e.pointerDown(1, QPointF(0, 0));
    e.dragStart(1);
    // The pointer asks for 6 * 238 = 1428 units, well past the mix at index 4, so the result
    // depends on the clamp alone.
    e.dragUpdate(1, QPointF(6 * (kTile + kGap), 0), std::nullopt, kTile, kGap);
    const auto d = e.draggingIndex();
    ASSERT_TRUE(d);
    // The bound is 4 * 138 + 3 * 100 = 852, the right edge of the fourth tile and one gap short of
    // the mix's left edge at 952.
    EXPECT_LE(e.items()[*d].layout.position->x(), 4 * kTile + 3 * kGap);
    EXPECT_LT(*d, 4) << "the split stays before the mix";
    EXPECT_EQ(e.items()[*d].layout.position->y(), 0) << "markers move only sideways";
    e.dragEnd(*d);

    ChainReorderEngine none;
    // With no block named "S" or "M" in the chain, the lookup falls back to the first places: 0
    // and 1 in mode 1, and 0 for the split in mode 2.
    none.configure(chain("ABCDEFGH"), 1, "S", "M");
    EXPECT_EQ(none.splitMixIndices(true), std::make_pair(0, 1));
    ChainReorderEngine two;
    two.configure(chain("ABCDEFGH"), 2, "S", "M");
    EXPECT_EQ(two.splitMixIndices(true).first, 0);
}

TEST(ChainReorderEngine, ConfigurationReplacesOnlyDifferentLists) {
    ChainReorderEngine e;
    e.configure(chain("ABCD"), 3, {}, {});
    // Written straight into the engine's own item, this value survives only if configure leaves
    // the list alone.
    e.items()[0].layout.target = 2; // some drag state
    EXPECT_FALSE(e.configure(chain("ABCD"), 3, {}, {}));
    EXPECT_EQ(e.items()[0].layout.target, 2) << "an identical list keeps the row's own items";
    auto flipped = chain("ABCD");
    // Names, keys and order all stay equal here, so the comparison has to look at the block's
    // state as well.
    flipped[1].block.on = false;
    EXPECT_TRUE(e.configure(flipped, 3, {}, {}));
    EXPECT_FALSE(e.items()[1].block.on);
    EXPECT_TRUE(e.configure(chain("BACD"), 3, {}, {}));
    auto numbered = chain("123");
    EXPECT_EQ(numbered[2].displayIndex(), 3) << "a name read as a number";
}

namespace {
// Members are built in order and destroyed in reverse, so virtual time is in force before the
// window exists and until after it is gone. The callback captures this; the QWidget member keeps
// the rig from being copied, so that pointer stays valid.
struct RowRig {
    ScopedVirtualTime vt;
    QWidget window;
    ChainBlockRow *row = nullptr;
    QList<QPair<int, int>> reorders;
    explicit RowRig(ChainBlockRowConfig c, QSize size = QSize(900, 320)) {
        // The scaler is shared by the whole process, so every rig sets the same size rather than
        // inherit one from an earlier test.
        ScreenScaler::instance().setWindowSize(QSizeF(1090, 855));
        window.setObjectName("win");
        window.setAttribute(Qt::WA_StyledBackground);
        // Selecting by object name keeps the background from spreading to the child widgets.
        window.setStyleSheet("#win { background: #0d0d0d; }");
        c.onReorder = [this](const QList<ChainRowItem> &, int s, int t) { reorders << qMakePair(s, t); };
        c.tileBuilder = [](int index, const ChainRowItem &item, const QList<ChainRowItem> &) {
            auto *l = new QLabel(item.name() + "\n" + QString::number(index));
            l->setAlignment(Qt::AlignCenter);
            const bool marker = item.marker();
            l->setStyleSheet(QString("color: %1; background: %2; border: 1px solid #5a8281; border-radius: 6px; font-size: 12px;")
                                 .arg(marker ? "black" : "#74eced", marker ? "#74eced" : "#1d2b2b"));
            return l;
        };
        row = new ChainBlockRow(c, &window);
        row->setGeometry(0, 0, size.width(), size.height());
        window.resize(size);
        window.show();
        // Pending show and layout events are handled here, so tests can read tile positions right
        // after construction.
        QApplication::processEvents();
    }
};

ChainBlockRowConfig rowConfig(const QString &spec, int mode, bool fixed = false, bool compact = false) {
    ChainBlockRowConfig c;
    c.items = chain(spec);
    c.layoutMode = mode;
    // Modes 1 and 2 name a split, mode 1 alone also names a mix, and mode 3 has neither.
    c.splitName = mode != 3 ? "S" : QString();
    c.mixName = mode == 1 ? "M" : QString();
    c.reorderEnabled = true;
    c.fixed = fixed;
    c.compact = compact;
    return c;
}
} // namespace

TEST(ChainBlockRowView, MouseDragSwapsNeighboursAndReportsTheMove) {
    RowRig rig(rowConfig("ABCDEFGH_IJKLMNO", 3, true));
    QWidget *a = rig.row->tileWidget(0);
    ASSERT_TRUE(a);
    const int step = qRound(rig.row->tileSize() + rig.row->columnGapPx());
    // The global point is taken once, before the drag, because the tile may move under the pointer
    // and later mappings would shift with it.
    const QPoint g0 = a->mapToGlobal(QPoint(5, 5));
    mouseAtGlobal(a, QEvent::MouseButtonPress, g0, Qt::LeftButton, Qt::LeftButton);
    mouseAtGlobal(a, QEvent::MouseMove, g0 + QPoint(step / 2, 0), Qt::NoButton, Qt::LeftButton);
    mouseAtGlobal(a, QEvent::MouseMove, g0 + QPoint(step, 0), Qt::NoButton, Qt::LeftButton);
    mouseAtGlobal(a, QEvent::MouseButtonRelease, g0 + QPoint(step, 0), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(names(rig.row->items()).left(3), "BAC");
    // The whole gesture must produce exactly one report, from 0 to 1, not one per mouse move.
    EXPECT_EQ(rig.reorders, (QList<QPair<int, int>>{{0, 1}}));
}

TEST(ChainBlockRowView, HoldingNearTheRightEdgeAutoScrollsIn30UnitSteps) {
    RowRig rig(rowConfig("ABCDEFGH_IJKLMNO", 3), QSize(600, 320));
    QScrollBar *bar = rig.row->scrollArea()->horizontalScrollBar();
    // The scroll range must exceed the values checked below, or the bar's maximum would cut the
    // steps short.
    ASSERT_GT(bar->maximum(), 200);
    QWidget *tile = rig.row->tileWidget(1);
    const QPoint g0 = tile->mapToGlobal(QPoint(10, 10));
    mouseAtGlobal(tile, QEvent::MouseButtonPress, g0, Qt::LeftButton, Qt::LeftButton);
    // Drag to within one tile + 10 of the viewport's right edge and hold.
    const int tileX = tile->mapTo(&rig.window, QPoint(0, 0)).x();
    const int dx = 600 - int(2 * rig.row->tileSize()) - tileX;
    mouseAtGlobal(tile, QEvent::MouseMove, g0 + QPoint(dx / 2, 0), Qt::NoButton, Qt::LeftButton);
    mouseAtGlobal(tile, QEvent::MouseMove, g0 + QPoint(dx, 0), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(bar->value(), 0);
    // Scrolling starts after exactly 500 ms of holding: nothing at 499, the first 30 units at 500,
    // then 30 more every 100 ms, giving 60 and 90.
    rig.vt.advanceBy(499);
    EXPECT_FALSE(rig.row->isAutoScrolling());
    rig.vt.advanceBy(1);
    EXPECT_TRUE(rig.row->isAutoScrolling());
    EXPECT_EQ(bar->value(), 30);
    rig.vt.advanceBy(100);
    EXPECT_EQ(bar->value(), 60);
    rig.vt.advanceBy(100);
    EXPECT_EQ(bar->value(), 90);
    rig.vt.advanceBy(10000);
    EXPECT_EQ(bar->value(), bar->maximum()) << "until the end of the content";
    mouseAtGlobal(tile, QEvent::MouseButtonRelease, g0 + QPoint(dx, 0), Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(rig.row->isAutoScrolling());
}

TEST(ChainBlockRowView, ScreenshotsOfTheThreeLayoutModes) {
    const char *specs[] = {"ASBCDMEF_GHIJKLN", "ASBCDEFG_HIJKLMN", "ABCDEFGH_IJKLMNO"};
    for (int mode = 1; mode <= 3; ++mode) {
        RowRig rig(rowConfig(specs[mode - 1], mode, true), QSize(1000, 300));
        EXPECT_TRUE(rig.row->hasWiring());
        EXPECT_FALSE(zyvo::testkit::saveScreenshot(&rig.window, QString("controls_chain_row_mode%1").arg(mode)).isEmpty());
    }
    RowRig regular(rowConfig("ASBCDMEF_GHIJKLN", 1), QSize(700, 320));
    // Starting at -1 makes the check above zero prove that the callback ran; a result below 1
    // means only part of the content is in view.
    double visible = -1;
    auto c = rowConfig("ASBCDMEF_GHIJKLN", 1);
    c.onScrollMetrics = [&](double v, double) { visible = v; };
    regular.row->setConfig(c);
    regular.row->scrollArea()->horizontalScrollBar()->setValue(40);
    EXPECT_GT(visible, 0);
    EXPECT_LT(visible, 1);
    zyvo::testkit::saveScreenshot(&regular.window, "controls_chain_row_scrolling");
    // The fixed form draws wiring only for the listed mode and name cases.
    auto odd = rowConfig("ABCDEFGH", 3, true);
    odd.splitName = "S";
    RowRig none(odd);
    EXPECT_FALSE(none.row->hasWiring());
}

TEST(ChainBlockRowView, ShownAgainAtTheEndItReturnsToTheStart) {
    auto c = rowConfig("ABCDEFGH_IJKLMNO", 3);
    c.returnToStart = true;
    // The value is far larger than the row's content, so the request is for the far end; within 16
    // ms of virtual time the bar must be back at 0.
    c.initialScroll = 100000;
    RowRig rig(c, QSize(600, 320));
    QScrollBar *bar = rig.row->scrollArea()->horizontalScrollBar();
    rig.vt.advanceBy(16);
    EXPECT_EQ(bar->value(), 0);
}
