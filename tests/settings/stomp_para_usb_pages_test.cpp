// The third family's PARA and TAP page, USB routing page and Other page against the virtual ZVK-5A.
#include "app/control/stomp/stomp_controller.h"
#include "app/controls/dialog_layer.h"
#include "app/controls/family_controls.h"
#include "app/controls/segmented_fader.h"
#include "app/controls/titled_page.h"
#include "app/settings/stomp_para_usb_pages.h"
#include "tests/settings/settings_rig.h"
#include "tests/support/stomp_state_seam.h"
#include "tests/support/await_task.h"
#include "tests/support/recording_ui_port.h"
#include "tests/support/screenshot.h"
#include "virtual_devices/virtual_stomp_devices.h"

#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::settings;
using controls::DialogLayer;

namespace {

// Shows one settings page in a real window over the virtual device. The order in the constructor
// matters: record bytes are replaced first, then read into the controller, and only then is the
// page built, so its first display already reflects them. The inherited controller outlives
// `window`, because derived members are destroyed before the base, so the page may keep the
// pointer it was built with.
struct StompRig : testkit::SettingsRig<virtual_devices::VirtualVk5a, control::StompController> {
    testkit::RecordingUiPort ui{testkit::RecordingUiPort::KeepDialogs{}};
    QWidget window;
    QWidget *form = nullptr;

    // `at` bytes of the device's settings record replaced before the read.
    StompRig(std::function<QWidget *(control::StompController *)> build, QList<std::pair<int, QByteArray>> at = {},
             bool load = true) {
        // The replaced stretch is as long as the new bytes, so the record keeps its size: `4b00`
        // at offset 19 changes bytes 19 and 20 and shifts nothing.
        for (const auto &[offset, bytes] : at) device.settings.replace(offset, bytes.size(), bytes);
        // With `load` false the controller holds neither a record nor a firmware version, which is
        // the state the tests without a record start from.
        if (load) {
            auto reading = controller.commands().fetchSystemSettings();
            controller.storeSettings(std::move(*testkit::awaitTask(reading)));
            readFirmware();
        }
        // Drops the setup reads from the device's log, so that a test counts just the requests it
        // causes itself.
        device.clearRequests();
        window.resize(1090, 855);
        auto *l = new QVBoxLayout(&window);
        l->setContentsMargins(0, 0, 0, 0);
        form = build(&controller);
        l->addWidget(form);
        window.show();
        DialogLayer::instance().setHost(&window);
        QCoreApplication::processEvents();
    }
    // The dialog layer is shared by the whole process, so its dialogs and its host must go while
    // `window` still exists; the members are destroyed only after this body has run.
    ~StompRig() {
        DialogLayer::instance().clearAll();
        DialogLayer::instance().setHost(nullptr);
    }
    // Moves virtual time on and then lets Qt deliver what came due. A click or tap is followed by
    // this before its write is checked.
    void settle(int ms = 400) {
        vt.advanceBy(ms);
        QCoreApplication::processEvents();
    }
    // Gives an empty array when nothing was written, so tests assert the number of writes before
    // they index into the result.
    QByteArray lastWrite() const {
        const auto w = settingsWrites();
        return w.isEmpty() ? QByteArray() : w.last();
    }
};

} // namespace

// ---------------------------------------------------------------- PARA and TAP

TEST(StompParaPage, showsTheParaSwitchAndMarksTheTapTargetOfTheRecord) {
    struct Case {
        int para, tap;
        bool on;
        std::optional<int> marked;
    };
    // Byte 16 is the PARA state and byte 17 the tap target. Only 1 shows as on here: the 2 in the
    // third case is shown as off, like 0. A tap value of 3 has no row, so no row is marked.
    for (const auto &c : {Case{1, 0, true, 0}, Case{0, 1, false, 1}, Case{2, 2, false, 2}, Case{1, 3, true, std::nullopt}}) {
        StompRig rig([](control::StompController *ctl) { return newParaRoutePage(&ctl->commands()); },
                     {{16, QByteArray(1, char(c.para))}, {17, QByteArray(1, char(c.tap))}});
        auto *page = rig.form->findChild<ParaSettingsPage *>();
        ASSERT_TRUE(page);
        // The OFF side is the switch's first position.
        EXPECT_EQ(!page->paraSwitch()->shownValue(), c.on) << c.para;
        EXPECT_EQ(page->markedTap(), c.marked) << c.tap;
        for (int i = 0; i < 3; ++i) {
            auto *marker = page->tapRow(i)->findChild<QLabel *>(QStringLiteral("vernier"));
            // An empty optional equals no integer, so for the tap value 3 this expects all three
            // markers to be unmarked.
            EXPECT_EQ(marker->property("marked").toBool(), c.marked == i) << c.tap << " row " << i;
        }
    }
    StompRig shot([](control::StompController *ctl) { return newParaRoutePage(&ctl->commands()); }, {{17, QByteArray(1, '\1')}});
    EXPECT_EQ(static_cast<controls::TitledPage *>(shot.form)->config().title, "PARA");
    testkit::saveScreenshot(&shot.window, "settings_para_page_vk5a");
}

// Byte 16 starts at 2, which the page shows as off. The first tap stores 1 and the second stores
// 0, so the 2 does not come back once the switch has been used.
TEST(StompParaPage, movingTheSwitchToOnStoresOneAndSendsTheWholeRecordBehindTheOverlay) {
    StompRig rig([](control::StompController *ctl) { return newParaSettingsTab(&ctl->commands()); }, {{16, QByteArray(1, '\2')}});
    auto *page = rig.form->findChild<ParaSettingsPage *>();
    page->paraSwitch()->tap();
    rig.settle();
    ASSERT_EQ(rig.settingsWrites().size(), 1);
    // One changed byte still sends all 34 bytes of the record.
    EXPECT_EQ(rig.lastWrite().size(), 34);
    EXPECT_EQ(quint8(rig.lastWrite()[16]), 1);
    EXPECT_EQ(quint8(rig.device.settings[16]), 1);
    EXPECT_EQ(rig.ui.loadings.count("show "), 1);
    EXPECT_EQ(rig.ui.loadings.count("close "), 1);
    // False is the second position, which is ON; the switch keeps it after the write has gone
    // through.
    EXPECT_FALSE(page->paraSwitch()->shownValue());
    page->paraSwitch()->tap();
    rig.settle();
    EXPECT_EQ(quint8(rig.device.settings[16]), 0);
}

// Follows the tap choice through three places: byte 17 of the record, the controller's settings
// tempo mode, and the third payload byte of the next tempo request.
TEST(StompParaPage, theTapTargetChosenHereScopesTheNextTempoWrite) {
    StompRig rig([](control::StompController *ctl) { return newParaRoutePage(&ctl->commands()); }, {{17, QByteArray(1, '\1')}});
    auto *page = rig.form->findChild<ParaSettingsPage *>();
    QTest::mouseClick(page->tapRow(2), Qt::LeftButton);
    rig.settle();
    ASSERT_EQ(rig.settingsWrites().size(), 1);
    EXPECT_EQ(quint8(rig.lastWrite()[17]), 2);
    EXPECT_EQ(page->markedTap(), 2);
    EXPECT_EQ(rig.controller.settingsTempoMode(), 2);

    // Gives the controller a starting tempo other than the 120 written below. The log is cleared
    // afterwards, so the tempo request is not looked up among the earlier settings traffic.
    testkit::StompStateSeam::setTempo(rig.controller, control::TempoTriple::fromBpm(100, 1));
    rig.device.clearRequests();
    auto writing = rig.controller.commands().setStateTempo(120, true);
    ASSERT_TRUE(rig.runFor(writing));
    // Kept in a local so that both iterators of the search belong to the same list and `it` stays
    // valid for the checks below.
    const auto requests = rig.device.requests();
    auto it = std::find_if(requests.begin(), requests.end(), [](const auto &r) { return r.command == 3 && r.dir == 1; });
    ASSERT_NE(it, requests.end());
    EXPECT_EQ(quint8(it->payload.at(2)), 2) << "the tempo goes out with the Global scope";

    // The current row taken again writes the same value again.
    QTest::mouseClick(page->tapRow(2), Qt::LeftButton);
    rig.settle();
    // The log was cleared before the tempo write, so this one write is the repeated click alone.
    EXPECT_EQ(rig.settingsWrites().size(), 1);
    EXPECT_EQ(quint8(rig.lastWrite()[17]), 2);
}

TEST(StompParaPage, withoutARecordItShowsOffAndPresetAndSendsNothing) {
    StompRig rig([](control::StompController *ctl) { return newParaRoutePage(&ctl->commands()); }, {}, false);
    auto *page = rig.form->findChild<ParaSettingsPage *>();
    // True is the first position, which is OFF.
    EXPECT_TRUE(page->paraSwitch()->shownValue());
    EXPECT_EQ(page->markedTap(), 0);
    // There is no record to edit or send, so the click must end without a request, even after time
    // has passed.
    QTest::mouseClick(page->tapRow(1), Qt::LeftButton);
    rig.settle();
    EXPECT_TRUE(rig.settingsWrites().isEmpty());
}

// ---------------------------------------------------------------- USB routing

TEST(StompUsbRouting, levelTextsAndPositionsFollowTheTwelveDecibelScale) {
    struct Case {
        int level;
        const char *text;
    };
    // The 0 to 100 range spans 24 dB with 50 in the middle: (75 - 50) * 0.24 = 6. The sign follows
    // the value before rounding upwards but not downwards: 51 is +0.24 and reads "+0dB", while 49
    // is -0.24 and reads "0dB" without a minus.
    for (const auto &c : {Case{75, "+6dB"}, Case{50, "0dB"}, Case{0, "-12dB"}, Case{100, "+12dB"}, Case{51, "+0dB"},
                          Case{49, "0dB"}, Case{25, "-6dB"}})
        EXPECT_EQ(usbLevelText(c.level), c.text) << c.level;
    // Positions run against levels, level = (1 - position) * 100, so position 0 is the loudest.
    // For 0.495 that gives 50.5, which rounds to 51.
    EXPECT_EQ(usbLevelOfPosition(0.0), 100);
    EXPECT_EQ(usbLevelOfPosition(1.0), 0);
    EXPECT_EQ(usbLevelOfPosition(0.495), 51) << "halves away from zero";
    // Positions outside 0 to 1 are clamped to the nearer end instead of giving levels below 0 or
    // above 100.
    EXPECT_EQ(usbLevelOfPosition(1.7), 0);
    EXPECT_EQ(usbLevelOfPosition(-0.2), 100);
    // The selector lists the modes in reverse, so mode = 2 - position; position 1 is mode 1 either
    // way.
    EXPECT_EQ(usbModeOfSelector(0), 2);
    EXPECT_EQ(usbModeOfSelector(2), 0);
}

TEST(StompUsbRouting, showsTheModeAndTheLoopbackColumnOnlyInNormal) {
    struct Case {
        quint8 routing;
        const char *name;
        int position;
        bool loopbackShown, loopbackOn;
    };
    // The low hex digit of the routing byte is the mode and the high one the loopback. 0x12 is
    // therefore mode 2 at selector position 0 with loopback set, and the column stays hidden all
    // the same because the mode is not Normal.
    for (const auto &c : {Case{0x12, "REAMP", 0, false, true}, Case{0x11, "Normal", 1, true, true},
                          Case{0x01, "Normal", 1, true, false}, Case{0x00, "DRY OUT", 2, false, false}}) {
        StompRig rig([](control::StompController *ctl) { return newUsbRoutingRoutePage(&ctl->commands()); },
                     {{19, QByteArray::fromHex("4b00")}, {21, QByteArray(1, char(c.routing))}});
        auto *page = rig.form->findChild<UsbRoutingPage *>();
        EXPECT_EQ(page->modeName()->text(), c.name) << int(c.routing);
        EXPECT_EQ(page->modeSelector()->shownValue(), c.position);
        // `isVisible` is true only when the ancestors are shown too, which is why the rig shows
        // its window before any check.
        EXPECT_EQ(page->loopbackColumn()->isVisible(), c.loopbackShown) << int(c.routing);
        if (c.loopbackShown) { EXPECT_EQ(page->loopbackSwitch()->shownValue(), c.loopbackOn) << "ON is the first position"; }
        // Bytes 19 and 20 were set to 0x4b = 75 and 0, one level for each text.
        EXPECT_EQ(page->levelText(0)->text(), "+6dB");
        EXPECT_EQ(page->levelText(1)->text(), "-12dB");
        if (c.routing == 0x11) testkit::saveScreenshot(&rig.window, "settings_usb_routing_page_vk5a");
    }
}

// Mode and loopback share byte 21, so each edit has to produce the full byte. The four edits take
// it from 0x11 through 0x01, 0x00 and 0x01 back to 0x11.
TEST(StompUsbRouting, modeAndLoopbackWritesStoreTheWholeRoutingByte) {
    StompRig rig([](control::StompController *ctl) { return newUsbRoutingSettingsTab(&ctl->commands()); }, {{21, QByteArray(1, '\x11')}});
    auto *page = rig.form->findChild<UsbRoutingPage *>();
    // Normal with loopback on -> off stores 0x01.
    page->loopbackSwitch()->tap();
    rig.settle();
    EXPECT_EQ(quint8(rig.device.settings[21]), 0x01);
    // Normal -> DRY OUT stores 0 and hides the loopback column; back to Normal is 1, loopback off.
    page->modeSelector()->select(2);
    rig.settle();
    EXPECT_EQ(quint8(rig.device.settings[21]), 0x00);
    EXPECT_FALSE(page->loopbackColumn()->isVisible());
    page->modeSelector()->select(1);
    rig.settle();
    EXPECT_EQ(quint8(rig.device.settings[21]), 0x01);
    EXPECT_TRUE(page->loopbackColumn()->isVisible());
    page->loopbackSwitch()->tap();
    rig.settle();
    EXPECT_EQ(quint8(rig.device.settings[21]), 0x11);
    // One overlay for each of the four edits: loopback, mode, mode, loopback.
    EXPECT_EQ(rig.ui.loadings.count("show "), 4);
    EXPECT_EQ(rig.ui.loadings.count("close "), 4);
    EXPECT_EQ(quint8(rig.device.settings[22]), 0) << "the fourth byte is left alone";
}

// The two levels go to bytes 19 and 20: position 0.25 becomes 75 and position 1.0 becomes 0.
// Unlike the mode and loopback edits, they show no overlay.
TEST(StompUsbRouting, everyReportedLevelPositionWritesTheRecordWithoutTheOverlay) {
    StompRig rig([](control::StompController *ctl) { return newUsbRoutingRoutePage(&ctl->commands()); });
    auto *page = rig.form->findChild<UsbRoutingPage *>();
    page->setLevel(0, 0.25);
    page->setLevel(1, 1.0);
    rig.settle();
    const auto writes = rig.settingsWrites();
    // No time passes between the two calls, yet each gives its own write; reports are not merged.
    ASSERT_EQ(writes.size(), 2);
    EXPECT_EQ(quint8(writes[0][19]), 75);
    EXPECT_EQ(quint8(writes[1][20]), 0);
    EXPECT_EQ(rig.ui.loadings.count("show "), 0);
    EXPECT_EQ(page->levelText(0)->text(), "+6dB");
}

TEST(StompUsbRouting, withoutARecordItShowsDefaultsAndTheWritesSendNothing) {
    StompRig rig([](control::StompController *ctl) { return newUsbRoutingRoutePage(&ctl->commands()); }, {}, false);
    auto *page = rig.form->findChild<UsbRoutingPage *>();
    // Without a record the page falls back to mode 0 and level 0, hence "DRY OUT" and "-12dB".
    EXPECT_EQ(page->modeName()->text(), "DRY OUT");
    EXPECT_FALSE(page->loopbackColumn()->isVisible());
    EXPECT_EQ(page->levelText(0)->text(), "-12dB");
    page->setLevel(0, 0.0);
    page->modeSelector()->select(1);
    rig.settle();
    EXPECT_TRUE(rig.settingsWrites().isEmpty());
    EXPECT_EQ(rig.ui.loadings.count("show "), 0) << "a mode write without a group shows no overlay";
}

// ---------------------------------------------------------------- Other

TEST(StompOtherPage, showsTheAppVersionAndTheFirmwareWithoutItsV) {
    // A leading "V" is dropped and a lower-case "v" put in front, so both spellings of the version
    // give the same line.
    EXPECT_EQ(stompFirmwareLine(std::nullopt), "Firmware: (no device)");
    EXPECT_EQ(stompFirmwareLine(QStringLiteral("V2.0.1")), "Firmware: v2.0.1");
    EXPECT_EQ(stompFirmwareLine(QStringLiteral("2.0.1")), "Firmware: v2.0.1");

    StompRig none([](control::StompController *ctl) { return newStompOtherRoutePage(&ctl->commands()); }, {}, false);
    auto *page = none.form->findChild<StompOtherPage *>();
    EXPECT_EQ(page->firmwareLabel()->text(), "Firmware: (no device)");
    // Only the prefix is compared, so the test holds for any version of the application.
    EXPECT_TRUE(page->versionLabel()->text().startsWith("Version: v"));

    StompRig rig([](control::StompController *ctl) { return newStompOtherRoutePage(&ctl->commands()); });
    page = rig.form->findChild<StompOtherPage *>();
    EXPECT_EQ(page->firmwareLabel()->text(), "Firmware: v2.0.1");
    EXPECT_EQ(static_cast<controls::TitledPage *>(rig.form)->config().title, "Other");
    testkit::saveScreenshot(&rig.window, "settings_other_page_vk5a");
}
