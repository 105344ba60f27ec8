// The family's drum dialog on the virtual ZRB-7K: what it shows of the drum record, what each control sends,
// where its lists open, and the dialog the device's drum reports open and close.
#include "app/controls/screen_scaler.h"
#include "app/controls/fitting_text.h"
#include "app/control/rb7k/rb7k_controller.h"
#include "app/controls/choice_popup.h"
#include "app/controls/dialog_layer.h"
#include "app/families/rb7k/dialogs/rb7k_drum_dialog.h"
#include "app/families/rb7k/home/rb7k_block_panel.h"
#include "app/families/rb7k/home/rb7k_face_button.h"
#include "app/tools/looper_reports.h"
#include "app/tools/tool_dialogs.h"
#include "tests/support/screenshot.h"
#include "tests/tools/tool_rig.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::families::rb7k;

namespace {
// Connects a real controller to the virtual device and gives the dialog layer a visible window.
// The device, link and virtual time belong to the base, so they exist before the controller and
// outlive it.
struct DrumRig : tools::test::DeviceRig<virtual_devices::VirtualRb7k> {
    control::Rb7kController controller;
    QWidget host;
    DrumRig() {
        controller.setLink(&link);
        // The controller gets its preset group straight from the device's stored bytes. The drum
        // record is not part of this; a test that needs one calls readDrum().
        controller.commands().applyChainPresetGroup(control::chainPresetGroupFromBytes(0, device.presets[0][0]));
        host.resize(1600, 1000);
        // The host must be visible, because openList() relies on isVisible(), which is false for a
        // child of a hidden window.
        host.show();
        controls::DialogLayer::instance().setHost(&host);
    }
    // Clears the shared dialog layer while host is still alive, then detaches it so that the next
    // test starts without a stale window.
    ~DrumRig() {
        controls::DialogLayer::instance().clearAll();
        controls::DialogLayer::instance().setHost(nullptr);
    }
    // One time step and one pass over the events. Work that goes through several timers or replies
    // needs repeated calls, not one longer wait.
    void settle(int ms = 60) {
        vt.advanceBy(ms);
        QCoreApplication::processEvents();
    }
    // Puts the record on the device and reads it back over the link, so the controller holds it as
    // after a normal read. A failed ASSERT leaves only this helper; the calling test carries on.
    void readDrum(const QByteArray &record) {
        device.drum = record;
        ASSERT_EQ(run(tools::getDrum(controller.commands())), true);
    }
    // Hidden lists are skipped, so one that has closed but not yet been deleted is not taken for
    // the open one. Null means no list is showing.
    controls::ChoiceListView *openList() const {
        for (auto *l : host.findChildren<controls::ChoiceListView *>())
            if (l->isVisible()) return l;
        return nullptr;
    }
};
} // namespace

TEST(Rb7kDrumDialog, theDialogShowsTheDrumRecordAndEachControlSendsTheRecord) {
    DrumRig rig;
    rig.readDrum(QByteArray::fromHex("0000253c32281e0078")); // pattern 37, volume 60, bass 50, tempo 120
    {
        // The dialog lives in its own scope because its destruction is part of the test: the drum
        // mode byte is checked again after the closing brace.
        Rb7kDrumDialog dialog(rig.controller.commands(), rig.controller, &rig.host);
        dialog.resize(1500, 700);
        dialog.show();
        QCoreApplication::processEvents();
        // Categories hold ten patterns each. Pattern 37 is category 37 / 10 = 3, Disco, counted
        // from 0, and its eighth entry.
        EXPECT_EQ(dialog.categoryPicker()->shownText(), "Disco");
        EXPECT_EQ(dialog.patternPicker()->shownText(), "Disco 08");
        // The category in the accent colour, the pattern in white, both drawn whole at their size.
        EXPECT_EQ(dialog.categoryPicker()->nameLabel()->style().colour, QColor(0x74, 0xEC, 0xED));
        EXPECT_EQ(dialog.patternPicker()->nameLabel()->style().colour, QColor(Qt::white));
        for (auto *picker : {dialog.categoryPicker(), dialog.patternPicker()}) {
            EXPECT_FALSE(picker->nameLabel()->showsReplacement());
            // The full size with no replacement text means the name fitted without being shrunk.
            // The floor of 11 matters on small scales.
            EXPECT_EQ(picker->nameLabel()->chosenFontSize(), std::max(11, controls::sp(44)));
        }
        // Slider order differs from byte order: slider 0 is bass in byte 4, slider 2 treble in
        // byte 6, slider 3 volume in byte 3 and slider 4 the tempo in bytes 7 and 8.
        EXPECT_EQ(dialog.slider(0)->value(), 50) << "Bass";
        EXPECT_EQ(dialog.slider(3)->value(), 60) << "Volume";
        EXPECT_EQ(dialog.valueLabel(4)->text(), "120");
        EXPECT_FALSE(dialog.onOffSwitch()->isOn());
        EXPECT_TRUE(dialog.onOffSwitch()->picture().endsWith("control_icon_bypass_1.png"));
        rig.settle(350);
        EXPECT_EQ(rig.device.drum[0], 1) << "the drum mode goes on after 300 ms";
        testkit::saveScreenshot(&dialog, QStringLiteral("families_rb7k_drum_dialog"));

        QTest::mouseClick(dialog.onOffSwitch(), Qt::LeftButton, {}, dialog.onOffSwitch()->rect().center());
        rig.settle();
        EXPECT_EQ(rig.device.drum[1], 1);
        EXPECT_TRUE(dialog.onOffSwitch()->picture().endsWith("control_icon_bypass_2.png"));

        dialog.slider(2)->setValue(77);
        rig.settle();
        EXPECT_EQ(rig.device.drum[6], 77) << "Treble";
        dialog.slider(3)->setValue(12);
        rig.settle();
        EXPECT_EQ(rig.device.drum[3], 12) << "Volume";
        // The tempo slider counts from the lowest tempo, 40, so position 200 means 240.
        dialog.slider(4)->setValue(200);
        rig.settle();
        // Each tempo byte carries seven bits: 240 travels as 1 and 112, since 1 * 128 + 112 = 240.
        EXPECT_EQ(codec::tempoFromBytes(rig.device.drum[7], rig.device.drum[8]), 240);
        EXPECT_EQ(dialog.valueLabel(4)->text(), "240");
    }
    // The stop message goes out as the dialog is destroyed and needs time to reach the device.
    rig.settle(100);
    EXPECT_EQ(rig.device.drum[0], 0) << "closing the dialog stops the drum";
}

TEST(Rb7kDrumDialog, thePickersListsSetThePatternByCategoryOrByNumber) {
    DrumRig rig;
    rig.readDrum(QByteArray::fromHex("0000253c32281e0078"));
    Rb7kDrumDialog dialog(rig.controller.commands(), rig.controller, &rig.host);
    dialog.setGeometry(50, 50, 1500, 700);
    dialog.show();
    rig.settle();
    struct Case {
        bool patterns;
        int row;
        // A category row sends the first pattern of its ten, so row 7 sends 70. A pattern row
        // sends its own number.
        int sent;
        QString category, pattern;
    };
    // All cases share one dialog and build on each other: the pattern goes from 37 to 70, then 99,
    // then 0, so each one is a change.
    const Case cases[] = {{false, 7, 70, "Jazz", "Jazz 01"}, {true, 99, 99, "Metro", "Metro 12/8"}, {true, 0, 0, "Pop", "Pop 01"}};
    for (const auto &c : cases) {
        Rb7kNameDropdownRow *picker = c.patterns ? dialog.patternPicker() : dialog.categoryPicker();
        QTest::mouseClick(picker->arrow(), Qt::LeftButton);
        rig.settle();
        auto *list = rig.openList();
        ASSERT_TRUE(list) << c.row;
        EXPECT_EQ(list->items().size(), c.patterns ? 100 : 10);
        EXPECT_GE(list->width(), picker->width()) << "as wide as its picker";
        if (c.row == 7) {
            rig.settle(400); // the list has faded in
            testkit::saveScreenshot(&rig.host, QStringLiteral("families_rb7k_drum_category_list"));
        }
        // The row is handed over as the dismiss result and not clicked. This tests what the picker
        // does with a result, not the list's own click handling.
        controls::DialogLayer::instance().dismiss(kRb7kDrumListTag, false, controls::CloseKind::Smart, c.row);
        // Ten short rounds let the send, its reply and the closing of the loading overlay follow
        // one another.
        for (int i = 0; i < 10; ++i) rig.settle();
        EXPECT_EQ(quint8(rig.device.drum[2]), c.sent) << c.row;
        EXPECT_EQ(dialog.categoryPicker()->shownText(), c.category);
        EXPECT_EQ(dialog.patternPicker()->shownText(), c.pattern);
        EXPECT_FALSE(controls::DialogLayer::instance().isLoadingShown()) << "the overlay closes after the send";
    }
}

TEST(Rb7kDrumDialog, aStraySwitchValueTurnsOffAndTheTempoIsShownInItsRange) {
    struct Case {
        // The last two bytes are the tempo in seven-bit halves: 02 2c is 2 * 128 + 44 = 300 and 00
        // 14 is 20, both outside 40..240.
        const char *record;
        bool on;
        // The device's on byte after one toggle. Only 0 turns on; 1 and 2 both go to 0.
        int sentOn;
        QString tempo;
    };
    // drumOn 2 is not "on" but a tap still turns it off; tempo 300 shows 240 and 20 shows 40.
    const Case cases[] = {{"00020000000000022c", false, 0, "240"}, {"000100000000000014", true, 0, "40"},
                          {"000000000000000078", false, 1, "120"}};
    for (const auto &c : cases) {
        DrumRig rig;
        rig.readDrum(QByteArray::fromHex(c.record));
        Rb7kDrumDialog dialog(rig.controller.commands(), rig.controller, &rig.host);
        dialog.show();
        rig.settle();
        EXPECT_EQ(dialog.onOffSwitch()->isOn(), c.on) << c.record;
        EXPECT_EQ(dialog.valueLabel(4)->text(), c.tempo) << c.record;
        dialog.toggleOn();
        rig.settle();
        EXPECT_EQ(rig.device.drum[1], c.sentOn) << c.record;
    }
}

// No drum record is read here, so the controls have nothing to change and must send nothing.
TEST(Rb7kDrumDialog, withoutADrumRecordTheControlsDoNothingAndShowTheirFloor) {
    DrumRig rig;
    Rb7kDrumDialog dialog(rig.controller.commands(), rig.controller, &rig.host);
    dialog.show();
    rig.settle();
    EXPECT_EQ(dialog.valueLabel(4)->text(), "40");
    EXPECT_EQ(dialog.slider(0)->value(), 0);
    // Forgets whatever opening the dialog sent, so that only requests from the three actions below
    // are counted.
    rig.device.clearRequests();
    dialog.toggleOn();
    dialog.choosePattern(12);
    dialog.slider(1)->setValue(40);
    rig.settle();
    // 25 is the command number that the drum frames in the report test also carry.
    EXPECT_TRUE(rig.device.requestsOf(virtual_devices::VirtualRequest::Kind::framed, 25).isEmpty());
}

TEST(Rb7kDrumDialog, aPickersListGetsTheRoomLeftOnItsSide) {
    struct Case {
        double top, height, screen, inset;
        bool below;
        double room;
    };
    // Below, the room is screen - top - 24 - height - 20 - inset, so a top of 10 leaves 896.
    // Above, it is top - 24, so 600 leaves 576. The last case would come to -474 and is held at 0.
    const Case cases[] = {{100, 50, 1000, 0, true, 1000 - 100 - 24 - 50 - 20}, {600, 50, 1000, 0, false, 576},
                          {10, 50, 1000, 0, true, 896}, {500, 50, 1000, 0, false, 476}, {960, 50, 1000, 0, false, 936},
                          {480, 50, 1000, 900, true, 0}};
    for (const auto &c : cases) {
        EXPECT_DOUBLE_EQ(drumListHeight(c.below, c.top, c.height, c.screen, c.inset), c.room) << c.top;
    }
    // The last argument scales the fixed margin: 600 - 24 * 2 = 552.
    EXPECT_DOUBLE_EQ(drumListHeight(false, 600, 50, 1000, 0, 2), 552);
}

TEST(Rb7kDrumDialog, aDrumReportOpensTheDrumDialogOnceAndClosesIt) {
    DrumRig rig;
    auto &layer = controls::DialogLayer::instance();
    frame::ServiceRegistry registry;
    // The registry only borrows the controller; the rig keeps ownership.
    registry.provideUnowned(&rig.controller);
    tools::setToolDialogRegistry(frame::FamilySlot::Second, &registry);
    ASSERT_EQ(rig.run(tools::getDrum(rig.controller.commands())), true);
    tools::Rb7kToolReports reports(rig.controller.commands());

    // drumMode 1 (index 7), treble 50, tempo 1/112 = 240 (indices 14..15).
    const QByteArray on = rig.device.frame(25, 3, QByteArray::fromHex("0100000000003201" "70"));
    // Seven bytes come before the nine of the drum record and one after, 17 in all. This pins the
    // indices given above.
    ASSERT_EQ(on.size(), 17);
    rig.device.sendUnsolicited(on);
    // The repeated report must not open a second dialog, which the count of 1 below checks.
    rig.device.sendUnsolicited(on, 10);
    rig.settle(100);
    EXPECT_TRUE(tools::isToolDialogOpen(tools::drumDialogTag()));
    EXPECT_EQ(layer.openCount(controls::DialogKind::Custom), 1);
    EXPECT_EQ(rig.controller.drum()->tempo(), 240);
    EXPECT_FALSE(rig.host.findChildren<Rb7kDrumDialog *>().isEmpty()) << "the family's own dialog";

    // Only the drum mode byte differs from the opening frame, so that byte alone decides the
    // closing.
    const QByteArray off = rig.device.frame(25, 3, QByteArray::fromHex("0000000000003201" "70"));
    rig.device.sendUnsolicited(off);
    rig.settle(400);
    EXPECT_FALSE(tools::isToolDialogOpen(tools::drumDialogTag()));
    // The registry is local to this test, so the global pointer to it must be reset before it goes
    // out of scope.
    tools::setToolDialogRegistry(frame::FamilySlot::Second, nullptr);
}
