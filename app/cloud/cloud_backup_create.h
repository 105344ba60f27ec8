#pragma once

#include "app/cloud/http_client_core.h"
#include "app/cloud/user_backup.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariantMap>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace zyvo::control {
class Qt40Commands;
}

namespace zyvo::cloud {

class CloudLibraryController;
class UploadService;

// Archives up to this size are built in memory; larger ones go to a file in the compress folder.
constexpr qint64 kInMemoryArchiveLimit = 52428800;
// A backup archive is never unpacked beyond this (the largest device bundle is far smaller).
constexpr qint64 kMaxRestoredBundleBytes = 64ll * 1024 * 1024;

// One file going into a backup archive: from memory when bytes are given, else from the file at path.
struct BackupFileEntry {
    QString name;
    std::optional<QString> path;
    std::optional<QByteArray> bytes;
};

struct CompressResult {
    bool success = false;
    std::optional<QByteArray> bytes;
    std::optional<QList<BackupFileEntry>> files;
};

// A zip of the entries (deflate): in memory up to 50 MiB in all, else written to
// "<documents>/ZYVO/Compress/Compress/compressCache_<ms>.zip" and returned as a produced file.
CompressResult compressBackupFiles(const QList<BackupFileEntry> &entries);
// The regular files of a zip archive, name and bytes, in archive order; none when the archive is damaged or
// unpacks to more than maxTotal bytes.
std::optional<QList<QPair<QString, QByteArray>>> extractBackupArchive(const QByteArray &zip,
                                                                      qint64 maxTotal = kMaxRestoredBundleBytes);
// Both are done by the archive library (libzyvo_archive, over libarchive), loaded with the first archive; without
// it an archive is not made (no success) and none is read (none).
inline constexpr const char *kArchiveLibrary = "zyvo_archive";
inline constexpr const char *kCompressEntry = "zyvo_compress_backup_files";
inline constexpr const char *kExtractEntry = "zyvo_extract_backup_archive";
using CompressBackupFiles = CompressResult (*)(const QList<BackupFileEntry> &entries);
using ExtractBackupArchive = std::optional<QList<QPair<QString, QByteArray>>> (*)(const QByteArray &zip, qint64 maxTotal);

// Authorised POST of {"name", "type", "product", "version", "fileKey", "fileHash", "sizeBytes", "note"} to
// "/user/backups/create".
QCoro::Task<ReplyMap> postBackupCreate(HttpClientCore &core, QString fileHash, QString fileKey, QString name,
                                       QString note, QString product, qint64 sizeBytes, int type, qint64 version);

// What the create and restore flows use of their neighbours; the defaults are the app's.
struct BackupFlowHooks {
    // The device's all-presets bundle of kind backup written into the backup collection folder; its path.
    std::function<QCoro::Task<std::optional<QString>>(control::Qt40Commands &, bool withGlobalSettings)> exportBackup;
    UploadService *uploads = nullptr; // default: the app's cloud services
    std::function<void()> showLoading;
    std::function<void()> hideLoading;
    std::function<void(QString)> toast;
    qint64 overlayDelayMs = 250;
    // Restore: the bundle bytes into the device (default: the preset-file import with the user's choice).
    std::function<QCoro::Task<bool>(control::Qt40Commands &, QByteArray bundle)> importBundle;
};

// The all-presets bundle of kind backup, with or without the global settings, written as
// "<collection folder>/<name>.qt40AllPreset"; its path, or none when the device's presets could not be
// gathered or written.
QCoro::Task<std::optional<QString>> exportBackupBundleQt40(control::Qt40Commands &controller, bool withGlobalSettings,
                                                           QString fileName = QStringLiteral("backup"));

// The add dialog's confirm: checks the device, the title and the five-backup limit, exports the bundle,
// zips it over the file, uploads it, registers it with the service and lists the backups again. True when
// the backup is registered. Every refusal and failure of the upload says why in a toast.
QCoro::Task<bool> backupSelectConfirm(CloudLibraryController &library, QVariantMap answer, BackupFlowHooks hooks = {});

// Restore: the archive from the collection folder (a file named by the backup's key) or downloaded and kept
// there, unpacked, and its bundle imported into the device through the preset-file import. True when the
// device took it.
QCoro::Task<bool> restoreCloudBackup(CloudLibraryController &library, UserBackup backup, BackupFlowHooks hooks = {});

// The toast texts.
QString backupLimitText();
QString backupUploadFailedText(const QString &why);

} // namespace zyvo::cloud
