/*
 * Keeps downloaded models on disk as general data files, each named by the digest of the record
 * that describes the model and its tone. fetchModel first asks findCachedDownload for that name;
 * on a miss it downloads to a temporary file, and genDownloadFile wraps the bytes under the final
 * name. getZYVODownloadFile is the reading counterpart of genDownloadFile, so the chunk tags and
 * sealing text of the two have to stay in step.
 */
#include "app/models/downloads/download_cache.h"

#include "app/frame/paths.h"
#include "app/presets/general_data_file.h"
#include "engine/logger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>

#include <cmath>

// Coroutine bodies avoid braced initialiser lists and QStringLiteral (GCC 12 rejects both there).

namespace zyvo::models {

namespace {

QString latin(const char *s) {
    return QString::fromLatin1(s);
}

const QString kFileTag = QStringLiteral("FILE");
const QString kInfoTag = QStringLiteral("INFO");
// Compared with the file's size before reading, since readAll brings the whole file into memory.
constexpr qint64 kMaxCacheFileBytes = 512ll * 1024 * 1024;

} // namespace

QString downloadCacheFolder() {
    const QString relative = QStringLiteral("ZYVO/Download/Third party/TONE 3000/");
    std::optional<QString> folder = frame::ensureAppFolderNow(relative);
    if (!folder || folder->isEmpty()) return QDir::tempPath() + QStringLiteral("/TONE3000/");
    QString f = *folder;
    // Callers append the file name directly to the folder, so without the slash the digest would
    // run into the folder's own name.
    if (!f.endsWith(QLatin1Char('/'))) f += QLatin1Char('/');
    return f;
}

std::optional<QString> genDownloadFile(const QByteArray &modelBytes, const QString &cacheName, const OrderedJson &record,
                                       const QString &path) {
    Q_UNUSED(cacheName); // the header has no room for the 32-character name; the file is named by it
    try {
        if (!QDir().mkpath(QFileInfo(path).absolutePath())) throw std::runtime_error("cannot create the cache folder");
        const QString kind = QString::fromLatin1(kDownloadKindText);
        // getZYVODownloadFile checks the file with the sealing text of the header's productCode,
        // so a file sealed with a different text would not read back.
        auto writer = presets::GeneralDataWriter::open(path, presets::packVersion(QStringLiteral("0.0.0")), kind,
                                                       presets::sealingText(kind), codec::GeneralDataKind::download);
        if (!writer) throw std::runtime_error("the writer could not be made");
        writer->addChunk(kFileTag, modelBytes, QString(), 0);
        writer->addChunk(kInfoTag, downloadInfoJson(record), QString(), 0);
        QString error;
        if (!writer->close(&error)) throw std::runtime_error(error.toStdString());
        return path;
    } catch (const std::exception &e) {
        // The writer renames over the old file only once the new one is complete, so a failed write leaves
        // the cached file that was there untouched.
        engine::zlog(QStringLiteral("genDownloadFile error: ") + QString::fromUtf8(e.what()));
        return std::nullopt;
    }
}

// A result does not promise both parts: a file without one of the chunks leaves that optional
// empty, so callers have to test modelBytes themselves.
std::optional<DownloadedModelContent> getZYVODownloadFile(const QString &path) {
    try {
        const QFileInfo info(path);
        if (!info.isFile() || info.size() > kMaxCacheFileBytes) return std::nullopt;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
        const QByteArray bytes = file.readAll();
        QString error;
        const auto bundle = presets::openBundleFile(bytes, &error);
        if (!bundle) throw std::runtime_error(error.toStdString());
        if (!presets::verifyBundleCheck(*bundle, presets::sealingText(bundle->header.productCode))) return std::nullopt;
        DownloadedModelContent content;
        for (const auto &entry : bundle->entries) {
            // With repeated tags the first FILE chunk wins, while a later INFO chunk replaces an
            // earlier one.
            if (entry.tag == kFileTag && !content.modelBytes) {
                content.modelBytes = bundle->range(entry.dataOffset, entry.dataLength);
            } else if (entry.tag == kInfoTag) {
                const QByteArray raw = bundle->range(entry.dataOffset, entry.dataLength);
                auto decoder = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
                const QString text = decoder(raw);
                // Bad INFO abandons the whole file, even when the model bytes were already found,
                // and findCachedDownload then deletes it.
                if (decoder.hasError()) throw std::runtime_error("INFO is not UTF-8");
                QJsonParseError parseError;
                const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &parseError);
                if (!doc.isObject()) throw std::runtime_error("INFO is not a JSON map");
                content.info = doc.object().toVariantMap();
            }
        }
        return content;
    } catch (const std::exception &e) {
        engine::zlog(QStringLiteral("getZYVODownloadFile error: ") + QString::fromUtf8(e.what()));
        return std::nullopt;
    }
}

std::optional<DownloadResult> findCachedDownload(const QString &path) {
    if (!QFileInfo::exists(path)) return std::nullopt;
    const auto content = getZYVODownloadFile(path);
    if (content && content->modelBytes) {
        DownloadResult r;
        r.success = true;
        r.status = DownloadStatus::success;
        r.path = path;
        r.size = content->modelBytes->size();
        r.bytes = *content->modelBytes;
        return r;
    }
    // Damaged or foreign: download it again.
    QFile::remove(path);
    return std::nullopt;
}

// fetchModel builds its path from the same folder and digest; if the two differed, a page would
// look for a file under a name that was not written.
QString ModelDownloadCache::cacheFilePath(const ToneModel &model, const std::optional<ToneSummary> &selectedTone) const {
    return m_folder + infoDigest(downloadInfoMap(model, selectedTone));
}

// The model, tone and callbacks are taken by value, so they live in the coroutine's frame across
// the await. The cache object and its manager are not copied and must outlive the task.
QCoro::Task<DownloadResult> ModelDownloadCache::fetchModel(ToneModel model, std::optional<ToneSummary> selectedTone,
                                                           std::function<void(const DownloadProgress &)> onProgress,
                                                           std::function<void(const DownloadTaskPtr &)> onTask) {
    const OrderedJson record = downloadInfoMap(model, selectedTone);
    const QString cacheName = infoDigest(record);
    const QString path = m_folder + cacheName;
    const QString tmpPath = path + latin(".tmp");
    // Shared because the task's callback keeps its own reference and may hold it longer than this
    // coroutine runs.
    auto progress = std::make_shared<DownloadProgress>();
    auto report = [progress, onProgress] {
        if (onProgress) onProgress(*progress);
    };

    // A hit returns before any progress is reported, so onProgress stays silent as well.
    if (auto cached = findCachedDownload(path)) {
        engine::zlog(latin("[TONE3000] cache hit ") + path + latin(" (") + formatByteSize(cached->size) + latin(")"));
        co_return *cached;
    }

    DownloadResult result;
    try {
        DownloadTaskPtr task = m_manager.enqueue(modelDownloadAddress(model), tmpPath, [progress, report](const DownloadTask &t) {
            // With an unknown or zero total the percentage keeps its last value, while the status
            // still moves on to downloading.
            if (t.totalBytes && *t.totalBytes > 0) {
                // The clamp holds the result at 100 if more arrives than was announced; 1 of 3
                // bytes gives 33.
                const double fraction = std::clamp(double(t.receivedBytes) / double(*t.totalBytes), 0.0, 1.0);
                progress->percent = int(std::lround(100.0 * fraction));
            }
            // Done (2) and failed (3) are final: a late progress call must not set them back to
            // downloading.
            if (int(progress->status) < 2) progress->status = DownloadDialogStatus::downloading;
            report();
        });
        if (onTask) onTask(task);
        auto awaited = task->result();
        result = co_await awaited;
        // A cancelled download reports no status here; its result goes to the caller as it is.
        if (!result.success && !result.cancelled) {
            engine::zlog(latin("[TONE3000] download failed: ") + result.error.value_or(QString()));
            progress->status = DownloadDialogStatus::failed;
            report();
        } else if (result.success) {
            progress->percent = 100;
            // Done refers to the transfer and is reported before the cache file is written. If the
            // writing fails, just the result says so, so callers must judge by the result and not
            // by the last progress.
            progress->status = DownloadDialogStatus::done;
            report();
            QFile tmp(tmpPath);
            QByteArray bytes;
            if (tmp.open(QIODevice::ReadOnly)) bytes = tmp.readAll();
            tmp.close();
            if (!genDownloadFile(bytes, cacheName, record, path)) {
                engine::zlog(latin("[TONE3000] failed to write cache file."));
                result = DownloadResult();
                result.status = DownloadStatus::failed;
                result.error = latin("failed to write cache file.");
            } else {
                // Built anew so that path names the cache file instead of the temporary one, which
                // is about to be removed.
                result = DownloadResult();
                result.success = true;
                result.status = DownloadStatus::success;
                result.path = path;
                result.size = bytes.size();
                result.bytes = bytes;
                engine::zlog(latin("[TONE3000] saved ") + path + latin(" (") + formatByteSize(result.size) + latin(")"));
            }
        }
    } catch (const std::exception &e) {
        engine::zlog(latin("[TONE3000] download error: ") + QString::fromUtf8(e.what()));
        progress->status = DownloadDialogStatus::failed;
        report();
        result = DownloadResult();
        result.status = DownloadStatus::failed;
        result.error = QString::fromUtf8(e.what());
    }
    // Success, failure, cancellation and a caught exception all arrive here, so the temporary file
    // does not outlast the call.
    QFile::remove(tmpPath);
    co_return result;
}

} // namespace zyvo::models
