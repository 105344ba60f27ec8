/*
 * Carries out what a user can do with one cloud preset: like it, count a download, take it into a
 * device, delete it, and also save profile texts. Dialogs, overlay, device lookup and file fetch
 * go through hooks, which the constructor fills where the caller left them empty. Both
 * take-into-device actions follow one path: a finished download is read from its file, otherwise
 * the bytes are fetched, stored and then handed to the device. Two busy flags guard these actions.
 * The steps are coroutines, so the device is looked up after a wait, not before it.
 */
#include "app/cloud/cloud_preset_actions.h"
#include "app/cloud/views/cloud_preset_form.h"
#include "app/frame/file_writes.h"

#include "app/cloud/cloud_device_target.h"
#include "app/cloud/cloud_dialogs.h"
#include "app/cloud/cloud_library_controller.h"
#include "app/cloud/http_client_core.h"
#include "app/cloud/preset_detail_model.h"
#include "app/cloud/user_backups.h"
#include "app/controls/dialog_layer.h"
#include "app/controls/link_state.h"
#include "app/controls/toasts.h"
#include "app/frame/l10n.h"
#include "app/frame/paths.h"
#include "engine/logger.h"
#include "engine/timers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QUrlQuery>

namespace zyvo::cloud {

namespace {

bool isTrue(const ReplyMap &reply) {
    // A missing key, a number 1 or the text "true" all count as failure; only a boolean true is
    // success.
    const QVariant v = reply.value(QStringLiteral("success"));
    return v.typeId() == QMetaType::Bool && v.toBool();
}

QString cloudText(const char *key) { return frame::l10nOf().text(QString::fromUtf8(key)); }

// A file key names a file in the collection folder: one plain name, never a path.
bool usableFileKey(const QString &key) {
    // Both kinds of slash are refused on every platform. The empty key, which a preset without a
    // presetFile produces, is refused here as well.
    return !key.isEmpty() && key != QLatin1String(".") && key != QLatin1String("..") && !key.contains(QLatin1Char('/')) &&
           !key.contains(QLatin1Char('\\')) && !key.contains(QChar(0));
}

std::optional<QByteArray> readWholeFile(const QString &path) {
    QFile f(path);
    // Only a failed open gives nullopt. An existing empty file gives an empty array and so counts
    // as read.
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    return f.readAll();
}

} // namespace

// Replaces only the hooks that came in empty, so a caller can override one and keep the rest. The
// library is held by reference and has to outlive this object, and some of the defaults capture
// this object as well.
CloudPresetActions::CloudPresetActions(CloudLibraryController &library, CloudActionHooks hooks)
    : m_library(library), m_hooks(std::move(hooks)) {
    if (!m_hooks.toast) m_hooks.toast = [](const QString &t) { controls::showToast(t); };
    if (!m_hooks.showLoading) m_hooks.showLoading = [] { controls::showLoading(); };
    if (!m_hooks.hideLoading) m_hooks.hideLoading = [] { controls::dismissLoading(); };
    if (!m_hooks.openLogin) {
        m_hooks.openLogin = [] {
            // The dismissals come before the login dialog opens, so that they cannot close the
            // login dialog itself.
            auto &layer = controls::DialogLayer::instance();
            layer.dismiss();
            layer.dismiss();
            openCloudDialog(kLoginDialogTag);
        };
    }
    if (!m_hooks.midiLinkActive) m_hooks.midiLinkActive = [] { return controls::isMidiLinkActive(); };
    if (!m_hooks.showUsbSwitchDialog) m_hooks.showUsbSwitchDialog = [](const QString &m) { showUsbSwitchConnectDialog(m); };
    if (!m_hooks.presetBytesForKey) {
        // The preset data named by the preset's description file.
        m_hooks.presetBytesForKey = [this](QString fileKey) -> QCoro::Task<std::optional<QByteArray>> {
            // Runs on copies in its own frame: the closure may be gone after the first suspension.
            return [](HttpClientCore *core, QString fileKey) -> QCoro::Task<std::optional<QByteArray>> {
                // The file service lives in this coroutine's frame and so lasts across the await.
                // The core is held only by pointer and must stay alive until the load ends.
                CloudFileService files(*core);
                auto load = getPresetModelForKey(files, fileKey);
                const std::optional<PresetDetailModel> model = co_await load;
                // Without a model the caller gets nullopt, which downloadCloudPreset treats as a
                // failed fetch: it then writes no file.
                if (!model) co_return std::nullopt;
                co_return model->presetData;
            }(&m_library.core(), std::move(fileKey));
        };
    }
    if (!m_hooks.confirm) {
        // The first argument, the title, is not passed on; the default question shows only the
        // message and the two button texts.
        m_hooks.confirm = [](QString, QString message, QString confirm, QString cancel) {
            return askCloudWarning(message, confirm, cancel);
        };
    }
    // The library's handle is read at each call, so a device page that changed in the meantime is
    // followed.
    if (!m_hooks.deviceContext) m_hooks.deviceContext = [this] { return cloudTargetFor(m_library.deviceHandle()); };
    if (!m_hooks.deviceForModel) m_hooks.deviceForModel = [](const QString &model) { return cloudTargetForModel(model); };
    if (!m_hooks.collectionFolder)
        m_hooks.collectionFolder = [] { return frame::ensureAppFolderNow(QStringLiteral("ZYVO/Cloud/Collection/Backup/")); };
}

void CloudPresetActions::toast(const QString &text) {
    // An empty text shows nothing, which also covers an exception whose message is blank.
    if (m_hooks.toast && !text.isEmpty()) m_hooks.toast(text);
}
// Shows and hides are not counted here, and they nest: importCloudPreset shows the overlay, then
// downloadCloudPreset shows and hides it again inside. A replacement hook has to accept a repeated
// show or hide.
void CloudPresetActions::showLoading() {
    if (m_hooks.showLoading) m_hooks.showLoading();
}
void CloudPresetActions::hideLoading() {
    if (m_hooks.hideLoading) m_hooks.hideLoading();
}

// Asks for the device context first and falls back to the preset's model, with a blank model if
// the preset names none. The result may be null and may go away with its device page, so callers
// look it up right before use and not ahead of a wait.
CloudDeviceTarget *CloudPresetActions::presetTarget(const CloudPreset &preset) {
    CloudDeviceTarget *target = m_hooks.deviceContext ? m_hooks.deviceContext() : nullptr;
    if (!target && m_hooks.deviceForModel) target = m_hooks.deviceForModel(preset.model.value_or(QString()));
    if (!target) engine::zlog(QStringLiteral("cloud preset: no open device plays ") + preset.model.value_or(QStringLiteral("null")));
    return target;
}

// A false result has already opened the login. The caller just stops; the action is not resumed
// after signing in.
bool CloudPresetActions::signInCheck() {
    if (m_library.signedIn()) return true;
    if (m_hooks.openLogin) m_hooks.openLogin();
    return false;
}

// ---------------------------------------------------------------- requests

QCoro::Task<ReplyMap> CloudPresetActions::postLikeToggle(qint64 id) {
    HttpClientCore &core = m_library.core();
    const QUrl address(core.cloudApiBase() + QStringLiteral("/user/preset/actions/toggle"));
    // The request asks for a switch, not for a wanted state, so sending it twice undoes the first
    // one. It must not be repeated blindly.
    const JsonBody body{{"presetId", QJsonValue(id)}, {"actionType", QStringLiteral("like")}};
    auto request = core.requestAuthorized(address, body);
    ReplyMap reply = co_await request;
    co_return reply;
}

QCoro::Task<ReplyMap> CloudPresetActions::postDownloadCount(qint64 id) {
    HttpClientCore &core = m_library.core();
    QUrl address(core.cloudApiBase() + QStringLiteral("/preset/download/count"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("id"), QString::number(id));
    address.setQuery(query);
    // The id travels in the address and the plain request is used, unlike the like and delete
    // calls. The sign-in check is made by countPresetDownload before it gets here.
    auto request = core.request(address);
    ReplyMap reply = co_await request;
    co_return reply;
}

QCoro::Task<ReplyMap> CloudPresetActions::postPresetDelete(qint64 id) {
    HttpClientCore &core = m_library.core();
    const QUrl address(core.cloudApiBase() + QStringLiteral("/preset/delete"));
    const JsonBody body{{"id", QJsonValue(id)}};
    auto request = core.requestAuthorized(address, body);
    ReplyMap reply = co_await request;
    co_return reply;
}

QCoro::Task<ReplyMap> CloudPresetActions::postUserComment(QString text) {
    HttpClientCore &core = m_library.core();
    // Goes to the account service's base address, not to the cloud API base that the preset
    // requests use.
    const QUrl address(core.accountServiceBase() + QStringLiteral("/user/info/set/commet"));
    const JsonBody body{{"value", text}};
    auto request = core.requestAuthorized(address, body);
    ReplyMap reply = co_await request;
    co_return reply;
}

// ---------------------------------------------------------------- like and download count

QCoro::Task<bool> CloudPresetActions::togglePresetLike(CloudPresetPtr preset, bool loading) {
    // The order decides what the user sees: a null preset opens no login, while a signed-out user
    // gets the login before the id is even looked at. The listeners are told although nothing
    // changed.
    if (!preset || !signInCheck() || !preset->id) {
        m_library.notifyUnlessDisposed();
        co_return false;
    }
    if (loading) showLoading();
    // Turns null if the library is destroyed while the reply is awaited; the notification below
    // tests it.
    QPointer<CloudLibraryController> library(&m_library);
    bool ok = false;
    try {
        auto request = postLikeToggle(*preset->id);
        const ReplyMap reply = co_await request;
        if (isTrue(reply)) {
            // Read before the flag is switched, because the old value decides which way the count
            // moves and whether the toast is shown.
            const bool wasLiked = isPresetLiked(*preset);
            togglePresetLikedFlag(*preset);
            // An unknown count stays unknown. A new like turns 7 into 8, and taking one back turns
            // 7 into 6, but 0 stays 0 and never goes negative.
            if (preset->likeCount) preset->likeCount = std::max<qint64>(0, *preset->likeCount + (wasLiked ? -1 : 1));
            if (!wasLiked) toast(cloudText("Liked!"));
            ok = true;
        }
    } catch (const std::exception &e) {
        // Flag and count change only after a successful reply, so a failed request leaves the
        // record as it was and needs no undoing.
        engine::zlog(QStringLiteral("togglePresetLike error ") + QString::fromUtf8(e.what()));
    }
    if (library) library->notifyUnlessDisposed();
    if (loading) hideLoading();
    co_return ok;
}

QCoro::Task<bool> CloudPresetActions::countPresetDownload(CloudPresetPtr preset) {
    if (!preset || !signInCheck() || !preset->id) co_return false;
    QPointer<CloudLibraryController> library(&m_library);
    const std::optional<qint64> before = preset->downloadCount;
    // Counted before the request is sent, the reverse of the like, so the shared record is ahead
    // of the server until the reply comes. A missing count becomes 1.
    preset->downloadCount = before.value_or(0) + 1;
    bool ok = false;
    try {
        auto request = postDownloadCount(*preset->id);
        const ReplyMap reply = co_await request;
        ok = isTrue(reply);
    } catch (const std::exception &e) {
        engine::zlog(QStringLiteral("countPresetDownload error ") + QString::fromUtf8(e.what()));
    }
    // Puts back the whole optional: a count that was missing is missing again, not 0.
    if (!ok) preset->downloadCount = before;
    if (library) library->notifyUnlessDisposed();
    co_return ok;
}

// ---------------------------------------------------------------- files

std::optional<QString> CloudPresetActions::downloadedFilePath(const QString &fileKey) const {
    if (!usableFileKey(fileKey) || !m_hooks.collectionFolder) return std::nullopt;
    const auto folder = m_hooks.collectionFolder();
    if (!folder) return std::nullopt;
    // The extension follows the product known at the moment of the call: key "abc" gives
    // abc.qt40Preset with a known product and abc.zyvo without one.
    const QString ext = m_library.productDetail() ? QStringLiteral("qt40Preset") : QStringLiteral("zyvo");
    return QDir(*folder).filePath(fileKey + QLatin1Char('.') + ext);
}

std::optional<QString> CloudPresetActions::downloadedTestPath(const QString &fileKey) const {
    if (!usableFileKey(fileKey) || !m_hooks.collectionFolder) return std::nullopt;
    const auto folder = m_hooks.collectionFolder();
    if (!folder) return std::nullopt;
    return QDir(*folder).filePath(fileKey + QStringLiteral(".zyvo"));
}

// Fetches the bytes, stores them, then runs the handler. True means that the file was written and
// the handler ran to its end without an exception; whether the device took the preset is not
// visible here, so the callers learn that through variables their handlers set.
QCoro::Task<bool> CloudPresetActions::downloadCloudPreset(QString fileKey,
                                                          std::function<QCoro::Task<void>(QByteArray)> handler) {
    showLoading();
    bool ok = false;
    try {
        // Settled before the fetch, so the file name follows the product known when the download
        // began, whatever is connected when it ends.
        const std::optional<QString> path = downloadedFilePath(fileKey);
        if (!fileKey.isEmpty() && path && m_hooks.presetBytesForKey) {
            CloudDownloadRegistry &registry = m_library.downloads();
            CloudDownloadTaskPtr task = registry.taskFor(fileKey);
            // A task already registered under the key is reused and keeps its present state; only
            // a new one is added and marked queued. Whoever follows the task therefore keeps
            // following the same object.
            if (!task) {
                task = std::make_shared<CloudDownloadTask>();
                task->fileKey = fileKey;
                registry.add(task);
                registry.setState(task, CloudDownloadState::queued);
            }
            auto fetch = m_hooks.presetBytesForKey(fileKey);
            const std::optional<QByteArray> bytes = co_await fetch;
            // Only nullopt means a failed fetch; an empty array is stored like any other content.
            if (bytes) {
                // Written beside and renamed over: a crash or a full disk keeps the file that was there.
                if (frame::replaceFileContents(*path, *bytes)) {
                    // Runs after the file is in place, so a device that refuses the preset or has
                    // gone does not cost the download.
                    if (handler) {
                        auto handled = handler(*bytes);
                        co_await handled;
                    }
                    // Set only once the handler has returned. If the handler throws, the file
                    // stays on disk but the task is not marked as a success.
                    registry.setState(task, CloudDownloadState::success);
                    ok = true;
                }
            }
        }
    } catch (const std::exception &e) {
        engine::zlog(QStringLiteral("downloadCloudPreset error ") + QString::fromUtf8(e.what()));
        ok = false;
    }
    // Also reached after a standard exception, since the catch above absorbs it; otherwise the
    // overlay would stay up.
    hideLoading();
    co_return ok;
}

// Step 2 of both take-into-device actions: a preset downloaded before is read from its file. `handled` says
// whether the file was there (else the caller downloads).
QCoro::Task<bool> CloudPresetActions::importFromFile(CloudDownloadTaskPtr, CloudPresetPtr preset, CloudImportOptions,
                                                     bool asFile, bool &handled) {
    // Stays false until the bytes are in hand, so a missing or unreadable file lets the caller
    // fall back to a download.
    handled = false;
    // The preset is used without a null test here; both callers have made it.
    const std::optional<QString> path = downloadedTestPath(preset->presetFile.value_or(QString()));
    if (!path || !QFile::exists(*path)) co_return false;
    const std::optional<QByteArray> bytes = readWholeFile(*path);
    if (!bytes) co_return false;
    // From here on the answer is final: without a device, or with one that refuses, the result is
    // false but handled is true, so the caller does not start a download in its place.
    handled = true;
    if (asFile) {
        // The overlay comes down before the toast or the USB dialog can appear. The caller's own
        // hide may then follow as a second one.
        hideLoading();
        co_await engine::timers().sleep(200);
        // The limit itself still passes: only a file larger than kMidiFileLimit is stopped, and
        // only while the MIDI link is active. Over any other link the size is not tested.
        if (m_hooks.midiLinkActive() && bytes->size() > kMidiFileLimit) {
            toast(cloudText("The preset file is too large to send over Bluetooth"));
            m_hooks.showUsbSwitchDialog(frame::l10nOf().text(QStringLiteral("Please connect to USB.")));
            co_return false;
        }
        // Looked up after the pause, since the device page may have closed during it.
        CloudDeviceTarget *target = presetTarget(*preset);
        if (!target) {
            toast(cloudText("Please connect a device first"));
            co_return false;
        }
        auto take = target->importPresetFile(*bytes);
        const bool taken = co_await take;
        co_return taken;
    }
    // This branch leaves the overlay to the caller and has no size test. It also passes the
    // preset's name along, blank if there is none, which the file branch does not do.
    co_await engine::timers().sleep(200);
    CloudDeviceTarget *target = presetTarget(*preset);
    if (!target) {
        toast(cloudText("Please connect a device first"));
        co_return false;
    }
    auto take = target->importPreset(*bytes, preset->name.value_or(QString()));
    const bool taken = co_await take;
    co_return taken;
}

QCoro::Task<bool> CloudPresetActions::importCloudPreset(CloudDownloadTaskPtr download, CloudPresetPtr preset,
                                                        CloudImportOptions options) {
    // A call that finds a flag set is dropped with false, not queued. Nothing suspends between
    // this test and the raising of the flag, so two quick clicks cannot both get through.
    if (!preset || importBusy || fileSendBusy) co_return false;
    importBusy = true;
    if (options.showLoading) showLoading();
    bool ok = false;
    try {
        bool settled = false;
        // The stored file is used only for a task that ended in success, and not when the caller
        // forces a fresh download.
        if (download && download->state == CloudDownloadState::success && !options.forceDownload) {
            bool handled = false;
            auto fromFile = importFromFile(download, preset, options, false, handled);
            ok = co_await fromFile;
            // A file that went missing is fetched again once, under the overlay already shown.
            settled = handled || !options.retryByDownload;
        }
        if (!settled) {
            // The handler writes to these two through references. They live in this coroutine's
            // frame, which waits for the download and the handler inside it, so they are still
            // there when written.
            bool stored = false;
            bool reached = false;
            const QString name = preset->name.value_or(QString());
            auto handler = [this, preset, name, &stored, &reached](QByteArray bytes) -> QCoro::Task<void> {
                // The device is looked up once the bytes are here, as for a preset downloaded before: the
                // one in view when the download started may have gone (and its target with it) meanwhile.
                CloudDeviceTarget *target = presetTarget(*preset);
                // Tells "no device" apart from "the device did not take it": both leave stored
                // false, but only the first leads to the toast below.
                reached = target != nullptr;
                // Runs on copies in its own frame: the closure may be gone after the first suspension.
                return [](CloudDeviceTarget *target, QString name, bool *stored, QByteArray bytes) -> QCoro::Task<void> {
                    // Without a target the handler simply ends, so the download still counts as
                    // done and its file is kept.
                    if (!target) co_return;
                    auto store = target->storePreset(bytes, name);
                    *stored = co_await store;
                }(target, name, &stored, std::move(bytes));
            };
            // A preset without a file name passes an empty key, for which the download returns
            // false without fetching anything.
            auto fetch = downloadCloudPreset(preset->presetFile.value_or(QString()), handler);
            const bool downloaded = co_await fetch;
            // Both are needed: a file that was saved but not stored by a device is a failed
            // import, although the download succeeded.
            ok = downloaded && stored;
            // Kept for later, but it reached no device: say so rather than nothing.
            if (downloaded && !reached) toast(cloudText("Please connect a device first"));
        }
    } catch (const std::exception &e) {
        engine::zlog(QStringLiteral("Export preset ") + QString::fromUtf8(e.what()));
        ok = false;
    }
    // The catch above absorbs standard exceptions, so failures reach this line too. A flag left
    // set would make each later import return at once.
    importBusy = false;
    if (options.showLoading) hideLoading();
    co_return ok;
}

// Follows the same path as importCloudPreset, but hands the bytes to the device as a whole preset
// file and applies the size limit of the MIDI link. Its own flag is raised before the first wait
// and lowered at the end, after failures as well.
QCoro::Task<bool> CloudPresetActions::sendCloudPresetFile(CloudDownloadTaskPtr download, CloudPresetPtr preset,
                                                          CloudImportOptions options) {
    if (!preset || fileSendBusy) co_return false;
    fileSendBusy = true;
    if (options.showLoading) showLoading();
    bool ok = false;
    try {
        bool settled = false;
        if (download && download->state == CloudDownloadState::success && !options.forceDownload) {
            bool handled = false;
            auto fromFile = importFromFile(download, preset, options, true, handled);
            ok = co_await fromFile;
            // Settled when the file was read, whatever the device answered, or when the caller
            // does not want a download in place of a missing file.
            settled = handled || !options.retryByDownload;
        }
        if (!settled) {
            bool taken = false;
            bool reached = false;
            // The button names the preset's device: without a device page behind the library it is the open
            // family that plays the preset's model. It is looked up once the bytes are here: the one in view
            // when the download started may have gone (and its target with it) meanwhile.
            auto handler = [this, preset, &taken, &reached](QByteArray bytes) -> QCoro::Task<void> {
                CloudDeviceTarget *target = presetTarget(*preset);
                // Set before the size test, so with a device present a file over the limit brings
                // up only the USB dialog and not the "connect a device" toast as well.
                reached = target != nullptr;
                // The size is known only after the fetch, so an oversized file has already been
                // stored. The download then succeeds, taken stays false, and the action reports
                // failure.
                if (m_hooks.midiLinkActive() && bytes.size() > kMidiFileLimit) {
                    m_hooks.showUsbSwitchDialog(frame::l10nOf().text(QStringLiteral("Please connect to USB.")));
                    // The handler has to return a task that can be awaited, so this path returns
                    // one that finishes at once.
                    return []() -> QCoro::Task<void> { co_return; }();
                }
                // Runs on copies in its own frame: the closure may be gone after the first suspension.
                return [](CloudPresetActions *self, CloudDeviceTarget *target, bool *taken,
                          QByteArray bytes) -> QCoro::Task<void> {
                    if (!target) co_return;
                    auto take = target->importPresetFile(bytes);
                    *taken = co_await take;
                    if (*taken) self->toast(frame::l10nOf().text(QString::fromLatin1("Preset imported successfully!")));
                }(this, target, &taken, std::move(bytes));
            };
            auto fetch = downloadCloudPreset(preset->presetFile.value_or(QString()), handler);
            const bool downloaded = co_await fetch;
            // As in the import, a saved file alone is not enough; the device must have taken it.
            ok = downloaded && taken;
            if (downloaded && !reached) toast(cloudText("Please connect a device first"));
        }
    } catch (const std::exception &e) {
        engine::zlog(QStringLiteral("Import preset ") + QString::fromUtf8(e.what()));
        ok = false;
    }
    fileSendBusy = false;
    if (options.showLoading) hideLoading();
    co_return ok;
}

// ---------------------------------------------------------------- delete and profile texts

QCoro::Task<bool> CloudPresetActions::deleteCloudPreset(CloudPresetPtr preset) {
    // Checked before the question is asked, so the user is never asked to confirm a delete that
    // could not be sent.
    if (!preset || !preset->id) co_return false;
    if (!m_hooks.confirm) co_return false;
    const QString question = frame::l10nOf().text(QStringLiteral("Are you sure you want to delete this preset [{0}]?"),
                                                  preset->name.value_or(QString()));
    auto ask = m_hooks.confirm(QStringLiteral("Warning"), question, cloudText("confirm"), cloudText("Cancel"));
    const bool confirmed = co_await ask;
    // The overlay is shown only after this point, so it does not lie over the question, and a
    // refusal has nothing to take down.
    if (!confirmed) co_return false;
    QPointer<CloudLibraryController> library(&m_library);
    showLoading();
    bool ok = false;
    try {
        auto request = postPresetDelete(*preset->id);
        const ReplyMap reply = co_await request;
        if (isTrue(reply) && library) {
            // The own presets are loaded again with only the reset option set, instead of removing
            // the entry from the list here.
            auto refresh = library->ownList().refreshPresetList(ListRefreshOptions{true});
            co_await refresh;
            // Tested a second time because the refresh is another wait during which the library
            // may go away.
            if (library) library->notifyUnlessDisposed();
            ok = true;
        }
    } catch (const std::exception &e) {
        engine::zlog(QStringLiteral("deleteCloudPreset error ") + QString::fromUtf8(e.what()));
    }
    hideLoading();
    co_return ok;
}

QCoro::Task<void> CloudPresetActions::confirmTextEdit(QString text, std::function<QCoro::Task<bool>(QString)> save,
                                                      std::function<void()> closePage) {
    // An empty text is ignored without a word, whereas one to three characters bring the toast.
    if (text.isEmpty()) co_return;
    // The size counts UTF-16 units, so "abc" is refused and "abcd" passes, while a character
    // outside the basic plane, such as most emoji, counts as two.
    if (text.size() < 4) {
        toast(cloudText("At least 4 characters"));
        co_return;
    }
    showLoading();
    try {
        bool saved = false;
        // Without a save function nothing counts as saved, and the failure toast follows.
        if (save) {
            auto step = save(text);
            saved = co_await step;
        }
        if (saved) {
            hideLoading();
            // The overlay is gone for 250 ms before the page closes. The return below then skips
            // the hide at the end, which serves only the failure paths.
            co_await engine::timers().sleep(250);
            if (closePage) closePage();
            co_return;
        }
        // The page is left open after a failure, so the text can be sent again.
        toast(cloudText("Failed"));
    } catch (const std::exception &e) {
        toast(QString::fromUtf8(e.what()));
    }
    hideLoading();
}

// Sets no minimum length, unlike confirmTextEdit: an empty text is posted as well.
QCoro::Task<void> CloudPresetActions::confirmCommentEdit(QString text, std::function<void()> closePage) {
    showLoading();
    HttpClientCore *core = &m_library.core();
    try {
        auto request = postUserComment(text);
        const ReplyMap reply = co_await request;
        if (isTrue(reply)) {
            // The record is copied only after the server has accepted the text, so the local one
            // never runs ahead of it and changes made to it during the wait are kept. The copy has
            // to be set before the save, which takes no record of its own.
            UserRecord user = core->user();
            user.uCommet = text;
            core->setUser(user);
            core->saveUserRecord();
            hideLoading();
            co_await engine::timers().sleep(250);
            if (closePage) closePage();
            co_return;
        }
        toast(cloudText("Failed"));
    } catch (const std::exception &e) {
        toast(QString::fromUtf8(e.what()));
    }
    hideLoading();
}

// Bundles the actions as closures for the cards. All but the edit action capture this object, so
// the bundle must not be called once it is gone.
CloudCardActions CloudPresetActions::cardActions() {
    CloudCardActions a;
    // The cards pass the preset first and the download second; the methods take them the other way
    // round.
    a.importPreset = [this](CloudPresetPtr p, CloudDownloadTaskPtr d) { return importCloudPreset(d, p); };
    a.importPresetFetchAgain = [this](CloudPresetPtr p, CloudDownloadTaskPtr d) {
        CloudImportOptions options;
        // Skips the file stored earlier, even when the task ended in success, and fetches the
        // preset again.
        options.forceDownload = true;
        return importCloudPreset(d, p, options);
    };
    a.sendPresetFile = [this](CloudPresetPtr p, CloudDownloadTaskPtr d) {
        CloudImportOptions options;
        // Sending from a card therefore goes through the download each time and does not use
        // importFromFile.
        options.forceDownload = true;
        return sendCloudPresetFile(d, p, options);
    };
    a.countDownload = [this](CloudPresetPtr p) { return countPresetDownload(p); };
    a.toggleLike = [this](CloudPresetPtr p) { return togglePresetLike(p); };
    a.deletePreset = [this](CloudPresetPtr p) { return deleteCloudPreset(p); };
    a.editPreset = [](CloudPresetPtr p) { editCloudPreset(std::move(p)); };
    return a;
}

} // namespace zyvo::cloud
