// The family's save-as dialog over the virtual ZRB-7K: the 99 cells, the current preset marked after the
// first layout, the overwrite hint, CANCEL, and a save into one slot reaching that slot only.
#include "app/control/rb7k/rb7k_controller.h"
#include "app/controls/dialog_layer.h"
#include "app/controls/rounded_text_button.h"
#include "app/controls/toasts.h"
#include "app/families/rb7k/edit/rb7k_edit_home_page.h"
#include "app/families/rb7k/edit/rb7k_save_as_dialog.h"
#include "app/families/rb7k/home/rb7k_home_footer.h"
#include "app/families/rb7k/home/rb7k_more_menu.h"
#include "tests/families/rb7k_family_fixture.h"
#include "tests/support/rb7k_state_seam.h"
#include "tests/support/screenshot.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace zyvo;
using families::rb7k::PresetSaveAsDialog;
using test::Rb7kFamilyRig;

namespace {

// Adds the steps up to the save-as dialog to the family rig. openEdit() has to succeed before
// openFromMenu() is called, since the latter uses the page pointer without checking it.
struct SaveAsRig : Rb7kFamilyRig {
    families::rb7k::EditHomePage *page = nullptr;
    bool openEdit() {
        if (!open()) return false;
        settle();
        page = root->findChild<families::rb7k::EditHomePage *>();
        return page && page->isVisible();
    }
    // Looks for visible dialogs only, so a dialog that has been closed but not yet deleted counts
    // as gone. That is what lets the tests compare the result with null after CANCEL or a save.
    PresetSaveAsDialog *dialog() {
        for (auto *d : root->findChildren<PresetSaveAsDialog *>())
            if (d->isVisible()) return d;
        return nullptr;
    }
    // Opens the dialog the way a user does: the footer's "more" button, then "Save As Preset".
    PresetSaveAsDialog *openFromMenu() {
        auto *menu = page->footer()->openMoreMenu();
        if (!menu) return nullptr;
        settle();
        QWidget *row = menu->row(QStringLiteral("Save As Preset"));
        if (!row) return nullptr;
        QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
        // One settle is not relied on here: the menu has to react to the tap and the dialog has to
        // appear and get its first layout, which is when it makes its choice.
        for (int i = 0; i < 3; ++i) settle();
        return dialog();
    }
    // Empty both when there is no toast and when the current one is not a ToastView, as
    // qobject_cast passes null through.
    QString toastText() {
        auto *t = qobject_cast<controls::ToastView *>(controls::DialogLayer::instance().currentToast());
        return t ? t->text() : QString();
    }
};

} // namespace

TEST(Rb7kSaveAsCells, numbersReadFromOneInTwoDigitsAndAMissingNameShowsDashes) {
    const std::pair<int, const char *> cases[] = {{0, "P01 ------"}, {8, "P09 ------"}, {9, "P10 ------"}, {98, "P99 ------"}};
    // The index counts from zero and the label from one, so index 8 reads P09 and 9 reads P10. The
    // null first argument stands for presets whose names are not known.
    for (const auto &[i, text] : cases) EXPECT_EQ(families::rb7k::rb7kSaveAsCellText(nullptr, i), text) << i;
}

TEST(Rb7kSaveAsDialog, marksTheCurrentPresetAndSavingIntoSlot42WritesThatSlotOnly) {
    SaveAsRig rig;
    ASSERT_TRUE(rig.openEdit());
    auto *d = rig.openFromMenu();
    ASSERT_TRUE(d) << "the menu's Save As opens the dialog";
    EXPECT_EQ(d->titleLabel()->text(), "Preset Save As");
    EXPECT_EQ(d->saveAsButton()->text(), "Save As");
    EXPECT_EQ(d->cancelButton()->text(), "CANCEL");
    // Counts by object name prefix, so the Save As and CANCEL buttons are not taken for cells.
    EXPECT_EQ(d->findChildren<QPushButton *>(QRegularExpression("^saveAsCell")).size(), 99);
    EXPECT_TRUE(d->cellText(0).startsWith("P01 ")) << d->cellText(0).toStdString();
    EXPECT_TRUE(d->cellText(9).startsWith("P10 "));
    EXPECT_EQ(d->cellText(2), "P03 " + rig.device.presetName(2)) << "names come from the presets the editor read";
    // After the first layout the current preset (2) is chosen.
    ASSERT_TRUE(d->rowHeight());
    EXPECT_TRUE(d->scrolledToCurrent());
    EXPECT_EQ(d->selectedPreset(), 2);
    // The style sheet colour is the visible mark: #6ff5f0 on the chosen cell and #bbbbbb on the
    // others. Both are checked again after the tap to show that the mark moves and is not merely
    // added.
    EXPECT_TRUE(d->cell(2)->styleSheet().contains("#6ff5f0"));
    EXPECT_TRUE(d->cell(3)->styleSheet().contains("#bbbbbb"));

    // Slot 42 sits below the visible rows: scroll to it as a user would and tap it.
    d->grid()->ensureWidgetVisible(d->cell(42));
    rig.settle();
    QTest::mouseClick(d->cell(42), Qt::LeftButton, {}, d->cell(42)->rect().center());
    EXPECT_EQ(d->selectedPreset(), 42);
    EXPECT_TRUE(d->cell(42)->styleSheet().contains("#6ff5f0"));
    EXPECT_TRUE(d->cell(2)->styleSheet().contains("#bbbbbb"));
    testkit::saveScreenshot(rig.root.get(), "rb7k_preset_save_as_dialog");

    // The edit differs from what slot 42 holds, so the write is visible on the device.
    const auto before = rig.device.presets;
    // Taken before the tap on Save As, so it holds the edit as it was when the save began.
    const QByteArray edit = rig.controller->currentChainPreset()->toBytes();
    QTest::mouseClick(d->saveAsButton(), Qt::LeftButton, {}, d->saveAsButton()->rect().center());
    for (int i = 0; i < 40; ++i) rig.settle();
    EXPECT_EQ(rig.dialog(), nullptr) << "the dialog closed";
    // An ASSERT, because the loop below indexes both lists with the same number.
    ASSERT_EQ(rig.device.presets.size(), before.size());
    for (size_t n = 0; n < before.size(); ++n) {
        if (n == 42) continue;
        EXPECT_EQ(rig.device.presets[n], before[n]) << "slot " << n << " must stay as it was";
    }
    EXPECT_NE(rig.device.presets[42], before[42]) << "slot 42 took the edit";
    // The two byte strings may differ in length, so each is cut to the length of the other and
    // only the common beginning is compared. With 10 stored bytes and 8 edited ones, both sides
    // come to 8.
    EXPECT_EQ(rig.device.presets[42][0].left(edit.size()), edit.left(rig.device.presets[42][0].size()));
    EXPECT_EQ(rig.controller->presetNumber(), 2) << "the device stays on the preset being edited";
}

TEST(Rb7kSaveAsDialog, cancelClosesWithoutWritingAndSaveAsWithoutAChoiceAsksForOne) {
    SaveAsRig rig;
    ASSERT_TRUE(rig.openEdit());
    const auto before = rig.device.presets;
    auto *d = rig.openFromMenu();
    ASSERT_TRUE(d);
    QTest::mouseClick(d->cancelButton(), Qt::LeftButton, {}, d->cancelButton()->rect().center());
    for (int i = 0; i < 20; ++i) rig.settle();
    EXPECT_EQ(rig.dialog(), nullptr);
    EXPECT_EQ(rig.device.presets, before) << "CANCEL saves nothing";

    // A dialog that has not been laid out yet holds no choice: Save As only asks for one.
    PresetSaveAsDialog unplaced(*rig.controller);
    EXPECT_FALSE(unplaced.selectedPreset());
    // Called directly because this dialog is never shown. With no choice it must leave the
    // selection empty, raise the toast and write nothing.
    unplaced.confirm();
    rig.settle();
    EXPECT_EQ(rig.toastText(), "Please select a preset to overwrite.");
    EXPECT_FALSE(unplaced.selectedPreset());
    EXPECT_EQ(rig.device.presets, before);
    // The dialog layer is shared between tests, so the toast is removed here and cannot be read as
    // a later test's own.
    controls::DialogLayer::instance().clearAll();
}

TEST(Rb7kSaveAsDialog, afterTheFirstLayoutItScrollsThreeLinesAboveTheCurrentPreset) {
    SaveAsRig rig;
    ASSERT_TRUE(rig.openEdit());
    // current preset -> first line shown: (current div 3 - 3) lines down, never above the top.
    const std::pair<int, int> cases[] = {{0, 0}, {8, 0}, {9, 0}, {50, 13}, {98, -1}};
    for (const auto &[current, lines] : cases) {
        testkit::Rb7kStateSeam::setPresetNumber(*rig.controller, current);
        // The dialog is a stack object with a parent. It goes at the end of each pass, before the
        // rig's root, so Qt takes it off the parent's child list and it is not deleted twice.
        PresetSaveAsDialog d(*rig.controller, rig.root.get());
        d.show();
        rig.settle();
        ASSERT_TRUE(d.rowHeight()) << current;
        EXPECT_TRUE(d.scrolledToCurrent());
        EXPECT_EQ(d.selectedPreset(), current);
        auto *bar = d.grid()->verticalScrollBar();
        if (lines >= 0)
            EXPECT_EQ(bar->value(), lines * *d.rowHeight()) << current;
        else
            EXPECT_EQ(bar->value(), bar->maximum()) << "the last lines cannot scroll past the end";
        // visibleRegion() leaves out what the scroll area clips away, so a height above zero means
        // that at least part of the cell can be seen.
        EXPECT_TRUE(d.cell(current)->visibleRegion().boundingRect().height() > 0) << "the current preset is in view: " << current;
    }
}
