// The overwrite and save-warning confirmations and the failed-save question: their rows, texts and what each button closes with.
#include "app/controls/dialog_layer.h"
#include "app/controls/overwrite_dialogs.h"
#include "app/controls/screen_scaler.h"
#include "tests/support/dialog_host.h"
#include "tests/support/language_walk.h"
#include "tests/support/screenshot.h"
#include "tests/support/virtual_timers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::controls;

namespace {

// The dialog tests build a new Host for each dialog, so one window and clock are gone before the
// next begin. As a base class, the window is constructed before vt and destroyed after it, so it
// is made and torn down outside the member clock's scope.
struct Host : testkit::DialogHostWindow {
    testkit::ScopedVirtualTime vt;
    // Gives the last open custom dialog as a View, or null when none is open or the last one is of
    // another type. Callers show the dialog first and check for null before they touch the view.
    template <typename View>
    View *open() {
        // Time moves before the events are handled: timers due within 300 ms run first, and
        // processEvents then delivers what they posted.
        vt.advanceBy(300);
        QApplication::processEvents();
        const auto contents = DialogLayer::instance().openContents(DialogKind::Custom);
        return contents.isEmpty() ? nullptr : qobject_cast<View *>(contents.last());
    }
};

// Data for both layouts: a three-row column with names missing on either side, and a one-row
// column. Slot numbers count from zero here and are shown one higher, so 61 in the IR column reads
// 62.
OverwriteDialogSettings twoColumns() {
    OverwriteDialogSettings s;
    s.title = QStringLiteral("Import");
    s.message = QStringLiteral("These slots are not empty.");
    OverwriteColumn presets;
    presets.heading = QStringLiteral("Presets");
    presets.sources = {{0, QStringLiteral("Clean"), false}, {4, QStringLiteral("Lead"), false}, {7, std::nullopt, false}};
    presets.targets = {{2, QStringLiteral("Crunch"), true}, {5, std::nullopt, false}, {8, QStringLiteral("Solo"), true}};
    OverwriteColumn irs;
    irs.heading = QStringLiteral("IR");
    irs.sources = {{60, QStringLiteral("My Cab"), false}};
    irs.targets = {{61, QStringLiteral("U62"), true}};
    s.columns = {presets, irs};
    return s;
}

} // namespace

// A row joins the source and the target at the same position in the two lists. The shown number is
// the slot plus one: source 0 gives "1.Clean" and target 2 gives "3.Crunch".
TEST(OverwriteDialog, rowsReadNumberDotNameArrowNumberDotName) {
    const auto rows = overwriteRows(twoColumns().columns[0]);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].source, "1.Clean");
    EXPECT_EQ(rows[0].target, "3.Crunch");
    EXPECT_TRUE(rows[0].targetInUse);
    EXPECT_EQ(rows[1].target, "6.") << "a missing name is empty text";
    EXPECT_FALSE(rows[1].targetInUse);
    EXPECT_EQ(rows[2].source, "8.");
    OverwriteColumn uneven;
    uneven.sources = {{0, QStringLiteral("a"), false}, {1, QStringLiteral("b"), false}};
    uneven.targets = {{3, QStringLiteral("c"), false}};
    EXPECT_EQ(overwriteRows(uneven).size(), 1) << "a source without a target makes no row";
    // The result grows by 1600 per column, yet the opened two-column view is expected to be no
    // wider than 1400, so this number is not the final width on screen.
    EXPECT_EQ(overwriteDialogWidth(1), 1600);
    EXPECT_EQ(overwriteDialogWidth(2), 3200);
}

// Runs the dialog twice, once per button. Cancel closes with an invalid QVariant and Overwrite
// with true, so a caller has to test isValid() before it relies on the value.
TEST(OverwriteDialog, showsTheRowsWithUsedTargetsInCyanAndClosesTrueOnlyOnOverwrite) {
    for (bool confirm : {false, true}) {
        SCOPED_TRACE(confirm);
        Host h;
        auto future = showOverwriteDialog(twoColumns());
        auto *view = h.open<OverwriteDialogView>();
        ASSERT_NE(view, nullptr);
        QStringList targets;
        QList<bool> used;
        // findChildren walks the object tree, so the lists compared below also fix the order of
        // the labels: the three preset rows first, the IR row last.
        for (auto *l : view->findChildren<QLabel *>(QStringLiteral("overwriteTarget"))) {
            targets << l->text();
            used << l->property("inUse").toBool();
            // Checked both ways: the colour must be in the style of a used target and absent from
            // a free one, so "6." must not have it.
            EXPECT_EQ(l->styleSheet().contains("#5ee6e6"), l->property("inUse").toBool());
        }
        EXPECT_EQ(targets, (QStringList{"3.Crunch", "6.", "9.Solo", "62.U62"}));
        EXPECT_EQ(used, (QList<bool>{true, false, true, true}));
        EXPECT_EQ(view->findChildren<QLabel *>(QStringLiteral("overwriteHeading")).size(), 2);
        EXPECT_EQ(view->findChildren<QWidget *>(QStringLiteral("overwriteDivider")).size(), 1);
        EXPECT_EQ(view->findChild<QLabel *>(QStringLiteral("overwriteMessage"))->text(), "These slots are not empty.");
        EXPECT_EQ(view->cancelButton()->text(), "Cancel");
        EXPECT_EQ(view->overwriteButton()->text(), "Overwrite");
        EXPECT_LE(view->width(), 1400);
        if (confirm) testkit::saveScreenshot(&h.window, QStringLiteral("overwrite_dialog"));
        (confirm ? view->overwriteButton() : view->cancelButton())->click();
        // The future is read only after another 300 ms of virtual time, so work that the close
        // leaves on timers can finish first.
        h.vt.advanceBy(300);
        ASSERT_TRUE(future->isDone());
        EXPECT_EQ(future->result().isValid(), confirm);
        if (confirm) { EXPECT_EQ(future->result().toBool(), true); }
    }
}

// Covers the parts that depend on the number of columns and on the heading. The preset rows stay,
// so the three target labels show that the view was still filled.
TEST(OverwriteDialog, aSingleColumnHasNoDivider) {
    Host h;
    auto settings = twoColumns();
    settings.columns = settings.columns.mid(0, 1);
    // The heading is unset here, not set to an empty text, and the view must then make no heading
    // label at all.
    settings.columns[0].heading.reset();
    showOverwriteDialog(settings);
    auto *view = h.open<OverwriteDialogView>();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->findChildren<QWidget *>(QStringLiteral("overwriteDivider")).isEmpty());
    EXPECT_TRUE(view->findChildren<QLabel *>(QStringLiteral("overwriteHeading")).isEmpty());
    EXPECT_EQ(view->findChildren<QLabel *>(QStringLiteral("overwriteTarget")).size(), 3);
}

// Both buttons close with a valid value here, unlike the overwrite dialog, where Cancel leaves the
// result invalid. Code that checked only isValid() would take CANCEL for a yes.
TEST(SaveWarningDialog, asksInItsOwnWordsAndAnswersSaveTrueAndCancelFalse) {
    for (bool save : {false, true}) {
        SCOPED_TRACE(save);
        Host h;
        auto future = showSaveWarningDialog();
        auto *view = h.open<SaveWarningView>();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->findChild<QLabel *>(QStringLiteral("dialogTitle"))->text(), "Warning");
        EXPECT_EQ(view->findChild<QLabel *>(QStringLiteral("saveWarningText"))->text(), "The paramerers were changed, save it?");
        EXPECT_EQ(view->cancelButton()->text(), "CANCEL");
        EXPECT_EQ(view->saveButton()->text(), "SAVE");
        if (save) testkit::saveScreenshot(&h.window, QStringLiteral("save_warning_dialog"));
        (save ? view->saveButton() : view->cancelButton())->click();
        h.vt.advanceBy(300);
        ASSERT_TRUE(future->isDone());
        // CANCEL is an answer too ("do not save"), told apart from a dismissed dialog.
        ASSERT_TRUE(future->result().isValid());
        EXPECT_EQ(future->result().toBool(), save);
    }
}

// Each case presses one button and compares the closing value. CLOSE gives an invalid QVariant,
// the other two a SlotSaveAnswer as an int. In the last case no old preset is known, and writing
// again must still work.
TEST(SlotSaveFailedDialog, saysTheSaveFailedAndOffersToWriteAgainOrRestoreOnlyWhereTheOldPresetIsKnown) {
    struct Case {
        const char *what;
        bool canRestore;
        QString press; // the button's text; empty: dismissed
        QVariant answer;
    };
    // The dialog shows this text unchanged, so its caller builds the whole sentence, slot name
    // included.
    const QString text = QStringLiteral("The preset could not be saved to U7C: the device did not confirm all of it.");
    const Case cases[] = {
        {"write again", true, QStringLiteral("WRITE AGAIN"), int(SlotSaveAnswer::writeAgain)},
        {"restore the old preset", true, QStringLiteral("RESTORE OLD"), int(SlotSaveAnswer::restoreOld)},
        {"close", true, QStringLiteral("CLOSE"), QVariant()},
        {"no old preset to restore", false, QStringLiteral("WRITE AGAIN"), int(SlotSaveAnswer::writeAgain)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Host h;
        auto future = showSlotSaveFailedDialog(text, c.canRestore);
        auto *view = h.open<SlotSaveFailedView>();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->findChild<QLabel *>(QStringLiteral("dialogTitle"))->text(), "Save failed");
        EXPECT_EQ(view->findChild<QLabel *>(QStringLiteral("slotSaveFailedText"))->text(), text);
        EXPECT_EQ(view->writeAgainButton()->text(), "WRITE AGAIN");
        EXPECT_EQ(view->closeButton()->text(), "CLOSE");
        // The accessor returns null when canRestore is false, so check the pointer before using
        // it.
        EXPECT_EQ(view->restoreButton() != nullptr, c.canRestore);
        // Only the restore case takes the picture, so this file name is written once in the loop.
        if (c.canRestore && c.answer.isValid() && c.answer.toInt() == int(SlotSaveAnswer::restoreOld))
            testkit::saveScreenshot(&h.window, QStringLiteral("slot_save_failed_dialog"));
        // The button is looked up by the text the user reads, not by its accessor, which ties the
        // label to the answer it gives. If no label matches, pressed stays null and the assertion
        // ends the test before the click.
        QAbstractButton *pressed = nullptr;
        for (auto *b : view->findChildren<QAbstractButton *>())
            if (b->text() == c.press) pressed = b;
        ASSERT_NE(pressed, nullptr);
        pressed->click();
        h.vt.advanceBy(300);
        ASSERT_TRUE(future->isDone());
        EXPECT_EQ(future->result(), c.answer);
    }
}

// The two save questions speak the app's language: nothing on them stays English where the table has words.
class QuestionDialogTextsInTables : public ::testing::TestWithParam<const char *> {};

// Runs once per language. Each dialog has its own block, so the first Host is destroyed before the
// second one is built.
TEST_P(QuestionDialogTextsInTables, theSaveQuestionsLookUpEveryTextTheyShow) {
    // Made before the dialogs and outliving both, so the missing keys read at the end cover the
    // lookups of the two together.
    testkit::LanguageWalk walk(GetParam());
    {
        Host h;
        auto future = showSaveWarningDialog();
        auto *view = h.open<SaveWarningView>();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(testkit::englishTextsShown(view, QStringLiteral("UniqueUIL10n")), QStringList());
        // A second check that does not rest on englishTextsShown: the button must differ from the
        // English word that the plain test expects.
        EXPECT_NE(view->saveButton()->text(), "SAVE");
        testkit::saveScreenshot(&h.window, QStringLiteral("save_warning_dialog_") + GetParam());
        view->cancelButton()->click();
        h.vt.advanceBy(300);
    }
    {
        Host h;
        // The message is shown as passed in, so a bare slot name keeps an English sentence of the
        // caller's out of the search for untranslated texts.
        auto future = showSlotSaveFailedDialog(QStringLiteral("U7C"), true);
        auto *view = h.open<SlotSaveFailedView>();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(testkit::englishTextsShown(view, QStringLiteral("UniqueUIL10n")), QStringList());
        EXPECT_NE(view->writeAgainButton()->text(), "WRITE AGAIN");
        testkit::saveScreenshot(&h.window, QStringLiteral("slot_save_failed_dialog_") + GetParam());
        view->closeButton()->click();
        h.vt.advanceBy(300);
    }
    EXPECT_TRUE(walk.missingKeys().isEmpty()) << walk.report();
}

// The lambda names each run after its language string. GoogleTest wants these names unique and
// without characters such as hyphens or spaces, so a new entry in kWalkLanguages has to keep to
// that.
INSTANTIATE_TEST_SUITE_P(Languages, QuestionDialogTextsInTables, ::testing::ValuesIn(testkit::kWalkLanguages),
                         [](const auto &info) { return std::string(info.param); });
