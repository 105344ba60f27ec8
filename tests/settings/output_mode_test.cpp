/*
 * Tests the list of nine output modes on a virtual QT40. OutputRig optionally stores a mode in
 * byte 43 and loads the record into the controller, then shows the list as a page or as a tab.
 * Tapping a row's header selects it, opens its picture and sends two control changes, while
 * tapping the open row just closes it. The tests compare the marked row, the open row, the stored
 * mode and the messages sent.
 */
#include "app/controls/expanding_tile.h"
#include "app/control/qt40/qt40_controller.h"
#include "tests/support/qt40_state_seam.h"
#include "app/settings/output_mode.h"
#include "app/settings/system_settings.h"
#include "tests/settings/settings_rig.h"
#include "tests/support/await_task.h"
#include "tests/support/screenshot.h"
#include "tests/support/recording_ui_port.h"
#include "virtual_devices/virtual_qt40.h"

#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::settings;
using Kind = virtual_devices::VirtualRequest::Kind;

namespace {

struct OutputRig : testkit::SettingsRig<virtual_devices::VirtualQt40, control::Qt40Controller> {
    testkit::RecordingUiPort ui{testkit::RecordingUiPort::KeepDialogs{}};
    QWidget window;
    QWidget *form = nullptr;
    OutputModeSettings *list = nullptr;

    // Without a mode the controller gets no settings record. The log is cleared before the form is
    // built, so anything the form sends while opening would show up in sent().
    explicit OutputRig(std::optional<int> mode, bool routed = false) {
        if (mode) {
            device.settings[43] = char(*mode);
            auto reading = controller.commands().fetchSystemSettings();
            control::Qt40StateSeam::setSettings(controller, std::move(*testkit::awaitTask(reading)));
        }
        device.clearRequests();
        window.resize(1090, 855);
        auto *l = new QVBoxLayout(&window);
        l->setContentsMargins(0, 0, 0, 0);
        form = routed ? newOutputModePage(&controller.commands()) : newOutputModeSettingDialogWidget(&controller.commands());
        l->addWidget(form);
        window.show();
        QCoreApplication::processEvents();
        list = form->findChild<OutputModeSettings *>();
    }
    // Gives the controller and value of each control change in the log, after 300 ms for messages
    // still on their way. The log isn't emptied, so a test that wants just the latest tap has to
    // call clearRequests() first.
    QList<QPair<int, int>> sent() {
        vt.advanceBy(300);
        QList<QPair<int, int>> out;
        for (const auto &r : device.requests())
            if (r.kind == Kind::controlChange) out.append({r.controller, r.value});
        return out;
    }
    void tap(int i) {
        QTest::mouseClick(list->row(i)->header(), Qt::LeftButton);
        vt.advanceBy(300);
        QCoreApplication::processEvents();
    }
};

} // namespace

TEST(OutputModeSettings, OpensWithTheDeviceModeMarkedAndNoPictureOpen) {
    OutputRig rig(5);
    ASSERT_NE(rig.list, nullptr);
    EXPECT_EQ(rig.list->selectedMode(), 5);
    // The selected row and the open row are separate states: mode 5 is marked while all the
    // pictures are closed.
    EXPECT_FALSE(rig.list->expandedRow());
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(rig.list->row(i)->isSelected(), i == 5) << i;
        EXPECT_FALSE(rig.list->row(i)->isExpanded()) << i;
    }
    EXPECT_EQ(rig.list->row(5)->nameLabel()->text(), "Stack 4x12 Return");
    EXPECT_TRUE(rig.sent().isEmpty());
}

TEST(OutputModeSettings, TappingTheSelectedClosedRowOpensItAndSendsTheModeAgain) {
    OutputRig rig(5);
    rig.tap(5);
    EXPECT_TRUE(rig.list->row(5)->isExpanded());
    EXPECT_DOUBLE_EQ(rig.list->row(5)->arrow()->turn(), 1);
    // The mode travels as the value of the second message, so row 5 gives {87, 5}; the first pair
    // is the same for the other rows tapped in these tests.
    EXPECT_EQ(rig.sent(), (QList<QPair<int, int>>{{86, 56}, {87, 5}}));
    EXPECT_EQ(rig.ui.loadings.count("show "), 1);
    EXPECT_EQ(rig.ui.loadings.count("close "), 1);
    rig.vt.advanceBy(300);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    testkit::saveScreenshot(&rig.window, "settings_output_mode_tab_qt40");

    // Drops the two messages of the first tap, which sent() would otherwise return again.
    rig.device.clearRequests();
    rig.tap(5); // the open row closes, nothing is sent
    EXPECT_FALSE(rig.list->row(5)->isExpanded());
    EXPECT_TRUE(rig.sent().isEmpty());
    EXPECT_EQ(rig.list->selectedMode(), 5);
}

TEST(OutputModeSettings, PickingAnotherRowStoresAndSendsIt) {
    OutputRig rig(0);
    rig.tap(7);
    EXPECT_EQ(rig.sent(), (QList<QPair<int, int>>{{86, 56}, {87, 7}}));
    // The choice also goes into the controller's own record, not just to the device.
    EXPECT_EQ(storedOutputMode(rig.controller), 7);
    EXPECT_TRUE(rig.list->row(7)->isSelected());
    EXPECT_TRUE(rig.list->row(7)->isExpanded());
    EXPECT_FALSE(rig.list->row(0)->isSelected());
    // One picture open at a time: the next row's tile opens and the earlier one closes.
    rig.tap(2);
    EXPECT_TRUE(rig.list->row(2)->isExpanded());
    EXPECT_FALSE(rig.list->row(7)->isExpanded());
    auto *tile = rig.list->row(2)->findChild<controls::ExpandingTile *>();
    ASSERT_TRUE(tile) << "the picture opens under its header through the library's expanding tile";
    EXPECT_DOUBLE_EQ(tile->openAmount(), 1.0);
    // The flag and the tile's own amount are both checked, so a row that is marked closed but
    // still shows its picture would fail.
    EXPECT_DOUBLE_EQ(rig.list->row(7)->findChild<controls::ExpandingTile *>()->openAmount(), 0.0);
}

TEST(OutputModeSettings, ADeviceChangeMovesTheMarkWithoutOpeningOrClosing) {
    OutputRig rig(2);
    // Leaves row 4 selected and open, so the change below has to move the mark away from an open
    // row.
    rig.tap(4);
    // Writes mode 1 straight into the controller's record, as a change that doesn't come from a
    // tap. The page follows once the listeners are notified.
    blockField(rig.controller.settings(), qt40::kGeneral)->setByteAt(8, 1);
    rig.controller.notifyUnlessDisposed();
    QCoreApplication::processEvents();
    EXPECT_EQ(rig.list->selectedMode(), 1);
    EXPECT_TRUE(rig.list->row(1)->isSelected());
    EXPECT_FALSE(rig.list->row(1)->isExpanded());
    EXPECT_TRUE(rig.list->row(4)->isExpanded());
}

TEST(OutputModeSettings, BothFormsShowTheSameAndWithoutARecordNothingIsMarked) {
    QList<QPair<int, int>> fromPage, fromTab;
    std::optional<int> pageMode, tabMode;
    {
        // Each form gets its own scope, so the first rig is gone before the second is built and
        // the results are compared afterwards.
        OutputRig page(3, true);
        pageMode = page.list->selectedMode();
        page.tap(6);
        fromPage = page.sent();
        testkit::saveScreenshot(&page.window, "settings_output_mode_page_qt40");
    }
    {
        OutputRig tab(3);
        tabMode = tab.list->selectedMode();
        tab.tap(6);
        fromTab = tab.sent();
    }
    EXPECT_EQ(pageMode, tabMode);
    EXPECT_EQ(fromPage, fromTab);
    EXPECT_EQ(fromTab, (QList<QPair<int, int>>{{86, 56}, {87, 6}}));

    OutputRig none(std::nullopt);
    EXPECT_FALSE(none.list->selectedMode());
    for (int i = 0; i < 9; ++i) EXPECT_FALSE(none.list->row(i)->isSelected());
    none.tap(2);
    // The mode is sent even without a record, but there is nowhere to store it, so
    // storedOutputMode() stays empty.
    EXPECT_EQ(none.sent(), (QList<QPair<int, int>>{{86, 56}, {87, 2}}));
    EXPECT_FALSE(storedOutputMode(none.controller));
}
