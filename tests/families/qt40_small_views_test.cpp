// Two small views of the QT-40 pages: the picture grid item of the picture pickers and the placeholder panel.
#include "app/controls/screen_scaler.h"
#include "app/families/qt_40/qt40_home_dialogs.h"
#include "tests/support/screenshot.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::families::qt40;

// Checks two small widgets in real windows: a picture item that takes its label from the file name
// and reports its index when clicked, and a placeholder whose text starts to scroll once its line
// is too narrow. Both are laid out and shown before clicks or widths are tested.
TEST(Qt40PictureGridItem, labelsThePictureByItsNameMarksTheCurrentOneAndReportsItsIndex) {
    const struct {
        const char *picture;
        const char *label;
    } cases[] = {{"assets/image/mic/mic_DYN421.png", "DYN421"},
                 {"assets/image/mic/mic_C3000.png", "C3000"},
                 {"assets/image/cab/cab_4x12_V30.png", "4x12_V30"}};
    QWidget window;
    auto *row = new QHBoxLayout(&window);
    int i = 0;
    QList<Qt40PictureGridItem *> items;
    for (const auto &c : cases) {
        auto *item = new Qt40PictureGridItem(QString::fromLatin1(c.picture), i, i == 1, &window);
        // The folder, the extension and the part up to the first underscore are dropped. Later
        // underscores stay, so "cab_4x12_V30.png" becomes "4x12_V30".
        EXPECT_EQ(item->label(), QString::fromLatin1(c.label));
        row->addWidget(item);
        items << item;
        ++i;
    }
    // Only the item at index 1 was built with the current mark, so it has the cyan label and its
    // neighbour a white one.
    EXPECT_EQ(items[1]->labelColour(), QColor(152, 232, 232));
    EXPECT_EQ(items[0]->labelColour(), QColor(Qt::white));
    // Every item is as wide as the sample name's box, whatever its own name.
    EXPECT_EQ(items[0]->sizeHint(), items[2]->sizeHint());
    window.show();
    QApplication::processEvents();
    testkit::saveScreenshot(&window, QStringLiteral("qt40_picture_grid_items"));
    QSignalSpy tapped(items[2], &Qt40PictureGridItem::tapped);
    QTest::mouseClick(items[2], Qt::LeftButton);
    ASSERT_EQ(tapped.size(), 1);
    EXPECT_EQ(tapped.first().first().toInt(), 2);
}

TEST(Qt40PlaceholderPanel, showsTheBuildSymbolAndTheInProgressTextThatScrollsWhenTooLong) {
    QWidget window;
    window.resize(900, 700);
    auto *panel = new Qt40PlaceholderPanel(&window);
    panel->resize(900, 700);
    window.show();
    QApplication::processEvents();
    EXPECT_EQ(panel->text(), QStringLiteral("In progress ..."));
    // The symbol scales with the window but never falls below 24 pixels: if wi(240) gave 20, the
    // width would still be 24.
    EXPECT_EQ(panel->symbol()->width(), qMax(24, controls::wi(240)));
    EXPECT_FALSE(panel->line()->isScrolling());
    testkit::saveScreenshot(&window, QStringLiteral("qt40_placeholder_panel"));
    // Squeezed narrower than its line, the text scrolls.
    panel->line()->setFixedWidth(20);
    // Measuring is called directly after the width change, so the scrolling state can be read
    // without waiting for an event pass.
    panel->line()->measure();
    EXPECT_TRUE(panel->line()->isScrolling());
}
