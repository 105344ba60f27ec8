/*
 * Runs the cloud preset actions (like, count, download, import, send, delete, text edits) against
 * a loopback HTTP server and a recording device, then checks what they sent, stored and reported.
 * The fixture builds a library controller on the shared core, then the actions on top of that
 * library, and passes in hooks that write to its own counters and lists. A test calls an action,
 * and a wait helper pumps the loopback traffic and virtual timers until the coroutine is ready.
 * The test then compares the records. Actions read hooks, busy flags and the preset object live,
 * so tests steer them by changing those between calls or during one.
 */
#include "app/cloud/cloud_library_controller.h"
#include "app/cloud/cloud_preset_actions.h"
#include "app/controls/dialog_layer.h"
#include "app/controls/confirm_dialog.h"
#include "tests/cloud/cloud_fixture.h"
#include "tests/support/loopback_loop.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/virtual_timers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>

using namespace zyvo;
using namespace zyvo::cloud;
using zyvo::testkit::FakeHttpReply;

namespace {

// The longest virtual timer a wait of these tests lets run out by itself.
constexpr qint64 kShortWaitMs = 1000;

// Wraps a plain value as a finished task, so a lambda that returns it need not be a coroutine
// itself. The bool is taken by value and so lives in the coroutine frame.
QCoro::Task<bool> answer(bool v) { co_return v; }

// Logs the call and its bytes before it answers, so a refused preset shows up in the records just
// like an accepted one.
class FakeDevice : public CloudDeviceTarget {
public:
    // One entry per call: "import Warm" for importPreset, "store Warm" for storePreset and "file"
    // for importPresetFile, which carries no name. The prefix tells a test which path an action
    // took.
    QStringList calls;
    QList<QByteArray> received;
    bool accepts = true;
    QCoro::Task<bool> importPreset(QByteArray bytes, QString name) override {
        calls << "import " + name;
        received << bytes;
        co_return accepts;
    }
    QCoro::Task<bool> storePreset(QByteArray bytes, QString name) override {
        calls << "store " + name;
        received << bytes;
        co_return accepts;
    }
    QCoro::Task<bool> importPresetFile(QByteArray bytes) override {
        calls << "file";
        received << bytes;
        co_return accepts;
    }
};

// GoogleTest makes a new fixture object per test, so counters and lists start from their initial
// values each time and tests may compare them with absolute numbers.
class CloudActionsTest : public cloudtest::CloudFixture {
protected:
    void SetUp() override {
        // The base goes first: the server and the core used below belong to it.
        CloudFixture::SetUp();
        // Several requests follow one another on one client: keep the connection, as a real server does.
        server.setKeepAlive(true);
        library = std::make_unique<CloudLibraryController>(core());
        QObject::connect(library.get(), &CloudLibraryController::changed, [this] { ++notified; });
        CloudActionHooks hooks;
        hooks.toast = [this](const QString &t) { toasts << t; };
        hooks.showLoading = [this] { ++loadingShown; };
        hooks.hideLoading = [this] { ++loadingHidden; };
        hooks.openLogin = [this] { ++loginOpened; };
        hooks.confirm = [this](QString title, QString message, QString, QString) {
            asked << title + ": " + message;
            return answer(confirmAnswer);
        };
        // This lambda is itself a coroutine and reaches `this` through its closure object, so the
        // stored hook has to stay alive and unreplaced until the task it returned is done. It
        // reads presetBytes when it runs, so a test can change the bytes after SetUp.
        hooks.presetBytesForKey = [this](QString key) -> QCoro::Task<std::optional<QByteArray>> {
            fetched << key;
            co_return presetBytes;
        };
        // Asked anew on each call rather than fixed here, so a change to withDevice or a replaced
        // hook takes effect at once.
        hooks.deviceContext = [this]() -> CloudDeviceTarget * { return withDevice ? &device : nullptr; };
        hooks.midiLinkActive = [this] { return overMidi; };
        hooks.showUsbSwitchDialog = [this](const QString &) { ++usbDialogs; };
        hooks.collectionFolder = [this] { return std::optional<QString>(dir.filePath("collection")); };
        // QFile creates a file but not its folder, so writeDownloaded relies on this one being
        // there.
        QDir().mkpath(dir.filePath("collection"));
        actions = std::make_unique<CloudPresetActions>(*library, hooks);
        preset = std::make_shared<CloudPreset>();
        preset->id = 5;
        preset->name = "Warm";
        preset->presetFile = "desc-5";
        preset->likeCount = 0;
    }
    void TearDown() override {
        // Taken down in reverse order of building: the actions were made from the library and the
        // library from the core, which the base handles last.
        actions.reset();
        library.reset();
        CloudFixture::TearDown();
    }
    // Drives a task to its end and returns its result. It takes the task as an rvalue, so a test
    // either passes the call directly or moves a task it started earlier.
    template <typename T>
    T finish(QCoro::Task<T> &&task) {
        // Short virtual waits (the lists' 250 ms, the actions' pauses) run at once; virtual time stands
        // still while a loopback answer is on its way.
        testkit::runLoopbackUntil(server, &nam, vt.timers, [&] { return task.isReady(); }, kShortWaitMs);
        // A fatal ASSERT is not possible in a function that returns a value, so a task that is not
        // ready is only recorded as a failure, and waitFor then goes on waiting for it.
        EXPECT_TRUE(task.isReady());
        return QCoro::waitFor(task);
    }
    // The counterpart for tasks without a result. It returns void, so it can use the fatal check,
    // though that leaves only this helper and not the calling test.
    void finishVoid(QCoro::Task<void> &&task) {
        // Short virtual waits (the lists' 250 ms, the actions' pauses) run at once; virtual time stands
        // still while a loopback answer is on its way.
        testkit::runLoopbackUntil(server, &nam, vt.timers, [&] { return task.isReady(); }, kShortWaitMs);
        ASSERT_TRUE(task.isReady());
    }
    // A task record that claims success for the preset's key without being registered in the
    // library or looking at the disk. Whether the file exists is up to the test, which is how the
    // missing-file case is set up.
    CloudDownloadTaskPtr downloadedTask() {
        auto t = std::make_shared<CloudDownloadTask>();
        t->fileKey = "desc-5";
        t->state = CloudDownloadState::success;
        return t;
    }
    // Puts a file where a finished download of "desc-5" would be, replacing what is there since
    // WriteOnly truncates. The bytes are flushed when f closes on return, so the test can use the
    // file right after the call.
    void writeDownloaded(const QByteArray &bytes) {
        QFile f(dir.filePath("collection/desc-5.zyvo"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // Being a member, it exists before SetUp runs, so the controller and the actions are created
    // with virtual time already in place.
    testkit::ScopedVirtualTime vt;
    std::unique_ptr<CloudLibraryController> library;
    std::unique_ptr<CloudPresetActions> actions;
    CloudPresetPtr preset;
    FakeDevice device;
    QStringList toasts, asked, fetched;
    // Most tests end by comparing loadingShown with loadingHidden: each shown overlay has to be
    // hidden again, on failing paths too, or the app would stay covered.
    int loadingShown = 0, loadingHidden = 0, loginOpened = 0, usbDialogs = 0, notified = 0;
    bool confirmAnswer = true, withDevice = true, overMidi = false;
    std::optional<QByteArray> presetBytes = QByteArray("preset-bytes");
};

const QString kToggle = "/user/preset/actions/toggle";

} // namespace

TEST_F(CloudActionsTest, likingCountsUpAndDownAndNeverBelowZero) {
    signIn();
    server.route("POST", cloudApi(kToggle), FakeHttpReply::json(QJsonObject{{"success", true}}));
    EXPECT_TRUE(finish(actions->togglePresetLike(preset)));
    EXPECT_TRUE(isPresetLiked(*preset));
    EXPECT_EQ(preset->likeCount, 1);
    EXPECT_EQ(toasts, QStringList{"Liked!"});
    const auto sent = server.requestsTo(cloudApi(kToggle)).first();
    EXPECT_EQ(sent.body, "{\"presetId\":5,\"actionType\":\"like\"}");
    EXPECT_EQ(sent.header("Authorization"), "tok-1");
    // The same call now takes the like back: the count goes from 1 to 0, and the toast list stays
    // at one entry because only liking is announced.
    EXPECT_TRUE(finish(actions->togglePresetLike(preset)));
    EXPECT_FALSE(isPresetLiked(*preset));
    EXPECT_EQ(preset->likeCount, 0);
    EXPECT_EQ(toasts.size(), 1);
    preset->likeCount.reset();
    // Likes the preset again while it has no count. The step is also needed to reach the liked
    // state that the next case starts from.
    EXPECT_TRUE(finish(actions->togglePresetLike(preset)));
    EXPECT_FALSE(preset->likeCount); // an absent count stays absent
    preset->likeCount = 0; // still liked, yet the count says 0
    // Removes the like while the count is already 0: plain subtraction would give -1, but the
    // count is held at 0.
    EXPECT_TRUE(finish(actions->togglePresetLike(preset)));
    EXPECT_EQ(preset->likeCount, 0);
    EXPECT_EQ(loadingShown, loadingHidden);
}

TEST_F(CloudActionsTest, aRefusedLikeChangesNothingAndSignedOutUsersAreSentToLogIn) {
    signIn();
    server.route("POST", cloudApi(kToggle), FakeHttpReply::json(QJsonObject{{"success", false}}));
    EXPECT_FALSE(finish(actions->togglePresetLike(preset)));
    EXPECT_FALSE(isPresetLiked(*preset));
    EXPECT_EQ(preset->likeCount, 0);
    EXPECT_GE(notified, 1);
    core().clearLogin();
    // The refused like above did reach the server, so the record is emptied to let the check below
    // speak for the signed-out calls alone.
    server.clearRequests();
    EXPECT_FALSE(finish(actions->togglePresetLike(preset)));
    EXPECT_FALSE(finish(actions->countPresetDownload(preset)));
    // One login request per call: the first for the like, the second for the download count.
    EXPECT_EQ(loginOpened, 2);
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_EQ(loadingShown, loadingHidden);
}

TEST_F(CloudActionsTest, aDownloadCountThatIsNotTakenGoesBack) {
    signIn();
    preset->downloadCount = 7;
    // The three answers are used up in this order, one per call: accepted, refused, connection
    // dropped. From 7 the count becomes 8 and is still 8 after both failures.
    server.enqueue("GET", cloudApi("/preset/download/count"), FakeHttpReply::json(QJsonObject{{"success", true}}));
    server.enqueue("GET", cloudApi("/preset/download/count"), FakeHttpReply::json(QJsonObject{{"success", false}}));
    server.enqueue("GET", cloudApi("/preset/download/count"), FakeHttpReply::drop());
    EXPECT_TRUE(finish(actions->countPresetDownload(preset)));
    EXPECT_EQ(preset->downloadCount, 8);
    EXPECT_FALSE(finish(actions->countPresetDownload(preset)));
    EXPECT_EQ(preset->downloadCount, 8);
    EXPECT_FALSE(finish(actions->countPresetDownload(preset)));
    EXPECT_EQ(preset->downloadCount, 8);
    const auto first = server.requestsTo(cloudApi("/preset/download/count")).first();
    EXPECT_EQ(first.query.queryItemValue("id"), "5");
    // The count request goes out without the token even though the user is signed in, unlike the
    // like request.
    EXPECT_FALSE(first.hasHeader("Authorization"));
    // With no count to begin with, a failed request must leave it absent and not turn it into 0 or
    // some other number.
    preset->downloadCount.reset();
    server.route("GET", cloudApi("/preset/download/count"), FakeHttpReply::status(500));
    EXPECT_FALSE(finish(actions->countPresetDownload(preset)));
    EXPECT_FALSE(preset->downloadCount);
}

TEST_F(CloudActionsTest, aFreshImportDownloadsStoresAndHandsTheBytesToTheDevice) {
    // A null task means there is no earlier download to reuse, so the bytes come from the fetch
    // hook.
    EXPECT_TRUE(finish(actions->importCloudPreset(nullptr, preset)));
    EXPECT_EQ(fetched, QStringList{"desc-5"});
    // Freshly downloaded bytes go through storePreset, while a preset read from its kept file goes
    // through importPreset.
    EXPECT_EQ(device.calls, QStringList{"store Warm"});
    QFile stored(dir.filePath("collection/desc-5.zyvo"));
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_EQ(stored.readAll(), "preset-bytes");
    ASSERT_TRUE(library->downloads().taskFor("desc-5"));
    EXPECT_EQ(library->downloads().taskFor("desc-5")->state, CloudDownloadState::success);
    EXPECT_FALSE(actions->importBusy);
    EXPECT_EQ(loadingShown, loadingHidden);
    // The device refusing the preset is no success.
    device.accepts = false;
    EXPECT_FALSE(finish(actions->importCloudPreset(nullptr, preset)));
}

// The device in view when a download starts may go before the bytes are there (its page closed, the device
// unplugged): the bytes go to the device that is there once they arrive, or to none.
TEST_F(CloudActionsTest, aDownloadGoesToTheDeviceThatIsThereWhenItsBytesArrive) {
    FakeDevice other;
    enum class After { gone, another };
    const struct {
        const char *name;
        After after;
        bool asFile;
    } cases[] = {
        {"take into the device, device gone", After::gone, false},
        {"take into the device, another device", After::another, false},
        {"send the file, device gone", After::gone, true},
        {"send the file, another device", After::another, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        device.calls.clear();
        other.calls.clear();
        toasts.clear();
        // The case before has stored this file, so it is removed to let each case start without a
        // local copy.
        QFile::remove(dir.filePath("collection/desc-5.zyvo"));
        CloudDeviceTarget *current = &device;
        // hooks() gives access to the hooks in use, so this assignment changes the existing
        // actions object. Capturing `current` by reference lets the answer change while an action
        // is under way.
        actions->hooks().deviceContext = [&current] { return current; };
        // The switch of device happens before co_return, so the action finds the new situation
        // when it resumes with the bytes. A device pointer remembered from before the download
        // would show up as a call on `device`.
        actions->hooks().presetBytesForKey = [&](QString key) -> QCoro::Task<std::optional<QByteArray>> {
            fetched << key;
            // While the preset downloads, the device page that opened the library goes.
            current = c.after == After::gone ? nullptr : &other;
            co_return presetBytes;
        };
        const bool ok = c.asFile ? finish(actions->sendCloudPresetFile(nullptr, preset))
                                 : finish(actions->importCloudPreset(nullptr, preset));
        EXPECT_TRUE(device.calls.isEmpty()) << "the device that went is not asked";
        if (c.after == After::gone) {
            EXPECT_FALSE(ok);
            EXPECT_TRUE(toasts.contains("Please connect a device first")) << toasts.join("; ").toStdString();
        } else {
            EXPECT_TRUE(ok);
            // Sending as a file and taking into the device end in different calls, so the expected
            // entry depends on the case.
            EXPECT_EQ(other.calls, QStringList{c.asFile ? "file" : "store Warm"});
        }
    }
}

TEST_F(CloudActionsTest, aFailedWriteOfADownloadKeepsTheFileThatWasThere) {
    writeDownloaded("good-bytes");
    // 5000 bytes against a limit of 64 make the write fail partway, after it has begun. The inner
    // scope lifts the limit again before the results are read.
    presetBytes = QByteArray(5000, 'n');
    {
        // The disk fills up while the new copy is written.
        testkit::ScopedFileSizeLimit full(64);
        EXPECT_FALSE(finish(actions->downloadCloudPreset("desc-5", {})));
    }
    // The failed download is still registered under its key, only not as a success, so nothing
    // takes the old file for the result of this attempt.
    EXPECT_NE(library->downloads().taskFor("desc-5")->state, CloudDownloadState::success);
    QFile stored(dir.filePath("collection/desc-5.zyvo"));
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_EQ(stored.readAll(), "good-bytes");
    EXPECT_EQ(QDir(dir.filePath("collection")).entryList(QDir::Files).size(), 1) << "no temporary file left";
}

TEST_F(CloudActionsTest, aDownloadedPresetWhoseFileWentMissingIsDownloadedOnceMore) {
    writeDownloaded("kept");
    auto task = downloadedTask();
    // The record says success and the file is there, so the bytes are read from disk and nothing
    // is fetched.
    EXPECT_TRUE(finish(actions->importCloudPreset(task, preset)));
    EXPECT_EQ(device.calls, QStringList{"import Warm"});
    EXPECT_EQ(device.received.last(), "kept");
    EXPECT_TRUE(fetched.isEmpty());

    QFile::remove(dir.filePath("collection/desc-5.zyvo"));
    device.calls.clear();
    // Overlays shown so far, so that the check below counts only those of the retry.
    const int overlays = loadingShown;
    // The same record still says success, but its file is gone. The import falls back to a
    // download, and the bytes then take the path of a fresh one, hence "store" instead of
    // "import".
    EXPECT_TRUE(finish(actions->importCloudPreset(task, preset)));
    EXPECT_EQ(fetched, QStringList{"desc-5"});
    EXPECT_EQ(device.calls, QStringList{"store Warm"});
    EXPECT_EQ(loadingShown - overlays, 2); // its own and the download's, no third for the retry
    // The retry wrote the file back, so it has to go once more for the case without a retry.
    QFile::remove(dir.filePath("collection/desc-5.zyvo"));
    CloudImportOptions noRetry;
    noRetry.retryByDownload = false;
    EXPECT_FALSE(finish(actions->importCloudPreset(task, preset, noRetry)));
    // Still the single fetch from the retry above: with retryByDownload off, the missing file
    // simply ends the import.
    EXPECT_EQ(fetched.size(), 1);
}

TEST_F(CloudActionsTest, aSecondImportOrSendWhileOneRunsIsRefused) {
    actions->fileSendBusy = true;
    EXPECT_FALSE(finish(actions->importCloudPreset(nullptr, preset)));
    EXPECT_FALSE(finish(actions->sendCloudPresetFile(nullptr, preset)));
    // Cleared first, so that the next refusal can come from importBusy alone. A running file send
    // thus blocks an import, and so does another import.
    actions->fileSendBusy = false;
    actions->importBusy = true;
    EXPECT_FALSE(finish(actions->importCloudPreset(nullptr, preset)));
    EXPECT_TRUE(fetched.isEmpty());
}

TEST_F(CloudActionsTest, aFileTooLargeForBluetoothMidiIsNotSentButGoesOverUsb) {
    // One byte over the limit, the smallest size that is refused over MIDI.
    presetBytes = QByteArray(CloudPresetActions::kMidiFileLimit + 1, 'x');
    overMidi = true;
    CloudImportOptions forced;
    forced.forceDownload = true;
    EXPECT_FALSE(finish(actions->sendCloudPresetFile(nullptr, preset, forced)));
    EXPECT_EQ(usbDialogs, 1);
    EXPECT_TRUE(device.calls.isEmpty());
    // Same bytes and same options; only the link changes, which shows that the limit applies to
    // MIDI and not to the file as such.
    overMidi = false;
    EXPECT_TRUE(finish(actions->sendCloudPresetFile(nullptr, preset, forced)));
    EXPECT_EQ(device.calls, QStringList{"file"});
    EXPECT_TRUE(toasts.contains("Preset imported successfully!"));
    // The same from the kept file: the too-large toast and the dialog, nothing sent.
    writeDownloaded(QByteArray(CloudPresetActions::kMidiFileLimit + 1, 'y'));
    overMidi = true;
    device.calls.clear();
    EXPECT_FALSE(finish(actions->sendCloudPresetFile(downloadedTask(), preset)));
    EXPECT_EQ(usbDialogs, 2);
    EXPECT_TRUE(device.calls.isEmpty());
    // Exactly at the limit is still sent.
    writeDownloaded(QByteArray(CloudPresetActions::kMidiFileLimit, 'z'));
    // overMidi is still true here, so the comparison is strict: kMidiFileLimit bytes pass and one
    // more does not.
    EXPECT_TRUE(finish(actions->sendCloudPresetFile(downloadedTask(), preset)));
    // The refused sends must release the flag as well, since a flag left set would have made the
    // send above fail.
    EXPECT_FALSE(actions->fileSendBusy);
}

TEST_F(CloudActionsTest, aFileKeyThatIsAPathIsNeverWritten) {
    preset->presetFile = "../../escape";
    EXPECT_FALSE(finish(actions->importCloudPreset(nullptr, preset)));
    // The key is turned down before the fetch hook is asked, so nothing is downloaded for it.
    EXPECT_TRUE(fetched.isEmpty());
    EXPECT_FALSE(QFile::exists(dir.filePath("escape.zyvo")));
    preset->presetFile = "";
    EXPECT_FALSE(finish(actions->downloadCloudPreset("", {})));
    EXPECT_EQ(loadingShown, loadingHidden);
}

TEST_F(CloudActionsTest, deletingAsksFirstThenRefreshesTheOwnList) {
    signIn();
    server.route("POST", cloudApi("/preset/delete"), FakeHttpReply::json(QJsonObject{{"success", true}}));
    server.route("POST", cloudApi("/preset/get/user"), FakeHttpReply::json(QJsonObject{{"success", true}, {"list", QJsonArray{}}}));
    confirmAnswer = false;
    EXPECT_FALSE(finish(actions->deleteCloudPreset(preset)));
    EXPECT_EQ(asked, QStringList{"Warning: Are you sure you want to delete this preset [Warm]?"});
    // Saying no ends the action before any request, so neither the delete nor the list refresh is
    // sent.
    EXPECT_TRUE(server.requests().isEmpty());
    confirmAnswer = true;
    EXPECT_TRUE(finish(actions->deleteCloudPreset(preset)));
    EXPECT_EQ(server.requestsTo(cloudApi("/preset/delete")).first().body, "{\"id\":5}");
    // One delete leads to one reload of the user's own list, starting again from page 1.
    EXPECT_EQ(server.countTo(cloudApi("/preset/get/user")), 1);
    EXPECT_EQ(server.requestsTo(cloudApi("/preset/get/user")).first().jsonObject()["page"].toInt(), 1);
    // The confirmation would still be answered with yes, so it is the missing id that makes this
    // delete fail.
    preset->id.reset();
    EXPECT_FALSE(finish(actions->deleteCloudPreset(preset)));
}

TEST_F(CloudActionsTest, profileTextsNeedFourCharactersAndCloseAfterASave) {
    int saves = 0, closed = 0;
    auto save = [&](QString) {
        ++saves;
        return answer(true);
    };
    // An empty text is passed over silently: no toast and no save.
    finishVoid(actions->confirmTextEdit("", save, [&] { ++closed; }));
    EXPECT_TRUE(toasts.isEmpty());
    finishVoid(actions->confirmTextEdit("abc", save, [&] { ++closed; }));
    EXPECT_EQ(toasts, QStringList{"At least 4 characters"});
    EXPECT_EQ(saves, 0);
    finishVoid(actions->confirmTextEdit("abcd", save, [&] { ++closed; }));
    EXPECT_EQ(saves, 1);
    // The counter covers all three calls so far, so it also shows that the empty and the
    // three-character text did not close the editor.
    EXPECT_EQ(closed, 1);
    // The text is long enough but the save reports failure, so the editor stays open and the user
    // keeps what was typed.
    finishVoid(actions->confirmTextEdit("abcd", [&](QString) { return answer(false); }, [&] { ++closed; }));
    EXPECT_EQ(toasts.last(), "Failed");
    EXPECT_EQ(closed, 1);

    signIn();
    server.route("POST", account("/user/info/set/commet"), FakeHttpReply::json(QJsonObject{{"success", true}}));
    finishVoid(actions->confirmCommentEdit("New comment", [&] { ++closed; }));
    EXPECT_EQ(closed, 2);
    // After the server accepts the comment, the signed-in user held by the core carries it too,
    // without a reload.
    EXPECT_EQ(core().user().uCommet, "New comment");
    EXPECT_EQ(server.requestsTo(account("/user/info/set/commet")).first().body, "{\"value\":\"New comment\"}");
    EXPECT_EQ(loadingShown, loadingHidden);
}


TEST_F(CloudActionsTest, withoutAHookTheDeleteAsksInTheAppsWarningDialogFirst) {
    QWidget host;
    host.resize(1090, 855);
    host.show();
    controls::DialogLayer::instance().setHost(&host);
    server.route("POST", cloudApi("/preset/delete"), FakeHttpReply::json(QJsonObject{{"success", true}}));
    server.route("POST", cloudApi("/preset/get/user"), FakeHttpReply::json(QJsonObject{{"success", true}, {"list", QJsonArray{}}}));
    // A copy, so clearing confirm affects only `plain` and leaves the fixture's actions with their
    // recording hook.
    CloudActionHooks hooks = actions->hooks();
    hooks.confirm = nullptr;
    CloudPresetActions plain(*library, hooks);
    // Takes the last match, as a dialog that is closing may still be a child of the host. Returns
    // null when there is none.
    const auto shownDialog = [&host]() -> controls::ConfirmDialog * {
        const auto all = host.findChildren<controls::ConfirmDialog *>();
        return all.isEmpty() ? nullptr : all.last();
    };
    for (const bool confirm : {false, true}) {
        // The task starts running at the call and then waits for the dialog. finish() cannot be
        // used yet, because the button has to be clicked before the task can end.
        auto deletion = plain.deleteCloudPreset(preset);
        for (int i = 0; i < 200 && !shownDialog(); ++i) QCoreApplication::processEvents();
        controls::ConfirmDialog *dialog = shownDialog();
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->message(), "Are you sure you want to delete this preset [Warm]?");
        // Nothing may be sent while the question is open. This holds in the second round as well,
        // since the first one was cancelled.
        EXPECT_TRUE(server.requestsTo(cloudApi("/preset/delete")).isEmpty());
        (confirm ? dialog->confirmButton() : dialog->cancelButton())->click();
        EXPECT_EQ(finish(std::move(deletion)), confirm);
        // Waits until the answered dialog is gone, or the next round would find it and click the
        // wrong one. Deferred deletes are sent explicitly because processEvents alone does not
        // handle them here, and virtual time is moved to the next due timer because it does not
        // advance by itself.
        for (int i = 0; i < 50 && shownDialog(); ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            if (auto next = vt.timers.nextDueIn()) vt.advanceBy(*next);
        }
    }
    // Two rounds but one request: only the confirmed deletion reached the server.
    EXPECT_EQ(server.countTo(cloudApi("/preset/delete")), 1);
    controls::DialogLayer::instance().clearAll();
    // The layer is a singleton that outlives this test while the host is a local widget, so the
    // layer must let go of it before the function returns.
    controls::DialogLayer::instance().setHost(nullptr);
}
