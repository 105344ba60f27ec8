// The upload's preset pick: the first family's preset selection as a dialog that answers the choice.

#include "app/cloud/upload_content_reader.h"
#include "tests/support/qt40_state_seam.h"
#include "app/control/qt40/qt40_controller.h"
#include "app/controls/dialog_layer.h"
#include "app/controls/rounded_text_button.h"
#include "app/controls/titled_page.h"
#include "app/controls/toasts.h"
#include "app/shell/upload_preset_picker.h"
#include "app/tools/preset_selection_page.h"
#include "tests/control/qt40_named_group.h"
#include "tests/support/dialog_host.h"
#include "tests/support/screenshot.h"
#include "tests/support/see_through.h"
#include "tests/support/virtual_timers.h"

#include <QApplication>
#include <QLabel>

#include <gtest/gtest.h>

using namespace zyvo;

namespace {

using control::test::namedGroup;

// A window for dialogs with a controller whose presets are filled in without a device. Members are
// built in the order they are declared, so virtual time is in place before the controller is made
// and outlasts it.
struct PickHost : testkit::DialogHostWindow {
    testkit::ScopedVirtualTime vt;
    control::Qt40Controller controller;
    PickHost() {
        // Indexes start at 0 and names at 1: the preset at index 9 is "Preset 10".
        for (int n = 0; n < control::Qt40Controller::kPresetTotal; ++n)
            control::Qt40StateSeam::storePreset(controller, n, namedGroup(n, QString("Preset %1").arg(n + 1)));
        // With both task states at 2 the confirm button answers. The second test sets one of them
        // to 1 and is refused.
        control::Qt40StateSeam::setIrTaskState(controller, 2);
        control::Qt40StateSeam::setBlackBoxTaskState(controller, 2);
        controller.setBleMidiLinkSource([] { return false; });
    }
    // Events are handled on both sides of the clock's step: queued work can start its timers
    // first, and what those timers queue is run before the test looks.
    void settle(int ms = 300) {
        QApplication::processEvents();
        vt.advanceBy(ms);
        QApplication::processEvents();
    }
    // Looks in the last of the open custom dialogs. Null when none is open or when it holds no
    // preset selection.
    tools::PresetSelectionPage *page() const {
        const auto open = controls::DialogLayer::instance().openContents(controls::DialogKind::Custom);
        return open.isEmpty() ? nullptr : open.last()->findChild<tools::PresetSelectionPage *>();
    }
};

} // namespace

TEST(UploadPresetPicker, theSelectionAnswersOnePickedPresetAndClosing) {
    PickHost h;
    std::optional<QVariant> answer;
    // The lambda object is gone after this statement while its coroutine is still waiting. It
    // therefore captures nothing and takes pointers as parameters, which are copied into the
    // coroutine's own frame. The answer must outlive the wait.
    auto picking = [](control::Qt40Controller *c, std::optional<QVariant> *out) -> QCoro::Task<void> {
        *out = co_await shell::pickUploadPreset(&c->commands(), QStringLiteral("Confirm"));
    }(&h.controller, &answer);
    h.settle();
    tools::PresetSelectionPage *page = h.page();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->exportButton()->text(), "Confirm");
    ASSERT_NE(page->frame()->titleLabel(), nullptr);
    EXPECT_EQ(page->frame()->titleLabel()->text(), "Choose the preset to share");
    EXPECT_EQ(page->selectAllRow(), nullptr) << "one preset is shared at a time";
    page->tapRow(4);
    page->tapRow(9); // a second tap moves the choice
    EXPECT_EQ(page->state().chosen, QList<int>{9});
    h.settle();
    testkit::saveScreenshot(&h.window, QStringLiteral("upload_preset_picker"));
    EXPECT_EQ(testkit::seeThroughShare(page->parentWidget()), 0.0);
    page->exportButton()->click();
    h.settle();
    ASSERT_TRUE(answer.has_value());
    const QVariantMap map = answer->toMap();
    // The answer carries the row's zero-based index in a list, even though only one preset can be
    // chosen.
    EXPECT_EQ(map.value("indexList").toList(), QVariantList{9});
    EXPECT_FALSE(map.value("isSelectAll").toBool());
    EXPECT_TRUE(controls::DialogLayer::instance().openContents(controls::DialogKind::Custom).isEmpty());

    // The back arrow closes it without an answer.
    std::optional<QVariant> closed;
    auto again = [](control::Qt40Controller *c, std::optional<QVariant> *out) -> QCoro::Task<void> {
        *out = co_await shell::pickUploadPreset(&c->commands(), QStringLiteral("Confirm"));
    }(&h.controller, &closed);
    h.settle();
    ASSERT_NE(h.page(), nullptr);
    h.page()->frame()->goBack();
    h.settle();
    // Two levels tell the outcomes apart: a filled optional means the pick has ended, and an
    // invalid QVariant inside it means that nothing was chosen.
    ASSERT_TRUE(closed.has_value());
    EXPECT_FALSE(closed->isValid());
}

TEST(UploadPresetPicker, whileTheDeviceIsStillReadTheConfirmRefusesAndTheInstalledPickIsTheReadersDefault) {
    PickHost h;
    // The other task state stays at 2, so a single unfinished one is enough for the refusal.
    control::Qt40StateSeam::setBlackBoxTaskState(h.controller, 1);
    std::optional<QVariant> answer;
    auto picking = [](control::Qt40Controller *c, std::optional<QVariant> *out) -> QCoro::Task<void> {
        *out = co_await shell::pickUploadPreset(&c->commands(), QStringLiteral("Confirm"));
    }(&h.controller, &answer);
    h.settle();
    ASSERT_NE(h.page(), nullptr);
    h.page()->tapRow(3);
    h.page()->exportButton()->click();
    h.settle();
    EXPECT_FALSE(answer.has_value()) << "the list stays open";
    auto *toast = qobject_cast<controls::ToastView *>(controls::DialogLayer::instance().currentToast());
    ASSERT_NE(toast, nullptr);
    // Only the final full stop is checked, whatever the wording.
    EXPECT_TRUE(toast->text().endsWith('.'));
    // Takes down the toast and the selection that the refusal left open; the rest of the test
    // needs no dialog.
    controls::DialogLayer::instance().clearAll();
    h.settle();

    // The picker is one setting for the whole process. This check needs it empty at the start, so
    // the test clears it again at its end; otherwise a repeated run would fail here.
    EXPECT_FALSE(cloud::hasUploadPresetPicker());
    shell::installUploadPresetPicker();
    EXPECT_TRUE(cloud::hasUploadPresetPicker());
    cloud::setUploadPresetPicker({});
}
