/*
 * Checks the display level sliders against a virtual stomp device and a virtual Qt40: taps and
 * drags become levels, levels become messages, and changes on the device come back as thumb
 * positions and labels. The stomp side writes its whole settings record, so its tests read bytes
 * of that record, while the Qt40 side sends controller messages that controlChanges() collects.
 * Tests that need a record load it first and clear the request log, so that what is counted later
 * comes from the test's own steps. The rig's virtual time drives the 200 ms limits.
 */
#include "app/control/qt40/qt40_controller.h"
#include "tests/support/qt40_state_seam.h"
#include "app/control/stomp/stomp_controller.h"
#include "app/controls/screen_scaler.h"
#include "app/controls/titled_page.h"
#include "app/settings/display_brightness.h"
#include "app/settings/system_settings.h"
#include "tests/settings/settings_rig.h"
#include "tests/support/await_task.h"
#include "tests/support/screenshot.h"
#include "virtual_devices/virtual_qt40.h"
#include "virtual_devices/virtual_stomp_devices.h"

#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::settings;
using Kind = virtual_devices::VirtualRequest::Kind;

namespace {

using StompRig = testkit::SettingsRig<virtual_devices::VirtualVk5a, control::StompController>;
using Qt40Rig = testkit::SettingsRig<virtual_devices::VirtualQt40, control::Qt40Controller>;

// Reads the record from the device and stores it in the controller. The result is dereferenced
// unchecked, so the reading has to succeed. The log is cleared last, or the reading itself would
// show up among the requests.
void loadRecord(StompRig &rig) {
    auto reading = rig.controller.commands().fetchSystemSettings();
    rig.controller.storeSettings(std::move(*testkit::awaitTask(reading)));
    rig.device.clearRequests();
}
// The same for the Qt40, whose record goes into the controller through the test seam.
void loadRecord(Qt40Rig &rig) {
    auto reading = rig.controller.commands().fetchSystemSettings();
    control::Qt40StateSeam::setSettings(rig.controller, std::move(*testkit::awaitTask(reading)));
    rig.device.clearRequests();
}

// A page in a shown window of the desktop size.
struct Shown {
    // The layout makes the page a child of this window, so the window deletes it and a test must
    // not.
    QWidget window;
    QWidget *page;
    explicit Shown(QWidget *p) : page(p) {
        window.resize(1090, 855);
        auto *l = new QVBoxLayout(&window);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(page);
        window.show();
        // Lets the layout settle, because tapAt computes its point from the slider's width.
        QCoreApplication::processEvents();
    }
    DisplayLevelsPanel *panel() const { return page->findChild<DisplayLevelsPanel *>(); }
    controls::SteppedPercentSlider *slider(int i) const { return panel()->slider(i); }
    // The fraction runs over the usable track between the margins, not over the whole widget: in a
    // slider 1000 wide with margins of 100, 0.5 is the pixel 100 + 0.5 * 800 = 500.
    void tapAt(int i, double fraction) {
        auto *s = slider(i);
        const double m = controls::w(100);
        const double x = m + fraction * (s->width() - 2 * m);
        QTest::mouseClick(s, Qt::LeftButton, {}, QPoint(int(std::round(x)), s->height() / 2));
        QCoreApplication::processEvents();
    }
};

// Controller and value pairs in the order sent. Requests of other kinds are left out.
QList<QPair<int, int>> controlChanges(const virtual_devices::VirtualDevice &device) {
    QList<QPair<int, int>> out;
    for (const auto &r : device.requests())
        if (r.kind == Kind::controlChange) out.append({r.controller, r.value});
    return out;
}

} // namespace

TEST(DisplayLevelRules, TapPositionsRoundUpToTheNextStep) {
    struct Case {
        double x;
        int steps;
        double position;
    };
    // Width 1000, margin 100: the usable track is 800 wide from 100.
    for (const Case c : {Case{500, 10, 0.5}, Case{300, 4, 0.25}, Case{301, 4, 0.5}, Case{99, 10, 0}, Case{100, 4, 0},
                         Case{901, 10, 1}, Case{900, 4, 1}, Case{101, 10, 0.1}}) {
        // The distance past the margin is divided by the track and rounded up to a step: 300 is
        // 200 / 800 = 0.25, exactly step 1 of 4, while 301 is just over and gives 0.5. Taps
        // outside the track stop at 0 and 1.
        EXPECT_DOUBLE_EQ(tappedPosition(c.x, 1000, 100, c.steps), c.position) << c.x << " " << c.steps;
    }
    EXPECT_EQ(levelPercentText(3, 10), "30%");
    EXPECT_EQ(levelPercentText(3, 4), "75%");
    EXPECT_EQ(levelPercentText(0, 4), "0%");
    EXPECT_EQ(levelPercentText(10, 10), "100%");
}

TEST(StompDisplayLevels, ATapHalfWayWritesLevelFiveAndShowsIt) {
    StompRig rig;
    loadRecord(rig);
    Shown shown(newDisplaySettingPage(&rig.controller.commands()));
    shown.tapAt(displayBrightness, 0.5);
    const auto writes = rig.settingsWrites();
    ASSERT_EQ(writes.size(), 1);
    // A change of one level sends the whole record of 34 bytes, with the brightness in byte 7.
    EXPECT_EQ(writes[0].size(), 34);
    EXPECT_EQ(quint8(writes[0][7]), 5);
    EXPECT_EQ(quint8(rig.device.settings[7]), 5);
    EXPECT_EQ(shown.slider(displayBrightness)->label(), "50%");
    EXPECT_EQ(rig.overlaysShown, 0);

    // The CTRL level has four steps and sits in byte 31. 0.24 rounds up to 0.25, level 1, and 0.26
    // to 0.5, level 2.
    shown.tapAt(ctrlIconLevel, 0.24);
    EXPECT_EQ(quint8(rig.device.settings[31]), 1);
    shown.tapAt(ctrlIconLevel, 0.26);
    EXPECT_EQ(quint8(rig.device.settings[31]), 2);
    EXPECT_EQ(shown.slider(ctrlIconLevel)->label(), "50%");
    // One write for each of the three taps.
    EXPECT_EQ(rig.settingsWrites().size(), 3);
    auto *page = qobject_cast<controls::TitledPage *>(shown.page);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->config().title, "Display");
    testkit::saveScreenshot(&shown.window, "settings_display_page_vk5a");
}

TEST(StompDisplayLevels, DragsWriteEachStepOnUsbAndAtMostOnePer200MsOnBle) {
    for (const bool ble : {false, true}) {
        StompRig rig;
        loadRecord(rig);
        // Replaces the link check before the slider logic is built, so one loop covers both kinds
        // of link.
        rig.controller.commands().isBleMidiLink = [ble] { return ble; };
        StompDisplayLevels logic(&rig.controller.commands());
        // A drag from 0 % to 100 %, a step every 50 ms.
        for (int k = 1; k <= 10; ++k) {
            logic.position[displayBrightness].setValue(k / 10.0);
            logic.onChanged(displayBrightness, k / 10.0);
            rig.vt.advanceBy(50);
        }
        const auto writes = rig.settingsWrites();
        if (!ble) {
            ASSERT_EQ(writes.size(), 10);
            // Over USB there is no limit, so the ten steps arrive one by one and in order.
            for (int k = 1; k <= 10; ++k) EXPECT_EQ(quint8(writes[k - 1][7]), k);
        } else {
            // Steps 1, 6 (250 ms later) ... ; the last step came within 200 ms of the previous write.
            EXPECT_EQ(writes.size(), 2);
            // The gap must be more than 200 ms: step 5 comes exactly 200 ms after step 1 and is
            // held back, and so is step 10, 200 ms after step 6.
            EXPECT_EQ(quint8(writes[0][7]), 1);
            EXPECT_EQ(quint8(writes[1][7]), 6);
        }
    }
}

TEST(StompDisplayLevels, WithoutARecordBothShowZeroAndNothingIsSent) {
    StompRig rig;
    // No record is loaded here, so the page has no levels to show.
    Shown shown(newDisplaySettingDialogWidget(&rig.controller.commands()));
    EXPECT_EQ(shown.slider(0)->label(), "0%");
    EXPECT_EQ(shown.slider(1)->label(), "0%");
    shown.tapAt(displayBrightness, 0.7);
    EXPECT_TRUE(rig.settingsWrites().isEmpty());
    // The tap has no record to put its level into, so it sends nothing and does not start a
    // reading either.
    EXPECT_TRUE(rig.device.requests().isEmpty());
}

TEST(DisplayLevelRules, StompSliderValuesAreTheLevelsOverTheirStepsWithinTheTrack) {
    struct Case {
        int brightness, ctrl;
        double first, second;
    };
    // Brightness is divided by 10 and the CTRL level by 4, then limited to 0 to 1: 20 / 10 = 2
    // becomes 1, and -1 / 4 becomes 0.
    for (const Case c : {Case{5, 2, 0.5, 0.5}, Case{0, 0, 0, 0}, Case{10, 4, 1, 1}, Case{20, -1, 1, 0}, Case{-3, 9, 0, 1}}) {
        const auto v = displaySliderValues(c.brightness, c.ctrl);
        EXPECT_DOUBLE_EQ(v[displayBrightness], c.first) << c.brightness;
        EXPECT_DOUBLE_EQ(v[ctrlIconLevel], c.second) << c.ctrl;
    }
}

TEST(StompDisplayLevels, LevelsBeyondTheirRangeOpenWithTheThumbsAtTheEnds) {
    StompRig rig;
    // Set on the device before the reading, so the record itself carries 14 of 10 and 7 of 4.
    rig.device.settings[7] = 14;
    rig.device.settings[31] = 7;
    loadRecord(rig);
    StompDisplayLevels logic(&rig.controller.commands());
    EXPECT_DOUBLE_EQ(logic.position[displayBrightness].value(), 1.0);
    EXPECT_DOUBLE_EQ(logic.position[ctrlIconLevel].value(), 1.0);
    // Only the thumbs are limited: opening the page must not write a corrected level back to the
    // device.
    EXPECT_TRUE(rig.settingsWrites().isEmpty());
}

TEST(StompDisplayLevels, ADeviceSideChangeMovesTheSliderWithoutAWrite) {
    StompRig rig;
    loadRecord(rig);
    Shown shown(newDisplaySettingDialogWidget(&rig.controller.commands()));
    rig.device.settings[7] = 8;
    rig.device.settings[31] = 3;
    // The refresh is only scheduled here. Advancing the virtual time lets it run and read the two
    // changed bytes.
    scheduleSystemSettingsRefresh(rig.controller.commands());
    rig.vt.advanceBy(200);
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(shown.slider(displayBrightness)->position(), 0.8);
    EXPECT_DOUBLE_EQ(shown.slider(ctrlIconLevel)->position(), 0.75);
    EXPECT_EQ(shown.slider(displayBrightness)->label(), "80%");
    // A value that came from the device must not be written back to it, even though it moves the
    // slider.
    EXPECT_TRUE(rig.settingsWrites().isEmpty());
    testkit::saveScreenshot(&shown.window, "settings_display_section_vk5a");
}

TEST(Qt40DisplayLevels, AThumbDragOfTheCtrlLevelSendsOnlyAtItsStartAndEnd) {
    Qt40Rig rig;
    loadRecord(rig);
    Qt40DisplayLevels logic(&rig.controller.commands(), false);
    logic.onDragStart(ctrlIconLevel, 0);
    for (int k = 1; k <= 3; ++k) {
        logic.position[ctrlIconLevel].setValue(k * 0.25);
        // These steps come 300 ms apart, so the limit of 200 ms is not what keeps them from being
        // sent.
        logic.onChanged(ctrlIconLevel, k * 0.25);
        rig.vt.advanceBy(300);
    }
    logic.onDragEnd(ctrlIconLevel, 0.75);
    rig.vt.advanceBy(50);
    // Controller 86 carries 51 for the CTRL level and 50 for the brightness, and 87 carries the
    // level. The start of the drag sends 86 alone, its end sends the pair with 0.75 * 4 = 3.
    EXPECT_EQ(controlChanges(rig.device), (QList<QPair<int, int>>{{86, 51}, {86, 51}, {87, 3}}));
    EXPECT_EQ(blockByte(rig.controller.settings(), qt40::kGeneral, 3), 3);
}

TEST(Qt40DisplayLevels, ABrightnessDragSendsPairsOnTheWayAtMostOnePer200Ms) {
    Qt40Rig rig;
    loadRecord(rig);
    Qt40DisplayLevels logic(&rig.controller.commands(), false);
    logic.onDragStart(displayBrightness, 0);
    for (int k = 1; k <= 7; ++k) {
        logic.position[displayBrightness].setValue(k / 10.0);
        logic.onChanged(displayBrightness, k / 10.0);
        rig.vt.advanceBy(100);
    }
    logic.onDragEnd(displayBrightness, 0.7);
    rig.vt.advanceBy(50);
    const auto cc = controlChanges(rig.device);
    // The checks below read the first entry and the last two, so they need at least three.
    ASSERT_GE(cc.size(), 3);
    EXPECT_EQ(cc.first(), qMakePair(86, 50));
    // The end sends its pair although level 7 has just gone out, so the final level does not
    // depend on the limit.
    EXPECT_EQ(cc.mid(cc.size() - 2), (QList<QPair<int, int>>{{86, 50}, {87, 7}}));
    // In between: the steps reached more than 200 ms after the previous pair (1 at 0 ms, 4 at 300, 7 at 600).
    const auto between = cc.mid(1, cc.size() - 3);
    // Steps 3 and 6 come exactly 200 ms after the last pair sent, which is not yet enough.
    EXPECT_EQ(between, (QList<QPair<int, int>>{{86, 50}, {87, 1}, {86, 50}, {87, 4}, {86, 50}, {87, 7}}));
}

TEST(Qt40DisplayLevels, DeviceValuesWaitForTheDragAndTheLabelKeepsTheLastLevelSet) {
    Qt40Rig rig;
    loadRecord(rig);
    Shown shown(newBrightnessSettingPage(&rig.controller.commands()));
    // The cast is unchecked and holds only because this page is built on the Qt40 logic.
    auto *logic = static_cast<Qt40DisplayLevels *>(shown.panel()->logic());
    shown.tapAt(displayBrightness, 0.3);
    rig.vt.advanceBy(300);
    // A tap sends one pair, without the lone 86 that starts a drag.
    EXPECT_EQ(controlChanges(rig.device), (QList<QPair<int, int>>{{86, 50}, {87, 3}}));
    EXPECT_EQ(shown.slider(displayBrightness)->label(), "30%");

    // Changes the controller's own record and notifies its listeners, as if the device had
    // reported a new value. The virtual device takes no part in it.
    auto deviceSets = [&rig](int byte, int value) {
        auto *block = blockField(rig.controller.settings(), qt40::kGeneral);
        block->setByteAt(byte, quint8(value));
        rig.controller.notifyUnlessDisposed();
    };
    logic->onDragStart(displayBrightness, 0.3);
    // While the thumb is held, the reported 0.9 must not pull it away from 0.3.
    deviceSets(2, 9);
    EXPECT_DOUBLE_EQ(shown.slider(displayBrightness)->position(), 0.3);
    logic->onDragEnd(displayBrightness, 0.3);
    deviceSets(2, 6);
    EXPECT_DOUBLE_EQ(shown.slider(displayBrightness)->position(), 0.6);
    // Once a device value has moved the thumb, the slider no longer counts as touched.
    EXPECT_FALSE(logic->touched(displayBrightness));

    // The CTRL level: the thumb follows the device, the label keeps the level set on the page.
    rig.vt.advanceBy(300);
    shown.tapAt(ctrlIconLevel, 0.74);
    rig.vt.advanceBy(300);
    EXPECT_EQ(blockByte(rig.controller.settings(), qt40::kGeneral, 3), 3);
    EXPECT_EQ(shown.slider(ctrlIconLevel)->label(), "75%");
    // Cleared after the tap, so the last check sees only what the device's change causes.
    rig.device.clearRequests();
    deviceSets(3, 1);
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(shown.slider(ctrlIconLevel)->position(), 0.25);
    EXPECT_EQ(shown.slider(ctrlIconLevel)->label(), "75%");
    rig.vt.advanceBy(300);
    // Following the device sends nothing, even after the time limit has passed.
    EXPECT_TRUE(controlChanges(rig.device).isEmpty());
    testkit::saveScreenshot(&shown.window, "settings_brightness_page_qt40");
}

TEST(Qt40DisplayLevels, TheSectionFormIsTitledWithTheDisplayLabel) {
    Qt40Rig rig;
    loadRecord(rig);
    Shown shown(newBrightnessSettingWidget(&rig.controller.commands()));
    EXPECT_TRUE(shown.page->findChild<QLabel *>("sectionTitle")->text().endsWith(':'));
    testkit::saveScreenshot(&shown.window, "settings_brightness_section_qt40");
}
