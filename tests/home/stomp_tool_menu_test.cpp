#include "app/control/stomp_controller.h"
#include "app/home/home_tool_menu.h"
#include "tests/control/control_fixture.h"
#include "tests/support/stomp_state_seam.h"
#include "tests/support/fake_transport.h"
#include "tests/support/recording_ui_port.h"
#include "tests/support/screenshot.h"
#include "virtual_devices/virtual_stomp_devices.h"

#include "app/controls/dialog_layer.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::home;
using Kind = zyvo::virtual_devices::VirtualRequest::Kind;

namespace {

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
    std::optional<int> chooserAnswer;
    HomePageHooks hooks;

    explicit StompMenuFixture(int current) {
        link.setVidBytes(links::kDefaultIdentifier);
        link.bindTransports(&transport);
        transport.link = &link;
        device.attach(transport);
        c.setLink(&link);
        c.setSelection(std::make_unique<control::StompSelection>());
        for (int n = 0; n < virtual_devices::VirtualVk5a::kPresetCount; ++n) c.storePreset(n, group(n));
        device.selectPreset(current);
        testkit::StompStateSeam::setSelectedPreset(c, current);
        c.applyDevicePresetGroup(group(current));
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
        vt.advanceBy(10000);
    }
    // The preset numbers the stored-preset writes went to (offset-0 packages).
    QList<int> writtenNumbers() const {
        QList<int> out;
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
    EXPECT_EQ(f.writtenNumbers(), (QList<int>{3, 3, 3}));
}

TEST(StompToolMenu, saveOnAFactoryPresetAsksForAUserSlot) {
    StompMenuFixture f(30);
    f.chooserAnswer = 5;
    f.run(StompToolEntry::savePreset);
    EXPECT_EQ(f.chooserAsked, 1);
    EXPECT_EQ(f.writtenNumbers(), (QList<int>{5, 5, 5}));
    // The device's user preset 5 now holds the factory preset's copies.
    EXPECT_EQ(f.device.presets[5][0], f.device.presets[30][0]);
}

TEST(StompToolMenu, aClosedChooserOrAFactorySlotSavesNothing) {
    for (std::optional<int> answer : {std::optional<int>(), std::optional<int>(40)}) {
        StompMenuFixture f(30);
        f.chooserAnswer = answer;
        f.run(StompToolEntry::saveAsPreset);
        EXPECT_EQ(f.chooserAsked, 1);
        EXPECT_TRUE(f.writtenNumbers().isEmpty());
    }
}

TEST(StompToolMenu, saveRefusesWhilePresetsOrIrDataLoad) {
    StompMenuFixture f(3);
    testkit::StompStateSeam::setPresetTaskState(f.c, 1);
    f.run(StompToolEntry::savePreset);
    testkit::StompStateSeam::setPresetTaskState(f.c, 2);
    testkit::StompStateSeam::setIrTaskState(f.c, 1);
    f.run(StompToolEntry::savePreset);
    EXPECT_EQ(f.toasts, (QStringList{"Preset is loading, please wait!", "Ir is loading, pleaseR wait!"}));
    EXPECT_TRUE(f.writtenNumbers().isEmpty());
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
        if (layer.isOpen({controls::DialogKind::Attach}, kToolMenuTag)) menu = layer.openContents(controls::DialogKind::Attach).last();
    }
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
    f.hooks.openSettings = [&](QWidget *) { ++asked; };
    OpenedMenu opened(f);
    ASSERT_NE(opened.menu, nullptr);
    QStringList texts;
    for (int i = 0; i < 6; ++i)
        if (auto *b = opened.row(i)) texts << b->text();
    EXPECT_EQ(texts, (QStringList{"Save Preset", "Save As Preset", "Import Preset", "Export Preset", "Midi List", "Settings"}));
    testkit::saveScreenshot(&opened.window, QStringLiteral("stomp_tool_menu_short"));
    QTest::mouseClick(opened.row(5), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(controls::DialogLayer::instance().isOpen({controls::DialogKind::Attach}, kToolMenuTag));
}
