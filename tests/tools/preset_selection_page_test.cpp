/*
 * Checks the rules for choosing presets and the page that exports them, from slot labels to the
 * files asked for. The rules are tested on a plain selection state, without a window. The page
 * tests build a fixture with a filled preset store, tap rows in a real window, press the export
 * button and then read what the recording hooks, the close counter and the current toast show. No
 * real file is written, because the hooks only count calls and keep the preset numbers. The dialog
 * layer is one shared instance, so each fixture attaches its window and detaches it again at the
 * end.
 */
#include "app/control/qt40/qt40_controller.h"
#include "tests/support/qt40_state_seam.h"
#include "app/controls/dialog_layer.h"
#include "app/controls/rounded_text_button.h"
#include "app/controls/screen_scaler.h"
#include "app/controls/titled_page.h"
#include "app/controls/toasts.h"
#include "app/tools/preset_selection_export_host.h"
#include "app/tools/preset_selection_page.h"
#include "tests/control/qt40_named_group.h"
#include "tests/controls/input_helpers.h"
#include "tests/support/screenshot.h"
#include "tests/support/virtual_timers.h"

#include <QScrollArea>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <limits>

using namespace zyvo;
using namespace zyvo::tools;
using controls::DialogLayer;
using controls::PresetListState;

namespace {

using control::test::namedGroup;

struct ExportCalls {
    // One entry per call of the file export hook, holding the preset numbers in the order they
    // were passed. Two presets sent in one call therefore give a size of 1.
    QList<QList<int>> files;
    int folders = 0, bundles = 0;
};

// A QT-40 controller whose preset store holds every preset but `missing`, the export host over it with
// recording file hooks, and the page in a window.
struct PresetPageFixture {
    // Declared first, so virtual time starts before the other members are built and ends after
    // they are destroyed.
    testkit::ScopedVirtualTime vt;
    control::Qt40Controller controller;
    ExportCalls calls;
    std::unique_ptr<Qt40PresetExportHost> host;
    // Declared after the controller and the host that the page is built on. Members are destroyed
    // in reverse order, so the window takes its child page down while both still exist.
    QWidget window;
    PresetSelectionPage *page = nullptr;
    int closes = 0;

    // Passing std::nullopt for `missing` fills every slot. The default leaves index 5 out, which
    // gives the tests a preset that is not in the store.
    explicit PresetPageFixture(bool ble = false, double inset = 0, std::optional<int> missing = 5) {
        for (int n = 0; n < control::Qt40Controller::kPresetTotal; ++n) {
            if (missing && n == *missing) continue;
            // Names count from 1 and are padded to three digits, so index 0 becomes "Preset 001".
            // Index 2 is stored with an empty name, which is a different case from the slot left
            // out above.
            control::Qt40StateSeam::storePreset(controller, n, namedGroup(n, n == 2 ? QString() : QString("Preset %1").arg(n + 1, 3, 10, QChar('0'))));
        }
        // With both task states at 2 an export can go through. One test below sets the second to 1
        // and the export is then refused.
        control::Qt40StateSeam::setIrTaskState(controller, 2);
        control::Qt40StateSeam::setBlackBoxTaskState(controller, 2);
        controller.setBleMidiLinkSource([ble] { return ble; });
        Qt40PresetExportHost::FileHooks hooks;
        // This hook and others capture `this`, so the fixture has to stay at one address, as it
        // does when a test declares it as a local.
        hooks.pickExportFolder = [this]() -> QCoro::Task<std::optional<QString>> {
            ++calls.folders;
            co_return QString("/tmp/presets");
        };
        hooks.buildAllPresetExport = [](controls::PresetExportProgress &) -> QCoro::Task<bool> { co_return true; };
        hooks.writeAllPresetBundle = [this](QString folder) -> QCoro::Task<std::optional<QString>> {
            ++calls.bundles;
            co_return folder + "/qt40AllPreset.zyvo";
        };
        // Keeps the whole list as one batch and calls done() before it returns, so a test never
        // has to wait for a file export to finish.
        hooks.exportPresetsToFiles = [this](QList<int> numbers, std::function<void()> done) -> QCoro::Task<void> {
            calls.files << numbers;
            done();
            co_return;
        };
        host = std::make_unique<Qt40PresetExportHost>(&controller.commands(), hooks);
        window.resize(1090, 855);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        PresetSelectionHooks pageHooks;
        // Captures the value, not a reference, because the constructor parameter is gone by the
        // time a later layout could ask for it.
        pageHooks.bottomInset = [inset] { return inset; };
        pageHooks.closePage = [this] { ++closes; };
        page = new PresetSelectionPage(&controller, *host, pageHooks, &window);
        layout->addWidget(page);
        window.show();
        DialogLayer::instance().setHost(&window);
        // Lets pending layout and show events run, since the taps and the height checks depend on
        // actual widget sizes.
        QCoreApplication::processEvents();
    }
    ~PresetPageFixture() {
        // The shared dialog layer outlives the fixture, so its dialogs and its pointer to the
        // window are dropped before the window is destroyed.
        DialogLayer::instance().clearAll();
        DialogLayer::instance().setHost(nullptr);
    }
    void tap(QWidget *w) {
        // Presses near the right edge at mid height, so the test covers a tap away from the label.
        controls::testing::press(w, QPointF(w->width() - 5, w->height() / 2.0));
        controls::testing::release(w, QPointF(w->width() - 5, w->height() / 2.0));
    }
    void tapExport() {
        page->exportButton()->click();
        vt.advanceBy(300);
    }
    QString toast() const {
        auto *t = qobject_cast<controls::ToastView *>(DialogLayer::instance().currentToast());
        // Gives an empty string when no toast is up, so a missing toast fails the comparison
        // instead of crashing the test.
        return t ? t->text() : QString();
    }
    QList<int> chosen() const { return page->state().chosen; }
};

} // namespace

TEST(PresetSelectionRules, SlotLabelsSpacingAndSelection) {
    // Three slots share a number: index 44 is 14 * 3 + 2, which gives the fifteenth group and its
    // third letter, U15C.
    const std::pair<int, const char *> labels[] = {{0, "U1A"}, {1, "U1B"}, {2, "U1C"}, {3, "U2A"}, {44, "U15C"}, {296, "U99C"}};
    for (const auto &[i, text] : labels) EXPECT_EQ(qt40PresetSlotLabel(i), text) << i;
    EXPECT_EQ(presetSelectionRowName(""), "--");
    EXPECT_EQ(presetSelectionRowName("Lead"), "Lead");

    // Insets below 10 give a fixed 40, and from 10 up the result is the inset plus 10, so it drops
    // to 20 at the boundary. NaN must also end up at 40.
    const std::pair<double, double> spacing[] = {
        {0, 40}, {9, 40}, {10, 20}, {34, 44}, {std::numeric_limits<double>::quiet_NaN(), 40}};
    for (const auto &[inset, space] : spacing) EXPECT_EQ(presetSelectionBottomSpacing(inset), space) << inset;

    struct Step {
        int tap;
        bool ble;
        QList<int> chosen;
        bool all;
    };
    const Step steps[] = {
        {2, false, {2}, false},    {0, false, {2, 0}, false}, {1, false, {2, 0, 1}, true}, // every one of three
        {0, false, {2, 1}, false}, {7, false, {2, 1}, false},                             // out of range ignored
        {0, true, {0}, false},     {1, true, {1}, false},     {1, true, {1}, false},       // one at a time over BLE
    };
    // One state runs through all steps, so each row of the table starts from the result of the row
    // before. The first tap over BLE replaces {2, 1} with {0}, and tapping 1 twice there leaves it
    // chosen.
    PresetListState state;
    for (const Step &s : steps) {
        togglePresetSelection(state, s.tap, 3, s.ble);
        EXPECT_EQ(state.chosen, s.chosen) << "tap " << s.tap;
        EXPECT_EQ(state.allChosen, s.all) << "tap " << s.tap;
    }
    // Starts from {1} left by the last step. The first call fills the set in index order, and the
    // second clears it because everything is chosen.
    toggleSelectAll(state, 3);
    EXPECT_EQ(state.chosen, (QList<int>{0, 1, 2}));
    EXPECT_TRUE(state.allChosen);
    toggleSelectAll(state, 3);
    EXPECT_TRUE(state.chosen.isEmpty());
    EXPECT_FALSE(state.allChosen);
}

TEST(PresetSelectionPage, ListsEveryPresetWithItsSlotLabelNameAndMark) {
    PresetPageFixture f(false, 34);
    EXPECT_EQ(f.page->frame()->titleLabel()->text(), "Export Preset");
    ASSERT_EQ(f.page->rowCount(), 297);
    EXPECT_EQ(f.page->row(0)->label(), "U1A");
    EXPECT_EQ(f.page->row(0)->name(), "Preset 001");
    EXPECT_EQ(f.page->row(2)->name(), "--") << "an empty name";
    EXPECT_EQ(f.page->row(5)->name(), "--") << "a preset not read yet";
    EXPECT_EQ(f.page->row(296)->label(), "U99C");
    ASSERT_NE(f.page->selectAllRow(), nullptr);
    EXPECT_EQ(f.page->selectAllRow()->label(), "selectAll");
    EXPECT_EQ(f.page->selectAllRow()->labelColour(), controls::theme::kGrey);
    EXPECT_EQ(f.page->exportButton()->text(), "Export");
    EXPECT_EQ(f.page->exportButton()->size(), QSize(controls::wi(150), controls::wi(40)));
    EXPECT_EQ(f.page->bottomPart()->layout()->contentsMargins().bottom(), controls::wi(44)) << "inset 34 plus 10";
    EXPECT_GT(f.page->list()->height(), f.page->bottomPart()->height()) << "the list takes the free height";

    f.tap(f.page->row(0));
    f.tap(f.page->row(4));
    EXPECT_EQ(f.chosen(), (QList<int>{0, 4}));
    EXPECT_TRUE(f.page->row(0)->isChosen());
    EXPECT_TRUE(f.page->row(4)->isChosen());
    EXPECT_FALSE(f.page->row(1)->isChosen());
    f.tap(f.page->row(0));
    EXPECT_EQ(f.chosen(), QList<int>{4});
    EXPECT_FALSE(f.page->row(0)->isChosen());
    testkit::saveScreenshot(&f.window, "tools_preset_selection_page");

    // A preset read later shows its name.
    control::Qt40StateSeam::storePreset(f.controller, 5, namedGroup(5, "Late Arrival"));
    // The check follows the store directly, with no event processing or time step in between, so
    // the row has to be up to date as soon as the store call returns.
    EXPECT_EQ(f.page->row(5)->name(), "Late Arrival");
}

TEST(PresetSelectionPage, SelectAllChoosesEveryPresetAndClearsThemAgain) {
    PresetPageFixture f;
    f.tap(f.page->row(3));
    f.tap(f.page->selectAllRow());
    EXPECT_TRUE(f.page->state().allChosen);
    // The count includes row 3, ticked beforehand, and index 5, which is not in the store.
    EXPECT_EQ(f.chosen().size(), 297);
    EXPECT_TRUE(f.page->row(296)->isChosen());
    EXPECT_EQ(f.page->selectAllRow()->labelColour(), controls::theme::kAccent);
    testkit::saveScreenshot(&f.window, "tools_preset_selection_all");
    f.tap(f.page->selectAllRow());
    EXPECT_FALSE(f.page->state().allChosen);
    EXPECT_TRUE(f.chosen().isEmpty());
    EXPECT_FALSE(f.page->row(3)->isChosen());
}

TEST(PresetSelectionPage, OverBluetoothThereIsNoSelectAllAndASecondChoiceReplacesTheFirst) {
    PresetPageFixture f(true);
    EXPECT_EQ(f.page->selectAllRow(), nullptr);
    f.tap(f.page->row(1));
    f.tap(f.page->row(7));
    EXPECT_EQ(f.chosen(), QList<int>{7});
    EXPECT_FALSE(f.page->row(1)->isChosen());
    EXPECT_TRUE(f.page->row(7)->isChosen());
    testkit::saveScreenshot(&f.window, "tools_preset_selection_ble");
}

TEST(PresetSelectionPage, WithNothingChosenTheExportOnlyAsksForAChoice) {
    PresetPageFixture f;
    f.tapExport();
    EXPECT_EQ(f.toast(), "Please select a preset to export.");
    EXPECT_TRUE(f.calls.files.isEmpty());
    // The refusal comes before the folder picker is opened.
    EXPECT_EQ(f.calls.folders, 0);
    EXPECT_EQ(f.closes, 0);
}

TEST(PresetSelectionPage, PresetsStillLoadingShowTheNoticeAndExportNothing) {
    PresetPageFixture f;
    f.tap(f.page->row(5)); // not in the store yet
    f.tapExport();
    EXPECT_EQ(f.toast(), "Please wait while data is loading.");
    EXPECT_TRUE(f.calls.files.isEmpty());
    // Removes the first notice, so the same text found later must come from the second export
    // attempt.
    DialogLayer::instance().dismiss({}, false, controls::CloseKind::Toast);

    // The second tap unticks the absent preset. Row 6 is in the store, so only the task state set
    // below can block the next export.
    f.tap(f.page->row(5));
    f.tap(f.page->row(6));
    control::Qt40StateSeam::setBlackBoxTaskState(f.controller, 1); // captured-model slots still being read
    EXPECT_FALSE(qt40ExportReady(f.controller));
    f.tapExport();
    EXPECT_EQ(f.toast(), "Please wait while data is loading.");
    EXPECT_TRUE(f.calls.files.isEmpty());
    EXPECT_EQ(f.closes, 0);
}

TEST(PresetSelectionPage, ChosenPresetsAreExportedOneByOneInTickingOrderThenThePageCloses) {
    PresetPageFixture f;
    f.tap(f.page->row(9));
    f.tap(f.page->row(0));
    f.tapExport();
    ASSERT_EQ(f.calls.files.size(), 1);
    // Ticking order is kept, not sorted by index, and both numbers arrive in a single hook call.
    EXPECT_EQ(f.calls.files[0], (QList<int>{9, 0}));
    EXPECT_EQ(f.calls.bundles, 0);
    EXPECT_EQ(f.closes, 1);
}

TEST(PresetSelectionPage, EveryPresetChosenByHandExportsTheSingleAllPresetsFile) {
    // Needs a full store, because a chosen preset that is absent stops the export with the loading
    // notice.
    PresetPageFixture f(false, 0, std::nullopt);
    for (int i = 0; i < f.page->rowCount(); ++i) f.page->tapRow(i);
    EXPECT_TRUE(f.page->state().allChosen) << "the last tick completes the set";
    EXPECT_EQ(f.page->selectAllRow()->labelColour(), controls::theme::kAccent);
    f.tapExport();
    EXPECT_EQ(f.calls.folders, 1);
    EXPECT_EQ(f.calls.bundles, 1);
    EXPECT_TRUE(f.calls.files.isEmpty()) << "one file, not one per preset";
    EXPECT_EQ(f.closes, 1);
    EXPECT_EQ(f.toast(), "All presets exported successfully!");
}
