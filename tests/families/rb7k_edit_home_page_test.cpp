// The second family's edit page on the virtual ZRB-7K after the initial read: what the user sees, the chain
// strip's taps and the exact control changes they put on the wire, and device changes coming back.
#include "app/codec/codec_errors.h"
#include "app/codec/fields.h"
#include "app/controls/dialog_layer.h"
#include "app/controls/small_controls.h"
#include "app/home/preset_select_dialog.h"
#include "app/families/rb7k/edit/rb7k_block_actions.h"
#include "app/families/rb7k/edit/rb7k_edit_home_page.h"
#include "app/families/rb7k/dialogs/rb7k_ir_slot_picker.h"
#include "app/families/rb7k/edit/rb7k_block_editor_view.h"
#include "app/families/rb7k/edit/rb7k_ir_mic_controls.h"
#include "app/families/rb7k/home/rb7k_block_panel.h"
#include "app/control/rb7k/rb7k_block_params.h"
#include "app/families/rb7k/home/rb7k_face_button.h"
#include "app/families/rb7k/home/rb7k_header_row.h"
#include "app/control/rb7k/rb7k_controller.h"
#include "app/controls/rounded_text_button.h"
#include "app/models/captures/capture_slot_dialog.h"
#include "tests/families/rb7k_family_fixture.h"
#include "tests/support/rb7k_state_seam.h"
#include "tests/support/screenshot.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace zyvo;
using catalog::Rb7kBlockType;
using families::rb7k::Rb7kChainTile;
using families::rb7k::EditHomePage;
using test::Rb7kFamilyRig;

namespace {

// Adds page lookup and wire-log helpers to the shared rig. page stays null until openEdit() has
// found it, and the helpers use it unchecked, so a test must assert openEdit() first.
struct EditRig : Rb7kFamilyRig {
    EditHomePage *page = nullptr;
    // Runs the initial read, then lets 200 ms of virtual time pass before looking for the page. A
    // failed read, an absent page and a hidden page all come back as false.
    bool openEdit() {
        if (!open()) return false;
        settle();
        page = root->findChild<EditHomePage *>();
        return page && page->isVisible();
    }
    // Searches the strip by block type, because a block's place depends on the preset's chain.
    // Gives null when the chain lacks the type; click() dereferences its widget, so check the
    // result first.
    Rb7kChainTile *tile(Rb7kBlockType type) {
        for (auto *t : page->tiles())
            if (t->type() == type) return t;
        return nullptr;
    }
    // The control changes the device took in since the last clear: (number, value).
    QList<std::pair<int, int>> controlChanges() {
        // Settling first lets changes still on their way reach the device, so its log is complete
        // when it is read below.
        settle();
        QList<std::pair<int, int>> out;
        for (const auto &r : device.requestsOf(virtual_devices::VirtualRequest::Kind::controlChange))
            out << std::pair{r.controller, r.value};
        return out;
    }
    // Byte 0 of a block's field is the control change number of its on/off switch. The quint8 cast
    // keeps a number above 127 from turning negative where char is signed. The field is
    // dereferenced unchecked, so the controller must already hold its control change map.
    int onCc(Rb7kBlockType type) { return quint8(families::rb7k::blockFieldForType(*controller, type)->at(0)); }
    // Hits the widget's centre and settles, so what the tap set off has run before the test's next
    // statement.
    void click(QWidget *w, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseClick(w, button, {}, w->rect().center());
        settle();
    }
};

} // namespace

TEST(EditHomePage, afterTheInitialReadTheEditTabShowsThePresetHeaderTempoAndTheChainOfTheCurrentPreset) {
    EditRig rig;
    ASSERT_TRUE(rig.openEdit());
    auto *number = rig.page->findChild<QPushButton *>("rb7kPresetNumber");
    auto *name = rig.page->findChild<QLineEdit *>("rb7kPresetName");
    auto *tempo = rig.page->findChild<QLineEdit *>("rb7kTempoField");
    ASSERT_TRUE(number && name && tempo);
    EXPECT_EQ(number->text(), "P03") << "preset 2, shown from 1 with two digits";
    EXPECT_EQ(name->text(), "Rig 03");
    // The fixture selected preset index 2, so the expected text is the tempo the device itself
    // holds for that preset.
    EXPECT_EQ(tempo->text(), QString::number(rig.device.tempo(2, 0)));
    EXPECT_EQ(rig.page->findChild<QLabel *>("rb7kEditTitle")->text(), "TARNEL");
    // Index 9 has to read P10: one is added and a number that already has two digits gets no
    // further zero.
    testkit::Rb7kStateSeam::setPresetNumber(*rig.controller, 9);
    rig.controller->commands().refreshChainState();
    EXPECT_EQ(number->text(), "P10");
    // Puts back the preset the device really has selected, so the tile checks and the screenshot
    // below see a consistent state.
    testkit::Rb7kStateSeam::setPresetNumber(*rig.controller, 2);
    rig.controller->commands().refreshChainState();
    ASSERT_FALSE(rig.controller->chainList().isEmpty());
    EXPECT_EQ(rig.page->tiles().size(), rig.controller->chainList().size());
    // A tile side can come out as 0 when the strip is too narrow, so the right tile count alone
    // would not prove that anything can be seen.
    for (auto *t : rig.page->tiles()) EXPECT_GT(t->width(), 0);
    testkit::saveScreenshot(rig.root.get(), "families_rb7k_edit_home_page");

    // Typing past the range is refused by the field's rule; letters are never taken.
    QTest::keyClicks(tempo, "");
    // Selecting the text makes the next keys replace it; without this they would be added to the
    // tempo already shown.
    tempo->selectAll();
    QTest::keyClicks(tempo, "999");
    // A bound instead of an exact text: it holds whether the third 9 is refused, leaving 99, or
    // the number is replaced by 240.
    EXPECT_LE(tempo->text().toInt(), 240);
    tempo->selectAll();
    QTest::keyClicks(tempo, "1a2");
    // The letter is dropped and both digits stay. 12 lies below the lowest tempo of 40, yet it
    // stands while typing, since the lower limit is applied on Return.
    EXPECT_EQ(tempo->text(), "12");
}

TEST(EditHomePage, tappingAnotherTileSelectsItAndTappingTheSelectedTileSwitchesItsBlockOffAndOn) {
    EditRig rig;
    ASSERT_TRUE(rig.openEdit());
    const auto &list = rig.controller->chainList();
    ASSERT_GE(list.size(), 2);
    const int index = 1;
    const Rb7kBlockType type = list[index].type;
    // Taken from the controller's map, so the test fixes no number of its own. The map has to be
    // present by now, as the result of single() is dereferenced at once.
    const int selectCc = *rig.controller->ccMap()->single("blockSelect");
    rig.device.clearRequests();

    rig.click(rig.page->tiles()[index]);
    // The value sent is the tile's place in the chain, here 1, and not a code for its block type.
    // An on/off change in the list would fail the comparison.
    EXPECT_EQ(rig.controlChanges(), (QList<std::pair<int, int>>{{selectCc, index}})) << "a tap on another tile only selects it";
    EXPECT_EQ(rig.page->selectedType(), type);
    // An assertion and not an expectation, because the taps below toggle the block only if this
    // tile is the selected one.
    ASSERT_TRUE(rig.page->tiles()[index]->isSelected());

    const bool wasOn = families::rb7k::isBlockOn(*rig.controller, type);
    rig.device.clearRequests();
    rig.click(rig.page->tiles()[index]);
    EXPECT_EQ(families::rb7k::isBlockOn(*rig.controller, type), !wasOn);
    rig.click(rig.page->tiles()[index]);
    EXPECT_EQ(families::rb7k::isBlockOn(*rig.controller, type), wasOn);
    const int cc = rig.onCc(type);
    // The log was cleared once before both taps, so it must hold the two toggles in order. A block
    // that was on gives 0 and then 1, which also leaves it as it was found.
    EXPECT_EQ(rig.controlChanges(), (QList<std::pair<int, int>>{{cc, wasOn ? 0 : 1}, {cc, wasOn ? 1 : 0}}));
    testkit::saveScreenshot(rig.root.get(), "families_rb7k_edit_home_page_selected");
}

TEST(EditHomePage, aRightClickTogglesAnyTileAndTheBypassSwitchTogglesTheSelectedBlock) {
    EditRig rig;
    ASSERT_TRUE(rig.openEdit());
    const auto &list = rig.controller->chainList();
    ASSERT_GE(list.size(), 3);
    // Selects tile 0 first, so that the right click on tile 2 has a different selection that it
    // must leave alone.
    rig.click(rig.page->tiles()[0]);
    const Rb7kBlockType other = list[2].type;
    const bool otherOn = families::rb7k::isBlockOn(*rig.controller, other);
    rig.device.clearRequests();
    rig.click(rig.page->tiles()[2], Qt::RightButton);
    EXPECT_EQ(families::rb7k::isBlockOn(*rig.controller, other), !otherOn);
    EXPECT_EQ(rig.page->selectedType(), list[0].type) << "a right click does not select";
    // The list has a single entry, which also rules out a block select change sent along with the
    // toggle.
    EXPECT_EQ(rig.controlChanges(), (QList<std::pair<int, int>>{{rig.onCc(other), otherOn ? 0 : 1}}));

    auto *bypass = rig.page->bypassSwitch();
    // Remembered before the switch is clicked, since the later checks are all stated against this
    // first state.
    const bool firstOn = families::rb7k::isBlockOn(*rig.controller, list[0].type);
    EXPECT_EQ(bypass->isOn(), firstOn);
    EXPECT_EQ(bypass->tint().has_value(), firstOn) << "green only while on";
    rig.device.clearRequests();
    rig.click(bypass);
    EXPECT_EQ(bypass->isOn(), !firstOn);
    EXPECT_EQ(bypass->tint().has_value(), !firstOn);
    // Its face dims further than the header's buttons: 0.6 pressed.
    QTest::mousePress(bypass, Qt::LeftButton, {}, bypass->rect().center());
    // targetOpacity() is the value the fade is heading for, so it can be checked without advancing
    // the virtual time.
    EXPECT_DOUBLE_EQ(bypass->targetOpacity(), 0.6);
    // Letting go at (-5, -5), outside the switch, makes the press no click. Released inside, it
    // would toggle again and add a second change to the list compared next.
    QTest::mouseRelease(bypass, Qt::LeftButton, {}, QPoint(-5, -5));
    EXPECT_EQ(rig.controlChanges(), (QList<std::pair<int, int>>{{rig.onCc(list[0].type), firstOn ? 0 : 1}}));
}

TEST(EditHomePage, aBlockSwitchedOnTheDeviceShowsOnTheStripAndTheBypassSwitch) {
    EditRig rig;
    ASSERT_TRUE(rig.openEdit());
    const auto &list = rig.controller->chainList();
    ASSERT_FALSE(list.isEmpty());
    // The bypass switch follows the selected block, so block 0 must be selected for the last check
    // to be about the same block.
    rig.click(rig.page->tiles()[0]);
    const Rb7kBlockType type = list[0].type;
    const bool on = families::rb7k::isBlockOn(*rig.controller, type);
    // This change starts at the device, so the page can learn of it only through the controller.
    // The controller's state, the tile and the switch are then compared one by one.
    rig.device.sendControlChange(0, rig.onCc(type), on ? 0 : 1);
    rig.settle();
    EXPECT_EQ(families::rb7k::isBlockOn(*rig.controller, type), !on);
    EXPECT_EQ(rig.page->tiles()[0]->isOn(), !on);
    EXPECT_EQ(rig.page->bypassSwitch()->isOn(), !on);
}

TEST(Rb7kBlockActions, withoutAControlChangeMapOrPresetNothingIsWrittenOrSent) {
    testkit::ScopedVirtualTime vt;
    // A bare controller that has read nothing: it has neither a control change map nor a preset.
    control::Rb7kController controller;
    // Returns nothing to check; the call passes by coming back without touching the absent map or
    // preset.
    families::rb7k::toggleBlockOn(controller.commands(), Rb7kBlockType::amp);
    EXPECT_FALSE(families::rb7k::setIrBlockByteRb(controller.commands(), 3));
    EXPECT_FALSE(families::rb7k::blockFieldForType(controller, Rb7kBlockType::amp));
    EXPECT_EQ(families::rb7k::blockStructForType(controller, Rb7kBlockType::rout), nullptr);
}

TEST(Rb7kBlockActions, tileSidesFillFiveTilesAndFourGapsAndNeverGoBelowZero) {
    struct Case {
        double width;
        double side;
    };
    // The numbers fit (width - 4 gaps - 1) / 5 - 1, held at 0. For 898: 898 - 392 - 1 = 505, a
    // fifth is 101, less 1 gives 100. For 398 the fifth is 1 and the side 0; for 393 it would be
    // -1 and is raised to 0.
    const Case cases[] = {{4 * 98 + 6, 0}, {4 * 98 + 1, 0}, {0, 0}, {4 * 98 + 1 + 5 * 101, 100}};
    for (const auto &c : cases) {
        const double t = families::rb7k::rb7kChainTileSide(c.width, 98);
        EXPECT_DOUBLE_EQ(t, c.side) << c.width;
        // Checked only when the four gaps fit by themselves: at width 0 even tiles of side 0 would
        // leave 392 for the gaps.
        if (c.width >= 4 * 98) { EXPECT_LE(5 * t + 4 * 98, c.width) << "tiles never overlap the gaps"; }
    }
}

TEST(Rb7kBlockActions, aPresetByteCopyOfAnotherLengthFailsAndKeepsTheBlock) {
    codec::ByteBlockField name(24);
    // A value of its own, so it still shows the old bytes whatever setData() does to the field.
    const QByteArray before = name.data();
    // 25 bytes for a field of 24. The length has to be refused before a byte is copied, or the
    // comparison below would find the block half changed.
    EXPECT_THROW(name.setData(QByteArray(25, 'x')), codec::LengthMismatchError);
    EXPECT_EQ(name.data(), before);
}

TEST(EditHomePage, thePresetNumberBoxOpensThePresetListAndAPickSelectsThatPresetOnTheDevice) {
    EditRig rig;
    ASSERT_TRUE(rig.openEdit());
    // The dialog layer is one instance shared by the whole test program, so it needs this rig's
    // root as host and must let go of it before the rig is destroyed.
    controls::DialogLayer::instance().setHost(rig.root.get());
    rig.click(rig.page->findChild<QPushButton *>("rb7kPresetNumber"));
    rig.settle();
    const auto open = controls::DialogLayer::instance().openContents(controls::DialogKind::Custom);
    ASSERT_FALSE(open.isEmpty());
    // The layer's content may be the dialog itself or a widget that holds it, hence the second
    // search among the children.
    auto *dialog = qobject_cast<home::PresetSelectDialog *>(open.last());
    if (!dialog) dialog = open.last()->findChild<home::PresetSelectDialog *>();
    ASSERT_TRUE(dialog);
    // The list opens on the current preset, counted from 0, so 2 is the one the header shows as
    // P03.
    EXPECT_EQ(dialog->selectedIndex(), 2);
    testkit::saveScreenshot(rig.root.get(), "families_rb7k_edit_preset_list");
    rig.device.clearRequests();
    // A tap on a cell only marks it; OK confirms the pick. Index 6 goes out as program change 6
    // and is shown as P07.
    rig.click(dialog->cell(6));
    rig.click(dialog->okButton());
    // One settle() is 200 ms, so this gives the preset change up to 20 s of virtual time.
    for (int i = 0; i < 100; ++i) rig.settle();
    QList<int> programs;
    for (const auto &r : rig.device.requestsOf(virtual_devices::VirtualRequest::Kind::programChange)) programs << r.value;
    EXPECT_EQ(programs, QList<int>{6});
    EXPECT_EQ(rig.page->findChild<QPushButton *>("rb7kPresetNumber")->text(), "P07");
    controls::DialogLayer::instance().clearAll();
    controls::DialogLayer::instance().setHost(nullptr);
}

TEST(EditHomePage, aSubmittedTempoAndNameGoToTheDeviceAndAnEmptyTempoShowsTheCurrentOneAgain) {
    EditRig rig;
    ASSERT_TRUE(rig.openEdit());
    auto *tempo = rig.page->findChild<QLineEdit *>("rb7kTempoField");
    auto *name = rig.page->findChild<QLineEdit *>("rb7kPresetName");
    const QString before = tempo->text();
    rig.device.clearRequests();
    tempo->setFocus();
    tempo->selectAll();
    // 30 is below the range but may still be typed; Return is what raises it to 40.
    QTest::keyClicks(tempo, "30");
    QTest::keyClick(tempo, Qt::Key_Return);
    for (int i = 0; i < 20; ++i) rig.settle();
    EXPECT_EQ(tempo->text(), "40") << "clamped to 40..240";
    const auto bpm = rig.device.requestsOf(virtual_devices::VirtualRequest::Kind::framed, 3);
    ASSERT_FALSE(bpm.isEmpty());
    // The tempo travels in two bytes, high byte first: 0x0028 is 40. left(2) leaves the rest of
    // the payload out of the comparison.
    EXPECT_EQ(bpm.last().payload.left(2), QByteArray::fromHex("0028"));
    EXPECT_EQ(rig.device.tempo(2, 0), 40);

    tempo->selectAll();
    // Backspace removes the whole selected text, so Return submits an empty field.
    QTest::keyClick(tempo, Qt::Key_Backspace);
    QTest::keyClick(tempo, Qt::Key_Return);
    for (int i = 0; i < 5; ++i) rig.settle();
    EXPECT_EQ(tempo->text(), "40") << "an empty field shows the current tempo again";

    rig.device.clearRequests();
    name->setFocus();
    name->selectAll();
    QTest::keyClicks(name, "Lead");
    QTest::keyClick(name, Qt::Key_Return);
    for (int i = 0; i < 20; ++i) rig.settle();
    const auto named = rig.device.requestsOf(virtual_devices::VirtualRequest::Kind::framed, 18);
    ASSERT_FALSE(named.isEmpty());
    // The first byte is the preset index, 2, and the name follows it. The hex escape ends at L
    // because L is no hex digit; a name starting with A to F would be swallowed by the escape.
    EXPECT_EQ(named.last().payload.left(5), QByteArray("\x02Lead", 5));
    EXPECT_EQ(name->text(), "Lead");
}

TEST(EditHomePage, theHeadersCaptureButtonOpensTheImageSlotDialogAndCancelLeavesIt) {
    EditRig rig;
    ASSERT_TRUE(rig.openEdit());
    controls::DialogLayer::instance().setHost(rig.root.get());
    auto *header = rig.page->findChild<families::rb7k::Rb7kHeaderRow *>();
    ASSERT_TRUE(header && header->captureButton());
    rig.click(header->captureButton());
    auto *dialog = rig.root->findChild<models::CaptureSlotDialog *>();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->cellCount(), 20);
    // Both the list and its first entry are checked, since an entry can be empty and is
    // dereferenced for its name below.
    ASSERT_FALSE(rig.controller->blackBoxList0().isEmpty());
    ASSERT_TRUE(rig.controller->blackBoxList0()[0]);
    EXPECT_EQ(dialog->cellText(0), "1. " + rig.controller->blackBoxList0()[0]->slotName());
    testkit::saveScreenshot(rig.root.get(), "families_rb7k_image_slot_dialog");
    rig.click(dialog->cancelButton());
    // Delivers pending deferred deletes at once. A dialog closed through deleteLater() would
    // otherwise still be found as a child by the next line.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(rig.root->findChild<models::CaptureSlotDialog *>());
    controls::DialogLayer::instance().clearAll();
    controls::DialogLayer::instance().setHost(nullptr);
}

// The ir block's editor and the IR area under it showed the slot, microphone, position and filters twice,
// the two position pickers on different markers. With the ir block selected the area gives way.
TEST(EditHomePage, theIrBlocksEditorIsTheOnlyIrControlSetWhileItIsSelected) {
    EditRig rig;
    ASSERT_TRUE(rig.openEdit());
    auto *area = rig.page->findChild<QWidget *>(QStringLiteral("rb7kIrSlotPanel"));
    ASSERT_NE(area, nullptr);
    Rb7kChainTile *ir = rig.tile(Rb7kBlockType::ir);
    Rb7kChainTile *other = rig.tile(Rb7kBlockType::ng);
    ASSERT_TRUE(ir && other);
    // Starts on a different block, so the area is first seen visible and its disappearance is a
    // change caused by the tap on ir.
    rig.click(other);
    EXPECT_TRUE(area->isVisible()) << "another block: the IR area shows the IR";
    rig.click(ir);
    ASSERT_EQ(rig.page->selectedType(), Rb7kBlockType::ir);
    EXPECT_FALSE(area->isVisible()) << "the ir block's editor holds the IR controls once";
    int positionPickers = 0;
    // Each visible picker adds 1. Hidden ones may exist on the page and must not count, so the
    // number of children alone would not do.
    for (auto *w : rig.page->findChildren<QWidget *>(QStringLiteral("rb7kMicPosition"))) positionPickers += w->isVisible();
    EXPECT_EQ(positionPickers, 1);
    testkit::saveScreenshot(rig.root.get(), "families_rb7k_edit_home_ir_selected");
    rig.vt.advanceBy(1000);
    rig.click(rig.tile(Rb7kBlockType::ng));
    ASSERT_EQ(rig.page->selectedType(), Rb7kBlockType::ng);
    EXPECT_TRUE(area->isVisible());
}

// With the ir block selected its editor is the page's one IR control set: the slot list reaches the user IRs,
// and a user IR has its import, export and reset there, as the IR area offers them.
TEST(EditHomePage, theIrBlocksEditorReachesTheUserIrsAndTheirActions) {
    EditRig rig;
    ASSERT_TRUE(rig.openEdit());
    // The IR names are read in the background after the initial read; state 2 means they are
    // there. The loop allows up to 500 settles, 100 s of virtual time.
    for (int i = 0; i < 500 && rig.controller->irTaskState() != 2; ++i) rig.settle();
    ASSERT_EQ(rig.controller->irTaskState(), 2);
    rig.click(rig.tile(Rb7kBlockType::ir));
    ASSERT_EQ(rig.page->selectedType(), Rb7kBlockType::ir);
    auto *row = rig.page->findChild<families::rb7k::Rb7kIrRow *>();
    ASSERT_TRUE(row && row->isVisible());
    // Chooses a slot as a user does: open the list, tap the row, wait, then check the ir block's
    // slot byte. A failing ASSERT in here leaves the lambda only, not the test around it.
    const auto pick = [&rig, row](int slot) {
        row->openSlotList();
        rig.settle();
        auto *picker = rig.root->findChild<families::rb7k::IrSlotPicker *>();
        ASSERT_TRUE(picker);
        ASSERT_TRUE(picker->rowFor(slot)) << "the slot list holds slot " << slot;
        picker->tapRow(slot);
        for (int i = 0; i < 5; ++i) rig.settle();
        // Removes the closed picker now, so that the next pick() finds the newly opened one and
        // not this one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(quint8(rig.controller->currentChainPreset()->ir.byteAt(control::kRb7kIrSlotByte)), slot);
    };
    // The page may hold several ir panels, so the visible one is searched for anew after a slot
    // change: its buttons differ between user and factory slots.
    const auto panel = [&rig]() -> families::rb7k::Rb7kIrBlockPanel * {
        for (auto *p : rig.page->findChildren<families::rb7k::Rb7kIrBlockPanel *>())
            if (p->isVisible()) return p;
        return nullptr;
    };
    const int user = control::kRb7kFirstUserIrSlot + 1;
    pick(user);
    auto *shown = panel();
    ASSERT_TRUE(shown);
    ASSERT_TRUE(shown->importButton() && shown->exportButton() && shown->resetButton());
    EXPECT_TRUE(shown->importButton()->isVisible() && shown->exportButton()->isVisible() && shown->resetButton()->isVisible());
    testkit::saveScreenshot(rig.root.get(), "families_rb7k_edit_home_ir_user_slot");

    // Reset empties the user slot on the device.
    ASSERT_NE(codec::bytesToText(rig.device.irSlots[std::size_t(user)].name), QStringLiteral("--------"));
    QTest::mouseClick(shown->resetButton(), Qt::LeftButton, {}, shown->resetButton()->rect().center());
    // Stops as soon as the device shows the empty name, after 100 settles, or 20 s of virtual
    // time, at the latest. The earlier assertion made sure the slot had a name to lose.
    for (int i = 0; i < 100 && codec::bytesToText(rig.device.irSlots[std::size_t(user)].name) != QStringLiteral("--------"); ++i)
        rig.settle();
    EXPECT_EQ(codec::bytesToText(rig.device.irSlots[std::size_t(user)].name), QStringLiteral("--------"));

    // A factory cabinet has no import, export or reset.
    pick(3);
    shown = panel();
    ASSERT_TRUE(shown);
    // A null pointer is expected here: for a factory slot the button is not merely hidden.
    EXPECT_FALSE(shown->resetButton());
    controls::DialogLayer::instance().clearAll();
}
