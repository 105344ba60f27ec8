// The QT-40 home's selected-block header: the block's picture beside its model name.
#include "app/control/qt40/qt40_block_queries.h"
#include "tests/support/qt40_state_seam.h"
#include "app/control/qt40/qt40_controller.h"
#include "app/control/qt40/qt40_ir_side.h"
#include "app/home/ir_slot_panel.h"
#include "app/controls/assets.h"
#include "app/controls/screen_scaler.h"
#include "app/families/qt_40/qt40_selected_block_panel.h"
#include "tests/control/qt40_read_fixture.h"
#include "tests/support/screenshot.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::families::qt40;

// The panel is built as the page opens, before the device has told its chain; the picture box was hidden
// then and stayed hidden once the chain arrived, so the header showed only the model's name.
TEST(Qt40SelectedBlockPanel, theModelsPictureAppearsOnceTheChainIsReadAfterThePanelWasBuilt) {
    control::test::Qt40DeviceFixtureT<> f;
    controls::ScreenScaler::instance().setDesignSize(controls::ScreenScaler::desktopDesignSize());
    controls::ScreenScaler::instance().setWindowSize(QSizeF(1090, 855));
    Qt40SelectedBlockPanel panel(f.controller->commands(), *f.controller, [](control::Qt40Commands &) { return new QWidget; });
    // On the home page's dark colour, as the user sees it.
    panel.setAutoFillBackground(true);
    QPalette pal = panel.palette();
    pal.setColor(QPalette::Window, QColor(24, 24, 24));
    panel.setPalette(pal);
    panel.resize(1090, 500);
    panel.show();
    QApplication::processEvents();
    auto *icon = panel.findChild<QLabel *>(QStringLiteral("blockTitleIcon"));
    ASSERT_NE(icon, nullptr);
    EXPECT_FALSE(icon->isVisible());

    const auto ok = f.readAll();
    ASSERT_TRUE(ok && *ok);
    ASSERT_NE(control::selectedChainItem(*f.controller), nullptr);
    panel.refresh();
    QApplication::processEvents();
    EXPECT_TRUE(icon->isVisible());
    EXPECT_FALSE(icon->pixmap().isNull());
    EXPECT_TRUE(icon->text().isEmpty());
    auto *name = panel.findChild<QPushButton *>(QStringLiteral("blockNameButton"));
    ASSERT_NE(name, nullptr);
    EXPECT_FALSE(name->text().isEmpty());
    EXPECT_NE(name->text(), "--");
    testkit::saveScreenshot(&panel, "qt40_selected_block_header_picture");
}

// Every kind's title picture is packaged: without it a block whose model has no picture of its own (the
// cabinet) showed a coloured box with the kind's name instead.
TEST(Qt40SelectedBlockPanel, everyKindsTitlePictureIsPackaged) {
    using K = catalog::Qt40BlockType;
    QStringList missing;
    for (K kind : {K::div, K::cab, K::cmp, K::dly, K::efx, K::eq, K::nr, K::rvb, K::amp, K::mod, K::vol, K::sr})
        if (!controls::assetExists(blockTitleIcon(kind))) missing << blockTitleIcon(kind);
    EXPECT_TRUE(missing.isEmpty()) << missing.join(", ").toStdString();
}

// The cabinet's name button was empty until the device had told the IR names: it shows the side's slot
// number meanwhile, and the name once it is known.
TEST(Qt40SelectedBlockPanel, theCabinetsNameButtonShowsTheSlotNumberUntilTheIrNamesAreRead) {
    control::test::Qt40DeviceFixtureT<> f;
    const auto ok = f.readAll();
    ASSERT_TRUE(ok && *ok);
    const auto cab = f.controller->findCabBlockIndex();
    ASSERT_TRUE(cab);
    f.controller->commands().selectChainItem(*cab);
    const auto factory = f.controller->cabModelEntriesQt40();
    const auto user = f.controller->userIrEntriesQt40();
    control::Qt40StateSeam::setIrLists(*f.controller, {}, {});
    Qt40SelectedBlockPanel panel(f.controller->commands(), *f.controller, [](control::Qt40Commands &) { return new QWidget; });
    panel.refresh();
    const int slot = control::qt40IrSide(*f.controller, true).slot;
    EXPECT_EQ(panel.nameText(), home::irSlotNumberText(slot));
    control::Qt40StateSeam::setIrLists(*f.controller, factory, user);
    panel.refresh();
    EXPECT_EQ(panel.nameText(), f.controller->irSlotNameQt40(slot));
}
