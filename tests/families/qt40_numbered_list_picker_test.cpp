// The numbered list picker: its rows, its panel, and what a tap or a tap outside gives back.
#include "app/controls/dialog_layer.h"
#include "app/controls/screen_scaler.h"
#include "app/families/qt_40/qt40_numbered_list_picker.h"
#include "tests/support/screenshot.h"
#include "tests/support/virtual_timers.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::families::qt40;

namespace {

// Hosts the dialog layer in a window of the given size and tells the scaler the same size, so the
// expected panel sizes can be worked out from that size alone.
struct PickerWindow {
    testkit::ScopedVirtualTime vt;
    QWidget window;
    PickerWindow(QSize size = {1400, 1098}) {
        controls::ScreenScaler::instance().setDesignSize(controls::ScreenScaler::desktopDesignSize());
        controls::ScreenScaler::instance().setWindowSize(QSizeF(size));
        window.resize(size);
        QPalette pal = window.palette();
        pal.setColor(QPalette::Window, QColor(90, 110, 130));
        window.setPalette(pal);
        window.setAutoFillBackground(true);
        controls::DialogLayer::instance().setHost(&window);
        window.show();
        QApplication::processEvents();
    }
    ~PickerWindow() {
        // A test may end with its picker still open. It is closed and its events are run while the
        // window is still there, and only then is the host taken away.
        controls::DialogLayer::instance().dismiss({}, true, controls::CloseKind::All);
        QApplication::processEvents();
        controls::DialogLayer::instance().setHost(nullptr);
    }
    // Gives the picker only when it is the single open custom dialog. None, two, or a dialog of
    // another type give null, so a leftover dialog fails the test.
    Qt40NumberedListPicker *open() const {
        const auto contents = controls::DialogLayer::instance().openContents(controls::DialogKind::Custom);
        return contents.size() == 1 ? qobject_cast<Qt40NumberedListPicker *>(contents[0]) : nullptr;
    }
};

} // namespace

TEST(Qt40NumberedListPicker, rowsCountFromOneAndThePanelTakesHalfTheHeightInWidth) {
    struct TextCase {
        int index;
        QString name;
        QString expected;
    };
    // The index counts from 0 and the text from 1, so 99 gives 100. An empty name keeps the dot
    // and the space.
    const TextCase texts[] = {
        {0, QStringLiteral("Clean"), QStringLiteral("1. Clean")},
        {2, QStringLiteral("Crunch"), QStringLiteral("3. Crunch")},
        {99, QString(), QStringLiteral("100. ")},
    };
    for (const auto &c : texts) EXPECT_EQ(numberedListRowText(c.index, c.name), c.expected) << c.index;

    // The scaler is shared by the tests, so its size is set here again; the fixed width of the
    // upright case depends on the scale.
    controls::ScreenScaler::instance().setDesignSize(controls::ScreenScaler::desktopDesignSize());
    controls::ScreenScaler::instance().setWindowSize(QSizeF(2180, 1710));
    struct SizeCase {
        QSizeF window;
        QSize expected;
    };
    // The height is two thirds of the window's in every case: 1710 gives 1140, 600 gives 400 and
    // 2208 gives 1472. Only the width rule changes with the orientation.
    const SizeCase sizes[] = {
        {{2180, 1710}, {855, 1140}}, // lying: half the height wide, a sixth off above and below
        {{1200, 600}, {300, 400}},
        {{1242, 2208}, {160, 1472}}, // upright: a fixed 160 units (one unit a pixel at this scale)
    };
    for (const auto &c : sizes) EXPECT_EQ(numberedListPanelSize(c.window), c.expected) << c.window.width();
}

TEST(Qt40NumberedListPicker, anEmptyListShowsABlankPanelWithNothingToTap) {
    PickerWindow w;
    auto future = showNumberedListPicker({}, 0);
    QApplication::processEvents();
    auto *picker = w.open();
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(picker->isVisible());
    EXPECT_EQ(picker->rowCount(), 0);
    // Without names no scroll area is built at all, yet the panel keeps its full size.
    EXPECT_EQ(picker->findChild<QScrollArea *>(), nullptr);
    EXPECT_EQ(picker->size(), numberedListPanelSize(QSizeF(1400, 1098)));
    // An empty list does not answer by itself; the dialog stays open and the caller keeps waiting.
    EXPECT_FALSE(future->isDone());
}

TEST(Qt40NumberedListPicker, aTapMarksTheRowAndClosesWithItsIndexATapOutsideWithNone) {
    PickerWindow w;
    QStringList names;
    for (int i = 0; i < 14; ++i) names << QStringLiteral("Model %1").arg(QChar('A' + i));
    auto future = showNumberedListPicker(names, 1);
    QApplication::processEvents();
    auto *picker = w.open();
    ASSERT_NE(picker, nullptr);
    ASSERT_EQ(picker->rowCount(), 14);
    EXPECT_EQ(picker->rowText(0), QStringLiteral("1. Model A"));
    EXPECT_TRUE(picker->isHighlighted(1));
    EXPECT_FALSE(picker->isHighlighted(0));
    // The panel sits in the middle and its rows are clipped to it.
    const QRect panel(picker->mapTo(&w.window, QPoint(0, 0)), picker->size());
    EXPECT_EQ(panel.size(), numberedListPanelSize(QSizeF(1400, 1098)));
    EXPECT_NEAR(panel.center().x(), 700, 2);
    // The panel is two thirds of 1098 high, 732, which leaves 183 above and below. The tolerance
    // of 2 takes up rounding.
    EXPECT_NEAR(panel.top(), 1098 / 6, 2);
    auto *scroll = picker->findChild<QScrollArea *>();
    ASSERT_NE(scroll, nullptr);
    EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0) << "fourteen rows of 132 units do not fit";
    w.vt.advanceBy(500); // the opening fade
    QApplication::processEvents();
    testkit::saveScreenshot(&w.window, QStringLiteral("qt40_numbered_list_picker"));

    QTest::mouseClick(picker->row(3), Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_TRUE(future->isDone());
    // The answer is the index from 0, not the number on the row: the tapped row reads "4. Model
    // D".
    EXPECT_EQ(future->result(), QVariant(3));

    auto second = showNumberedListPicker(names, 0);
    QApplication::processEvents();
    // open() wants exactly one dialog, so this also shows that the first picker no longer counts
    // as open.
    ASSERT_NE(w.open(), nullptr);
    // The click goes to the widget behind the picker, near its corner and well away from the
    // centred panel.
    QTest::mouseClick(w.open()->parentWidget(), Qt::LeftButton, {}, QPoint(10, 10));
    QApplication::processEvents();
    ASSERT_TRUE(second->isDone());
    // No choice is an invalid QVariant, which keeps it apart from row 0, a valid QVariant holding
    // 0.
    EXPECT_FALSE(second->result().isValid());
}

TEST(Qt40NumberedListPicker, hungFromATileItOpensBelowATileInTheUpperHalfAndAboveOneInTheLowerHalf) {
    const struct {
        double top;
        double y;
    } cases[] = {{0, 1}, {499, 1}, {500, -1}, {900, -1}};
    // With a height of 1000 the border is 500, and 500 itself already belongs to the lower half:
    // 499 opens below, 500 above.
    for (const auto &c : cases) EXPECT_EQ(numberedListPickerAlignment(c.top, 1000).y, c.y) << c.top;
}
