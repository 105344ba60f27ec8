/*
 * Drives the stomp page's tool menu and preset number popup against a virtual device, with virtual
 * time in place of real waiting. A tool entry is started as a coroutine, the clock is moved on,
 * and its writes travel through queue, link and transport to the device, which logs them. The
 * tests then read that log, the recorded toasts and a counter of slot questions, so a refused save
 * shows as one toast and an empty write list. The popup and menu tests also share the single
 * dialog layer, which needs a host window before anything opens and must let go of it afterwards.
 */
#include "app/control/stomp/stomp_controller.h"
#include "app/home/home_tool_menu.h"
#include "tests/control/control_fixture.h"
#include "tests/support/stomp_state_seam.h"
#include "tests/support/fake_transport.h"
#include "tests/support/recording_ui_port.h"
#include "tests/support/screenshot.h"
#include "virtual_devices/virtual_stomp_devices.h"

#include "app/controls/choice_popup.h"
#include "app/controls/dialog_layer.h"
#include "app/controls/screen_scaler.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <functional>

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::home;
using Kind = zyvo::virtual_devices::VirtualRequest::Kind;

namespace {

// Member order matters: the link takes the queue's address and the toasts reference binds to the
// ui port, so both targets are declared first. Members are destroyed in reverse, so the link goes
// before its queue.
struct StompMenuFixture {
    testkit::ScopedVirtualTime vt;
    links::SendQueue queue;
    testkit::RecordingTransport transport;
    links::ProtocolLink link{&queue};
    virtual_devices::VirtualVk5a device;
    control::StompController c;
    testkit::RecordingUiPort ui{testkit::RecordingUiPort::KeepDialogs{}};
    QStringList &toasts = ui.toasts;
    int chooserAsked = 0;
    // An empty value plays the user closing the chooser without picking a slot.
    std::optional<int> chooserAnswer;
    HomePageHooks hooks;

    explicit StompMenuFixture(int current) {
        link.setVidBytes(links::kDefaultIdentifier);
        link.bindTransports(&transport);
        transport.link = &link;
        device.attach(transport);
        c.setLink(&link);
        c.setSelection(std::make_unique<control::StompSelection>());
        // The controller gets a stored copy of each device preset before one is selected, so both
        // sides start out with the same contents.
        for (int n = 0; n < virtual_devices::VirtualVk5a::kPresetCount; ++n) c.storePreset(n, group(n));
        device.selectPreset(current);
        // Device, controller selection and applied group must all name the same preset. The seam
        // sets the controller's number directly, without a pick from the list.
        testkit::StompStateSeam::setSelectedPreset(c, current);
        c.applyDevicePresetGroup(group(current));
        // Both lists read, as after a whole start-up read.
        testkit::StompStateSeam::setPresetTaskState(c, 2);
        testkit::StompStateSeam::setIrTaskState(c, 2);
        // The hook captures this, so a fixture must stay where it was built. It answers at once
        // and counts each question, which lets tests tell "not asked" from "asked and cancelled".
        hooks.chooseSaveSlot = [this](QWidget *) -> QCoro::Task<std::optional<int>> {
            ++chooserAsked;
            co_return chooserAnswer;
        };
    }
    control::DevicePresetGroupPtr group(int n) const {
        return control::devicePresetGroupFromScenes(n, {device.presets[n][0], device.presets[n][1], device.presets[n][2]});
    }
    void run(StompToolEntry entry) {
        auto running = runStompToolEntry(c.commands(), entry, hooks, nullptr);
        (void)running;
        // Starting the entry is not enough: steps that wait on timers go on only when the virtual
        // clock moves. The checks after run() count on this step being long enough for a whole
        // save.
        vt.advanceBy(10000);
    }
    // The preset numbers the stored-preset writes went to (offset-0 packages).
    QList<int> writtenNumbers() const {
        QList<int> out;
        // A write split into several packages is counted once, by its offset-0 package. The number
        // is stored low byte first: bytes 0x2C, 0x01 give 44 + 256 = 300. The quint8 casts keep a
        // byte above 127 from turning negative.
        for (const auto &r : device.requestsOf(Kind::packagedWrite, 11))
            if (r.offset == 0) out << (quint8(r.params[0]) | (quint8(r.params[1]) << 8));
        return out;
    }
};

} // namespace

TEST(StompToolMenu, saveOnAUserPresetSavesInPlaceWithoutAsking) {
    StompMenuFixture f(3);
    f.run(StompToolEntry::savePreset);
    EXPECT_EQ(f.chooserAsked, 0);
    // One entry for each of the preset's three scenes, all sent to the same number.
    EXPECT_EQ(f.writtenNumbers(), (QList<int>{3, 3, 3}));
}

TEST(StompToolMenu, saveOnAFactoryPresetAsksForAUserSlot) {
    // Preset 30 lies in the factory range, which starts at 27 in the number list, so saving in
    // place is not possible and the chooser has to supply the target.
    StompMenuFixture f(30);
    f.chooserAnswer = 5;
    f.run(StompToolEntry::savePreset);
    EXPECT_EQ(f.chooserAsked, 1);
    EXPECT_EQ(f.writtenNumbers(), (QList<int>{5, 5, 5}));
    // The device's user preset 5 now holds the factory preset's copies.
    EXPECT_EQ(f.device.presets[5][0], f.device.presets[30][0]);
}

TEST(StompToolMenu, aClosedChooserOrAFactorySlotSavesNothing) {
    // No answer stands for a closed chooser, and 40 is a factory number. Both must end after
    // exactly one question, without asking again and without a write.
    for (std::optional<int> answer : {std::optional<int>(), std::optional<int>(40)}) {
        StompMenuFixture f(30);
        f.chooserAnswer = answer;
        f.run(StompToolEntry::saveAsPreset);
        EXPECT_EQ(f.chooserAsked, 1);
        EXPECT_TRUE(f.writtenNumbers().isEmpty());
    }
}

TEST(StompToolMenu, saveRefusesUntilBothListsAreRead) {
    // Not started (0), loading (1), failed (3) or partial (4): only a list that is done lets the save go.
    const struct {
        int presets, ir;
        const char *toast;
    } cases[] = {{0, 2, "Preset is loading, please wait!"}, {1, 2, "Preset is loading, please wait!"},
                 {3, 2, "Preset is loading, please wait!"}, {4, 2, "Preset is loading, please wait!"},
                 {2, 0, "Ir is loading, pleaseR wait!"},    {2, 1, "Ir is loading, pleaseR wait!"},
                 {2, 4, "Ir is loading, pleaseR wait!"}};
    // Each case leaves one list at 2 (done) and varies the other, so the toast shows which list
    // held the save back. The states are set after the fixture's constructor, which marks both
    // lists as done.
    for (const auto &c : cases) {
        StompMenuFixture f(3);
        testkit::StompStateSeam::setPresetTaskState(f.c, c.presets);
        testkit::StompStateSeam::setIrTaskState(f.c, c.ir);
        f.run(StompToolEntry::savePreset);
        // Comparing the whole list also catches a second toast.
        EXPECT_EQ(f.toasts, QStringList{c.toast}) << c.presets << " " << c.ir;
        EXPECT_TRUE(f.writtenNumbers().isEmpty());
    }
}

TEST(StompToolMenu, aSaveWithoutADeviceOrAPresetSaysSoAndSendsNothing) {
    struct Case {
        const char *what;
        std::function<void(StompMenuFixture &)> take;
        QString toast;
    };
    const Case cases[] = {
        {"no link", [](StompMenuFixture &f) { f.c.setLink(nullptr); }, "Please connect the device first"},
        {"no preset", [](StompMenuFixture &f) { f.c.applyDevicePresetGroup(nullptr); }, "Please wait while data is loading."},
    };
    // Save As would normally ask for a slot, and a valid answer is ready here. The zero count
    // therefore shows that link and preset are checked before the chooser opens.
    for (const auto entry : {StompToolEntry::savePreset, StompToolEntry::saveAsPreset}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(c.what);
            StompMenuFixture f(3);
            f.chooserAnswer = 5;
            c.take(f);
            f.run(entry);
            EXPECT_EQ(f.toasts, QStringList{c.toast});
            EXPECT_EQ(f.chooserAsked, 0);
            EXPECT_TRUE(f.writtenNumbers().isEmpty());
        }
    }
}

TEST(StompToolMenu, pickPresetNumberListsThePresetsBelowItsControlAndSelectsTheChosenOne) {
    StompMenuFixture f(3);
    QWidget window;
    window.resize(1400, 1000);
    controls::DialogLayer::instance().setHost(&window);
    auto *footer = new QWidget(&window);
    footer->setGeometry(300, 200, 200, 60);
    window.show();
    QApplication::processEvents();
    // Drops the requests made during setup, so a program change found later can only come from the
    // pick.
    f.device.clearRequests();
    auto picking = pickPresetNumber(f.c.commands(), footer);
    QApplication::processEvents();
    f.vt.advanceBy(300);
    QApplication::processEvents();
    auto &layer = controls::DialogLayer::instance();
    ASSERT_TRUE(layer.isOpen({controls::DialogKind::Attach}, kPresetNumberPopupTag));
    auto *list = window.findChild<controls::ChoiceListView *>();
    ASSERT_NE(list, nullptr);
    // The row index is the preset number: 0 to 26 are the user presets, 27 to 53 the factory ones.
    EXPECT_EQ(list->items().size(), 54);
    EXPECT_EQ(list->items().value(0), "U1A");
    EXPECT_EQ(list->items().value(27), "F1A");
    EXPECT_EQ(list->current(), 3);
    // The footer is only 200 wide, so the list must not simply take its control's width.
    EXPECT_GE(list->width(), controls::wi(640));
    // Below its control.
    EXPECT_GE(list->mapTo(&window, QPoint(0, 0)).y(), footer->geometry().bottom());
    testkit::saveScreenshot(&window, "stomp_preset_number_popup");
    emit list->chosen(10);
    f.vt.advanceBy(3000);
    QApplication::processEvents();
    // Must stop the test if the pick is unfinished: waitFor would then spin an event loop while
    // nobody moves the virtual clock.
    ASSERT_TRUE(picking.isReady());
    EXPECT_EQ(QCoro::waitFor(picking), 10);
    EXPECT_EQ(int(f.c.selection()->presetNumber.value()), 10);
    EXPECT_FALSE(f.device.requestsOf(Kind::programChange).isEmpty());
    layer.clearAll();
    layer.setHost(nullptr);
}

namespace {
// The button on a window of its own, pressed: the menu it opened (none when nothing opened).
struct OpenedMenu {
    QWidget window;
    QWidget *menu = nullptr;
    OpenedMenu(StompMenuFixture &f) {
        window.resize(900, 700);
        controls::DialogLayer::instance().setHost(&window);
        auto *button = new StompToolMenuButton(f.c.commands(), f.hooks, &window);
        button->move(600, 20);
        window.show();
        QApplication::processEvents();
        QTest::mouseClick(button, Qt::LeftButton);
        QApplication::processEvents();
        auto &layer = controls::DialogLayer::instance();
        // The menu stays null unless the layer reports it open under its own tag, so tests assert
        // on it before calling row().
        if (layer.isOpen({controls::DialogKind::Attach}, kToolMenuTag)) menu = layer.openContents(controls::DialogKind::Attach).last();
    }
    // The layer outlives each test, so it is emptied and unhooked here, while the window member
    // still exists.
    ~OpenedMenu() {
        controls::DialogLayer::instance().clearAll();
        controls::DialogLayer::instance().setHost(nullptr);
    }
    QPushButton *row(int i) const { return menu->findChild<QPushButton *>(QStringLiteral("toolMenuEntry%1").arg(i)); }
};
} // namespace

TEST(StompToolMenu, theButtonsMenuRunsTheChosenEntry) {
    StompMenuFixture f(3);
    OpenedMenu opened(f);
    ASSERT_NE(opened.menu, nullptr);
    // The short menu: no settings row while the page cannot open the settings.
    EXPECT_EQ(opened.menu->findChildren<QPushButton *>().size(), 5);
    auto *save = opened.row(0);
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->text(), QStringLiteral("Save Preset"));
    QTest::mouseClick(save, Qt::LeftButton);
    QApplication::processEvents();
    f.vt.advanceBy(10000);
    EXPECT_FALSE(controls::DialogLayer::instance().isOpen({controls::DialogKind::Attach}, kToolMenuTag));
    EXPECT_EQ(f.writtenNumbers(), (QList<int>{3, 3, 3}));
}

TEST(StompToolMenu, theSettingsRowShowsWhenThePageCanOpenTheSettings) {
    StompMenuFixture f(3);
    int asked = 0;
    // Has to be set before the menu is opened, since the presence of this hook decides whether the
    // settings row appears.
    f.hooks.openSettings = [&](QWidget *) { ++asked; };
    OpenedMenu opened(f);
    ASSERT_NE(opened.menu, nullptr);
    QStringList texts;
    // A missing row is skipped, so it shows up as a shorter list in the comparison below.
    for (int i = 0; i < 6; ++i)
        if (auto *b = opened.row(i)) texts << b->text();
    EXPECT_EQ(texts, (QStringList{"Save Preset", "Save As Preset", "Import Preset", "Export Preset", "Midi List", "Settings"}));
    testkit::saveScreenshot(&opened.window, QStringLiteral("stomp_tool_menu_short"));
    QTest::mouseClick(opened.row(5), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(controls::DialogLayer::instance().isOpen({controls::DialogKind::Attach}, kToolMenuTag));
}
