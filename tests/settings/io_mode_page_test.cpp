/*
 * Checks the I/O mode page's one switch against byte 18 of a virtual device's settings record.
 * IoRig optionally stores a value and loads the record into the controller, then shows the page as
 * a tab or as a routed page. Tests tap the switch, let the virtual clock run and compare the
 * switch, the writes and the loading overlay.
 */
#include "app/control/stomp/stomp_controller.h"
#include "app/controls/family_controls.h"
#include "app/settings/io_mode_page.h"
#include "tests/settings/settings_rig.h"
#include "tests/support/await_task.h"
#include "tests/support/recording_ui_port.h"
#include "tests/support/screenshot.h"
#include "virtual_devices/virtual_stomp_devices.h"

#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::settings;

namespace {
struct IoRig : testkit::SettingsRig<virtual_devices::VirtualVk5a, control::StompController> {
    testkit::RecordingUiPort ui{testkit::RecordingUiPort::KeepDialogs{}};
    QWidget window;
    IoModePage *page = nullptr;
    // Without a stored value nothing is fetched, so the controller has no settings record when the
    // page opens.
    IoRig(std::optional<int> stored, bool routed = false) {
        if (stored) {
            device.settings[18] = char(*stored);
            auto reading = controller.commands().fetchSystemSettings();
            controller.storeSettings(std::move(*testkit::awaitTask(reading)));
        }
        device.clearRequests();
        window.resize(1090, 855);
        auto *l = new QVBoxLayout(&window);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(routed ? newIoModeRoutePage(&controller.commands()) : newIoModeSettingsTab(&controller.commands()));
        window.show();
        QCoreApplication::processEvents();
        page = window.findChild<IoModePage *>();
    }
    void settle() {
        vt.advanceBy(400);
        QCoreApplication::processEvents();
    }
};
} // namespace

TEST(IoModePage, AStoredOneShowsOffAndTurningOnWritesZero) {
    IoRig rig(1);
    // The byte is the inverse of the switch: 1 shows as off and 0 as on.
    EXPECT_FALSE(rig.page->modeSwitch()->shownValue());
    rig.page->modeSwitch()->tap();
    rig.settle();
    EXPECT_TRUE(rig.page->modeSwitch()->shownValue());
    const auto writes = rig.settingsWrites();
    ASSERT_EQ(writes.size(), 1);
    // One toggle sends the whole 34-byte record, not just the changed byte.
    EXPECT_EQ(writes[0].size(), 34);
    EXPECT_EQ(quint8(writes[0][18]), 0);
    EXPECT_EQ(quint8(rig.device.settings[18]), 0);
    rig.page->modeSwitch()->tap();
    rig.settle();
    EXPECT_EQ(quint8(rig.device.settings[18]), 1);
    EXPECT_EQ(rig.ui.loadings.count("show "), 2);
    EXPECT_EQ(rig.ui.loadings.count("close "), 2);
    testkit::saveScreenshot(&rig.window, "settings_io_mode_tab_vk5a");
}

TEST(IoModePage, WithoutARecordTheSwitchShowsOnAndAToggleOnlyFlashesTheOverlay) {
    IoRig rig(std::nullopt, true);
    EXPECT_TRUE(rig.page->modeSwitch()->shownValue());
    rig.page->modeSwitch()->tap();
    rig.settle();
    // With no record there is nothing to change and send back, yet the overlay is still shown and
    // closed once.
    EXPECT_TRUE(rig.settingsWrites().isEmpty());
    EXPECT_EQ(rig.ui.loadings.count("show "), 1);
    EXPECT_EQ(rig.ui.loadings.count("close "), 1);
    testkit::saveScreenshot(&rig.window, "settings_io_mode_page_vk5a");
}
