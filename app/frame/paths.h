#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace zyvo::frame {

// The folders the app writes to. Looked up from QStandardPaths on first use (or when start-up runs
// initAppDirectories); tests may point them elsewhere.
class AppDirectories {
public:
    // Application support folder: QStandardPaths::AppDataLocation.
    static QString applicationSupportDir();
    // The app's documents folder (IR caches, the category cache): on the desktop this is the application
    // support folder too, so nothing of ours is scattered into the user's own Documents.
    static QString documentsDir();
    // The user's downloads folder (recordings and exports land there); under test mode a folder below the
    // application support folder.
    static QString downloadsDir();

    // Reads and keeps all three (the start-up step; never fails).
    static void initAppDirectories();

    // Overrides for tests; an empty text returns to the standard lookup.
    static void setApplicationSupportDir(const QString &path);
    static void setDocumentsDir(const QString &path);
    static void setDownloadsDir(const QString &path);
};

// Turns an outside text (a preset name, a downloaded file's name, a user's IR name) into one safe path
// component: separators, control characters and ':' become '_', and "", "." and ".." become "_".
QString sanitizeFileName(const QString &name);

// True when path, once made absolute and cleaned, is folder itself or lies below it.
bool isInsideFolder(const QString &folder, const QString &path);

// The file's name without its last extension ("archive.tar.gz" -> "archive.tar", ".hidden" stays,
// "/a/dir/" -> "dir"); with withExtension the last component as it is. Absent for an absent path.
std::optional<QString> fileBaseName(const std::optional<QString> &path, bool withExtension = false);
inline QString fileBaseName(const QString &path, bool withExtension = false) {
    return *fileBaseName(std::optional<QString>(path), withExtension);
}

// folder + "/" (or "/Cache/") + name + "." + extension. The name and the extension are made safe path
// components first, so the result always stays inside the folder. Absent for an absent folder.
std::optional<QString> cacheFilePath(const std::optional<QString> &folder, const QString &fileName, bool inCache,
                                     const QString &extension = QStringLiteral("zyvo"));

// Maps an asset path of the cloud screens ("assets/cloud/close.png" or
// "plugins/zyvo_cloud/assets/login/icon_verify_big.png") to its place in the app's asset bundle.
QString cloudPackageAssetPath(const QString &assetPath);

// The extension of the path's last segment without its dot; "" when there is none.
QString fileExtensionWithoutDot(const QString &path);

// Collapses runs of separators ("/" and "\") into one "/". Absent stays absent.
std::optional<QString> normalizePath(const std::optional<QString> &path);

// Deletes a file (never a folder) when one is there: true when a file was deleted. Failures are logged as
// "FileUtil error ..." and answered false; nothing is thrown.
bool deleteFileIfPresent(const QString &path);

// <application support>/<relativeFolder>, created with its parents when missing (a fresh folder is given
// 160 ms before it is used). A relative folder that is absolute or climbs out with ".." gives nothing.
QCoro::Task<std::optional<QString>> ensureAppFolder(QString relativeFolder);
// The same without the settling wait, for callers outside a coroutine.
std::optional<QString> ensureAppFolderNow(const QString &relativeFolder, bool *created = nullptr);

// The folder for compressed upload archives: <application support>/ZYVO/Compress/Compress/.
QCoro::Task<std::optional<QString>> compressFolderPath();

// The whole content of a file; nothing when it cannot be read (errorText tells why).
std::optional<QByteArray> readFileBytes(const QString &path, QString *errorText = nullptr);
// The content of a packaged asset ("assets/..." as a Qt resource ":/assets/..."); nothing when unknown.
std::optional<QByteArray> loadAssetBytes(const QString &assetPath);

} // namespace zyvo::frame
