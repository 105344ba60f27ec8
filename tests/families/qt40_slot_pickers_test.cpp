// The first family's preset slot pickers and the save into a slot, against the virtual QT-40.
#include "app/codec/byte_utils.h"
#include "app/control/qt40/qt40_controller.h"
#include "app/control/qt40/qt40_dialogs.h"
#include "app/control/qt40/qt40_preset_actions.h"
#include "app/controls/dialog_layer.h"
#include "app/controls/overwrite_dialogs.h"
#include "app/controls/rounded_text_button.h"
#include "app/families/qt_40/qt40_home_dialogs.h"
#include "app/families/qt_40/qt40_slot_pickers.h"
#include "app/home/device_home_common.h"
#include "app/home/home_tool_menu.h"
#include "tests/families/qt40_dialog_fixture.h"
#include "tests/support/screenshot.h"
#include "tests/support/slot_save_answers.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::families::qt40;

namespace {

using PickerFixture = test::Qt40DialogFixture;

} // namespace

// Drives the preset slot pickers from plain cell text and geometry up to complete saves and scene
// copies on the virtual device. Most tests start a dialog flow, let events run, fetch the open
// view from the fixture, press in it and then compare the device's stored names and write count
// with what they were before. The flows finish asynchronously, so each one needs event passes or
// settling before its result is read. Toasts serve as the sign that a save has ended, well or
// badly.
TEST(Qt40SlotPickers, aCellReadsUserBankLetterAndTheNameOrDashes) {
    // Three slots make a bank: index 13 gives 13 / 3 = 4, so bank 5, and remainder 1, so letter B.
    // A missing name and a name that is present but empty both read as dashes.
    const struct {
        int index;
        std::optional<QString> name;
        QString text;
    } cases[] = {
        {0, QStringLiteral("Clean"), "U1A Clean"}, {2, QStringLiteral("Lead"), "U1C Lead"}, {3, QStringLiteral("X"), "U2A X"},
        {296, QStringLiteral("Last"), "U99C Last"}, {13, std::nullopt, "U5B ------"},     {4, QString(), "U2B ------"},
    };
    for (const auto &c : cases) EXPECT_EQ(qt40SlotCellText(c.index, c.name), c.text) << c.index;
}

TEST(Qt40SlotPickers, threeColumnsAndNineRowsShareTheGivenSpace) {
    // The margin comes off the width once, the height is used whole: (920 - 20) / 3 = 300 and 900
    // / 9 = 100. A width of 10 would leave -10, which is held at 0.
    const struct {
        QSizeF available;
        double margin;
        QSizeF cell;
    } cases[] = {{{920, 900}, 20, {300, 100}}, {{20, 90}, 20, {0, 10}}, {{10, 0}, 20, {0, 0}}};
    for (const auto &c : cases) EXPECT_EQ(qt40SlotCellSize(c.available, c.margin), c.cell);
}

TEST(Qt40SlotPickers, theSaveDialogShowsEverySlotAndAsksForOneBeforeItSaves) {
    PickerFixture f;
    // The returned future stays open until a slot is answered, which lets the test look at the
    // dialog in between.
    auto future = showQt40SlotPicker(qt40SaveSlotDialogConfig(f.controller->commands()));
    QApplication::processEvents();
    auto *dialog = f.open<Qt40SlotPickerDialog>();
    ASSERT_TRUE(dialog);
    // 99 banks of three slots give 297 cells, with indexes 0 to 296.
    EXPECT_EQ(dialog->grid()->count(), 297);
    EXPECT_EQ(dialog->grid()->cellText(0), qt40SlotCellText(0, f.device.presetName(0)));
    // Only the first five characters are compared, so the check does not depend on the name stored
    // in the last slot.
    EXPECT_EQ(dialog->grid()->cellText(296).left(5), "U99C ");
    EXPECT_EQ(dialog->cancelButton()->text(), home::qt40Text("Cancel"));
    EXPECT_FALSE(dialog->grid()->selected());

    QTest::mouseClick(dialog->actionButton(), Qt::LeftButton);
    f.settle();
    EXPECT_EQ(f.open<Qt40SlotPickerDialog>(), dialog) << "no slot chosen: the dialog stays";
    EXPECT_FALSE(future->isDone());
    EXPECT_EQ(f.storedWrites(), 0);

    // A click on the empty part of a cell chooses it as well.
    const QRect cell = dialog->grid()->cellRect(4);
    // QRect::right() is the last column inside the rectangle, so 3 pixels to its left is still
    // cell 4, close to its edge and at mid height.
    QTest::mouseClick(dialog->grid()->widget(), Qt::LeftButton, {}, QPoint(cell.right() - 3, cell.center().y()));
    EXPECT_EQ(dialog->grid()->selected(), 4);
    testkit::saveScreenshot(&f.host.window, QStringLiteral("qt40_save_slot_dialog"));
    QTest::mouseClick(dialog->actionButton(), Qt::LeftButton);
    f.settle();
    EXPECT_TRUE(future->isDone());
    EXPECT_EQ(future->result().toInt(), 4) << "without a saving action it only answers the slot";
    EXPECT_EQ(f.storedWrites(), 0);
}

TEST(Qt40SlotPickers, savingOverAUsedSlotWritesOnlyAfterOverwrite) {
    PickerFixture f;
    // The new name exists only in the current, edited preset; slot 7 on the device keeps its old
    // name until a write reaches it.
    f.renameCurrent(QStringLiteral("New Tone"));
    // Read before the dialog opens, because it is needed both for the question's target label and
    // to prove that cancelling left the slot alone.
    const QString before = f.device.presetName(7);
    auto saving = saveAsThroughSlotDialog(f.controller->commands());
    QApplication::processEvents();
    auto *dialog = f.open<Qt40SlotPickerDialog>();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->grid()->selected(), f.controller->presetNumber14()) << "opens on the current preset";
    dialog->tapCell(7);
    dialog->pressAction();
    QApplication::processEvents();
    auto *question = f.open<controls::OverwriteDialogView>();
    ASSERT_TRUE(question);
    const auto sources = question->findChildren<QLabel *>(QStringLiteral("overwriteSource"));
    const auto targets = question->findChildren<QLabel *>(QStringLiteral("overwriteTarget"));
    ASSERT_EQ(sources.size(), 1);
    ASSERT_EQ(targets.size(), 1);
    // The labels count from one: slot index 7 is shown as "8." followed by its name.
    EXPECT_EQ(sources[0]->text(), QString::number(*f.controller->presetNumber14() + 1) + ".New Tone");
    EXPECT_EQ(targets[0]->text(), "8." + before);
    EXPECT_TRUE(targets[0]->property("inUse").toBool()) << "the used target is drawn cyan";
    f.settle(300);
    testkit::saveScreenshot(&f.host.window, QStringLiteral("qt40_save_overwrite_dialog"));

    // Cancelling must leave the device untouched and the same picker open with slot 7 still
    // chosen, since the second round presses the action without tapping a cell again.
    QTest::mouseClick(question->cancelButton(), Qt::LeftButton);
    f.settle();
    EXPECT_EQ(f.storedWrites(), 0);
    EXPECT_EQ(f.device.presetName(7), before);
    EXPECT_FALSE(dialog->busy()) << "cancelled: the dialog is ready again";
    ASSERT_EQ(f.open<Qt40SlotPickerDialog>(), dialog);

    dialog->pressAction();
    QApplication::processEvents();
    // The first question was closed by the cancel, so the pointer has to be fetched anew for the
    // second one.
    question = f.open<controls::OverwriteDialogView>();
    ASSERT_TRUE(question);
    QTest::mouseClick(question->overwriteButton(), Qt::LeftButton);
    // A single event pass starts the save without waiting for its end; settling longer here could
    // let it finish before the busy state and the second press are tested.
    QApplication::processEvents();
    EXPECT_TRUE(dialog->busy());
    dialog->pressAction(); // a second confirmation while the first one saves
    QApplication::processEvents();
    // Waits for the toast in steps, at most 100 rounds of settle(50), so a save that never reports
    // ends the loop and fails the next checks instead of hanging.
    for (int i = 0; i < 100 && f.toasts.isEmpty(); ++i) f.settle(50);
    EXPECT_FALSE(f.open<controls::OverwriteDialogView>()) << "the second press asked nothing";
    EXPECT_EQ(f.toasts, QStringList{home::qt40Text("Preset saved successfully!")});
    EXPECT_EQ(f.device.presetName(7), "New Tone");
    EXPECT_EQ(f.storedWrites(), 3) << "three scene copies, once";
    EXPECT_EQ(f.device.presetScene(7, 1)->blocks.data(), f.controller->currentGroup()->scenes[1]->blocks.data());
    // The list entry is tested before the name is asked for; an empty entry turns into nullopt and
    // fails the comparison.
    EXPECT_EQ(f.controller->presetList()[7] ? qt40SlotPresetName(*f.controller, 7) : std::nullopt, QStringLiteral("New Tone"));
    // Settling for 600 goes well past the closing delay of 250 ms.
    f.settle(600);
    EXPECT_FALSE(f.open<Qt40SlotPickerDialog>()) << "closed 250 ms after the save";
}

TEST(Qt40SlotPickers, aRefusedSaveSaysSoAndKeepsTheDialogOpen) {
    PickerFixture f;
    // Created before the save starts, so the scripted answer is in place when the failed write
    // asks what to do with the slot.
    testkit::ScriptedSlotSaveAnswers answers; // the user leaves the slot as it is
    f.device.silence(12); // the device answers no package of the write
    const QString before = f.device.presetName(9);
    // This hook confirms at once, so no overwrite question comes between the press and the write
    // that is meant to fail.
    auto saving = saveAsThroughSlotDialog(f.controller->commands(), Qt40SaveHooks{[](control::Qt40Commands &, int) -> QCoro::Task<bool> {
                                              co_return true;
                                          }});
    QApplication::processEvents();
    auto *dialog = f.open<Qt40SlotPickerDialog>();
    ASSERT_TRUE(dialog);
    dialog->tapCell(9);
    dialog->pressAction();
    for (int i = 0; i < 200 && f.toasts.isEmpty(); ++i) f.settle(50);
    EXPECT_EQ(f.toasts, QStringList{home::qt40Text("Save failed")});
    EXPECT_FALSE(dialog->busy());
    // The same wait after which a successful save has closed its dialog; here it must still be
    // open.
    f.settle(600);
    EXPECT_EQ(f.open<Qt40SlotPickerDialog>(), dialog);
    EXPECT_EQ(f.device.presetName(9), before);
    EXPECT_EQ(answers.asked().size(), 1) << "the failed save was said in words, with the way back";
}

TEST(Qt40SlotPickers, theIrCheckRunsAfter300MsAndNamesOnlySlotsWithTheirOwnIr) {
    PickerFixture f;
    // The slots are taken from the current group before saving, and a negative side means there is
    // no slot on that side to look at.
    const auto irs = control::qt40GroupIrSlots(*f.controller, *f.controller->currentGroup());
    // Whether there is a cabinet depends on the virtual device's preset, so its absence skips the
    // test rather than failing it.
    if (!irs.any()) GTEST_SKIP() << "the virtual device's current preset has no cabinet block";
    QList<std::tuple<int, int, int>> opened;
    Qt40SaveHooks hooks;
    hooks.confirmOverwrite = [](control::Qt40Commands &, int) -> QCoro::Task<bool> { co_return true; };
    // Records the call instead of opening anything. The list is declared before the hooks and the
    // save, so it outlives both.
    hooks.openIrCover = [&opened](int slot, int l, int r) { opened << std::make_tuple(slot, l, r); };
    auto saving = saveAsThroughSlotDialog(f.controller->commands(), hooks);
    QApplication::processEvents();
    auto *dialog = f.open<Qt40SlotPickerDialog>();
    ASSERT_TRUE(dialog);
    dialog->tapCell(11);
    dialog->pressAction();
    // Steps of 10 ms end the loop shortly after the toast appears. Coarser steps would use up more
    // of the 300 ms before the IR check, and the busy state tested next lies within that time.
    for (int i = 0; i < 200 && f.toasts.isEmpty(); ++i) {
        f.vt.advanceBy(10);
        QApplication::processEvents();
    }
    ASSERT_FALSE(f.toasts.isEmpty());
    EXPECT_TRUE(dialog->busy()) << "busy until the IR check has run";
    // 400 carries the clock past the 300 ms at which the check runs, so its outcome is settled
    // when the calls are counted.
    f.settle(400);
    // One side with its own IR is enough, and two sides still make one call: the cover gets both
    // sides together, so the expected count is 1 and not 2.
    const bool own = (irs.left >= 0 && control::qt40SlotCarriesOwnIr(*f.controller, irs.left)) ||
                     (irs.right >= 0 && control::qt40SlotCarriesOwnIr(*f.controller, irs.right));
    EXPECT_EQ(opened.size(), own ? 1 : 0);
}

TEST(Qt40SlotPickers, saveAsksTheSaveWarningForAnEditedPreset) {
    PickerFixture f;
    const int current = *f.controller->presetNumber14();
    f.renameCurrent(QStringLiteral("Edited"));
    home::HomePageHooks hooks;
    // Connects the tool menu's save entry to the warning flow; the widget that the hook receives
    // is not needed for it.
    hooks.savePreset = [&f](QWidget *) { saveCurrentWithWarning(f.controller->commands()); };
    home::runQt40ToolEntry(f.controller->commands(), home::Qt40ToolEntry::save, hooks, &f.host.window);
    QApplication::processEvents();
    auto *warning = f.open<controls::SaveWarningView>();
    ASSERT_TRUE(warning);
    f.settle(300);
    testkit::saveScreenshot(&f.host.window, QStringLiteral("qt40_save_warning_dialog"));
    QTest::mouseClick(warning->cancelButton(), Qt::LeftButton);
    // The long settle gives a write that was wrongly started time to reach the device before the
    // count is read.
    f.settle(2000);
    EXPECT_EQ(f.storedWrites(), 0);
    EXPECT_NE(f.device.presetName(current), "Edited");

    // Cancelling keeps the edit, so choosing save again has to raise a new warning, which is
    // fetched afresh below.
    home::runQt40ToolEntry(f.controller->commands(), home::Qt40ToolEntry::save, hooks, &f.host.window);
    QApplication::processEvents();
    warning = f.open<controls::SaveWarningView>();
    ASSERT_TRUE(warning);
    QTest::mouseClick(warning->saveButton(), Qt::LeftButton);
    for (int i = 0; i < 200 && f.toasts.isEmpty(); ++i) f.settle(50);
    EXPECT_EQ(f.device.presetName(current), "Edited");
    // All three flags have to be clear; one place still marked as modified fails the check.
    const auto &m = f.controller->presetModified();
    EXPECT_FALSE(m.place0 || m.place1 || m.place2) << "saved: nothing left to save";
}

TEST(Qt40SlotPickers, thePresetAndScenePickerAnswersPresetAndSence) {
    PickerFixture f;
    const int current = *f.controller->presetNumber14();
    const int scene = int(f.controller->deviceState()->scene.value());
    // With 2 passed here, scene cell 2 is disabled in the opened slot, while cell 1 can still be
    // chosen for slot 20 further down.
    auto future = showQt40SlotPicker(qt40PresetScenePickerConfig(f.controller->commands(), 2));
    QApplication::processEvents();
    auto *dialog = f.open<Qt40SlotPickerDialog>();
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(dialog->actionButton()->isVisible());
    dialog->tapCell(current);
    // In this picker a tap on a cell only opens the slot's scenes; the future is answered by the
    // scene tap that follows.
    ASSERT_EQ(dialog->openSlot(), current);
    EXPECT_EQ(dialog->sceneCell(0)->text(), "S1");
    EXPECT_FALSE(dialog->sceneCell(scene)->isEnabled()) << "the scene being copied is no target";
    EXPECT_FALSE(dialog->sceneCell(2)->isEnabled()) << "a scene the device has switched off";
    // Tapping the scene that is being copied must have no effect, which the still unfinished
    // future shows.
    dialog->tapScene(scene);
    QApplication::processEvents();
    EXPECT_FALSE(future->isDone());
    // Another preset is opened because the ban on the source scene concerns the current preset; in
    // slot 20 scene 1 is a valid target.
    dialog->tapCell(20);
    ASSERT_TRUE(dialog->sceneCell(1)->isEnabled());
    f.settle(300);
    testkit::saveScreenshot(&f.host.window, QStringLiteral("qt40_preset_scene_picker"));
    QTest::mouseClick(dialog->sceneCell(1), Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_TRUE(future->isDone());
    const QVariantMap answer = future->result().toMap();
    // QVariantMap returns its keys sorted. The key is spelled "sence" in the answer, and
    // presetSceneFromResult reads it under that same spelling.
    EXPECT_EQ(answer.keys(), (QStringList{"preset", "sence"}));
    EXPECT_EQ(presetSceneFromResult(future->result()), std::make_pair(20, 1));
    // Preset 400 lies beyond the last slot index 296, so the whole answer is rejected instead of
    // being cut down to a valid slot.
    EXPECT_EQ(presetSceneFromResult(QVariantMap{{"preset", 400}, {"sence", 1}}), std::nullopt);
}

TEST(Qt40SlotPickers, theSceneCopysOtherPresetTargetIsPickedInTheGrid) {
    PickerFixture f;
    // Registers the grid picker for the scene copy. The registration is global, so the last line
    // of the test removes it again for the tests that follow.
    useQt40PresetScenePicker();
    auto *anchor = new QPushButton(QStringLiteral("Scene"), &f.host.window);
    anchor->setGeometry(350, 40, 100, 40);
    anchor->show();
    auto copying = control::showSceneCopyPopup(f.controller->commands(), anchor, true);
    f.settle(300);
    Qt40SceneCopyDialog *scenes = nullptr;
    // The scene dialog may be shown under either kind, and may be the content itself or lie inside
    // it. Both are searched, and the first match is kept.
    for (auto kind : {controls::DialogKind::Custom, controls::DialogKind::Attach})
        for (QWidget *w : controls::DialogLayer::instance().openContents(kind)) {
            if (!scenes) scenes = qobject_cast<Qt40SceneCopyDialog *>(w);
            if (!scenes) scenes = w->findChild<Qt40SceneCopyDialog *>();
        }
    ASSERT_TRUE(scenes);
    // Emitting the signal stands in for the user's choice of "other preset", so the test does not
    // depend on where that choice is drawn.
    emit scenes->chosen(control::kSceneCopyDialogOtherPreset);
    f.settle(300);
    auto *picker = f.open<Qt40SlotPickerDialog>();
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->config().member, Qt40SlotPickerMember::presetScene);
    picker->tapCell(5);
    picker->tapScene(1);
    f.settle(300);
    EXPECT_FALSE(f.open<Qt40SlotPickerDialog>());
    // The copy task is moved into the fixture, which runs it to its end with 60000 as the limit;
    // only then are preset and scene compared.
    ASSERT_TRUE(f.runVoid(std::move(copying), 60000));
    EXPECT_EQ(f.controller->presetNumber14(), 5);
    EXPECT_EQ(int(f.controller->deviceState()->scene.value()), 1);
    control::setQt40PresetScenePicker({});
}

TEST(Qt40SlotPickers, aPresetPickedOnTheDeviceDuringTheSaveWarningIsNotWrittenOverTheFirst) {
    PickerFixture f;
    const int first = *f.controller->presetNumber14();
    f.renameCurrent(QStringLiteral("Edited"));
    auto saving = saveCurrentWithWarning(f.controller->commands());
    QApplication::processEvents();
    auto *warning = f.open<controls::SaveWarningView>();
    ASSERT_TRUE(warning);
    // The preset changes on the device while the warning is still open, so the answer given
    // afterwards belongs to a preset that is no longer current.
    f.device.pressPreset(first + 4);
    f.settle(3000);
    // Without this the test would prove nothing: the controller must have followed the device
    // before the save button is pressed.
    ASSERT_EQ(f.controller->presetNumber14(), first + 4);
    QTest::mouseClick(warning->saveButton(), Qt::LeftButton);
    f.settle(2000);
    // The late confirmation must write nothing at all, neither to the slot that was edited first
    // nor to the one now current.
    EXPECT_EQ(f.storedWrites(), 0);
    EXPECT_NE(f.device.presetName(first), "Edited");
}
