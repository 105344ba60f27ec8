#pragma once

#include "app/controls/progress_views.h"
#include "app/models/downloads/download_cache.h"
#include "app/models/site/tone_site_state.h"

#include <QCoro/QCoroTask>
#include <QPointer>

#include <functional>
#include <optional>

namespace zyvo::models {

// The progress dialog of one model download, under the tag "Tone3000Download_" + model key.
struct DownloadDialog {
    QString tag;
    QPointer<controls::ProgressState> state; // status as mode, progress as percent, the model name as detail
    bool shown = false;
    bool closed = false;
};

inline constexpr int kDownloadDialogCloseDelayMs = 600;
inline constexpr const char *kDownloadDialogTagPrefix = "Tone3000Download_";

// Download progress dialogs on screen; the tone-site page ignores Escape while any is open.
int openDownloadDialogs();

// Told of every finished download or cache hit: (model, result, for the device); its yes brings the
// "downloaded" toast when the download was not for the device.
using DownloadCompletionHandler =
    std::function<QCoro::Task<std::optional<bool>>(const ToneModel &, const DownloadResult &, bool forDevice)>;
void setDownloadCompletionHandler(DownloadCompletionHandler handler);

// The status texts of the download dialog.
controls::ProgressTexts downloadDialogTexts();

// Closes the dialog once (a second call does nothing), after the delay when above 0.
QCoro::Task<void> closeDownloadDialog(std::shared_ptr<DownloadDialog> dialog, int delayMs = 0);

// Brings the model into the download cache with its progress dialog and the page state: a second start of
// the same model while one runs does nothing; a cache hit shows no dialog; a failure shows the failed status
// for 600 ms; a cancel closes the dialog at once. The key leaves the page state however it ends.
QCoro::Task<void> startModelDownload(ToneSiteState &state, ModelDownloadCache &cache, ToneModel model,
                                     bool forDevice = false);
QCoro::Task<void> loadModelToDevice(ToneSiteState &state, ModelDownloadCache &cache, ToneModel model);

} // namespace zyvo::models
