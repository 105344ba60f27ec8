/*
 * Tests the state behind the backup dialog without drawing it, then the effect of a closing family
 * view on the cloud library. The state tests type into the inputs, submit through a controllable
 * confirm callback and watch the busy flag, the length counters and the delayed close. The family
 * view tests fill a shared library controller and check what is left after a view is gone. Virtual
 * time makes the delays exact, so single milliseconds can be tested.
 */
#include "app/cloud/backup_dialog_state.h"
#include "app/cloud/cloud_library_controller.h"
#include "app/controls/family_app_view.h"
#include "app/frame/service_registry.h"
#include "app/frame/view_behaviours.h"
#include "tests/cloud/cloud_fixture.h"
#include "tests/support/await_task.h"
#include "tests/support/virtual_timers.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace zyvo;
using namespace zyvo::cloud;
using zyvo::testkit::ScopedVirtualTime;

namespace {

// The model is always "QT40", so a title of "QT-40" in the tests can only come from the display
// name.
control::PresetFileInfo product(const QString &displayName) {
    control::PresetFileInfo info;
    info.productModel = "QT40";
    info.productDisplayName = displayName;
    return info;
}

UserBackup storedBackup() {
    UserBackup b;
    b.id = 9;
    b.name = "Gig rig";
    b.note = "Before the tour";
    return b;
}

// A confirm callback that answers when the test says so.
struct HeldConfirm {
    int calls = 0;
    QList<QVariantMap> answers;
    bool answer = true;
    bool hold = false;
    bool throws = false;
    // The coroutine works on this object through its address, so a HeldConfirm must outlive each
    // state and task that uses the callback.
    std::function<QCoro::Task<bool>(QVariantMap)> callback() {
        return [this](QVariantMap a) -> QCoro::Task<bool> {
            ++calls;
            // Recorded before the waiting loop, so a test can inspect the answer while the
            // confirmation is still held.
            answers << a;
            while (hold) co_await engine::timers().sleep(10);
            if (throws) throw std::runtime_error("upload refused");
            co_return answer;
        };
    }
};

// Whether awaiting the task throws (waiting on a throwing task directly never returns).
QCoro::Task<bool> throwsWhenAwaited(QCoro::Task<void> task) {
    // Turns a std::runtime_error into a plain result that can be awaited normally. The task is
    // taken by value, so it lives in this coroutine's frame for the whole wait.
    try {
        co_await task;
    } catch (const std::runtime_error &) {
        co_return true;
    }
    co_return false;
}

} // namespace

// The product name fills both inputs, and the counters start at its length: "QT-40" gives 5.
// Without a product both the title and its count are empty.
TEST(BackupDialogState, aNewBackupStartsWithTheProductNameAndLengthsFollowTheInputs) {
    BackupDialogState state(BackupDialog{}, product("QT-40"));
    EXPECT_EQ(state.titleInput.text(), "QT-40");
    EXPECT_EQ(state.noteInput.text(), "QT-40");
    EXPECT_EQ(state.titleLength.value(), 5);
    EXPECT_TRUE(state.uploadGlobalSetting);
    EXPECT_FALSE(state.busy);
    state.typeNote("A longer note");
    EXPECT_EQ(state.noteLength.value(), 13);

    BackupDialogState noDevice(BackupDialog{}, std::nullopt);
    EXPECT_EQ(noDevice.titleInput.text(), "");
    EXPECT_EQ(noDevice.titleLength.value(), 0);
}

TEST(BackupDialogState, aThirtyFirstTitleCharacterIsRefused) {
    BackupDialogState state(BackupDialog{}, std::nullopt);
    state.typeTitle(QString(30, 'a'));
    EXPECT_EQ(state.titleLength.value(), 30);
    state.typeTitle(QString(31, 'a'));
    EXPECT_EQ(state.titleInput.text(), QString(30, 'a'));
    EXPECT_EQ(state.titleLength.value(), 30);
    // The note was empty before, so ending at the limit shows that an overlong note is not dropped
    // as a whole.
    state.typeNote(QString(300, 'n'));
    EXPECT_EQ(state.noteLength.value(), BackupDialogState::kNoteLimit);
}

// A product is passed as well, yet the stored backup's title and note win. In this mode typing is
// ignored by the state itself, not only by disabled inputs.
TEST(BackupDialogState, editModeShowsTheBackupsTextsAndRefusesChanges) {
    BackupDialog dialog;
    dialog.mode = BackupDialogMode::edit;
    dialog.backup = storedBackup();
    BackupDialogState state(dialog, product("QT-40"));
    EXPECT_EQ(state.titleInput.text(), "Gig rig");
    EXPECT_EQ(state.noteInput.text(), "Before the tour");
    EXPECT_FALSE(state.inputsEnabled());
    state.typeTitle("Changed");
    EXPECT_EQ(state.titleInput.text(), "Gig rig");
}

TEST(BackupDialogState, presetsAreReadFromAListOrTheItemListOfAMap) {
    BackupDialogState state(BackupDialog{}, std::nullopt);
    EXPECT_FALSE(state.presetItems());
    state.presets = QVariantList{1, 2};
    EXPECT_EQ(state.presetItems()->size(), 2);
    state.presets = QVariantMap{{"itemList", QVariantList{3}}, {"isSelectAll", false}};
    EXPECT_EQ(state.presetItems()->size(), 1);
    // An itemList that is not a list counts as no presets at all, and the answer then carries a
    // null value for them.
    state.presets = QVariantMap{{"itemList", "x"}};
    EXPECT_FALSE(state.presetItems());
    EXPECT_TRUE(state.answer().value("presets").isNull());
}

TEST(BackupDialogState, twoQuickConfirmsStartOneCreationAndSuccessClosesLater) {
    ScopedVirtualTime vt;
    HeldConfirm confirm;
    confirm.hold = true;
    BackupDialog dialog;
    dialog.onConfirm = confirm.callback();
    BackupDialogState state(dialog, product("QT-40"));
    int closed = 0;
    state.close = [&] { ++closed; };
    // The flag starts as true, so the false found in the answer below proves that the toggle was
    // passed on.
    state.toggleUploadGlobalSetting();
    // The first call runs up to the held callback and sets busy before it returns. The second
    // finds busy set and completes at once without calling the callback.
    auto first = state.submitBackupDialog();
    auto second = state.submitBackupDialog();
    EXPECT_TRUE(second.isReady());
    EXPECT_TRUE(state.busy);
    EXPECT_EQ(confirm.calls, 1);
    const QVariantMap answer = confirm.answers.front();
    EXPECT_EQ(answer.value("title"), "QT-40");
    EXPECT_EQ(answer.value("note"), "QT-40");
    EXPECT_EQ(answer.value("isUploadGlobalSetting"), false);
    // Clearing the flag is not enough: the callback sleeps in steps of 10 ms and sees the change
    // only when the clock moves on.
    confirm.hold = false;
    vt.advanceBy(10);
    ASSERT_TRUE(testkit::awaitDone(first));
    EXPECT_FALSE(state.busy);
    EXPECT_EQ(closed, 0);
    // The close comes 250 ms after success: 249 ms is still too early and one more triggers it.
    // Busy is already false during that wait.
    vt.advanceBy(249);
    EXPECT_EQ(closed, 0);
    vt.advanceBy(1);
    EXPECT_EQ(closed, 1);
}

TEST(BackupDialogState, aFailedOrThrowingCreationKeepsTheDialogOpenAndConfirmEnabled) {
    ScopedVirtualTime vt;
    HeldConfirm confirm;
    confirm.answer = false;
    BackupDialog dialog;
    dialog.onConfirm = confirm.callback();
    BackupDialogState state(dialog, std::nullopt);
    int closed = 0;
    state.close = [&] { ++closed; };
    state.typeTitle("Mine");
    auto failed = state.submitBackupDialog();
    ASSERT_TRUE(testkit::awaitDone(failed));
    // Far longer than the 250 ms close delay, so a count of 0 means that no close was scheduled.
    vt.advanceBy(1000);
    EXPECT_EQ(closed, 0);
    EXPECT_FALSE(state.busy);
    EXPECT_EQ(state.titleInput.text(), "Mine");

    confirm.throws = true;
    // The exception has to reach the caller and still leave busy cleared. The second counted call
    // also shows that the earlier failure did not block a new attempt.
    auto thrown = throwsWhenAwaited(state.submitBackupDialog());
    const auto threw = testkit::awaitTask(thrown);
    // The outer value says whether the task finished, the inner one whether it threw.
    ASSERT_TRUE(threw);
    EXPECT_TRUE(*threw);
    EXPECT_FALSE(state.busy);
    EXPECT_EQ(confirm.calls, 2);
}

TEST(BackupDialogState, disposalRemovesBothMirrorsAndSilencesTheModel) {
    BackupDialogState state(BackupDialog{}, std::nullopt);
    int heard = 0;
    QObject::connect(&state, &BackupDialogState::changed, [&] { ++heard; });
    int otherListener = 0;
    QObject::connect(&state.titleInput, &TextController::changed, [&] { ++otherListener; });
    // Disposal is not destruction: the object and its inputs remain usable, which lets the lines
    // below change the texts and confirm that the counters stay at 0.
    disposeBackupDialogState(state);
    EXPECT_TRUE(state.isDisposed());
    state.titleInput.setText("after");
    state.noteInput.setText("after too");
    EXPECT_EQ(state.titleLength.value(), 0);
    EXPECT_EQ(state.noteLength.value(), 0);
    EXPECT_EQ(otherListener, 1); // only the model's own listeners are removed
    state.toggleUploadGlobalSetting();
    EXPECT_EQ(heard, 0);
}

// ---------------------------------------------------------------- the closing family view

namespace {

// Gives each test a library with one preset in the public items, the extra items, the own list and
// the device results, so a reset can be told from an untouched library list by list.
class FamilyViewCloudReset : public cloudtest::CloudFixture {
protected:
    void SetUp() override {
        // The base set-up comes first because core() is needed to build the controller.
        CloudFixture::SetUp();
        installCloudLibraryProvider();
        // The registry shares ownership and hands back a plain pointer, which is valid only until
        // TearDown removes the controller.
        library = frame::appServices().provide<CloudLibraryController>(std::make_shared<CloudLibraryController>(core()));
        frame::setRootViewMounted(true);
        auto preset = std::make_shared<CloudPreset>();
        preset->id = 1;
        library->publicList().items = {preset};
        library->publicList().extraItems = {preset};
        library->ownList().items = {preset};
        library->storeDeviceResults(preset, {preset});
    }
    void TearDown() override {
        // Undone in reverse order, so the root view no longer counts as mounted when the library
        // is removed.
        frame::setRootViewMounted(false);
        frame::appServices().remove<CloudLibraryController>();
        CloudFixture::TearDown();
    }
    CloudLibraryController *library = nullptr;
};

} // namespace

TEST_F(FamilyViewCloudReset, theClosingViewBroadcastsAndResetsTheLibraryItFindsInTheRootContext) {
    ScopedVirtualTime vt;
    QStringList broadcast;
    // The signal object lives for the whole process while the lambda refers to a local list, so
    // the connection is kept and cut before the test ends.
    auto connection = QObject::connect(&frame::CloseAllDialogsSignal::instance(), &frame::CloseAllDialogsSignal::changed,
                                       [&](const QString &v) { broadcast << v; });
    controls::FamilyAppViewConfig config;
    config.releasesCloudLibrary = true;
    {
        controls::FamilyAppView view(config);
        // Disposed explicitly, then destroyed at the closing brace, so the expectations below hold
        // after both steps.
        view.dispose();
    }
    // The splash time of the closed view runs out without reopening anything.
    vt.advanceBy(config.minimumMs);
    QObject::disconnect(connection);
    EXPECT_EQ(broadcast.last(), "close_all_dialog_tag");
    EXPECT_FALSE(library->selectedEntry());
    EXPECT_TRUE(library->resultList().isEmpty());
    EXPECT_TRUE(library->publicList().items.isEmpty());
    EXPECT_TRUE(library->publicList().extraItems.isEmpty());
    EXPECT_EQ(library->ownList().items.size(), 1); // only the public list's paging state
}

TEST_F(FamilyViewCloudReset, otherFamilyViewsLeaveTheLibraryAlone) {
    ScopedVirtualTime vt;
    {
        // The default configuration does not release the library, so creating and destroying this
        // view must leave the selection and public list in place.
        controls::FamilyAppView view(controls::FamilyAppViewConfig{});
    }
    vt.advanceBy(controls::FamilyAppViewConfig{}.minimumMs);
    EXPECT_TRUE(library->selectedEntry());
    EXPECT_EQ(library->publicList().items.size(), 1);
    // Without a mounted root view there is no library to reach: nothing happens.
    frame::setRootViewMounted(false);
    controls::FamilyAppViewConfig config;
    config.releasesCloudLibrary = true;
    {
        // Here the release flag is on, so the unmounted root view is the one thing that keeps the
        // library from being reset.
        controls::FamilyAppView view(config);
    }
    vt.advanceBy(config.minimumMs);
    EXPECT_TRUE(library->selectedEntry());
}
