// The third family's preset save-as and preset select / copy / swap dialogs against the virtual ZVK-5A.
#include "app/families/vantor_stomp/dialogs/stomp_preset_dialogs.h"
#include "app/families/vantor_stomp/home/stomp_home_page.h"
#include "app/controls/rounded_text_button.h"
#include "app/controls/toasts.h"
#include "tests/families/stomp_home_fixture.h"
#include "tests/support/stomp_state_seam.h"
#include "tests/support/recording_ui_port.h"
#include "tests/support/screenshot.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "app/home/home_tool_menu.h"

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::families::vantor_stomp;
using test::StompHomeRig;
using virtual_devices::VirtualRequest;

namespace {

// Waits for a dialog's answer and hands it back as a plain value. An empty optional means the
// dialog had not closed by the end of the wait. A filled optional holding an invalid QVariant
// means it closed without an answer. Callers therefore assert the optional first and look at the
// value second.
std::optional<QVariant> resultOf(controls::DialogFuturePtr future, StompHomeRig &rig) {
    std::optional<QVariant> out;
    // The lambda captures nothing and gets the future and the output pointer as parameters,
    // because a coroutine copies its parameters into its frame, while captures would stay in the
    // lambda object.
    auto wrap = [](controls::DialogFuturePtr f, std::optional<QVariant> *o) -> QCoro::Task<void> {
        auto waiting = controls::waitDialog(f);
        *o = co_await waiting;
    };
    auto w = wrap(future, &out);
    rig.settle(400);
    return out;
}

// An empty string stands both for no toast and for a toast that is not a ToastView, since
// qobject_cast gives null in either case.
QString toastText() {
    auto *toast = qobject_cast<controls::ToastView *>(controls::DialogLayer::instance().currentToast());
    return toast ? toast->text() : QString();
}

} // namespace

TEST(StompPresetSaveAs, confirmNeedsASlotAndAnswersTheTappedOne) {
    StompHomeRig rig;
    ASSERT_TRUE(rig.read());
    rig.window.show();
    testkit::StompStateSeam::setStoredPreset(rig.controller, 5, nullptr); // an entry the device list lacks
    auto future = showPresetSaveAsDialog(rig.controller.commands());
    rig.settle(300);
    auto *dialog = rig.window.findChild<PresetSaveAsDialog *>();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->titleText(), "Preset Save As");
    EXPECT_TRUE(dialog->showsTitleIcon());
    EXPECT_EQ(dialog->cancelButton()->text(), "Cancel");
    EXPECT_EQ(dialog->confirmButton()->text(), "Save As");
    // A tile shows the slot label, then the name. For a user slot n the label is U, then n / 3 +
    // 1, then A, B or C for n % 3: slot 5 is U2C and slot 26 is U9C. The names count from 1, so
    // slot 26 holds Stomp 27.
    EXPECT_EQ(dialog->tileText(0), "U1A Stomp 01");
    // The emptied entry keeps its tile and shows dashes for the name, so the slots after it do not
    // move up.
    EXPECT_EQ(dialog->tileText(5), "U2C ------");
    EXPECT_EQ(dialog->tileText(26), "U9C Stomp 27");
    EXPECT_FALSE(dialog->tile(27)) << "factory presets are not offered";
    testkit::saveScreenshot(&rig.window, "families_stomp_preset_save_as");

    // Confirming with nothing chosen must leave the future unanswered, otherwise the second
    // confirm below could not deliver slot 13.
    dialog->confirm();
    rig.settle(100);
    EXPECT_EQ(toastText(), "Please select a preset to overwrite.");
    EXPECT_TRUE(controls::DialogLayer::instance().isOpen({}, kPresetSaveAsDialogTag)) << "stays open";

    // A tap here only marks the slot and the answer waits for confirm, unlike the select dialog,
    // where the tap itself answers. Slot 13 is U5B: 13 / 3 + 1 = 5, and 13 % 3 = 1 gives B.
    dialog->tapTile(13);
    EXPECT_EQ(dialog->selectedSlot(), std::optional<int>(13));
    EXPECT_EQ(dialog->tileText(13), "U5B Stomp 14");
    dialog->confirm();
    const auto result = resultOf(future, rig);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->toInt(), 13);
    // The answer is just a slot number. Storing the preset is up to whoever opened the dialog,
    // which the next test follows through the tool menu.
    EXPECT_TRUE(rig.device.requestsOf(VirtualRequest::Kind::packagedWrite, 11).isEmpty()) << "the dialog itself sends nothing";
}

TEST(StompPresetSaveAs, theMoreMenusSaveAsStoresTheEditedPresetIntoTheChosenSlot) {
    StompHomeRig rig;
    ASSERT_TRUE(rig.read());
    rig.window.show();
    // With KeepDialogs the toasts go into the port's list while the menu and the dialog still open
    // for real, so the test can click in them.
    testkit::RecordingUiPort ui{testkit::RecordingUiPort::KeepDialogs{}};
    QStringList &toasts = ui.toasts;
    StompHomePage page(rig.refs(), &rig.window);
    page.resize(rig.window.size());
    page.show();
    rig.settle(300);
    // The edited scenes of the preset being played, as they stand when the player saves.
    auto *group = rig.controller.currentGroup();
    ASSERT_TRUE(group && group->places[0]);
    // The name is padded with zero bytes to the length it had, so the serialised scene keeps its
    // size. Only the controller's copy changes here; the virtual device still holds the old name.
    group->places[0]->name.setData(QByteArray("Edited").leftJustified(group->places[0]->name.length(), '\0'));
    std::array<QByteArray, 3> edited;
    // Serialised before the save, so the comparison is with what the player had at that moment. A
    // place without a scene gives an empty array, which the check at the end skips.
    for (int s = 0; s < 3; ++s) edited[std::size_t(s)] = group->places[s] ? group->places[s]->toBytes() : QByteArray();
    const int current = int(rig.controller.selection()->presetNumber.value());
    // A copy, not a reference: it must keep the slot's content from before the save. The edited
    // name is not in it, so a save that went to the current slot would show up as a difference.
    const auto before = rig.device.presets[std::size_t(current)];

    ASSERT_NE(page.moreButton(), nullptr);
    QTest::mouseClick(page.moreButton(), Qt::LeftButton);
    rig.settle(300);
    ASSERT_TRUE(controls::DialogLayer::instance().isOpen({}, home::kToolMenuTag));
    auto *menu = controls::DialogLayer::instance().openContents(controls::DialogKind::Attach).last();
    auto *saveAs = menu->findChild<QPushButton *>(QStringLiteral("toolMenuEntry1"));
    ASSERT_NE(saveAs, nullptr);
    // The entry is looked up by its position in the menu, so the text check catches a menu whose
    // order has changed.
    EXPECT_EQ(saveAs->text(), "Save As Preset");
    QTest::mouseClick(saveAs, Qt::LeftButton);
    rig.settle(300);
    auto *dialog = rig.window.findChild<PresetSaveAsDialog *>();
    ASSERT_TRUE(dialog) << "Save As opens the user-slot dialog";
    // Chosen with the mouse, as a player does.
    QTest::mouseClick(dialog->tile(13), Qt::LeftButton);
    EXPECT_EQ(dialog->selectedSlot(), std::optional<int>(13));
    testkit::saveScreenshot(&rig.window, "families_stomp_more_menu_save_as");
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    rig.settle(3000);
    for (int s = 0; s < 3; ++s) {
        if (!edited[std::size_t(s)].isEmpty()) {
            // Only the leading bytes are compared, so anything the device keeps behind the
            // serialised scene does not matter.
            EXPECT_EQ(rig.device.presets[13][std::size_t(s)].left(edited[std::size_t(s)].size()), edited[std::size_t(s)]) << s;
        }
    }
    EXPECT_EQ(rig.device.presets[std::size_t(current)], before) << "the preset being played keeps its slot";
    EXPECT_EQ(toasts, QStringList{"Preset saved successfully!"});
}

TEST(StompPresetSaveAs, chineseTextsAndTheOpenersOverrides) {
    StompHomeRig rig;
    ASSERT_TRUE(rig.read());
    rig.window.show();
    // The Chinese texts are loaded by hand and passed to the constructor, so the application's own
    // locale stays as it is.
    const auto zh = frame::L10nModule::named("ZVK5AL10n")->load(frame::AppLocale{QStringLiteral("zh")});
    PresetSaveAsDialog chinese(rig.controller, std::nullopt, std::nullopt, zh);
    EXPECT_EQ(chinese.titleText(), QString::fromUtf8("预设另存为"));
    EXPECT_EQ(chinese.cancelButton()->text(), QString::fromUtf8("取消"));
    EXPECT_EQ(chinese.confirmButton()->text(), QString::fromUtf8("另存为"));
    chinese.confirm();
    rig.settle(100);
    EXPECT_EQ(toastText(), QString::fromUtf8("请选择要覆盖的预设!"));

    // A title from the opener also removes the title icon, while the cancel button, which has no
    // override here, still takes its text from the given locale.
    PresetSaveAsDialog given(rig.controller, QStringLiteral("Copy To"), QStringLiteral("Copy"), zh);
    EXPECT_EQ(given.titleText(), "Copy To");
    EXPECT_FALSE(given.showsTitleIcon());
    EXPECT_EQ(given.confirmButton()->text(), "Copy");
    EXPECT_EQ(given.cancelButton()->text(), QString::fromUtf8("取消"));

    // Cancel closes with no result.
    auto future = showPresetSaveAsDialog(rig.controller.commands());
    rig.settle(300);
    rig.window.findChild<PresetSaveAsDialog *>()->cancel();
    const auto result = resultOf(future, rig);
    ASSERT_TRUE(result);
    // The assertion above shows that the dialog did close; the invalid value tells a cancel apart
    // from slot 0, which would be a valid answer.
    EXPECT_FALSE(result->isValid());
}

TEST(StompPresetSelect, listsFactoryAndUserPresetsWithTheCurrentOneMarkedAndAnswersATap) {
    StompHomeRig rig(30);
    ASSERT_TRUE(rig.read());
    rig.window.resize(2100, 1200);
    rig.window.show();
    auto future = showPresetSelectDialog(rig.controller.commands());
    rig.settle(300);
    auto *dialog = rig.window.findChild<PresetSelectDialog *>();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->factoryTileCount(), 27);
    // Factory presets follow the 27 user slots, so their label is worked out from the slot minus
    // 27: slot 30 gives 3, hence F2A. The number in the name runs on over the whole list, which
    // makes it Stomp 31.
    EXPECT_EQ(dialog->tileText(27), "F1A Stomp 28");
    EXPECT_EQ(dialog->tileText(29), "F1C Stomp 30");
    EXPECT_EQ(dialog->tileText(30), "F2A Stomp 31");
    EXPECT_EQ(dialog->tileText(53), "F9C Stomp 54");
    EXPECT_EQ(dialog->tileText(4), "U2B Stomp 05");
    EXPECT_EQ(dialog->selectedSlot(), 30) << "the device's current preset";
    testkit::saveScreenshot(&rig.window, "families_stomp_preset_select");

    // The answer counts over the whole list, so the fourth tile of a row of factory presets
    // starting at 30 answers 33, not its place among the factory tiles.
    dialog->tapTile(30 + 3);
    const auto result = resultOf(future, rig);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->toInt(), 33);

    // A list of only the user presets has no factory tiles; OK closes without a number.
    testkit::StompStateSeam::setPresetList(rig.controller, rig.controller.presetList().mid(0, 27));
    // The closed dialog may still be a child of the window or may already be deleted. QPointer
    // turns null in the second case, so the search below compares against no stale address.
    QPointer<PresetSelectDialog> first(dialog);
    auto second = showPresetSelectDialog(rig.controller.commands());
    rig.settle(300);
    dialog = nullptr;
    for (auto *d : rig.window.findChildren<PresetSelectDialog *>())
        if (d != first) dialog = d;
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->factoryTileCount(), 0);
    dialog->okButton()->click();
    const auto none = resultOf(second, rig);
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->isValid());
}

TEST(StompPresetSelect, draggingAUserPresetOntoAnotherSwapsThemOnTheDeviceAfterTheAnswer) {
    StompHomeRig rig(4);
    ASSERT_TRUE(rig.read());
    rig.window.resize(2100, 1200);
    rig.window.show();
    PresetSelectDialog dialog(rig.controller.commands(), rig.controller, &rig.window);
    QString answer;
    QStringList asked;
    dialog.copySwapUi = models::defaultCopySwapUi();
    // Stands in for the copy or swap prompt. It reads the answer at each call, so the test steers
    // the next drop by changing that string; an empty one acts like a prompt closed without a
    // choice.
    dialog.copySwapUi.choose = [&](QWidget *, QString s, QString t) -> QCoro::Task<std::optional<QString>> {
        asked = {s, t};
        if (answer.isEmpty()) co_return std::nullopt;
        co_return answer;
    };

    EXPECT_FALSE(dialog.dragOver(2, 2)) << "a tile is no target for itself";
    EXPECT_TRUE(dialog.dragOver(2, 6));
    EXPECT_TRUE(dialog.dragItems()[6].hovered);
    dialog.dragLeave(6);
    EXPECT_FALSE(dialog.dragItems()[6].hovered);

    // The prompt closed without a choice: nothing changes.
    rig.clearWire();
    dialog.drop(2, 6);
    rig.settle(200);
    EXPECT_EQ(asked, (QStringList{"U1C - Stomp 03", "U3A - Stomp 07"}));
    // Framed request 6 is what the swap below sends, so its absence shows that closing the prompt
    // stops the drop before the device.
    EXPECT_TRUE(rig.device.requestsOf(VirtualRequest::Kind::framed, 6).isEmpty());

    // Swap: both numbers go to the device, which exchanges the presets; the tiles follow.
    answer = QStringLiteral("Swap");
    dialog.drop(2, 6);
    rig.settle(2000);
    const auto swaps = rig.device.requestsOf(VirtualRequest::Kind::framed, 6);
    ASSERT_EQ(swaps.size(), 1);
    // One byte for each slot, the dragged one first: 2 and 6 give 0206.
    EXPECT_EQ(swaps[0].payload.toHex(), "0206");
    EXPECT_EQ(rig.device.presetName(2), "Stomp 07");
    EXPECT_EQ(rig.device.presetName(6), "Stomp 03");
    // The labels belong to the slots and stay; only the names trade places.
    EXPECT_EQ(dialog.tileText(2), "U1C Stomp 07");
    EXPECT_EQ(dialog.tileText(6), "U3A Stomp 03");

    // A target whose entry is missing does nothing.
    testkit::StompStateSeam::setStoredPreset(rig.controller, 8, nullptr);
    dialog.rebuild();
    // Emptied so that a prompt opened by the next drop would be noticed; the earlier drops left
    // their names here.
    asked.clear();
    dialog.drop(1, 8);
    rig.settle(200);
    EXPECT_TRUE(asked.isEmpty());
}

TEST(StompHomePage, theLabelOfAFactoryPresetOpensTheSelectDialogAndItsAnswerSelectsOnTheDevice) {
    StompHomeRig rig(40);
    ASSERT_TRUE(rig.read());
    rig.window.resize(2100, 1200);
    rig.window.show();
    StompHomePage page(rig.refs(), &rig.window);
    EXPECT_EQ(page.presetLabelButton()->text(), "F5B");
    page.presetLabelButton()->click();
    rig.settle(300);
    auto *dialog = rig.window.findChild<PresetSelectDialog *>();
    ASSERT_TRUE(dialog);
    // Cleared once the dialog is open, so the search below sees only what the tap caused.
    rig.clearWire();
    dialog->tapTile(7);
    rig.settle(2000);
    bool programChange = false;
    // A MIDI Program Change has two bytes, the status C0 to CF and the program number. The mask
    // drops the channel in the low half, so any channel passes, and the cast keeps a signed char
    // from spoiling the comparison.
    for (const auto &p : rig.transport.written)
        if (p.size() == 2 && (quint8(p[0]) & 0xF0) == 0xC0 && p[1] == 7) programChange = true;
    EXPECT_TRUE(programChange);
    EXPECT_EQ(rig.device.presetNumber, 7);
    // Slot 7 is a user slot: 7 / 3 + 1 = 3 and 7 % 3 = 1, hence U3B with the name Stomp 08. The
    // page follows the device without being told of the dialog's answer by the test.
    EXPECT_EQ(page.presetLabelButton()->text(), "U3B");
    EXPECT_EQ(page.nameField()->text(), "Stomp 08");
}
