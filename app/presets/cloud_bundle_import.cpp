/*
 * Fetches the bytes of one cloud bundle and hands them to the family's importer. importCloudBundle
 * picks the source, local file or download hook, from the entry's flags and the presence of the
 * file, then runs the size check before importBytes sees anything. The entry's busy flag spans the
 * whole run, so a second start on the same entry fails at once. storeCloudDownload and
 * cloudBundlePath turn server names into paths through the same name cleaning.
 */
#include "app/presets/cloud_bundle_import.h"
#include "app/frame/file_writes.h"

#include "app/controls/toasts.h"
#include "app/frame/l10n.h"
#include "app/frame/paths.h"
#include "app/presets/file_services.h"
#include "app/presets/general_data_file.h"
#include "app/presets/qt40_preset_export.h"
#include "app/presets/qt40_preset_import.h"
#include "engine/logger.h"
#include "engine/timers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace zyvo::presets {

namespace {

// Falls back to the key itself when no texts are loaded, so keys have to be readable English
// sentences.
QString appText(const QString &key) {
    const auto texts = frame::appTextsOrNull();
    return texts ? texts->text(key) : key;
}

// True means refused, with the user already told. The limit itself still passes: with maxBytes
// 1000, 1000 bytes go through and 1001 do not.
bool tooLarge(const QByteArray &bytes, const CloudBundleImportHooks &hooks) {
    if (hooks.maxBytes <= 0 || bytes.size() <= hooks.maxBytes) return false;
    controls::showToast(appText(QStringLiteral("The preset file is too large.")));
    engine::zlog(QStringLiteral("Import preset refused: ") + QString::number(bytes.size()) + QStringLiteral(" bytes"));
    return true;
}

} // namespace

QString cloudBundlePath(const QString &name) {
    return cloudCollectionFolder() + QLatin1Char('/') + cleanPresetFileName(name) + QLatin1Char('.') + kBundleSuffix;
}

QCoro::Task<std::optional<QString>> storeCloudDownload(QString folder, QString name, QString extension, QByteArray bytes) {
    const auto path = frame::cacheFilePath(folder, cleanPresetFileName(name), false, extension);
    // The order matters: the folder is created after the path has proved to lie inside it.
    if (!path || !frame::isInsideFolder(folder, *path) || !QDir().mkpath(folder)) co_return std::nullopt;
    // Written beside and renamed over: a crash or a full disk keeps the file that was there.
    if (!frame::replaceFileContents(*path, bytes)) co_return std::nullopt;
    co_return path;
}

// The entry is held by reference across every wait, so the caller must keep it alive until the
// task ends; the hooks are moved or copied into the coroutine and need no such care.
QCoro::Task<frame::OperationResult<>> importCloudBundle(CloudBundleEntry &entry, CloudBundleImportHooks hooks) {
    using Result = frame::OperationResult<>;
    if (entry.busy || !hooks.importBytes) co_return Result::fail();
    entry.busy = true;
    bool loading = false;
    Result result = Result::fail();
    try {
        if (hooks.showLoading) {
            controls::showLoading(QColor(0, 0, 0, qRound(0.7 * 255)));
            loading = true;
        }
        const QString local = cloudBundlePath(entry.name);
        if (entry.downloaded && !entry.freshDownload && QFileInfo(local).isFile()) {
            QFile file(local);
            QByteArray bytes;
            // One byte over the limit is enough for tooLarge to refuse a file without reading all
            // of it: with maxBytes 1000 at most 1001 bytes are read. If the file cannot be opened,
            // importBytes gets an empty array.
            const qint64 cap = hooks.maxBytes > 0 ? hooks.maxBytes + 1 : kQt40MaxBundleBytes + 1;
            if (file.open(QIODevice::ReadOnly)) bytes = file.read(cap);
            if (loading) controls::dismissLoading();
            loading = false;
            auto pausing = engine::timers().sleep(200);
            co_await pausing;
            if (!tooLarge(bytes, hooks)) {
                auto importing = hooks.importBytes(bytes);
                result = co_await importing;
            }
        } else if (entry.downloaded && !entry.freshDownload) {
            // The entry says downloaded but the file has gone.
            if (entry.mayRedownload && hooks.clearState && hooks.download) {
                hooks.clearState();
                // If this download fails, the next attempt takes the plain download branch below.
                entry.downloaded = false;
                auto downloading = hooks.download();
                const auto bytes = co_await downloading;
                if (loading) controls::dismissLoading();
                loading = false;
                if (bytes && !tooLarge(*bytes, hooks)) {
                    auto importing = hooks.importBytes(*bytes);
                    result = co_await importing;
                }
            }
        } else if (hooks.download) {
            auto downloading = hooks.download();
            const auto bytes = co_await downloading;
            if (loading) controls::dismissLoading();
            loading = false;
            if (bytes && !tooLarge(*bytes, hooks)) {
                auto importing = hooks.importBytes(*bytes);
                result = co_await importing;
                if (result.success) controls::showToast(appText(QStringLiteral("Import successful")));
            }
        }
    } catch (const std::exception &e) {
        engine::zlog(QStringLiteral("Import preset ") + QString::fromUtf8(e.what()));
        result = Result::fail();
    }
    // Still set here when something threw before its branch dismissed the overlay.
    if (loading) controls::dismissLoading();
    entry.busy = false;
    co_return result;
}

} // namespace zyvo::presets
