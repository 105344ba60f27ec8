// The first family's preset export and import pages in the slot grid, and the save warning before the editor
// leaves an edited preset, against the virtual QT-40 on virtual time.
#include "app/catalog/qt40_preset_record.h"
#include "tests/support/qt40_state_seam.h"
#include "app/codec/byte_utils.h"
#include "app/control/qt40/qt40_controller.h"
#include "app/control/qt40/qt40_dialogs.h"
#include "app/control/preset_slot_save.h"
#include "app/control/qt40/qt40_protocol_numbers.h"
#include "app/controls/dialog_layer.h"
#include "app/controls/file_dialogs.h"
#include "app/controls/overwrite_dialogs.h"
#include "app/controls/rounded_text_button.h"
#include "app/controls/toasts.h"
#include "app/families/qt_40/qt40_preset_grid_pages.h"
#include "app/families/qt_40/qt40_slot_pickers.h"
#include "app/home/device_home_common.h"
#include "app/presets/general_data_file.h"
#include "app/presets/import_choices.h"
#include "app/presets/qt40_preset_export.h"
#include "app/presets/qt40_preset_import.h"
#include "app/tools/preset_selection_export_host.h"
#include "app/tools/preset_selection_page.h"
#include "tests/families/qt40_dialog_fixture.h"
#include "tests/support/screenshot.h"
#include "tests/support/slot_save_answers.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::families::qt40;

namespace {

// Answers the file questions at once with fixed paths, so no system dialog opens and the export
// and import code runs as usual.
class FolderDialogs : public controls::FileDialogs {
public:
    FolderDialogs(QString folder, QString file) : m_folder(std::move(folder)), m_file(std::move(file)) {}
    std::optional<QString> pickFile(const QString &, const QStringList &, const QString &) override {
        // An empty path means that no file was picked, which is what the export tests pass, since
        // they are only asked for a folder.
        return m_file.isEmpty() ? std::nullopt : std::optional<QString>(m_file);
    }
    // Always answers with no file; the exports here write into the folder that pickFolder() gives.
    std::optional<QString> saveFile(const QString &) override { return {}; }
    std::optional<QString> pickFolder(const QString &) override { return m_folder; }

private:
    QString m_folder, m_file;
};

// Runs the task, then notes that it ended.
QCoro::Task<void> markEnd(QCoro::Task<void> task, bool *ended) {
    // `task` is a parameter by value, so this coroutine's frame owns it until it ends. `ended` is
    // only pointed at, so the caller's flag must outlive the run.
    co_await std::move(task);
    *ended = true;
}

// Runs the task and keeps what it gave.
QCoro::Task<void> keepResult(QCoro::Task<bool> task, std::optional<bool> *result) {
    *result = co_await std::move(task);
}

// Adds to the dialog fixture a temporary folder for exported files and helpers to show a page and
// compare the stored bytes.
struct GridFixture : test::Qt40DialogFixture {
    QTemporaryDir out;
    // The file dialogs are set for the whole program. They are taken out here so that the next
    // test does not get answers that point into this fixture's deleted folder.
    ~GridFixture() { controls::setFileDialogs(nullptr); }
    // One changed place out of the three is enough to count as edited.
    bool edited() const {
        const auto &m = controller->presetModified();
        return m.place0 || m.place1 || m.place2;
    }
    // A page shown in the host window as its route page would be.
    template <typename Page>
    Page *show(Page *page) {
        // setParent() hides a widget, so show() has to come after it. The window now owns the
        // page, though the tests delete it themselves.
        page->setParent(&host.window);
        page->setGeometry(host.window.rect());
        page->show();
        QApplication::processEvents();
        return page;
    }
    // Sorted by name, so a test can compare the list whatever order the files were written in.
    QStringList filesWritten() const { return QDir(out.path()).entryList(QDir::Files, QDir::Name); }
    static QByteArray readFile(const QString &path) {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
    // The stored preset's three bodies as the virtual device holds them.
    std::array<QByteArray, 3> deviceBodies(int n) const {
        // Returned by value, so bodies taken before a step can be compared with the device after
        // it.
        return {device.presets[std::size_t(n)][0], device.presets[std::size_t(n)][1], device.presets[std::size_t(n)][2]};
    }
};

// The export host over the controller, writing its files the usual way into the fixture's folder.
std::shared_ptr<tools::Qt40PresetExportHost> filesHost(GridFixture &f) {
    // Has to be in place before the export asks for its folder; the fixture's destructor removes
    // it.
    controls::setFileDialogs(std::make_unique<FolderDialogs>(f.out.path(), QString()));
    return std::make_shared<tools::Qt40PresetExportHost>(&f.controller->commands());
}

// Preset 4 (U2B) exported into the fixture's folder and that file's import started, its target chosen in the
// slot dialog: the dialog once open (none when it did not open). `running` keeps the import going.
Qt40SlotPickerDialog *startImportOfExportedPreset4(GridFixture &f, std::optional<QCoro::Task<void>> &running,
                                                  std::optional<bool> &imported) {
    // The export is run to its end first, because the import needs the finished file. If it does
    // not end in time there is nothing to import and null is returned.
    presets::Qt40ExportOptions options;
    options.folder = f.out.path();
    controls::setFileDialogs(std::make_unique<FolderDialogs>(f.out.path(), QString()));
    if (!f.runVoid(presets::exportPresetsQt40(f.controller->commands(), QList<int>{4}, options), 60000)) return nullptr;
    // The same dialogs again, now with a file to pick. Preset 4 counts from 0, so its file carries
    // the number 005.
    controls::setFileDialogs(std::make_unique<FolderDialogs>(f.out.path(), f.out.path() + "/U2B Preset 005.qt40Preset"));
    // The slot question comes only after the file has been picked and read. A QPointer turns null
    // if the commands object goes in the meantime, where a plain pointer would dangle.
    QPointer<control::Qt40Commands> ctl(&f.controller->commands());
    // Kept in the caller's optional because the import is still waiting for the slot when this
    // function returns. `imported` gets its value only when the import ends, so having a value
    // means it is over.
    running.emplace(keepResult(presets::pickAndImportQt40PresetFile(f.controller->commands(), [ctl](int suggested) {
                                   return chooseQt40ImportSlot(ctl, suggested);
                               }),
                               &imported));
    Qt40SlotPickerDialog *dialog = nullptr;
    // The condition also stores the dialog it finds. After 5000 ms without one `dialog` is still
    // null, which the tests assert against.
    f.settleUntil([&] { return (dialog = f.open<Qt40SlotPickerDialog>()) != nullptr; }, 5000);
    return dialog;
}

} // namespace

TEST(Qt40PresetGridPages, theExportPageOpensOnTheCurrentPresetWithItsBankFourthInView) {
    const struct {
        int current;
        int firstRowInView;
    } cases[] = {{10, 0}, {30, 7}};
    // A row holds the three presets of a bank. Preset 30 is in row 10, and with three rows kept
    // above it row 7 is on top; preset 10 is in row 3, so the grid stays at row 0.
    for (const auto &c : cases) {
        GridFixture f;
        // Set before the page is built, as the page takes its first choice and its scroll position
        // from the current preset.
        control::Qt40StateSeam::setPresetNumber(*f.controller, c.current);
        auto *page = f.show(new Qt40ExportGridPage(f.controller.get(), filesHost(f)));
        f.settle(100);
        EXPECT_EQ(page->state().chosen, QList<int>{c.current}) << c.current;
        EXPECT_EQ(page->grid()->count(), 297);
        EXPECT_TRUE(page->grid()->isMarked(c.current));
        // The scroll offset divided by the height of a cell is the row at the top.
        const int row = int(std::lround(page->grid()->verticalScrollBar()->value() / page->grid()->cellHeight()));
        EXPECT_EQ(row, c.firstRowInView) << c.current;
        // Deleted while the controller it was built on still exists, instead of leaving it to the
        // window.
        delete page;
    }
}

TEST(Qt40PresetGridPages, exportCellsToggleSelectAllChoosesEveryPresetAndAnEmptyNameShowsDashes) {
    GridFixture f;
    const int current = *f.controller->presetNumber14();
    // A stored preset without a name.
    for (auto &scene : f.controller->presetList()[13]->scenes)
        if (scene) scene->name.setData(QByteArray(scene->name.data().size(), '\0'));
    auto *page = f.show(new Qt40ExportGridPage(f.controller.get(), filesHost(f)));
    // 13 is 4 * 3 + 1, so it is the second preset, B, of the fifth bank. A name of zero bytes only
    // is shown as six dashes.
    EXPECT_EQ(page->grid()->cellText(13), "U5B ------");
    EXPECT_EQ(page->grid()->cellText(0), qt40SlotCellText(0, f.device.presetName(0)));
    EXPECT_EQ(page->frame()->titleLabel()->text(), home::qt40Text("Export Preset"));
    EXPECT_EQ(page->frame()->actionButton()->text(), home::qt40Text("Export").toUpper());
    ASSERT_TRUE(page->selectAllRow());
    EXPECT_EQ(page->selectAllRow()->label(), "Select All");

    // A click on a cell (also on its empty right part) adds it; a second click takes it out again.
    const QRect cell = page->grid()->cellRect(4);
    QTest::mouseClick(page->grid()->widget(), Qt::LeftButton, {}, QPoint(cell.right() - 3, cell.center().y()));
    page->tapCell(7);
    EXPECT_EQ(page->state().chosen, (QList<int>{current, 4, 7}));
    page->tapCell(current);
    EXPECT_EQ(page->state().chosen, (QList<int>{4, 7}));
    EXPECT_FALSE(page->grid()->isMarked(current));
    f.settle(100);
    testkit::saveScreenshot(&f.host.window, QStringLiteral("qt40_export_grid_page"));

    // Two cells are already chosen. Select All fills up to the full 297 and does not turn the
    // choice round.
    page->tapSelectAll();
    EXPECT_EQ(page->state().chosen.size(), 297);
    EXPECT_TRUE(page->state().allChosen);
    EXPECT_TRUE(page->selectAllRow()->isSet());
    page->tapCell(5);
    EXPECT_FALSE(page->state().allChosen) << "one taken out: no longer all";
    // Putting the missing cell back makes the choice complete again without a tap on Select All,
    // so allChosen follows the cells.
    page->tapCell(5);
    EXPECT_TRUE(page->state().allChosen);
    // With everything chosen the same row clears the choice.
    page->tapSelectAll();
    EXPECT_TRUE(page->state().chosen.isEmpty());
    delete page;
}

TEST(Qt40PresetGridPages, overBluetoothTheExportPageChoosesOnePresetAndHasNoSelectAll) {
    GridFixture f;
    Qt40ExportGridHooks hooks;
    // The hook answers for the link, so the page behaves as over Bluetooth with no such link in
    // the test.
    hooks.isBleMidiLink = [] { return true; };
    auto *page = f.show(new Qt40ExportGridPage(f.controller.get(), filesHost(f), hooks));
    EXPECT_FALSE(page->selectAllRow());
    page->tapCell(20);
    page->tapCell(21);
    // Each tap replaces the choice before it: 20 takes the place of the current preset the page
    // opened with, and 21 that of 20.
    EXPECT_EQ(page->state().chosen, QList<int>{21});
    delete page;
}

TEST(Qt40PresetGridPages, presetsExportedFromTheGridImportBackAsTheSameBytesAndThePageCloses) {
    GridFixture f;
    int closed = 0;
    Qt40ExportGridHooks hooks;
    hooks.closePage = [&closed] { ++closed; };
    auto *page = f.show(new Qt40ExportGridPage(f.controller.get(), filesHost(f), hooks));
    page->tapCell(*f.controller->presetNumber14()); // the current one out
    page->tapCell(4);
    page->tapCell(7);
    // Taken before the export, as the device's copy is wiped further down.
    const auto u2b = f.deviceBodies(4);
    QTest::mouseClick(page->frame()->actionButton(), Qt::LeftButton);
    EXPECT_TRUE(page->busy());
    page->pressExport(); // a second tap while the files are written
    // Waits for the page to be idle as well as closed, so it is not deleted while its export is
    // still running.
    ASSERT_TRUE(f.settleUntil([&] { return closed > 0 && !page->busy(); }));
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(f.filesWritten(), (QStringList{"U2B Preset 005.qt40Preset", "U3B Preset 008.qt40Preset"})) << "each file once";

    // The device forgets U2B; the file from the grid brings it back byte for byte.
    for (int s = 0; s < 3; ++s) f.device.presets[4][std::size_t(s)].fill('\0', 288);
    // No target is given, so the preset goes back to the number it was exported from.
    const auto imported = f.run(presets::importQt40PresetBytes(f.controller->commands(), f.readFile(f.out.path() + "/U2B Preset 005.qt40Preset")));
    ASSERT_TRUE(imported && imported->success);
    EXPECT_EQ(f.deviceBodies(4), u2b);
    delete page;
}

TEST(Qt40PresetGridPages, theExportPageWithNothingChosenAsksForAChoiceAndWritesNoFile) {
    GridFixture f;
    auto *page = f.show(new Qt40ExportGridPage(f.controller.get(), filesHost(f)));
    // The page opens with the current preset chosen, so one tap on it leaves nothing chosen.
    page->tapCell(*f.controller->presetNumber14());
    ASSERT_TRUE(page->state().chosen.isEmpty());
    page->pressExport();
    // Gives an export that had started by mistake the time to write its file, otherwise the empty
    // folder would prove nothing.
    f.settle(1000);
    EXPECT_TRUE(f.filesWritten().isEmpty());
    EXPECT_FALSE(page->busy());
    delete page;
}

TEST(Qt40PresetGridPages, theImportPageOnlyChoosingASlotAnswersItAfter250MsAndCancelAnswersNothing) {
    GridFixture f;
    QList<QVariant> results;
    Qt40ImportGridHooks hooks;
    // Only records the answers. The page is not closed by it, which is why the same page can take
    // CANCEL after IMPORT below.
    hooks.closeWithResult = [&results](QVariant r) { results << r; };
    const int current = *f.controller->presetNumber14();
    auto *page = f.show(new Qt40ImportGridPage(f.controller.get(), presets::qt40ImportSlotPickerConfig(&f.controller->commands()),
                                               hooks));
    EXPECT_EQ(page->selectedSlot(), current) << "opens on the device's current preset";
    EXPECT_EQ(page->frame()->titleLabel()->text(), home::qt40Text("Import preset"));
    page->tapCell(8);
    f.settle(100);
    EXPECT_EQ(f.controller->presetNumber14(), current) << "a tap chooses the target; the device stays where it is";
    EXPECT_TRUE(f.device.controlChanges().isEmpty());
    testkit::saveScreenshot(&f.host.window, QStringLiteral("qt40_import_grid_page"));
    page->pressImport();
    // 200 ms is still inside the delay and gives no answer; 60 more make 260, past the 250, and
    // the slot comes out.
    f.vt.advanceBy(200);
    EXPECT_TRUE(results.isEmpty());
    f.vt.advanceBy(60);
    EXPECT_EQ(results, QList<QVariant>{8});
    // The page only names a slot. Writing the preset there is left to whoever gets the answer.
    EXPECT_EQ(f.storedWrites(), 0);
    page->pressCancel();
    ASSERT_EQ(results.size(), 2);
    // CANCEL answers at once, with an invalid value; no time is advanced before this check. An
    // invalid value cannot be mistaken for slot 0.
    EXPECT_FALSE(results[1].isValid());
    delete page;
}

TEST(Qt40PresetGridPages, aSinglePresetFileGoesIntoTheSlotChosenInTheGrid) {
    GridFixture f;
    const auto u2b = f.deviceBodies(4);
    std::optional<QCoro::Task<void>> running;
    std::optional<bool> imported;
    Qt40SlotPickerDialog *dialog = startImportOfExportedPreset4(f, running, imported);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->grid()->selected(), 4) << "opens on the slot the preset came from";
    EXPECT_EQ(dialog->actionButton()->text(), home::qt40Text("Import").toUpper());
    dialog->tapCell(30);
    f.settle(300);
    testkit::saveScreenshot(&f.host.window, QStringLiteral("qt40_import_slot_dialog"));
    f.device.clearRequests();
    QTest::mouseClick(dialog->actionButton(), Qt::LeftButton);
    ASSERT_TRUE(f.settleUntil([&] { return imported.has_value(); }));
    EXPECT_TRUE(*imported);
    // Only the first 288 bytes, the blocks, are compared. The name is left out, because the slot
    // keeps its own.
    for (int s = 0; s < 3; ++s) EXPECT_EQ(f.device.presets[30][std::size_t(s)].left(288), u2b[std::size_t(s)].left(288)) << s;
    // The preset the file was made from must not change when its copy goes into another slot.
    EXPECT_EQ(f.deviceBodies(4), u2b);
}

// What the player sees of the slot afterwards: the file's blocks under the slot's own name, in the list the
// preset pages show.
TEST(Qt40PresetGridPages, theImportedSlotShowsTheFilesBlocksUnderItsOwnName) {
    GridFixture f;
    const auto source = f.deviceBodies(4);
    // Read before the import, to show afterwards that the name was not replaced by that of the
    // file.
    const QString targetName = f.device.presetName(30);
    std::optional<QCoro::Task<void>> running;
    std::optional<bool> imported;
    Qt40SlotPickerDialog *dialog = startImportOfExportedPreset4(f, running, imported);
    ASSERT_TRUE(dialog);
    dialog->tapCell(30);
    QTest::mouseClick(dialog->actionButton(), Qt::LeftButton);
    ASSERT_TRUE(f.settleUntil([&] { return imported.has_value(); }));
    ASSERT_TRUE(*imported);
    // The list is the controller's own copy, so it gets time to catch up with the device after the
    // import has ended.
    f.settle(2000);
    const auto *listed = f.controller->presetAtNumber14(30);
    ASSERT_TRUE(listed);
    for (int s = 0; s < 3; ++s) {
        ASSERT_TRUE(listed->scenes[std::size_t(s)]);
        EXPECT_EQ(listed->scenes[std::size_t(s)]->blocks.data(), source[std::size_t(s)].left(288)) << s;
        EXPECT_EQ(codec::bytesToText(listed->scenes[std::size_t(s)]->name.data()), targetName) << s;
    }
    for (int s = 0; s < 3; ++s) EXPECT_EQ(f.device.presets[30][std::size_t(s)].left(288), source[std::size_t(s)].left(288)) << s;
}

TEST(Qt40PresetGridPages, cancellingTheImportSlotDialogImportsNothing) {
    GridFixture f;
    std::optional<QCoro::Task<void>> running;
    std::optional<bool> imported;
    Qt40SlotPickerDialog *dialog = startImportOfExportedPreset4(f, running, imported);
    ASSERT_TRUE(dialog);
    // From here on a stored write can only come from the import that is about to be cancelled.
    f.device.clearRequests();
    dialog->pressCancel();
    // Cancelling has to end the waiting import with false and not leave it hanging, so the end is
    // awaited here too.
    ASSERT_TRUE(f.settleUntil([&] { return imported.has_value(); }));
    EXPECT_FALSE(*imported);
    EXPECT_EQ(f.storedWrites(), 0);
}

// ---------------------------------------------------------------- leaving an edited preset

namespace {
// Picks preset `target` in the preset list that the preset bar opens.
void pickInPresetList(GridFixture &f, int target) {
    // The list opens while events and time run, so it has to be given some before it can be
    // answered.
    f.settle(100);
    // Closes the list with the target as its result, which is the answer the waiting coroutine
    // goes on with.
    controls::DialogLayer::instance().dismiss(control::kQt40PresetListDialogTag, false, controls::CloseKind::Custom, target);
    f.settle(100);
}
} // namespace

TEST(Qt40PresetGridPages, leavingAnEditedPresetAsksFirstAndEachAnswerDoesWhatItSays) {
    enum class Answer { none, cancel, dismiss, save };
    enum class Edit { none, name, knob };
    // `asked` is whether the warning opens, `moved` whether the target becomes the current preset,
    // `saved` whether the edit reaches the stored preset. CANCEL refuses the save and not the
    // move; only dismissing the warning keeps the user on the edited preset.
    const struct {
        const char *what;
        Edit edit;
        Answer answer;
        bool asked, moved, saved;
    } cases[] = {
        {"no edits: no question", Edit::none, Answer::none, false, true, false},
        {"CANCEL: goes on to the chosen preset without saving", Edit::name, Answer::cancel, true, true, false},
        {"CANCEL after a knob turn: goes on, nothing saved", Edit::knob, Answer::cancel, true, true, false},
        {"dismissed: stays, edits kept", Edit::name, Answer::dismiss, true, false, false},
        {"SAVE: saved, then moved", Edit::name, Answer::save, true, true, true},
        {"a turned knob is an edit too", Edit::knob, Answer::dismiss, true, false, false},
    };
    for (const auto &c : cases) {
        // A new fixture for every case, so no edit, write or toast of one case is seen by the
        // next.
        GridFixture f;
        const int first = *f.controller->presetNumber14();
        const int target = first + 5;
        const QString before = f.device.presetName(first);
        if (c.edit == Edit::name) f.renameCurrent(QStringLiteral("Edited"));
        if (c.edit == Edit::knob) {
            // What a knob of the block editor does: the value into the edit buffer and out to the device.
            const int slot = int(f.controller->deviceState()->blockSlot.value());
            // The byte is read as unsigned, since a plain char may be signed and would turn values
            // above 127 negative.
            const int now = quint8(catalog::presetBlockBytes(*f.controller->currentBankPreset(), slot)[control::Qt40BlockByte::firstParam]);
            // The value has to differ from the present one to count as an edit: normally 77, but
            // 78 if the knob already stands at 77.
            f.controller->commands().setBlockParam(0, now == 77 ? 78 : 77);
        }
        bool ended = false;
        // Runs up to the open list and waits there. The task is kept in a local while the list and
        // the warning are answered.
        auto running = markEnd(control::openPresetSelectListQt40(f.controller->commands()), &ended);
        pickInPresetList(f, target);
        // Null when no question is asked, so the comparison below covers both kinds of case.
        auto *warning = f.open<controls::SaveWarningView>();
        EXPECT_EQ(warning != nullptr, c.asked) << c.what;
        if (warning) {
            if (c.answer == Answer::save) {
                f.settle(300);
                testkit::saveScreenshot(&f.host.window, QStringLiteral("qt40_leave_edited_preset_warning"));
            }
            if (c.answer == Answer::dismiss)
                controls::DialogLayer::instance().dismiss(controls::kSaveWarningDialogTag, true);
            else
                QTest::mouseClick(c.answer == Answer::save ? warning->saveButton() : warning->cancelButton(), Qt::LeftButton);
        }
        // Every answer has to end the task, also the dismissed warning, where nothing else
        // happens.
        ASSERT_TRUE(f.settleUntil([&] { return ended; })) << c.what;
        f.settle(6000); // the reload of the preset moved to
        EXPECT_EQ(f.controller->presetNumber14(), c.moved ? target : first) << c.what;
        EXPECT_EQ(f.device.presetName(first), c.saved ? QStringLiteral("Edited") : before) << c.what;
        if (c.answer == Answer::cancel) { EXPECT_EQ(f.storedWrites(), 0) << "declined: nothing written"; }
        if (c.answer == Answer::dismiss) {
            // Checked after one more notification, so an edited mark that was lost on the next
            // update would show up here.
            control::Qt40StateSeam::notify(*f.controller);
            EXPECT_TRUE(f.edited()) << "the edits are still there to save";
            if (c.edit == Edit::name) { EXPECT_EQ(codec::bytesToText(f.controller->currentGroup()->scenes[0]->name.data()), "Edited"); }
            EXPECT_EQ(f.storedWrites(), 0);
        }
        // value(0) gives an empty text when there was no toast, so the check fails cleanly instead
        // of reading past the end.
        if (c.saved) { EXPECT_EQ(f.toasts.value(0), home::qt40Text("Preset saved successfully!")); }
    }
}

TEST(Qt40PresetGridPages, aSaveTheDeviceRefusesKeepsTheUserOnTheEditedPreset) {
    GridFixture f;
    testkit::ScriptedSlotSaveAnswers answers; // the user leaves the slot as it is
    const int first = *f.controller->presetNumber14();
    f.renameCurrent(QStringLiteral("Edited"));
    bool ended = false;
    auto running = markEnd(control::openPresetSelectListQt40(f.controller->commands()), &ended);
    pickInPresetList(f, first + 2);
    auto *warning = f.open<controls::SaveWarningView>();
    ASSERT_TRUE(warning);
    // Only now, with the warning open, does the device stop answering, so the reading before was
    // not disturbed and it is the save that fails.
    f.device.silence(12);
    QTest::mouseClick(warning->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(f.settleUntil([&] { return ended; }));
    EXPECT_EQ(f.toasts, QStringList{home::qt40Text("Save failed")});
    // The move waits for a successful save. Going on after a failed one would load the other
    // preset over the edits.
    EXPECT_EQ(f.controller->presetNumber14(), first);
    EXPECT_TRUE(f.edited());
}

TEST(Qt40PresetGridPages, aPresetChangedOnTheUnitAsksNothingAndTheEditorFollows) {
    GridFixture f;
    const int first = *f.controller->presetNumber14();
    f.renameCurrent(QStringLiteral("Edited"));
    // The unit has already changed its preset when the program hears of it, so there is nothing
    // left to hold back with a question.
    f.device.pressPreset(first + 3);
    f.settle(3000);
    EXPECT_FALSE(f.open<controls::SaveWarningView>());
    EXPECT_EQ(f.controller->presetNumber14(), first + 3);
    EXPECT_EQ(f.storedWrites(), 0);
}

TEST(Qt40PresetGridPages, aSwitchOnTheUnitWhileTheQuestionIsOpenWritesNothingOverEitherPreset) {
    GridFixture f;
    const int first = *f.controller->presetNumber14();
    const QString firstName = f.device.presetName(first);
    const QString otherName = f.device.presetName(first + 3);
    f.renameCurrent(QStringLiteral("Edited"));
    bool ended = false;
    auto running = markEnd(control::openPresetSelectListQt40(f.controller->commands()), &ended);
    pickInPresetList(f, first + 6);
    auto *warning = f.open<controls::SaveWarningView>();
    ASSERT_TRUE(warning);
    // The question is about leaving `first` for `first + 6`; meanwhile the unit itself goes to
    // `first + 3`.
    f.device.pressPreset(first + 3);
    f.settle(3000);
    // By now the loaded preset is no longer the one the question was about, so this SAVE must
    // write neither the old edits nor the new preset into a slot.
    QTest::mouseClick(warning->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(f.settleUntil([&] { return ended; }));
    f.settle(2000);
    EXPECT_EQ(f.storedWrites(), 0);
    EXPECT_EQ(f.device.presetName(first), firstName);
    EXPECT_EQ(f.device.presetName(first + 3), otherName);
    // The preset picked in the list, `first + 6`, is given up as well.
    EXPECT_EQ(f.controller->presetNumber14(), first + 3) << "the device's own choice stands";
}
