#pragma once

#include "app/models/site/model_download_manager.h"
#include "app/models/site/tone_records.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace zyvo::models {

// "ZYVO/Download/Third party/TONE 3000/" under the application data (with a trailing "/"); the system
// temporary folder's "TONE3000/" when that cannot be made.
QString downloadCacheFolder();

// What a downloaded-model file holds.
struct DownloadedModelContent {
    std::optional<QVariantMap> info;
    std::optional<QByteArray> modelBytes;
};

// The cache file's kind text and file kind.
inline constexpr const char *kDownloadKindText = "download";

// Writes the downloaded-model file (a general data file of kind "download": chunk "FILE" with the model
// bytes, chunk "INFO" with the record's JSON); the path, or nothing with no file left behind.
std::optional<QString> genDownloadFile(const QByteArray &modelBytes, const QString &cacheName, const OrderedJson &record,
                                       const QString &path);
// Reads one back; nothing when it is missing, foreign, fails its check or cannot be read.
std::optional<DownloadedModelContent> getZYVODownloadFile(const QString &path);
// A valid cache file's result (with its bytes); a damaged or foreign file is deleted and gives nothing.
std::optional<DownloadResult> findCachedDownload(const QString &path);

// Progress of one model download as its dialog shows it.
enum class DownloadDialogStatus { starting = 0, downloading = 1, done = 2, failed = 3 };
struct DownloadProgress {
    DownloadDialogStatus status = DownloadDialogStatus::starting;
    int percent = 0;
};

// Brings one model of the tone site into the cache: a cache hit answers at once without a request;
// otherwise the model is downloaded to "<cache file>.tmp" through the manager, wrapped into the cache
// file and the temporary file removed. Only a complete download is ever cached.
class ModelDownloadCache {
public:
    explicit ModelDownloadCache(ModelDownloadManager &manager, QString folder = downloadCacheFolder())
        : m_manager(manager), m_folder(std::move(folder)) {}

    QString cacheFilePath(const ToneModel &model, const std::optional<ToneSummary> &selectedTone) const;

    // onTask hears of the manager's task once it is queued (not on a cache hit), so a page can list and
    // cancel it.
    QCoro::Task<DownloadResult> fetchModel(ToneModel model, std::optional<ToneSummary> selectedTone,
                                           std::function<void(const DownloadProgress &)> onProgress = {},
                                           std::function<void(const DownloadTaskPtr &)> onTask = {});

private:
    ModelDownloadManager &m_manager;
    QString m_folder;
};

} // namespace zyvo::models
