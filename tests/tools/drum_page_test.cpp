// The drum page as the user sees it and the drum dialog the device's reports open, on the virtual ZRB-7K.
#include "app/control/rb7k_controller.h"
#include "app/controls/dialog_layer.h"
#include "app/tools/drum_page_view.h"
#include "app/tools/looper_reports.h"
#include "app/tools/tool_dialogs.h"
#include "tests/support/screenshot.h"
#include "tests/tools/tool_rig.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include <gtest/gtest.h>

using namespace zyvo;

namespace {
// The base rig is constructed before the controller and destroyed after it, so the link outlives
// its user. Loading the first preset gives the controller a chain to work with before a test
// starts.
struct Rb7kRig : tools::test::DeviceRig<virtual_devices::VirtualRb7k> {
    control::Rb7kController controller;
    Rb7kRig() {
        controller.setLink(&link);
        controller.applyChainPresetGroup(control::chainPresetGroupFromBytes(0, device.presets[0][0]));
    }
};
} // namespace

TEST(DrumPageView, thePageShowsTheDrumRecordAndItsControlsWriteIt) {
    Rb7kRig rig;
    // The tempo takes the last two bytes, high byte first: 0x00 0x78 is 120.
    rig.device.drum = QByteArray::fromHex("00002a3c32281e0078"); // pattern 42, level 60, tempo 120
    ASSERT_EQ(rig.run(tools::getDrum(rig.controller)), true);
    {
        tools::DrumPageView view(rig.controller);
        view.resize(900, 600);
        view.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(view.categoryBox()->currentText(), QStringLiteral("Funk"));
        EXPECT_EQ(view.patternBox()->currentText(), QStringLiteral("Funk 03"));
        EXPECT_EQ(view.slider(0)->value(), 60);
        EXPECT_EQ(view.tempoLabel()->text(), QStringLiteral("120 BPM"));
        // Steps past the 300 ms delay with 50 ms to spare for the write to arrive.
        rig.vt.advanceBy(350);
        EXPECT_EQ(rig.device.drum[0], 1); // the drum mode on after 300 ms

        // The category's patterns start at 40: the loaded 42 is its third entry, and index 9 is
        // written as 40 + 9 = 49.
        view.patternBox()->setCurrentIndex(9);
        rig.vt.advanceBy(50);
        EXPECT_EQ(rig.device.drum[2], 49);
        view.playButton()->click();
        rig.vt.advanceBy(50);
        EXPECT_EQ(rig.device.drum[1], 1);
        // Slider 0 showed byte 3 of the record, and slider 3 writes byte 6.
        view.slider(3)->setValue(77);
        rig.vt.advanceBy(50);
        EXPECT_EQ(rig.device.drum[6], 77);
        QCoreApplication::processEvents();
        testkit::saveScreenshot(&view, QStringLiteral("drum_page_rb7k"));
    }
    // The view is destroyed at the end of the block; its switch-off still needs clock time to
    // reach the device.
    rig.vt.advanceBy(100);
    EXPECT_EQ(rig.device.drum[0], 0); // off again once the page is gone
    EXPECT_EQ(rig.device.drum[2], 49);
}

TEST(DrumPageView, aDrumReportOpensTheDrumDialogOnceAndClosesIt) {
    Rb7kRig rig;
    QWidget host;
    host.resize(1000, 800);
    host.show();
    auto &layer = controls::DialogLayer::instance();
    layer.setHost(&host);
    frame::ServiceRegistry registry;
    registry.provideUnowned(&rig.controller);
    tools::setToolDialogRegistry(frame::FamilySlot::Second, &registry);
    tools::installDrumDialogBody();
    ASSERT_EQ(rig.run(tools::getDrum(rig.controller)), true);
    tools::Rb7kToolReports reports(rig.controller);

    // drumMode 1 (index 7), treble 50, tempo 1/112 = 240 (indices 14..15).
    const QByteArray on = rig.device.frame(25, 3, QByteArray::fromHex("0100000000003201" "70"));
    // Seven bytes stand before the nine payload bytes and one after them, so payload byte 0 is
    // index 7 of the frame. The tempo in this report has seven bits per byte: 1 * 128 + 112 = 240.
    ASSERT_EQ(on.size(), 17);
    rig.device.sendUnsolicited(on);
    // The same report again must find the dialog open and add no second one.
    rig.device.sendUnsolicited(on, 10);
    rig.vt.advanceBy(100);
    QCoreApplication::processEvents();
    EXPECT_TRUE(tools::isToolDialogOpen(tools::drumDialogTag()));
    EXPECT_EQ(layer.openCount(controls::DialogKind::Custom), 1);
    EXPECT_EQ(rig.controller.drum->tempo(), 240);

    // Differs from the first report in the drum mode byte alone, so that byte is what closes the
    // dialog.
    const QByteArray off = rig.device.frame(25, 3, QByteArray::fromHex("0000000000003201" "70"));
    rig.device.sendUnsolicited(off);
    rig.vt.advanceBy(400);
    QCoreApplication::processEvents();
    EXPECT_FALSE(tools::isToolDialogOpen(tools::drumDialogTag()));
    // The layer and the registry slot are process-wide but point at locals of this test. They are
    // emptied while host and registry still exist, or later tests would reach destroyed objects.
    layer.clearAll();
    layer.setHost(nullptr);
    tools::setToolDialogRegistry(frame::FamilySlot::Second, nullptr);
}
