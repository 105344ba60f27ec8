// The import slot picker pages and the preset export selection page, offscreen, as the user sees them.

#include "app/codec/byte_utils.h"
#include "tests/support/qt40_state_seam.h"
#include "app/control/qt40/qt40_controller.h"
#include "app/control/rb7k/rb7k_controller.h"
#include "app/control/stomp/stomp_controller.h"
#include "app/controls/dialog_layer.h"
#include "app/controls/rounded_text_button.h"
#include "app/controls/toasts.h"
#include "app/controls/titled_page.h"
#include "app/presets/preset_pages.h"
#include "tests/support/rb7k_state_seam.h"
#include "tests/support/screenshot.h"
#include "tests/support/virtual_timers.h"

#include <QCoreApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::presets;

namespace {

// Cuts the UTF-8 text to width bytes first, so the number of zero bytes appended cannot go
// negative. "Rig 01" in 24 bytes becomes 6 bytes of text and 18 zeros.
QByteArray nameBytes(const QString &name, int width) {
    QByteArray b = name.toUtf8().left(width);
    b.append(QByteArray(width - b.size(), '\0'));
    return b;
}

// The clock comes first among the members, so it is set up before the window and removed after it.
// The destructor's body runs before the members go, so the dialog layer lets go of the window
// while it still exists.
struct PageRig {
    testkit::ScopedVirtualTime vt;
    QWidget window;
    QList<QVariant> results;
    PageRig() {
        window.resize(1090, 855);
        new QVBoxLayout(&window);
        window.layout()->setContentsMargins(0, 0, 0, 0);
        window.show();
        controls::DialogLayer::instance().setHost(&window);
    }
    ~PageRig() {
        controls::DialogLayer::instance().clearAll();
        controls::DialogLayer::instance().setHost(nullptr);
    }
    // The layout makes the page a child of the window, which then deletes it; the tests create
    // pages with new and do not delete them. Handling the pending events gives the rows their
    // geometry before a test reads it.
    template <typename Page> Page *show(Page *page) {
        window.layout()->addWidget(page);
        QCoreApplication::processEvents();
        return page;
    }
    // Collects what the page returns, in order, instead of closing anything. The hook keeps a
    // pointer to the rig, which owns the window and so outlasts the page.
    SlotPickerHooks hooks() {
        SlotPickerHooks h;
        h.closeWithResult = [this](QVariant v) { results << v; };
        return h;
    }
    QString toast() const {
        auto *t = qobject_cast<controls::ToastView *>(controls::DialogLayer::instance().currentToast());
        return t ? t->text() : QString();
    }
};

// A stored preset has three equal scenes of 142 bytes, with the name in the last 16 (126 to 141).
// Index 0 is named Stomp 01.
void fillStomp(control::StompController &c) {
    for (int n = 0; n < control::StompController::kPresetTotal; ++n) {
        if (n == 1) continue; // a slot without a preset
        QByteArray place(142, '\0');
        place.replace(126, 16, nameBytes(QStringLiteral("Stomp %1").arg(n + 1, 2, 10, QChar('0')), 16));
        c.storePreset(n, control::devicePresetGroupFromScenes(n, {place, place, place}));
    }
}

// Here the name takes the last 24 of 112 bytes. Index 4 gets a stored preset with an empty name,
// unlike the slot fillStomp leaves without any preset; the pages show both as two dashes.
void fillRb7k(control::Rb7kController &c) {
    for (int n = 0; n < control::Rb7kController::kPresetTotal; ++n) {
        QByteArray place(112, '\0');
        place.replace(88, 24, nameBytes(n == 4 ? QString() : QStringLiteral("Rig %1").arg(n + 1, 2, 10, QChar('0')), 24));
        c.commands().storePreset(n, control::chainPresetGroupFromBytes(n, place));
    }
}

} // namespace

TEST(ImportSlotPicker, thirdFamilyPageListsTwentySixSlotsAndReturnsTheMarkedOne) {
    PageRig rig;
    control::StompController stomp;
    fillStomp(stomp);
    auto *page = rig.show(new ImportSlotPickerPage(stompSlotPickerConfig(&stomp.commands(), true), rig.hooks()));
    // Three letters per bank: rows 0 to 23 are U1A to U8C, so the last two of the 26 are U9A and
    // U9B.
    ASSERT_EQ(page->rowCount(), 26);
    EXPECT_EQ(page->row(0)->label(), "U1A");
    EXPECT_EQ(page->row(2)->label(), "U1C");
    EXPECT_EQ(page->row(3)->label(), "U2A");
    EXPECT_EQ(page->row(25)->label(), "U9B");
    EXPECT_EQ(page->row(0)->name(), "Stomp 01");
    EXPECT_EQ(page->row(1)->name(), "--");
    EXPECT_EQ(page->importButton()->text(), "IMPORT");
    EXPECT_EQ(page->bottomPadding(), 80);

    // The second tap moves the mark from row 3 to row 5, so one row stays marked.
    page->tapRow(3);
    page->tapRow(5);
    int marks = 0;
    for (int i = 0; i < page->rowCount(); ++i) marks += page->row(i)->isMarked();
    EXPECT_EQ(marks, 1);
    EXPECT_TRUE(page->row(5)->isMarked());
    testkit::saveScreenshot(&rig.window, "presets_import_slot_picker_vk5a");

    // The picked row is returned 250 ms after the press, not during it.
    page->pressImport();
    rig.vt.advanceBy(249);
    EXPECT_TRUE(rig.results.isEmpty());
    rig.vt.advanceBy(1);
    EXPECT_EQ(rig.results, QList<QVariant>{5});
}

TEST(ImportSlotPicker, withoutPickOnlyTheThirdAndSecondFamilyButtonsDoNothing) {
    PageRig rig;
    control::Rb7kController rb7k;
    fillRb7k(rb7k);
    // The false makes the difference: row 9 is marked and the button pressed, yet no result comes
    // within a second, where the page in the test above, built with true, answers after 250 ms.
    auto *page = rig.show(new ImportSlotPickerPage(rb7kSlotPickerConfig(&rb7k.commands(), false), rig.hooks()));
    EXPECT_EQ(page->row(0)->label(), "P01");
    EXPECT_EQ(page->row(9)->label(), "P10");
    EXPECT_EQ(page->row(4)->name(), "--");
    EXPECT_EQ(page->frame()->config().title, "Import preset");
    page->tapRow(9);
    page->pressImport();
    rig.vt.advanceBy(1000);
    EXPECT_TRUE(rig.results.isEmpty());
    testkit::saveScreenshot(&rig.window, "presets_import_slot_picker_rb7k");

    // A third argument replaces the default title "Import preset".
    auto titled = rb7kSlotPickerConfig(&rb7k.commands(), true, QStringLiteral("Import to"));
    EXPECT_EQ(titled.title, "Import to");
    EXPECT_EQ(titled.rowCount, 99);
}

TEST(ImportSlotPicker, firstFamilyToastPageAsksForASlotAndStaysOpen) {
    PageRig rig;
    control::Qt40Controller qt40;
    auto config = qt40ToastSlotPickerConfig(&qt40);
    config.chooseSlotToast = QStringLiteral("Please select a preset slot");
    auto *page = rig.show(new ImportSlotPickerPage(config, rig.hooks()));
    // 99 banks of three: index 296 is bank 296 / 3 + 1 = 99 with remainder 2, letter C.
    ASSERT_EQ(page->rowCount(), 297);
    EXPECT_EQ(page->row(296)->label(), "U99C");
    // With no row marked the press ends in a toast, and the page can be used again: after a tap on
    // row 7 the same button returns 7 at once, with no clock step in between.
    page->pressImport();
    EXPECT_EQ(rig.toast(), "Please select a preset slot");
    EXPECT_TRUE(rig.results.isEmpty());
    page->tapRow(7);
    page->pressImport();
    EXPECT_EQ(rig.results, QList<QVariant>{7});
}

TEST(PresetExportSelection, rulesOfTheSelection) {
    PresetExportSelectionState s;
    s.allIndices = {0, 1, 2};
    togglePresetExportSelection(s, 1, false);
    togglePresetExportSelection(s, 2, false);
    EXPECT_EQ(s.selectedIndices, (QList<int>{1, 2}));
    EXPECT_FALSE(s.allSelected);
    // allSelected follows from the selection itself: adding the third of three indices sets it,
    // and taking one away clears it.
    togglePresetExportSelection(s, 0, false);
    EXPECT_TRUE(s.allSelected);
    togglePresetExportSelection(s, 0, false);
    EXPECT_FALSE(s.allSelected);
    togglePresetExportSelectAll(s);
    EXPECT_TRUE(s.allSelected);
    EXPECT_EQ(s.selectedIndices, (QList<int>{0, 1, 2}));
    // With the whole list chosen, select-all works the other way and empties it.
    togglePresetExportSelectAll(s);
    EXPECT_TRUE(s.selectedIndices.isEmpty());
    // A true third argument allows one choice, so index 2 takes the place of index 1.
    togglePresetExportSelection(s, 1, true);
    togglePresetExportSelection(s, 2, true);
    EXPECT_EQ(s.selectedIndices, QList<int>{2});
}

TEST(PresetExportSelection, secondFamilyPageExportsChosenOrAllAndToastsAnEmptyChoice) {
    PageRig rig;
    control::Rb7kController rb7k;
    fillRb7k(rb7k);
    testkit::Rb7kStateSeam::setPresetNumber(rb7k, 6);
    auto config = rb7kExportSelectionConfig(&rb7k.commands());
    QList<QList<int>> chosen;
    int all = 0;
    // Records the indices and reports the end at once. The body has no wait in it, so it does not
    // need its closure after the call returns.
    config.exportChosen = [&chosen](QList<int> indices, std::function<void()> done) -> QCoro::Task<void> {
        chosen << indices;
        done();
        co_return;
    };
    config.exportAll = [&all](std::function<void()> done) {
        ++all;
        done();
    };
    int closes = 0;
    ExportSelectionHooks hooks;
    hooks.closePage = [&closes] { ++closes; };
    auto *page = rig.show(new PresetExportSelectionPage(config, hooks));
    rig.vt.advanceBy(10);
    EXPECT_EQ(page->row(0)->label(), "P01");
    EXPECT_EQ(page->row(9)->label(), "P10");
    EXPECT_EQ(page->state().selectedIndices, QList<int>{6}); // the current preset
    ASSERT_TRUE(page->selectAllRow());
    testkit::saveScreenshot(&rig.window, "presets_export_selection_rb7k");

    // Row 6 was chosen when the page opened, so this tap takes it out and leaves nothing to
    // export.
    page->tapRow(6);
    page->pressExport();
    EXPECT_EQ(rig.toast(), "Please select a preset to export.");
    EXPECT_TRUE(chosen.isEmpty());
    EXPECT_EQ(closes, 0);

    page->tapRow(2);
    page->tapRow(8);
    page->pressExport();
    EXPECT_EQ(chosen, (QList<QList<int>>{{2, 8}}));
    EXPECT_EQ(closes, 1);

    // The full choice goes through exportAll, not through exportChosen with a long list of
    // indices.
    page->tapSelectAll();
    page->pressExport();
    EXPECT_EQ(all, 1);
    // Choosing every row one by one takes the export of all presets too.
    page->tapSelectAll();
    // The tap on select-all just before has emptied the full selection, so tapping the rows once
    // adds them one by one. On a full selection the same taps would have removed them.
    for (int i = 0; i < page->rowCount(); ++i) page->tapRow(i);
    EXPECT_TRUE(page->state().allSelected);
    page->pressExport();
    EXPECT_EQ(all, 2);
}

// The second family's list opens at P01 while the current preset is among the first fifteen, and further
// down with the current preset's row fourth from the top.
TEST(PresetExportSelection, secondFamilyListOpensAtTheTopUnlessTheCurrentPresetIsPastTheFifteenth) {
    struct Case {
        int current;
        int firstShownRow;
    };
    // Index 14 is the fifteenth preset and still opens at the top; 15 opens at 15 - 3 = 12 and 40
    // at 37.
    for (const Case &c : {Case{0, 0}, Case{6, 0}, Case{14, 0}, Case{15, 12}, Case{40, 37}}) {
        SCOPED_TRACE(c.current);
        PageRig rig;
        control::Rb7kController rb7k;
        fillRb7k(rb7k);
        testkit::Rb7kStateSeam::setPresetNumber(rb7k, c.current);
        auto *page = rig.show(new PresetExportSelectionPage(rb7kExportSelectionConfig(&rb7k.commands())));
        rig.vt.advanceBy(10);
        if (c.current == 6) testkit::saveScreenshot(&rig.window, "presets_export_selection_rb7k_opens_at_p01");
        const int top = page->list()->verticalScrollBar()->value();
        // The pitch is measured from two rows, so the check does not depend on a fixed row height.
        // Half a pitch is added before the integer division to round to the nearest row: with a
        // pitch of 60 and the first row at 0, a scroll value of 710 gives 740 / 60 = 12.
        const int pitch = page->row(1)->y() - page->row(0)->y();
        ASSERT_GT(pitch, 0);
        EXPECT_EQ((top - page->row(0)->y() + pitch / 2) / pitch, c.firstShownRow);
    }
}

TEST(PresetExportSelection, overBleMidiTheThirdFamilyPageHasNoSelectAllAndOneChoice) {
    PageRig rig;
    control::StompController stomp;
    fillStomp(stomp);
    // The link check is a replaceable function; its answer of true takes away the select-all row
    // and limits the page to one choice.
    stomp.commands().isBleMidiLink = [] { return true; };
    auto *page = rig.show(new PresetExportSelectionPage(stompExportSelectionConfig(&stomp.commands())));
    EXPECT_EQ(page->selectAllRow(), nullptr);
    EXPECT_EQ(page->row(0)->label(), "U1A");
    EXPECT_EQ(page->row(4)->label(), "U2B");
    EXPECT_EQ(page->row(1)->name(), "--");
    // The second tap replaces the first choice instead of adding to it.
    page->tapRow(3);
    page->tapRow(4);
    EXPECT_EQ(page->state().selectedIndices, QList<int>{4});
    EXPECT_TRUE(page->row(4)->isMarked());
    EXPECT_FALSE(page->row(3)->isMarked());
    rig.vt.advanceBy(10);
    testkit::saveScreenshot(&rig.window, "presets_export_selection_vk5a_ble");
}
