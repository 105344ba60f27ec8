// The first family's settings dialog: its entries by firmware, and each entry showing its page.
#include "app/control/qt40/qt40_controller.h"
#include "tests/support/qt40_state_seam.h"
#include "app/controls/dialog_layer.h"
#include "app/families/qt_40/qt40_settings_dialog.h"
#include "app/families/qt_40/qt40_settings_menu.h"
#include "app/settings/qt40_settings_pages.h"

#include "tests/support/screenshot.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace zyvo;
using families::qt40::Qt40SettingsDialog;

// Checks the settings dialog from three sides: the entry tables for older and newer firmware, a
// live dialog whose entry buttons are clicked, and the menu button that opens it through the
// dialog layer. Entries are addressed by index, so the extra entry at index 3 shifts the ones
// behind it. The live test puts settings and version into the controller first and then notifies
// it, because the dialog follows the controller's state.
TEST(Qt40SettingsDialog, theExpressionEntryComesFourthFromFirmware111) {
    const auto older = families::qt40::qt40SettingsDialogEntries(false);
    const auto newer = families::qt40::qt40SettingsDialogEntries(true);
    ASSERT_EQ(older.size(), 9u);
    ASSERT_EQ(newer.size(), 10u);
    EXPECT_EQ(older[3].page, "displayPage_qt_40"); // display directly after global EQ
    EXPECT_EQ(newer[3].page, "expPage_qt_40");
    EXPECT_EQ(newer[3].icon, "setting_ic_exp.png");
    // The expression entry at index 3 pushes the later ones back by one: the console page sits at
    // 7 here, while the 1.1.0 dialog in the next test reaches it with button 6.
    EXPECT_EQ(newer[7].icon, "setting_ic_cosole.png");
    EXPECT_EQ(newer[9].page, "otherPage_qt_40");
    EXPECT_EQ(families::qt40::qt40SettingsDialogLabelSize("ru"), 26);
    EXPECT_NE(families::qt40::qt40SettingsDialogLabelSize("de"), 26);
}

TEST(Qt40SettingsDialog, eachEntryShowsItsPageAndAFirmwareChangeRebuildsTheStrip) {
    control::Qt40Controller controller;
    // No device is read in this test, so the settings record is put in directly, before the dialog
    // is built on the controller.
    control::Qt40StateSeam::setSettings(controller, std::make_unique<codec::SystemSettingsQt40>());
    control::Qt40StateSeam::setFirmwareVersion(controller, QStringLiteral("1.1.0"));
    Qt40SettingsDialog dialog(&controller.commands(), &controller);
    // expandedTo takes the larger value for each dimension, so the dialog is at least 1000 by 780
    // even when its own hint is smaller.
    dialog.resize(dialog.sizeHint().expandedTo(QSize(1000, 780)));
    dialog.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog.entryCount(), 9);
    EXPECT_EQ(dialog.currentEntry(), 0);
    ASSERT_TRUE(dialog.currentPage());
    EXPECT_TRUE(dialog.currentPage()->findChild<settings::Qt40InputTrimPanel *>());

    QTest::mouseClick(dialog.entryButton(2), Qt::LeftButton);
    EXPECT_EQ(dialog.currentEntry(), 2);
    EXPECT_TRUE(dialog.currentPage()->findChild<settings::Qt40GlobalEqPanel *>());
    QTest::mouseClick(dialog.entryButton(6), Qt::LeftButton);
    EXPECT_TRUE(dialog.currentPage()->findChild<settings::Qt40ConsolePanel *>());
    QCoreApplication::processEvents();
    testkit::saveScreenshot(&dialog, "qt40_settings_dialog_console");

    // Setting the version through the seam is followed by an explicit notification and an event
    // pass; the entry count is read only after both.
    control::Qt40StateSeam::setFirmwareVersion(controller, QStringLiteral("1.1.1"));
    controller.notifyUnlessDisposed();
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog.entryCount(), 10);
    EXPECT_EQ(dialog.entryPages()[3], "expPage_qt_40");
    // Index 3 is clicked only after the rebuild, since the same position belonged to the display
    // page in the nine-entry strip.
    QTest::mouseClick(dialog.entryButton(3), Qt::LeftButton);
    EXPECT_TRUE(dialog.currentPage()->findChild<settings::Qt40ExpPanel *>());
}

TEST(Qt40SettingsDialog, theSettingsMenuOpensItOverTheWindowOnce) {
    control::Qt40Controller controller;
    QWidget window;
    window.resize(1090, 855);
    // The dialog layer is a singleton and outlives this test, while the window is a local. The
    // host is therefore set before the click and taken away again at the end.
    controls::DialogLayer::instance().setHost(&window);
    auto *menu = new families::qt40::Qt40SettingsMenu(&controller.commands(), &controller, &window);
    menu->resize(window.size());
    window.show();
    QCoreApplication::processEvents();
    auto *button = menu->findChild<QPushButton *>("qt40SettingsDialogButton");
    ASSERT_TRUE(button);
    // Both clicks come without an event pass between them, so the second one arrives while the
    // first dialog has only just been asked for; one open content must be the result.
    button->click();
    button->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(controls::DialogLayer::instance().isOpen({}, Qt40SettingsDialog::kTag));
    EXPECT_EQ(controls::DialogLayer::instance().openContents(controls::DialogKind::Custom).size(), 1);
    // Open dialogs are cleared while the host window still exists, and only then is the host
    // reset, which leaves the singleton empty for the next test.
    controls::DialogLayer::instance().clearAll();
    controls::DialogLayer::instance().setHost(nullptr);
}
