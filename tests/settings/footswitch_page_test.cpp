/*
 * Drives the footswitch settings page against a virtual device and checks both what the page shows
 * and which bytes reach the device. PageRig patches the device's bytes, fetches the settings
 * record into the controller, shows the page in a window and then empties the request log. A test
 * acts on the page, lets the virtual clock run through settle(), and reads the tiles, the device
 * bytes or the log. Lists open through the shared DialogLayer, which the rig points at its own
 * window and resets at the end.
 */
#include "app/catalog/stomp_catalogue_state.h"
#include "app/control/stomp/stomp_controller.h"
#include "app/controls/dialog_layer.h"
#include "app/controls/option_picker_popups.h"
#include "app/settings/footswitch_data.h"
#include "app/settings/footswitch_page.h"
#include "tests/settings/settings_rig.h"
#include "tests/support/stomp_state_seam.h"
#include "tests/support/await_task.h"
#include "tests/support/recording_ui_port.h"
#include "tests/support/screenshot.h"
#include "virtual_devices/virtual_stomp_devices.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::settings;
using controls::DialogKind;
using controls::DialogLayer;
using Kind = virtual_devices::VirtualRequest::Kind;

namespace {

// Members are destroyed in reverse order of declaration, so the window and the page inside it go
// before the catalogue state, and the inherited controller and device go last.
struct PageRig : testkit::SettingsRig<virtual_devices::VirtualVk5a, control::StompController> {
    testkit::RecordingUiPort ui{testkit::RecordingUiPort::KeepDialogs{}};
    std::unique_ptr<catalog::StompCatalogueState> state = catalog::StompCatalogueState::create();
    QWidget window;
    QWidget *form = nullptr;
    FootswitchSettingsPage *page = nullptr;

    // jack becomes the first model info byte, footswitch overwrites the settings record from byte
    // 8 on, and exp overwrites the start of the settings info. An empty array leaves the device's
    // own bytes in place. With footswitch 020409, byte 8 holds mode 2, byte 9 the stomp1 function
    // 4 and byte 10 the stomp2 function 9.
    PageRig(int jack, QByteArray footswitch = {}, QByteArray exp = {}, bool routed = false) {
        device.modelInfo[0] = char(jack);
        if (!footswitch.isEmpty()) device.settings.replace(8, footswitch.size(), footswitch);
        if (!exp.isEmpty()) device.settingsInfo.replace(0, exp.size(), exp);
        testkit::StompStateSeam::setAppState(controller, state.get());
        // The bytes have to be patched before this read, because the controller's record is built
        // from the device's answer.
        auto reading = controller.commands().fetchSystemSettings();
        controller.storeSettings(std::move(*testkit::awaitTask(reading)));
        window.resize(1090, 855);
        auto *l = new QVBoxLayout(&window);
        l->setContentsMargins(0, 0, 0, 0);
        form = routed ? newFootswitchSettingsRoutePage(&controller.commands()) : newFootswitchSettingsTab(&controller.commands());
        l->addWidget(form);
        window.show();
        DialogLayer::instance().setHost(&window);
        page = form->findChild<FootswitchSettingsPage *>();
        settle(50);
        // Clearing comes last, so requests sent while the page was opening don't count in a test's
        // checks.
        device.clearRequests();
    }
    ~PageRig() {
        // This body runs before the window member is destroyed, so the popups are cleared and the
        // shared layer lets go of the window while it still exists.
        DialogLayer::instance().clearAll();
        DialogLayer::instance().setHost(nullptr);
    }
    void settle(int ms = 400) {
        // The clock moves in steps of 10 ms and the event queue is worked off after each one, so a
        // timer started by an event handler can still run out within the same call. With a single
        // jump, such a timer would start only after the time had passed.
        for (int t = 0; t < ms; t += 10) {
            vt.advanceBy(10);
            QCoreApplication::processEvents();
        }
    }
    // The page's lists are the marked list picker.
    controls::OptionListPickerMarked *popup() const {
        // Null when no list is open under this name, and also when the open one is another picker
        // type. Tests use the null to check that a list has closed.
        return qobject_cast<controls::OptionListPickerMarked *>(controls::openOptionPicker(QStringLiteral("footswitchOptions")));
    }
    // A click on the row, as the user taps it.
    void choose(int index) {
        auto *p = popup();
        // A failed ASSERT returns from choose() only; the calling test goes on.
        ASSERT_NE(p, nullptr);
        QWidget *row = p->item(index);
        ASSERT_NE(row, nullptr);
        p->scrollArea()->ensureWidgetVisible(row);
        QCoreApplication::processEvents();
        QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
        settle();
        EXPECT_EQ(popup(), nullptr);
    }
    // In order: the block, the model, a third byte, then the minimum and the maximum. 0403011464
    // is block 4, model 3 and a range from 0x14 = 20 to 0x64 = 100.
    QByteArray deviceExp() const { return device.settingsInfo.left(5); }
};

} // namespace

TEST(FootswitchSettingsPage, NothingPluggedShowsTheModesAndTheDetectionMessage) {
    PageRig rig(0, QByteArray::fromHex("020409"));
    EXPECT_TRUE(rig.page->modeRow(2)->property("marked").toBool());
    EXPECT_FALSE(rig.page->modeRow(0)->property("marked").toBool());
    EXPECT_EQ(rig.page->tileText("stomp1"), "AMP");
    EXPECT_EQ(rig.page->tileText("stomp2"), "DLY");
    EXPECT_EQ(rig.page->tileText("stomp3"), "--");
    auto *box = rig.page->findChild<QLabel *>("noDeviceBox");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "No external expression pedal or footswitch detected");
    // tile() returns null for a tile the page doesn't have, and with jack value 0 there are
    // neither footswitch nor pedal tiles.
    EXPECT_EQ(rig.page->tile("TIP"), nullptr);
    EXPECT_EQ(rig.page->tile("MODEL"), nullptr);
    EXPECT_EQ(rig.form->findChild<QLabel *>("sectionTitle")->text(), "FS:");
    testkit::saveScreenshot(&rig.window, "settings_fs_tab_nothing_plugged");
}

TEST(FootswitchSettingsPage, ModeRowsAndFootswitchPicksWriteTheirBytes) {
    // Byte 8 is mode 0, bytes 9 to 11 are the three stomps (4, 9 and 0), byte 12 is TIP and byte
    // 13 is RING with 0x14 = 20.
    PageRig rig(1, QByteArray::fromHex("0004090000140000"));
    QTest::mouseClick(rig.page->modeRow(1)->findChild<QLabel *>("modeLabel"), Qt::LeftButton);
    rig.settle();
    EXPECT_EQ(quint8(rig.device.settings[8]), 1);
    EXPECT_TRUE(rig.page->modeRow(1)->property("marked").toBool());

    rig.page->pickFootswitch(fsStomp3);
    rig.settle(300);
    ASSERT_NE(rig.popup(), nullptr);
    EXPECT_EQ(rig.popup()->currentIndex(), 0);
    // The current entry's row is the filled one, and the list opens under its tile.
    EXPECT_TRUE(rig.popup()->item(0)->property("current").toBool());
    EXPECT_FALSE(rig.popup()->item(1)->property("current").toBool());
    QWidget *tile = rig.page->findChild<QWidget *>("stomp3");
    ASSERT_NE(tile, nullptr);
    // The list may start above the tile's lower edge when it would otherwise run out of the
    // window, hence the smaller of the two positions.
    EXPECT_GE(rig.popup()->mapToGlobal(QPoint(0, 0)).y(), std::min(tile->mapToGlobal(QPoint(0, tile->height())).y(),
                                                                    rig.window.mapToGlobal(QPoint(0, rig.window.height() - rig.popup()->height())).y()));
    testkit::saveScreenshot(&rig.window, "settings_fs_marked_list");
    rig.choose(10);
    EXPECT_EQ(quint8(rig.device.settings[8 + 3]), 10);
    EXPECT_EQ(rig.page->tileText("stomp3"), "RVB");

    // A RING byte beyond the CTRL list shows and marks the last label.
    EXPECT_EQ(rig.page->tileText("RING"), "P UP");
    rig.page->pickFootswitch(fsTip);
    rig.settle(300);
    // The label's index in the list is also the byte that gets stored, here 13.
    rig.choose(ctrlFunctionLabels().indexOf("TUNER"));
    EXPECT_EQ(quint8(rig.device.settings[8 + 4]), 13);
    EXPECT_EQ(rig.page->tileText("TIP"), "TUNER");
    rig.page->pickFootswitch(fsRing);
    rig.settle(300);
    EXPECT_EQ(rig.popup()->currentIndex(), 15);
    // Closing the list without a choice writes nothing, so the count below stays at three: the
    // mode, stomp3 and TIP.
    DialogLayer::instance().dismiss({}, false, controls::CloseKind::Attach);
    rig.settle();
    EXPECT_EQ(rig.settingsWrites().size(), 3);
    testkit::saveScreenshot(&rig.window, "settings_fs_tab_dual_footswitch");
}

TEST(FootswitchSettingsPage, TheExpressionPedalPanelShowsTheAssignedModelAndRange) {
    // Byte 14 of the settings and the first exp byte both hold 4, the AMP block.
    PageRig rig(2, QByteArray::fromHex("00000000000004"), QByteArray::fromHex("0403011464"));
    rig.settle(50);
    EXPECT_EQ(rig.page->tileText("MODEL"), "AMP");
    EXPECT_FALSE(rig.page->state().modelName.isEmpty());
    EXPECT_EQ(qobject_cast<QLabel *>(rig.page->typeButton())->text(), rig.page->state().modelName);
    EXPECT_EQ(rig.page->minField()->text(), "20");
    EXPECT_EQ(rig.page->maxField()->text(), "100");
    EXPECT_TRUE(rig.page->tileEnabled("PARAMETER"));
    EXPECT_TRUE(rig.page->tileEnabled("MIN"));
    testkit::saveScreenshot(&rig.window, "settings_fs_tab_expression_pedal");
}

TEST(FootswitchSettingsPage, AUserAmpSlotHasNoParameterOrRange) {
    PageRig rig(2, QByteArray::fromHex("00000000000004"), QByteArray::fromHex("0463011464")); // model 99
    EXPECT_EQ(rig.page->tileText("PARAMETER"), "--");
    // Model 0x63 is still in the AMP block but offers no parameter, and without a parameter there
    // is no range to set.
    EXPECT_FALSE(rig.page->tileEnabled("PARAMETER"));
    EXPECT_FALSE(rig.page->tileEnabled("MIN"));
    EXPECT_FALSE(rig.page->tileEnabled("MAX"));
}

TEST(FootswitchSettingsPage, HumNoiseDimsOnlyTheRange) {
    PageRig rig(2, QByteArray::fromHex("00000000000004"), QByteArray::fromHex("0403011464"));
    auto *list = rig.state->assignable.modelsFor(catalog::EffectBlockType::amp);
    ASSERT_TRUE(list && list->size() > 3);
    (*list)[3].name = QStringLiteral("HUM NOISE");
    rig.controller.refreshPresetState();
    rig.settle(50);
    EXPECT_FALSE(rig.page->tileEnabled("MIN"));
    EXPECT_FALSE(rig.page->tileEnabled("MAX"));
    EXPECT_TRUE(rig.page->tileEnabled("MODEL"));
    EXPECT_TRUE(rig.page->tileEnabled("PARAMETER"));
}

TEST(FootswitchSettingsPage, AModelOutsideTheListLeavesTheTextsEmpty) {
    PageRig rig(2, QByteArray::fromHex("00000000000001"), QByteArray::fromHex("0150011464")); // NG, model 80
    // The device still holds a range of 20 to 100, but with no entry for model 80 the names and
    // the field stay empty.
    EXPECT_TRUE(rig.page->state().modelName.isEmpty());
    EXPECT_TRUE(rig.page->state().paramName.isEmpty());
    EXPECT_TRUE(rig.page->minField()->text().isEmpty());
}

TEST(FootswitchSettingsPage, ARangeCommitHoldsTheMaximumAtTheMinimum) {
    PageRig rig(2, QByteArray::fromHex("00000000000004"), QByteArray::fromHex("0403011464"));
    rig.page->minField()->setText("50");
    rig.page->maxField()->setText("20");
    // The argument tells which end was edited, 0 for MIN and 1 for MAX. MAX was typed as 20 below
    // a MIN of 50, so it is raised to 50 and both ends are stored as 0x32.
    rig.page->commitRange(1);
    rig.settle();
    EXPECT_EQ(rig.deviceExp(), QByteArray::fromHex("0403013232"));
    EXPECT_EQ(rig.page->minField()->text(), "50");
    EXPECT_EQ(rig.page->maxField()->text(), "50");
    EXPECT_EQ(rig.ui.loadings.count("show "), rig.ui.loadings.count("close "));

    // An empty field is refilled and nothing is sent.
    rig.device.clearRequests();
    rig.page->minField()->clear();
    rig.page->commitRange(0);
    rig.settle();
    EXPECT_EQ(rig.page->minField()->text(), "50");
    EXPECT_TRUE(rig.device.requestsOf(Kind::packagedWrite, 14).isEmpty());
    EXPECT_TRUE(acceptsRangeText("100"));
    EXPECT_FALSE(acceptsRangeText("101"));
    EXPECT_FALSE(acceptsRangeText("1a"));
    // Empty text has to pass, since a field is empty while it is being retyped; commitRange()
    // deals with it.
    EXPECT_TRUE(acceptsRangeText(""));
}

TEST(FootswitchSettingsPage, AFocusedRangeFieldSendsNothingWhenItsWindowCloses) {
    PageRig rig(2, QByteArray::fromHex("00000000000004"), QByteArray::fromHex("0403011464"));
    // A field gets keyboard focus only in the active window.
    QApplication::setActiveWindow(&rig.window);
    rig.page->minField()->setFocus();
    rig.page->minField()->setText("30");
    rig.settle(50);
    // Without real focus the close would take none away, and the test would pass without trying
    // its case.
    ASSERT_TRUE(rig.page->minField()->hasFocus());
    rig.window.close();
    rig.settle();
    EXPECT_TRUE(rig.device.requestsOf(Kind::packagedWrite, 14).isEmpty());
    EXPECT_EQ(rig.deviceExp(), QByteArray::fromHex("0403011464"));
}

TEST(FootswitchSettingsPage, WheelStepsAreHeldAndDebounced) {
    // Steps stop at 100 and at 0, and a delta of 0 counts as a step down, so 5 becomes 4.
    EXPECT_EQ(wheelStep(100, 120), 100);
    EXPECT_EQ(wheelStep(0, -120), 0);
    EXPECT_EQ(wheelStep(5, 0), 4);
    PageRig rig(2, QByteArray::fromHex("00000000000004"), QByteArray::fromHex("0403016464"));
    rig.page->wheelRange(0, 120); // MIN 100 stays 100
    EXPECT_EQ(rig.page->minField()->text(), "100");
    rig.page->wheelRange(1, -120); // MAX 99 pulls MIN down
    EXPECT_EQ(rig.page->maxField()->text(), "99");
    EXPECT_EQ(rig.page->minField()->text(), "99");
    // At 290 ms the write is still held back. After 690 ms in all, both ends have arrived as 0x63
    // = 99.
    rig.settle(290);
    EXPECT_TRUE(rig.device.requestsOf(Kind::packagedWrite, 14).isEmpty());
    rig.settle(400);
    EXPECT_EQ(rig.deviceExp(), QByteArray::fromHex("0403016363"));
}

TEST(FootswitchSettingsPage, ClosingWithinTheDebounceSendsNothing) {
    auto rig = std::make_unique<PageRig>(2, QByteArray::fromHex("00000000000004"), QByteArray::fromHex("0403011464"), true);
    EXPECT_EQ(rig->form->objectName(), "fsPage_vk5a");
    rig->page->wheelRange(0, 120);
    // Shows that a send is really waiting, so the silence at the end is due to the page going
    // away.
    EXPECT_TRUE(rig->page->wheelPending());
    // Deleting the form takes it out of the window's children, so the window won't delete it a
    // second time. The page goes with it, and rig->page must not be used from here on.
    delete rig->form;
    rig->form = nullptr;
    rig->settle(600);
    EXPECT_TRUE(rig->device.requestsOf(Kind::packagedWrite, 14).isEmpty());
}

TEST(FootswitchSettingsPage, PickingNoPedalBlockClearsTheAssignment) {
    PageRig rig(2, QByteArray::fromHex("00000000000004"), QByteArray::fromHex("0403011464"));
    rig.page->pickPedalBlock();
    rig.settle(300);
    ASSERT_NE(rig.popup(), nullptr);
    EXPECT_EQ(rig.popup()->currentIndex(), 4);
    rig.choose(0);
    rig.settle(300);
    // The block, the third byte and both ends of the range go to zero, while the model byte keeps
    // its 03.
    EXPECT_EQ(rig.deviceExp(), QByteArray::fromHex("0003000000"));
}
