// The second family's settings tab over the virtual ZRB-7K: the menu, each settings page, what a change sends
// and what the device then holds.
#include "app/control/device_version.h"
#include "app/control/rb7k/rb7k_settings.h"
#include "app/controls/dialog_layer.h"
#include "app/controls/family_controls.h"
#include "app/controls/fitting_text.h"
#include "app/controls/rotary_knob.h"
#include "app/controls/rounded_text_button.h"
#include "app/controls/segmented_fader.h"
#include "app/controls/titled_page.h"
#include "app/controls/toasts.h"
#include "app/families/rb7k/settings/rb7k_confirm_dialog.h"
#include "app/families/rb7k/settings/rb7k_settings_controls.h"
#include "app/families/rb7k/settings/rb7k_settings_menu.h"
#include "app/families/rb7k/settings/rb7k_settings_pages.h"
#include "app/families/rb7k/settings/rb7k_settings_side_view.h"
#include "app/families/rb7k/shell/rb7k_small_controls.h"
#include "app/frame/router.h"
#include "app/settings/factory_reset.h"
#include "app/settings/system_settings.h"
#include "tests/families/rb7k_family_fixture.h"
#include "tests/support/rb7k_state_seam.h"
#include "tests/support/screenshot.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace zyvo::test {
namespace {

using namespace families::rb7k;
using VD = virtual_devices::VirtualRb7k;

// Ties the shared dialog layer to this rig's root for as long as the rig lives, so toasts and
// dialogs open inside the window under test. The page helpers need a successful open() first,
// because they use host() without a null check.
struct SettingsRig : Rb7kFamilyRig {
    SettingsRig() { controls::DialogLayer::instance().setHost(root.get()); }
    // This body runs before the base part is destroyed, so root still exists while the open
    // dialogs are cleared. The host is then set to null, or the shared layer would keep a pointer
    // to a deleted widget.
    ~SettingsRig() {
        controls::DialogLayer::instance().clearAll();
        controls::DialogLayer::instance().setHost(nullptr);
    }
    families::rb7k::Rb7kRouteHost *openSettingsTab() {
        auto *h = host();
        h->goBranch(4);
        settle();
        return h;
    }
    QWidget *openPage(const QString &route) {
        auto *h = openSettingsTab();
        auto pushing = h->router()->pushNamed(route);
        settle();
        return h->visiblePage();
    }
    // findChild looks only below the routed widget and not at the widget itself, so P has to be
    // the content inside the page. The result is null when nothing matches, which the tests assert
    // on before use.
    template <class P> P *page(const QString &route) {
        QWidget *w = openPage(route);
        return w ? w->findChild<P *>() : nullptr;
    }
    // Reads the record again from the device, as after a device-side change.
    void reread() {
        // This call only schedules the read. The settles after it let the request go out and the
        // answer reach the controller and the open page.
        settings::scheduleSystemSettingsRefresh(controller->commands());
        settle();
        settle();
    }
    // Reads the device's own record, not the controller's copy. The cast matters because char may
    // be signed: a stored 200 would otherwise read as -56.
    int settingsByte(int offset) const { return quint8(device.settings.at(offset)); }
    // Keeps the values in the order in which the device lists them, so one comparison covers how
    // many messages were sent, their values and their sequence.
    QList<int> ccValues(int cc) const {
        QList<int> out;
        for (const auto &r : device.controlChanges(cc)) out << r.value;
        return out;
    }
};

// The layer's current toast can be a ToastView or a widget that contains one, so both are tried.
// An empty result means no toast text yet, which the tempo test uses as its condition to go on
// waiting.
QString toastText() {
    QWidget *t = controls::DialogLayer::instance().currentToast();
    if (!t) return {};
    if (auto *v = qobject_cast<controls::ToastView *>(t)) return v->text();
    if (auto *v = t->findChild<controls::ToastView *>()) return v->text();
    return {};
}

} // namespace

TEST(Rb7kSettingsRules, levelsTextsAndFirmwareLinesFollowTheirTables) {
    // One raw step is 0.24 dB around 50: 75 gives 25 x 0.24 = +6 and 0 gives -12. A gain carries
    // its plus sign, while zero is written without one.
    const std::vector<std::pair<int, QString>> db{{75, "+6dB"}, {50, "0dB"}, {0, "-12dB"}, {100, "+12dB"}, {25, "-6dB"}};
    for (const auto &[raw, text] : db) EXPECT_EQ(settingsDbText(raw), text) << raw;
    // The fraction is measured from the top of the fader, so the byte is 100 x (1 - f): 0.25 gives
    // 75. Fractions beyond the track are held at its ends, so -0.3 gives 100 and 1.4 gives 0.
    const std::vector<std::pair<double, int>> fractions{{0.0, 100}, {1.0, 0}, {0.5, 50}, {0.25, 75}, {-0.3, 100}, {1.4, 0}};
    for (const auto &[f, raw] : fractions) EXPECT_EQ(settingsByteFromFraction(f), raw) << f;
    EXPECT_EQ(factoryFirmwareLine(std::nullopt), "Firmware: (no device)");
    // A leading V from the device is replaced, not doubled, and a bare number gets the same small
    // v, so both spellings end up alike.
    EXPECT_EQ(factoryFirmwareLine(QStringLiteral("V1.2.0")), "Firmware: v1.2.0");
    EXPECT_EQ(factoryFirmwareLine(QStringLiteral("1.1.1")), "Firmware: v1.1.1");
    EXPECT_EQ(usbRoutingModeName(0), "REAMP");
    EXPECT_EQ(usbRoutingModeName(1), "Normal");
    EXPECT_EQ(usbRoutingModeName(2), "DRY OUT");
    // A number beyond the three known modes still gets a name, the same one as 2.
    EXPECT_EQ(usbRoutingModeName(7), "DRY OUT");
}

TEST(Rb7kSettingsMenu, theSettingsTabListsEveryPageAndEachRowOpensItsPageAndComesBack) {
    SettingsRig rig;
    ASSERT_TRUE(rig.open());
    auto *host = rig.openSettingsTab();
    // findChild does not consider the visible page itself, so the cast on the next line covers the
    // case where the page is the menu.
    auto *menu = host->visiblePage()->findChild<SettingsMenuPage *>();
    if (!menu) menu = qobject_cast<SettingsMenuPage *>(host->visiblePage());
    ASSERT_TRUE(menu) << "the settings tab shows the settings menu";
    auto *frame = menu->findChild<controls::TitledPage *>();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->titleLabel()->text(), "TARNEL");
    // Passes when there is no back button at all as well as when there is one that is hidden.
    EXPECT_FALSE(frame->backButton() && frame->backButton()->isVisible()) << "the tab's root has no back button";
    testkit::saveScreenshot(rig.root.get(), "families_rb7k_settings_menu");

    // The row label and the page title are listed apart because they can differ: Para.Follow opens
    // a page titled PARA, and Mic&Pod Out one titled Mic&Pod out.
    struct Row {
        const char *label, *route, *title;
        bool divider;
    };
    const std::vector<Row> rows{{"Global EQ", "globalEqPage_rb7k", "Global EQ", true},
                                {"Para.Follow", "paraPage_rb7k", "PARA", true},
                                {"Tempo", "tempoPage_rb7k", "Tempo", false},
                                {"USB Settings", "usbRoutingPage_rb7k", "USB Settings", true},
                                {"Mic&Pod Out", "micPodOutPage_rb7k", "Mic&Pod out", false},
                                {"Factory", "settingFactoryPage_rb7k", "Factory", false}};
    for (const auto &r : rows) {
        QWidget *row = menu->row(QString::fromUtf8(r.label));
        ASSERT_TRUE(row) << r.label;
        EXPECT_EQ(row->property("divider").toBool(), r.divider) << r.label;
        QTest::mouseClick(row, Qt::LeftButton);
        rig.settle();
        QWidget *page = host->visiblePage();
        ASSERT_TRUE(page);
        EXPECT_EQ(page->objectName(), QString::fromLatin1(r.route));
        auto *titled = qobject_cast<controls::TitledPage *>(page);
        ASSERT_TRUE(titled) << r.route;
        EXPECT_EQ(titled->titleLabel()->text(), QString::fromUtf8(r.title));
        ASSERT_TRUE(titled->backButton()) << "every settings page can be left";
        // A second tap on the same row while its page is open pushes nothing.
        menu->tapRow(QString::fromUtf8(r.label));
        rig.settle();
        // The same pointer means that no second copy of the page was put on top, so one press of
        // the back button is enough to leave it.
        EXPECT_EQ(host->visiblePage(), page);
        testkit::saveScreenshot(rig.root.get(), QStringLiteral("families_rb7k_settings_") + QString::fromLatin1(r.route));
        // Leaving through the page's own back button also prepares the next pass, which looks up
        // its row in the same menu widget.
        QTest::mouseClick(titled->backButton(), Qt::LeftButton);
        rig.settle();
        EXPECT_TRUE(host->visiblePage() == menu || host->visiblePage()->findChild<SettingsMenuPage *>() == menu ||
                    qobject_cast<SettingsMenuPage *>(host->visiblePage()))
            << "back from " << r.route << " returns to the menu";
    }
}

TEST(Rb7kSettingsPages, aGlobalEqBandShowsTheDeviceValueAndAMoveSendsItsControlChange) {
    SettingsRig rig;
    // Set before open(), because the controller reads the record while connecting. The stored 20
    // is 30 steps below the middle, and 30 x 0.24 gives the -7.2 dB expected below.
    rig.device.settings[VD::kGlobalEqOffset + 1] = char(20);
    ASSERT_TRUE(rig.open());
    auto *page = rig.page<GlobalEqSettingsPage>(QStringLiteral("globalEqPage_rb7k"));
    ASSERT_TRUE(page);
    EXPECT_DOUBLE_EQ(page->slider(0)->currentValue(), 0) << "stored 50 is 0 dB";
    EXPECT_DOUBLE_EQ(page->slider(1)->currentValue(), -7.2);
    // A quarter of the way down from the top is level 75. The same 75 must show up as the control
    // change, in the device's record and, after the re-read, as +6 dB on the fader.
    page->bandMoved(1, 0.25);
    rig.settle();
    EXPECT_EQ(rig.ccValues(VD::kGlobalEqCc + 1), QList<int>{75});
    EXPECT_EQ(rig.settingsByte(VD::kGlobalEqOffset + 1), 75);
    EXPECT_TRUE(rig.device.requestsOf(virtual_devices::VirtualRequest::Kind::framed, 20).size() >= 1);
    rig.reread();
    EXPECT_DOUBLE_EQ(page->slider(1)->currentValue(), 6) << "the change survives a re-read";

    // A hand on the Treble fader: pressed at the top of its track and let go, it sends the top level.
    auto *treble = page->slider(2);
    EXPECT_EQ(treble->cursor().shape(), Qt::PointingHandCursor) << "the desktop's hand over a level";
    const QRect track = treble->trackRect();
    // The top edge of the track is fraction 0, which is level 100 and +12 dB. Pressing and
    // releasing at the same point shows that a tap without a drag is enough.
    QTest::mousePress(treble, Qt::LeftButton, {}, QPoint(track.center().x(), track.top()));
    QTest::mouseRelease(treble, Qt::LeftButton, {}, QPoint(track.center().x(), track.top()));
    rig.settle();
    // value(0, -1) yields -1 when nothing was sent, so a missing message fails the comparison
    // instead of reading past the end of the list.
    EXPECT_EQ(rig.ccValues(VD::kGlobalEqCc + 2).value(0, -1), 100);
    EXPECT_EQ(rig.settingsByte(VD::kGlobalEqOffset + 2), 100);
    EXPECT_DOUBLE_EQ(treble->currentValue(), 12);
    // The accent runs from the 0 dB middle up to the thumb; below the middle the track stays dark.
    const QImage img = treble->grab().toImage();
    const int x = track.center().x();
    // The thumb is at the top and 0 dB at half height, so 3/8 of the way down falls in the boosted
    // part and 3/4 in the part that must stay dark. The green channel is enough to tell the accent
    // from the track.
    EXPECT_GT(img.pixelColor(x, track.top() + track.height() * 3 / 8).green(), 120) << "boost shown above 0 dB";
    EXPECT_LT(img.pixelColor(x, track.top() + track.height() * 3 / 4).green(), 80) << "nothing below 0 dB";
    testkit::saveScreenshot(rig.root.get(), "families_rb7k_settings_global_eq_moved");

    // Without the CC map a move changes nothing.
    testkit::Rb7kStateSeam::setCcMap(*rig.controller, std::nullopt);
    // Fraction 0.0 would be level 100. Band 0 has not been moved earlier in this test, so an empty
    // message list and a level still at 50 show that the move was dropped before it reached the
    // record.
    page->bandMoved(0, 0.0);
    rig.settle();
    EXPECT_TRUE(rig.ccValues(VD::kGlobalEqCc).isEmpty());
    EXPECT_EQ(control::rb7kSettingsByte(*rig.controller, control::Rb7kLevelGroup::globalEq, 0), 50);
}

TEST(Rb7kSettingsPages, micPodKnobsStoreAndSendTheirPercentNotInverted) {
    SettingsRig rig;
    ASSERT_TRUE(rig.open());
    auto *page = rig.page<MicPodOutPage>(QStringLiteral("micPodOutPage_rb7k"));
    ASSERT_TRUE(page);
    // The virtual device starts with the volume at 60 percent, and the knob takes that as 0.6
    // without turning it round.
    EXPECT_DOUBLE_EQ(page->knob(0)->knob()->config().value, 0.6);
    // The captions are the common fitting label: short enough for their lines, drawn whole.
    const char *captions[] = {"Volume", "Thre.", "Decay"};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(page->knob(i)->caption()) << i;
        EXPECT_EQ(page->knob(i)->caption()->text(), captions[i]);
        EXPECT_TRUE(page->knob(i)->caption()->isVisible()) << i;
        EXPECT_FALSE(page->knob(i)->caption()->showsReplacement()) << i;
    }
    // A knob fraction is the percent divided by 100, so 0.5 sends 50 and 1.0 sends 100. The faders
    // run the other way, where 1.0 is level 0.
    page->knobChanged(1, 0.5);
    page->knobChanged(2, 1.0);
    rig.settle();
    EXPECT_EQ(rig.ccValues(VD::kMicPodCc + 1), QList<int>{50});
    EXPECT_EQ(rig.ccValues(VD::kMicPodCc + 2), QList<int>{100});
    rig.reread();
    // Read after reread(), so the 50 is what the device kept and the knob's 0.5 on the next line
    // comes from the record that was read back.
    EXPECT_EQ(rig.settingsByte(VD::kMicPodOffset + 1), 50);
    EXPECT_DOUBLE_EQ(page->knob(1)->knob()->config().value, 0.5);

    // The nearest whole percent, halves away from zero.
    page->knobChanged(0, 0.004);
    // 0.5 percent rounds up to 1, while the 0.4 percent from the line before rounds down to 0.
    // Both are sent in that order, although nothing settles between the two calls.
    page->knobChanged(0, 0.005);
    rig.settle();
    EXPECT_EQ(rig.ccValues(VD::kMicPodCc), (QList<int>{0, 1}));
}

TEST(Rb7kSettingsPages, paraFollowSwitchWritesTheWholeRecordOnceAndAStoredTwoReadsOff) {
    SettingsRig rig;
    rig.device.settings[VD::kParaFollowOffset] = char(2);
    ASSERT_TRUE(rig.open());
    auto *page = rig.page<SettingsSwitchPage>(QStringLiteral("paraPage_rb7k"));
    ASSERT_TRUE(page);
    // The switch value is reversed against the setting: true is OFF and false is ON. Only a stored
    // 1 counts as ON, so a 2 reads as OFF.
    EXPECT_TRUE(page->switchValue()) << "2 is not ON";
    // Opening the family and the page has already caused traffic, so the log is emptied to let the
    // count below cover the switch alone.
    rig.device.clearRequests();
    page->switchTurned(false); // to ON
    rig.settle();
    EXPECT_EQ(rig.device.requestsOf(virtual_devices::VirtualRequest::Kind::framed, 20).size(), 1);
    EXPECT_EQ(rig.settingsByte(VD::kParaFollowOffset), 1);
    rig.reread();
    // After the re-read both the page's value and the switch as drawn must agree with the stored
    // 1, so neither can be left over from the tap.
    EXPECT_FALSE(page->switchValue());
    EXPECT_FALSE(page->toggle()->shownValue());
}

TEST(Rb7kSettingsPages, aTempoWriteTheDeviceDoesNotTakePutsTheRecordBackAndSaysSo) {
    SettingsRig rig;
    ASSERT_TRUE(rig.open());
    auto *page = rig.page<SettingsSwitchPage>(QStringLiteral("tempoPage_rb7k"));
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->switchValue()) << "PRESET";
    // Replies are dropped only from here on, after open() and the page are done, so the failure
    // falls on the tempo write and not on the connection.
    rig.device.dropReplies(virtual_devices::RequestMatch{20, 1}, -1);
    page->switchTurned(false); // to GLOBAL
    // Checked before anything settles: the new choice must not show as taken while the write is
    // still waiting for its answer.
    EXPECT_TRUE(page->switchValue()) << "the record changes only once the device takes it";
    QString toast;
    // The failure shows only after the write has given up waiting, so the loop settles until a
    // toast has text. The limit of 30 turns keeps a missing toast from hanging the test.
    for (int i = 0; i < 30 && toast.isEmpty(); ++i) {
        rig.settle();
        toast = toastText();
    }
    // Zero is PRESET, the state from before the tap, so the controller's record and the page agree
    // again with the device.
    EXPECT_EQ(control::rb7kSettingsFlag(*rig.controller, control::Rb7kSettingFlag::tempoMode), 0);
    EXPECT_TRUE(page->switchValue()) << "the page shows what the device holds";
    EXPECT_TRUE(toast.contains("did not save")) << toast.toStdString();
    controls::DialogLayer::instance().clearAll();
}

TEST(Rb7kSettingsPages, usbPageShowsLevelsRoutingAndLoopbackAndWritesTheChoices) {
    SettingsRig rig;
    rig.device.settings[VD::kUsbOffset] = char(75);
    ASSERT_TRUE(rig.open());
    auto *page = rig.page<UsbSettingsPage>(QStringLiteral("usbRoutingPage_rb7k"));
    ASSERT_TRUE(page);
    // The stored 75 is 25 steps above the middle and reads +6dB; the second level was left at its
    // start value, which reads 0dB.
    EXPECT_EQ(page->levelText(0)->text(), "+6dB");
    EXPECT_EQ(page->levelText(1)->text(), "0dB");
    EXPECT_EQ(page->modeText()->text(), "Normal");
    EXPECT_TRUE(page->loopbackColumn()->isVisible());

    page->setLoopback(true);
    rig.settle();
    EXPECT_EQ(rig.settingsByte(VD::kUsbOffset + 3), 1);
    // The switch position and the stored byte run in opposite directions: loopback on is 1 in the
    // record but index 0 on the switch.
    EXPECT_EQ(page->loopbackSwitch()->index(), 0) << "ON is the top position";

    // Three quarters down from the top is level 25, which is sent as it is and shown as -6dB, by
    // the same rule as the EQ faders.
    page->levelMoved(1, 0.75);
    rig.settle();
    EXPECT_EQ(rig.ccValues(VD::kUsbCc + 1), QList<int>{25});
    EXPECT_EQ(page->levelText(1)->text(), "-6dB");

    // Mode 0 goes into the record's third USB byte, next to the loopback byte checked above.
    // Leaving Normal also hides the loopback column, since that choice belongs to Normal only.
    page->chooseMode(0);
    rig.settle();
    EXPECT_EQ(rig.settingsByte(VD::kUsbOffset + 2), 0);
    EXPECT_EQ(page->modeText()->text(), "REAMP");
    EXPECT_FALSE(page->loopbackColumn()->isVisible()) << "loopback only in the Normal mode";
    testkit::saveScreenshot(rig.root.get(), "families_rb7k_settings_usb_reamp");
    rig.reread();
    // After the re-read the selector must still stand on REAMP, so its position follows the
    // device's record and not only the tap.
    EXPECT_EQ(page->modeSelector()->index(), 0);
}

// The firmware line comes from the device's version record, read with the rest at connection, as for every
// family; a device that does not answer that record still opens, and its line says there is no device.
TEST(Rb7kSettingsPages, theFirmwareLineIsTheVersionRecordsFirmware) {
    struct Case {
        const char *what;
        // Without a value the device leaves the version request unanswered; the firmware text is
        // still set in that case, to show that it does not reach the page by another way.
        std::optional<int> versionStatus;
        QString firmware;
        QString line;
    };
    const Case cases[] = {
        {"answered", 0x10, "1.3.0", "Firmware: v1.3.0"},
        {"answered with a leading V", 0x10, "V1.2.7", "Firmware: v1.2.7"},
        {"not answered", std::nullopt, "1.3.0", "Firmware: (no device)"},
    };
    for (const Case &c : cases) {
        // Every case needs a fresh rig, because the version is read while connecting. The device's
        // answer has to be set up before open().
        SettingsRig rig;
        rig.device.versionStatus = c.versionStatus;
        rig.device.versionFirmwareText = c.firmware;
        ASSERT_TRUE(rig.open()) << c.what;
        auto *page = rig.page<FactoryPage>(QStringLiteral("settingFactoryPage_rb7k"));
        ASSERT_TRUE(page) << c.what;
        EXPECT_EQ(page->firmwareLine()->text(), c.line) << c.what;
        // The request must have gone out in the unanswered case too. Otherwise the no device line
        // would also appear if the version had never been asked for.
        EXPECT_FALSE(rig.device.requestsOf(virtual_devices::VirtualRequest::Kind::raw).isEmpty()) << c.what;
    }
}

TEST(Rb7kSettingsPages, theFactoryResetRunsOnlyAfterYes) {
    SettingsRig rig;
    ASSERT_TRUE(rig.open());
    auto *page = rig.page<FactoryPage>(QStringLiteral("settingFactoryPage_rb7k"));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->modelLine()->text(), "Model:  ZRB-7K");
    EXPECT_TRUE(page->versionLine()->text().startsWith("Version: v"));
    EXPECT_EQ(page->firmwareLine()->text(), "Firmware: v1.1.1");

    // Searches the open custom dialogs each time it is called, so null after an answer means that
    // the question has left the layer. The cast on the last return gives both returns the same
    // type, which the lambda needs.
    auto confirmOpen = [] {
        const auto open = controls::DialogLayer::instance().openContents(controls::DialogKind::Custom);
        for (auto *w : open)
            if (auto *d = qobject_cast<ConfirmDialog *>(w)) return d;
        return static_cast<ConfirmDialog *>(nullptr);
    };
    QTest::mouseClick(page->resetButton(), Qt::LeftButton);
    rig.settle();
    ConfirmDialog *dialog = confirmOpen();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->titleLabel()->text(), "Factory Reset");
    EXPECT_EQ(dialog->messageLabel()->text(), "Would you like to reset all presets to the default settings?");
    testkit::saveScreenshot(rig.root.get(), "families_rb7k_settings_factory_confirm");
    QTest::mouseClick(dialog->noButton(), Qt::LeftButton);
    // Gives a reset several turns in which to reach the device, so the zero count below is not
    // merely read too early.
    for (int i = 0; i < 5; ++i) rig.settle();
    EXPECT_FALSE(confirmOpen());
    EXPECT_EQ(rig.device.resetCount, 0) << "NO sends nothing";

    QTest::mouseClick(page->resetButton(), Qt::LeftButton);
    rig.settle();
    dialog = confirmOpen();
    ASSERT_TRUE(dialog);
    QTest::mouseClick(dialog->yesButton(), Qt::LeftButton);
    // The second tap comes before anything has settled, as with a quick double tap. The dialog
    // must accept only the first, so the count below is exactly one.
    QTest::mouseClick(dialog->yesButton(), Qt::LeftButton);
    for (int i = 0; i < 10; ++i) rig.settle();
    EXPECT_EQ(rig.device.resetCount, 1) << "YES resets once";
    // The device reports the reset it runs: the progress dialog opens and turns to its success view.
    EXPECT_TRUE(settings::isFactoryResetDialogOpen());
    // The progress view needs more turns to get from running to success, so it is looked up only
    // after these.
    for (int i = 0; i < 10; ++i) rig.settle();
    settings::FactoryResetView *progress = nullptr;
    // The progress view may be an open dialog's content or lie inside it, so both are tried, and
    // the first match is kept.
    for (auto *w : controls::DialogLayer::instance().openContents(controls::DialogKind::Custom))
        if (!progress) progress = w->findChild<settings::FactoryResetView *>(), progress = progress ? progress : qobject_cast<settings::FactoryResetView *>(w);
    ASSERT_TRUE(progress);
    EXPECT_TRUE(progress->showsSuccess());
    testkit::saveScreenshot(rig.root.get(), "families_rb7k_settings_factory_reset_done");
    controls::DialogLayer::instance().clearAll();
}

TEST(Rb7kSettingsPages, withoutAReadyLinkTheResetSendsNothing) {
    SettingsRig rig;
    ASSERT_TRUE(rig.open());
    // Replaced only after open(), so the connection is made as usual and just the reset meets a
    // link that is not ready.
    rig.controller->commands().isDeviceReady = [] { return false; };
    // The result starts as true, so the false checked below can only have come from the reset
    // call. The separate done flag tells a refused reset from one that never finished.
    bool done = false, result = true;
    // The coroutine takes pointers as parameters because parameters are copied into its frame,
    // whereas captures would stay in the lambda object.
    auto run = [](control::Rb7kController *c, bool *d, bool *r) -> QCoro::Task<void> {
        *r = co_await control::resetAllPresets(c->commands());
        *d = true;
    };
    auto t = run(rig.controller, &done, &result);
    rig.settle();
    EXPECT_TRUE(done);
    EXPECT_FALSE(result);
    EXPECT_EQ(rig.device.resetCount, 0);
}

TEST(Rb7kSettingsSideView, theHeaderGearOpensThePanelWhoseEntriesSwitchThePaneAndWhoseFactoryTabOnlyInforms) {
    SettingsRig rig;
    ASSERT_TRUE(rig.open());
    QWidget *gear = rig.root->findChild<QWidget *>(QStringLiteral("rb7kSettingsButton"));
    ASSERT_TRUE(gear);
    QTest::mouseClick(gear, Qt::LeftButton);
    rig.settle();
    Rb7kSettingsSideView *view = nullptr;
    for (auto *w : controls::DialogLayer::instance().openContents(controls::DialogKind::Custom))
        if (auto *v = qobject_cast<Rb7kSettingsSideView *>(w)) view = v;
    ASSERT_TRUE(view) << "the gear opens the settings panel";
    EXPECT_EQ(view->titleLabel()->text(), "Settings");
    // An ASSERT, since the entries are addressed by position below, up to entry(5).
    ASSERT_EQ(view->entryCount(), 6);
    EXPECT_EQ(view->currentIndex(), 0) << "it starts at Global EQ";
    EXPECT_TRUE(view->currentPage()->findChild<GlobalEqSettingsPage *>());
    testkit::saveScreenshot(rig.root.get(), "families_rb7k_settings_side_view_eq");

    QTest::mouseClick(view->entry(5), Qt::LeftButton);
    rig.settle();
    EXPECT_EQ(view->currentIndex(), 5);
    auto *factory = view->currentPage()->findChild<FactoryPage *>();
    ASSERT_TRUE(factory);
    EXPECT_EQ(factory->firmwareLine()->text(), "Firmware: v1.1.1");
    // The same factory page is used in the panel, but here it only informs, so the button that
    // starts a reset must not be visible.
    EXPECT_FALSE(factory->resetButton()->isVisible());
    // The firmware line follows what the device names in its version record; without it, there is no device.
    rig.device.setFirmware(1, 2, 0);
    std::optional<QString> reported;
    // This lambda is a temporary that is gone at the end of the statement, while the coroutine may
    // still be waiting for the device. It therefore has no captures and gets its pointers as
    // parameters, and the named task is kept alive.
    auto reading = [](control::Rb7kController *c, std::optional<QString> *out) -> QCoro::Task<void> {
        *out = co_await control::readFirmwareText(*c, 1);
    }(rig.controller, &reported);
    rig.settle();
    rig.settle();
    ASSERT_EQ(reported, QStringLiteral("1.2.0"));
    // The test puts the text that was read into the controller itself and then sends out the
    // notification, so the open page's line can be checked against a known change.
    testkit::Rb7kStateSeam::setFirmwareText(*rig.controller, reported);
    rig.controller->commands().refreshChainAndNotify();
    EXPECT_EQ(factory->firmwareLine()->text(), "Firmware: v1.2.0");
    // Kept for the comparison below: taking away the settings record and the firmware text must
    // leave the model line as it is.
    const QString model = factory->modelLine()->text();
    testkit::Rb7kStateSeam::setSystemSettings(*rig.controller, nullptr);
    rig.controller->commands().refreshChainAndNotify();
    EXPECT_EQ(factory->firmwareLine()->text(), "Firmware: v1.2.0") << "the settings record does not carry it";
    // Only now is the firmware text itself removed. The two steps are kept apart to show which of
    // them the line depends on.
    testkit::Rb7kStateSeam::setFirmwareText(*rig.controller, std::nullopt);
    rig.controller->commands().refreshChainAndNotify();
    EXPECT_EQ(factory->firmwareLine()->text(), "Firmware: (no device)");
    EXPECT_EQ(factory->modelLine()->text(), model);
    // Reads the settings record in again after it was set to null above, so that the tempo tab has
    // a record to work from.
    rig.reread();
    // The panel is a dialog over the pages, so the router must still be on the edit tab after the
    // pane has been switched.
    EXPECT_EQ(rig.host()->router()->topRouteName(), "mini_a") << "no route is pushed from the panel";
    testkit::saveScreenshot(rig.root.get(), "families_rb7k_settings_side_view_factory");

    // A switch in a tab writes the record as its routed page does.
    QTest::mouseClick(view->entry(2), Qt::LeftButton);
    rig.settle();
    auto *tempo = view->currentPage()->findChild<SettingsSwitchPage *>();
    ASSERT_TRUE(tempo);
    // False is GLOBAL, which the record stores as 1. Choosing it here must reach the device just
    // as it does from the routed tempo page.
    tempo->switchTurned(false);
    rig.settle();
    EXPECT_EQ(rig.settingsByte(VD::kTempoModeOffset), 1);
    EXPECT_FALSE(tempo->toggle()->shownValue()) << "the switch stands on GLOBAL";
    for (int i = 0; i < 5; ++i) rig.settle();
    testkit::saveScreenshot(rig.root.get(), "families_rb7k_settings_side_view_tempo");
}

} // namespace zyvo::test
