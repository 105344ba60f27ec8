/*
 * Runs one model download together with its progress dialog. startModelDownload claims the model's
 * key in the site state, lets the cache's callbacks drive the dialog, hands a finished model to
 * the completion handler and releases the key at the end. The count of open dialogs and the
 * handler are plain globals without a lock, so these functions belong on one thread.
 */
#include "app/models/downloads/model_download_flow.h"

#include "app/controls/dialog_layer.h"
#include "app/controls/toasts.h"
#include "app/frame/l10n.h"
#include "engine/logger.h"
#include "engine/timers.h"

namespace zyvo::models {

namespace {

constexpr int kDownloadDialogMinimumWidth = 520;
// Raised in showDownloadDialog and lowered in closeDownloadDialog, where the closed flag keeps one
// dialog from being counted down twice.
int g_openDownloadDialogs = 0;
DownloadCompletionHandler g_completionHandler;

QString appText(const char *key) {
    const QString k = QString::fromUtf8(key);
    if (const auto texts = frame::appTextsOrNull()) return texts->text(k);
    return k;
}

void showDownloadDialog(DownloadDialog &dialog) {
    ++g_openDownloadDialogs;
    dialog.shown = true;
    controls::DialogOptions options;
    options.tag = dialog.tag;
    // An opacity of 0.702 gives an alpha of 179.
    options.maskColour = QColor(0, 0, 0, qRound(0.702 * 255));
    auto *panel = new controls::ProgressPanel(dialog.state, downloadDialogTexts());
    // A custom dialog takes its content's size: room for the longest status line and a long model name.
    panel->setMinimumWidth(kDownloadDialogMinimumWidth);
    // The panel owns the state, so a dialog closed elsewhere takes it along and updates just stop.
    dialog.state->setParent(panel);
    controls::DialogLayer::instance().showCustom(panel, options);
}

} // namespace

int openDownloadDialogs() { return g_openDownloadDialogs; }

void setDownloadCompletionHandler(DownloadCompletionHandler handler) { g_completionHandler = std::move(handler); }

controls::ProgressTexts downloadDialogTexts() {
    controls::ProgressTexts t;
    t.inProgress = appText("Preparing download");
    t.mode1 = appText("Downloading");
    t.mode2 = appText("Download complete");
    t.mode3 = appText("Download failed");
    return t;
}

QCoro::Task<void> closeDownloadDialog(std::shared_ptr<DownloadDialog> dialog, int delayMs) {
    if (!dialog || !dialog->shown || dialog->closed) co_return;
    // Set before the pause, so a second call during the delay returns at once instead of
    // dismissing the dialog again.
    dialog->closed = true;
    if (delayMs > 0) {
        auto pause = engine::timers().sleep(delayMs);
        co_await pause;
    }
    --g_openDownloadDialogs;
    controls::DialogLayer::instance().dismiss(dialog->tag, true);
}

QCoro::Task<void> startModelDownload(ToneSiteState &state, ModelDownloadCache &cache, ToneModel model, bool forDevice) {
    const QString key = model.modelKey();
    // A key already being downloaded ends the call here. Once the claim succeeds, endDownload has
    // to follow, or the model would stay marked as busy.
    if (!state.beginDownload(key)) co_return;

    // The page can be destroyed while the download is awaited, so later code goes through this
    // pointer and not through state.
    QPointer<ToneSiteState> page(&state);
    auto dialog = std::make_shared<DownloadDialog>();
    dialog->tag = QString::fromUtf8(kDownloadDialogTagPrefix) + key;
    // Has no parent yet; showing the dialog gives it to the panel, and the end of this function
    // handles the case where that did not happen.
    auto *progress = new controls::ProgressState;
    dialog->state = progress;
    progress->setMode(int(DownloadDialogStatus::starting));
    progress->setPercent(0);
    progress->setDetail(model.name);

    auto onProgress = [dialog, page, key](const DownloadProgress &p) {
        if (dialog->state) {
            dialog->state->setPercent(p.percent);
            dialog->state->setMode(int(p.status));
        }
        if (page) page->downloadMoved(key);
    };
    // Runs once a task is queued, so a cache hit finishes without opening a dialog.
    auto onTask = [dialog, page, key](const DownloadTaskPtr &task) {
        if (page) page->storeDownloadTask(key, task);
        showDownloadDialog(*dialog);
    };

    int status = int(DownloadDialogStatus::starting);
    try {
        auto fetch = cache.fetchModel(model, page ? page->selectedTone() : std::nullopt, onProgress, onTask);
        const DownloadResult result = co_await fetch;
        if (result.cancelled) {
            auto close = closeDownloadDialog(dialog);
            co_await close;
        } else if (!result.success) {
            // A cache file that could not be written is a failure too, not the "done" the transfer showed.
            status = int(DownloadDialogStatus::failed);
            if (dialog->state) dialog->state->setMode(status);
        } else {
            status = int(DownloadDialogStatus::done);
            if (dialog->state) {
                dialog->state->setPercent(100);
                dialog->state->setMode(status);
            }
            auto close = closeDownloadDialog(dialog, kDownloadDialogCloseDelayMs);
            co_await close;
            if (g_completionHandler) {
                // Calls a copy, because setDownloadCompletionHandler may replace the global while
                // the answer is awaited.
                DownloadCompletionHandler handler = g_completionHandler;
                auto asked = handler(model, result, forDevice);
                const std::optional<bool> answer = co_await asked;
                // No answer counts as a refusal, and a load to the device shows no toast here.
                if (answer.value_or(false) && !forDevice)
                    controls::showToast(appText("Downloaded") + QStringLiteral(": ") + model.name);
            }
        }
    } catch (const std::exception &e) {
        engine::zlog(QStringLiteral("[TONE3000] download error: ") + QString::fromUtf8(e.what()));
        status = int(DownloadDialogStatus::failed);
        if (dialog->state) dialog->state->setMode(status);
    }
    // Cancelled and completed downloads have closed their dialog by now and pass straight through;
    // a failed one stays visible for the delay.
    auto close = closeDownloadDialog(dialog, status == int(DownloadDialogStatus::failed) ? kDownloadDialogCloseDelayMs : 0);
    co_await close;
    // Without a shown dialog no panel owns the state, so it is deleted here; deleting it after
    // showing would interfere with the panel's ownership.
    if (!dialog->shown) delete progress;
    if (page) page->endDownload(key);
}

// The flag is passed on to the completion handler, which learns from it that the model is meant
// for the device.
QCoro::Task<void> loadModelToDevice(ToneSiteState &state, ModelDownloadCache &cache, ToneModel model) {
    auto run = startModelDownload(state, cache, std::move(model), true);
    co_await run;
}

} // namespace zyvo::models
