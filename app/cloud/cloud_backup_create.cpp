/*
 * Makes a cloud backup of the connected device and puts one back into it. Creating goes through
 * export, zip, upload and registration, each step using what the one before left: the bundle's
 * path, the archive, the storage key. Restoring goes the other way, from a cached or downloaded
 * archive to the import. Both flows are coroutines that take their outside steps from
 * BackupFlowHooks, so fillHooks has to run before any hook is called, and they hold QPointers
 * because the library or the device can disappear during a wait.
 */
#include "app/cloud/cloud_backup_create.h"

#include "app/cloud/cloud_file_service.h"
#include "app/cloud/cloud_library_controller.h"
#include "app/cloud/cloud_services.h"
#include "app/cloud/object_storage_upload.h"
#include "app/cloud/user_backups.h"
#include "app/control/qt40/qt40_commands.h"
#include "app/control/qt40/qt40_wiring.h"
#include "app/controls/toasts.h"
#include "app/frame/l10n.h"
#include "app/frame/optional_library.h"
#include "app/frame/paths.h"
#include "app/frame/version.h"
#include "app/presets/general_data_file.h"
#include "app/presets/import_choices.h"
#include "app/presets/qt40_preset_export.h"
#include "app/presets/qt40_preset_import.h"
#include "engine/logger.h"
#include "engine/timers.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QSaveFile>

#include <memory>

namespace zyvo::cloud {

namespace {

QString l10n(const char *key) { return frame::l10nOf().text(QString::fromUtf8(key)); }

// Only a real boolean true counts. A missing key gives an invalid QVariant and so reads as
// failure, as do the number 1 and the text "true".
bool succeeded(const ReplyMap &reply) {
    const QVariant v = reply.value(QString::fromUtf8("success"));
    return v.typeId() == QMetaType::Bool && v.toBool();
}

// A backup's key names its local file: only the storage's key alphabet may do that.
bool isSafeFileKey(const QString &key) {
    // A slash is not in the set, so "a/b" is refused. The dot is, which lets "." and ".." match
    // the pattern; they name folders and are therefore excluded separately.
    static const QRegularExpression safe(QString::fromUtf8("^[A-Za-z0-9_\\-=.]{1,128}$"));
    return safe.match(key).hasMatch() && key != QLatin1String(".") && key != QLatin1String("..");
}

// Fills only the hooks left unset, so a caller can replace one step and keep the app's others. The
// flows take the hooks by value, which leaves the caller's own copy unchanged.
void fillHooks(BackupFlowHooks &hooks) {
    if (!hooks.exportBackup) {
        hooks.exportBackup = [](control::Qt40Commands &c, bool withGlobal) { return exportBackupBundleQt40(c, withGlobal); };
    }
    if (!hooks.uploads) hooks.uploads = &cloudServices().uploads();
    if (!hooks.showLoading) hooks.showLoading = [] { controls::showLoading(); };
    if (!hooks.hideLoading) hooks.hideLoading = [] { controls::dismissLoading(); };
    if (!hooks.toast) hooks.toast = [](QString text) { controls::showToast(text); };
    if (!hooks.importBundle) {
        hooks.importBundle = [](control::Qt40Commands &c, QByteArray bundle) -> QCoro::Task<bool> {
            // The inner coroutine takes the device and the bytes as parameters, not captures:
            // parameters are copied or moved into the coroutine frame, while captures would live
            // in a lambda object that is gone once this statement ends.
            return [](QPointer<control::Qt40Commands> ctl, QByteArray bytes) -> QCoro::Task<bool> {
                if (!ctl) co_return false;
                presets::Qt40ImportOptions options;
                options.fileName = QString::fromUtf8("backup");
                options.choose = presets::qt40ImportChooser(ctl);
                options.sendGlobalSettings = presets::importedSettingsWriter(*ctl);
                auto importing = presets::importQt40PresetBytes(*ctl, std::move(bytes), std::move(options));
                const auto result = co_await importing;
                co_return result.success;
            }(QPointer<control::Qt40Commands>(&c), std::move(bundle));
        };
    }
}

// Closes the overlay on every way out.
struct OverlayGuard {
    std::function<void()> hide;
    // Set only after showLoading has returned, so an overlay that never came up is not dismissed.
    bool shown = false;
    ~OverlayGuard() {
        if (shown && hide) hide();
    }
};

} // namespace

QString backupLimitText() {
    return l10n("You can keep up to 5 backups. Delete one before making a new one.");
}

// In English, an empty reason gives "Upload failed", "timeout" gives "Upload failed: timeout", and
// a reason starting with "Upload " is shown unchanged. The prefix is compared with the
// untranslated word.
QString backupUploadFailedText(const QString &why) {
    const QString base = l10n("Upload failed");
    if (why.isEmpty()) return base;
    // The storage's own texts already say that the upload failed.
    if (why.startsWith(QLatin1String("Upload "))) return why;
    return base + QString::fromUtf8(": ") + why;
}

CompressResult compressBackupFiles(const QList<BackupFileEntry> &entries) {
    // The static is set on the first call and kept, even when the library was not found, so a
    // missing library is not looked for again while the program runs.
    static const auto compress = frame::optionalLibraryFunction<CompressBackupFiles>(kArchiveLibrary, kCompressEntry);
    if (!compress) return CompressResult{};
    return compress(entries);
}

std::optional<QList<QPair<QString, QByteArray>>> extractBackupArchive(const QByteArray &zip, qint64 maxTotal) {
    static const auto extract = frame::optionalLibraryFunction<ExtractBackupArchive>(kArchiveLibrary, kExtractEntry);
    // Without the library the answer is none, the same as for a damaged archive, so callers cannot
    // tell the two apart.
    if (!extract) return std::nullopt;
    return extract(zip, maxTotal);
}

// The five texts stand next to each other with fileHash before fileKey, so the compiler does not
// notice two swapped arguments. The body has its own order, starting with the name.
QCoro::Task<ReplyMap> postBackupCreate(HttpClientCore &core, QString fileHash, QString fileKey, QString name,
                                       QString note, QString product, qint64 sizeBytes, int type, qint64 version) {
    const QUrl address(core.cloudApiBase() + QString::fromUtf8("/user/backups/create"));
    JsonBody body;
    body.append({QString::fromUtf8("name"), QJsonValue(name)});
    body.append({QString::fromUtf8("type"), QJsonValue(type)});
    body.append({QString::fromUtf8("product"), QJsonValue(product)});
    body.append({QString::fromUtf8("version"), QJsonValue(version)});
    body.append({QString::fromUtf8("fileKey"), QJsonValue(fileKey)});
    body.append({QString::fromUtf8("fileHash"), QJsonValue(fileHash)});
    body.append({QString::fromUtf8("sizeBytes"), QJsonValue(sizeBytes)});
    body.append({QString::fromUtf8("note"), QJsonValue(note)});
    auto request = core.requestAuthorized(address, body);
    ReplyMap reply = co_await request;
    co_return reply;
}

QCoro::Task<std::optional<QString>> exportBackupBundleQt40(control::Qt40Commands &controller, bool withGlobalSettings,
                                                           QString fileName) {
    QPointer<control::Qt40Commands> ctl(&controller);
    // Collects the indices of filled slots and skips the empty ones: with slots 0 and 2 filled the
    // list is [0, 2]. A device with no filled slot has nothing to export and ends as none.
    QList<int> all;
    for (int n = 0; n < int(controller.model().presetList().size()); ++n)
        if (controller.model().presetList()[std::size_t(n)]) all << n;
    if (all.isEmpty()) co_return std::nullopt;
    // Declared outside the try so that the record outlives it; an exception while gathering is
    // logged and becomes none.
    std::unique_ptr<presets::PresetExportDataQt40> record;
    try {
        auto building = presets::buildExportDataQt40(controller, all, {}, false, false);
        record = co_await building;
    } catch (const std::exception &e) {
        engine::zlog(QString::fromUtf8("backup export error ") + QString::fromUtf8(e.what()));
        co_return std::nullopt;
    }
    // The device may have gone while its presets were being read, and its model is needed below.
    if (!record || !ctl) co_return std::nullopt;
    presets::Qt40BundleWriteOptions write;
    write.includeGlobalSettings = withGlobalSettings;
    const auto chunks = presets::qt40BundleChunks(*record, ctl->model(), write);
    if (!chunks) co_return std::nullopt;
    presets::GeneralDataFileSpec spec;
    spec.folder = presets::cloudCollectionFolder();
    spec.fileName = fileName;
    spec.firmwareVersion = ctl->model().firmwareVersion();
    spec.presetBlocks = chunks->presets;
    spec.irBlocks = chunks->irs;
    spec.imageBlocks = chunks->images;
    spec.extraBlocks = chunks->globalSettings;
    spec.info = chunks->info;
    spec.productCode = presets::kQt40ProductCode;
    spec.suffix = presets::kQt40AllPresetSuffix;
    // restoreCloudBackup accepts only this kind, so a bundle written with another one could be
    // uploaded but not restored.
    spec.kind = codec::GeneralDataKind::backup;
    co_return presets::writeGeneralDataFile(spec);
}

// Everything up to the export is checked before the first wait, so a refusal costs no device
// reading and shows no overlay.
QCoro::Task<bool> backupSelectConfirm(CloudLibraryController &library, QVariantMap answer, BackupFlowHooks hooks) {
    fillHooks(hooks);
    QPointer<CloudLibraryController> guard(&library);
    auto *qt40 = control::qt40CommandsOf(library.deviceHandle());
    const auto detail = library.productDetail();
    // The firmware version and the product model are sent with the registration, and a device
    // without user presets has nothing to back up, so all these cases are refused together.
    if (!qt40 || !detail || !detail->firmwareVersion || detail->productModel.isEmpty() || detail->userPresetTotal <= 0) {
        hooks.toast(l10n("Please connect a device first"));
        co_return false;
    }
    const qint64 version = frame::versionToNumber(*detail->firmwareVersion);
    const QString note = answer.value(QString::fromUtf8("note")).toString();
    const QVariant titleValue = answer.value(QString::fromUtf8("title"));
    const QString title = titleValue.toString();
    // The type is tested as well as the text, since a number would convert to a non-empty text and
    // pass as a title.
    if (titleValue.typeId() != QMetaType::QString || title.isEmpty()) {
        hooks.toast(l10n("Please enter a title"));
        co_return false;
    }
    // The page offers the add tile only below the limit; a list that filled up meanwhile is held to it too.
    if (library.backupList().size() >= kMaxBackups) {
        hooks.toast(backupLimitText());
        co_return false;
    }
    // A missing key converts to false, so the global settings go in only when the answer asks for
    // them.
    const bool withGlobal = answer.value(QString::fromUtf8("isUploadGlobalSetting")).toBool();
    QPointer<control::Qt40Commands> device(qt40);
    // Reading every preset off the device takes many seconds: the overlay says that work is under way.
    std::optional<QString> path;
    {
        // The block limits the guard's life: the overlay closes as soon as the export ends, before
        // the toast for a failed one.
        OverlayGuard reading{hooks.hideLoading};
        hooks.showLoading();
        reading.shown = true;
        auto exporting = hooks.exportBackup(*qt40, withGlobal);
        path = co_await exporting;
    }
    if (!path) {
        hooks.toast(l10n("Export failed"));
        co_return false;
    }
    // No overlay is up during this pause, 250 ms by default; the second one covers packing, upload
    // and registration.
    co_await engine::timers().sleep(hooks.overlayDelayMs);
    OverlayGuard overlay{hooks.hideLoading};
    hooks.showLoading();
    overlay.shown = true;
    try {
        // No bytes are given, so the archive is made from the file on disk.
        const CompressResult packed = compressBackupFiles({BackupFileEntry{QFileInfo(*path).fileName(), *path, std::nullopt}});
        QString uploadPath;
        std::optional<QString> producedArchive;
        if (packed.success && packed.bytes) {
            // The finished zip is already in memory, so it can replace the bundle under the same
            // path. From here on the file holds the archive and no longer the bare bundle.
            QFile f(*path);
            if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(*packed.bytes) != packed.bytes->size())
                co_return false;
            f.close();
            uploadPath = *path;
        } else if (packed.success && packed.files && !packed.files->isEmpty() && packed.files->first().path) {
            // A large archive went to a file of its own: that file is the one to upload.
            producedArchive = *packed.files->first().path;
            uploadPath = *producedArchive;
        } else {
            co_return false;
        }

        ReplyMap uploaded;
        QString uploadError;
        // A storage error is caught here, not by the outer handler, so that its message can reach
        // the user in the toast.
        try {
            auto uploading = hooks.uploads->uploadToObjectStorage(uploadPath);
            uploaded = co_await uploading;
        } catch (const StorageUploadError &e) {
            uploadError = e.message();
            engine::zlog(QString::fromUtf8("uploadFile error ") + uploadError);
        }
        // Both a finished upload and a caught storage error pass here, so the large temporary
        // archive is removed in either case.
        if (producedArchive) QFile::remove(*producedArchive);
        const QVariant key = uploaded.value(QString::fromUtf8("key"));
        const QVariant length = uploaded.value(QString::fromUtf8("length"));
        // A reply that claims success must still carry a text key and an integer length, because
        // both go into the registration.
        if (!uploadError.isEmpty() || !succeeded(uploaded) || key.typeId() != QMetaType::QString ||
            !(length.typeId() == QMetaType::LongLong || length.typeId() == QMetaType::Int)) {
            // An exception's message wins over the reply. A successful reply that lacks its key or
            // length has no reason to give and shows the plain "Upload failed".
            if (uploadError.isEmpty() && !succeeded(uploaded)) uploadError = uploadFailureText(uploaded);
            hooks.toast(backupUploadFailedText(uploadError));
            co_return false;
        }
        // The library is used again after the long waits, so it has to be checked before its core
        // is reached.
        if (!guard) co_return false;
        // The storage key is sent as both the file hash and the file key.
        auto creating = postBackupCreate(library.core(), key.toString(), key.toString(), title, note,
                                         detail->productModel, length.toLongLong(), 1, version);
        const ReplyMap created = co_await creating;
        if (!succeeded(created) || !guard) {
            // The service's own refusal (its limit, for one) is worth telling.
            const QString why = replyMessageOf(created);
            if (!why.isEmpty()) hooks.toast(why);
            co_return false;
        }
        auto reload = getUserBackUp(*guard, 1);
        const auto list = co_await reload;
        // The backup is registered by now, so a failed reload only skips the notification and the
        // result stays true.
        if (list && guard) guard->notifyUnlessDisposed();
        co_return true;
    } catch (const std::exception &e) {
        // Reached by standard exceptions the inner handler did not take, such as one from the
        // registration. The overlay guard stands outside the try and closes the overlay on return.
        engine::zlog(QString::fromUtf8("backupSelectConfirm error ") + QString::fromUtf8(e.what()));
        co_return false;
    }
}

// The backup is taken by value because the coroutine still needs its key after the download, when
// the caller's object may no longer exist.
QCoro::Task<bool> restoreCloudBackup(CloudLibraryController &library, UserBackup backup, BackupFlowHooks hooks) {
    fillHooks(hooks);
    QPointer<CloudLibraryController> guard(&library);
    QPointer<control::Qt40Commands> device(control::qt40CommandsOf(library.deviceHandle()));
    if (!device) {
        hooks.toast(l10n("Please connect a device first"));
        co_return false;
    }
    // The key becomes part of a local path below, so it is checked before any file is touched.
    if (!isSafeFileKey(backup.fileKey)) {
        hooks.toast(l10n("Restore failed"));
        co_return false;
    }
    OverlayGuard overlay{hooks.hideLoading};
    hooks.showLoading();
    overlay.shown = true;
    const QString localPath = presets::cloudCollectionFolder() + QLatin1Char('/') + backup.fileKey;
    std::optional<QList<QPair<QString, QByteArray>>> files;
    bool fromCache = false;
    {
        QFile local(localPath);
        // A cached file above 64 MiB (67108864 bytes) is not read into memory. It is treated as
        // absent, and a good download later replaces it.
        if (local.exists() && local.size() <= kMaxRestoredBundleBytes && local.open(QIODevice::ReadOnly)) {
            files = extractBackupArchive(local.readAll());
            fromCache = true;
        }
    }
    if (!files || files->isEmpty()) {
        // A cached archive that does not unpack is what a cut-short download leaves: it goes, and the
        // cloud's copy is fetched in its place, so one bad download never spoils every later restore.
        if (fromCache) QFile::remove(localPath);
        QByteArray archiveBytes;
        try {
            CloudFileService fileService(library.core());
            auto downloading = fileService.downloadByKey(backup.fileKey);
            const auto downloaded = co_await downloading;
            if (!downloaded || downloaded->isEmpty()) {
                hooks.toast(l10n("Download failed"));
                co_return false;
            }
            archiveBytes = *downloaded;
        } catch (const std::exception &e) {
            engine::zlog(QString::fromUtf8("restoreCloudBackup error ") + QString::fromUtf8(e.what()));
            hooks.toast(l10n("Download failed"));
            co_return false;
        }
        // The bytes are unpacked before they are stored, so a damaged download does not reach the
        // cache.
        files = extractBackupArchive(archiveBytes);
        if (!files || files->isEmpty()) {
            hooks.toast(presets::damagedFileText());
            co_return false;
        }
        // Only an archive that unpacked is kept for the next restore, and it appears whole or not at all.
        QSaveFile keep(localPath);
        // Without commit the QSaveFile would discard what was written. A failed store is only
        // logged, since the restore goes on from the files in memory.
        if (!keep.open(QIODevice::WriteOnly) || keep.write(archiveBytes) != archiveBytes.size() || !keep.commit())
            engine::zlog(QString::fromUtf8("restoreCloudBackup error cannot cache ") + backup.fileKey);
    }
    // The device may have been unplugged during the download; the guard still closes the overlay
    // on this way out.
    if (!device) co_return false;
    // The guard is disarmed before the overlay is closed by hand, so it is hidden once and is
    // already down when the import asks for the user's choice.
    overlay.hide = nullptr;
    hooks.hideLoading();
    // Only a bundle written as a backup restores the device; a preset file or a download under a backup's
    // name is the wrong file, and an unreadable one goes from the cache so the next restore fetches it anew.
    const QByteArray bundle = files->first().second;
    const auto opened = presets::openBundleFile(bundle);
    if (!opened) {
        QFile::remove(localPath);
        hooks.toast(presets::damagedFileText());
        co_return false;
    }
    if (opened->header.kind != codec::GeneralDataKind::backup) {
        hooks.toast(l10n("Incorrect file type"));
        co_return false;
    }
    // There is no wait between the last device check and this call, so the pointer is still good
    // when it is dereferenced.
    auto importing = hooks.importBundle(*device, bundle);
    const bool restored = co_await importing;
    if (restored) hooks.toast(l10n("Restore successful!"));
    co_return restored;
}

} // namespace zyvo::cloud
