/*
 * Settles where the app's files go and turns outside texts into paths that stay there. The three
 * base folders are kept in one static record, filled on first use, with an empty text meaning not
 * looked up yet. cacheFilePath() and ensureAppFolderNow() build below a base folder, and both ask
 * isInsideFolder() before handing out or creating anything. The other helpers work on path texts
 * or read and delete single files, answering failure by value.
 */
#include "app/frame/paths.h"

#include "engine/logger.h"
#include "engine/timers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace zyvo::frame {

namespace {

struct Dirs {
    QString support;
    QString documents;
    QString downloads;
};

Dirs &dirs() {
    static Dirs d;
    return d;
}

QString standardSupportDir() { return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation); }

// Removes every trailing separator, so "/" itself becomes empty; cacheFilePath() allows for that.
QString stripTrailingSeparators(QString path) {
    static const QRegularExpression trailing(QStringLiteral("[\\\\/]+$"));
    return path.remove(trailing);
}

} // namespace

QString AppDirectories::applicationSupportDir() {
    auto &d = dirs();
    if (d.support.isEmpty()) d.support = standardSupportDir();
    return d.support;
}

QString AppDirectories::documentsDir() {
    auto &d = dirs();
    // The support folder is copied at this moment: setting another one afterwards leaves the
    // documents folder where it was until setDocumentsDir() is called.
    if (d.documents.isEmpty()) d.documents = applicationSupportDir();
    return d.documents;
}

QString AppDirectories::downloadsDir() {
    auto &d = dirs();
    if (d.downloads.isEmpty()) {
        if (QStandardPaths::isTestModeEnabled()) {
            d.downloads = applicationSupportDir() + QStringLiteral("/Downloads");
        } else {
            d.downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
            if (d.downloads.isEmpty()) d.downloads = QDir::homePath();
        }
    }
    return d.downloads;
}

void AppDirectories::initAppDirectories() {
    applicationSupportDir();
    documentsDir();
    downloadsDir();
}

void AppDirectories::setApplicationSupportDir(const QString &path) { dirs().support = path; }
void AppDirectories::setDocumentsDir(const QString &path) { dirs().documents = path; }
void AppDirectories::setDownloadsDir(const QString &path) { dirs().downloads = path; }

QString sanitizeFileName(const QString &name) {
    QString out;
    out.reserve(name.size());
    for (const QChar c : name) {
        const ushort u = c.unicode();
        // The category test adds the control characters from 0x80 to 0x9f. Each replaced character
        // gives exactly one "_", so "../a:b" becomes ".._a_b".
        if (u == '/' || u == '\\' || u == ':' || u < 0x20 || u == 0x7f || c.category() == QChar::Other_Control) {
            out += QLatin1Char('_');
        } else {
            out += c;
        }
    }
    if (out.isEmpty() || out == QLatin1String(".") || out == QLatin1String("..")) return QStringLiteral("_");
    return out;
}

bool isInsideFolder(const QString &folder, const QString &path) {
    // Works on cleaned text, so the path need not exist yet, and symbolic links are not followed.
    const QString base = QDir::cleanPath(QDir(folder).absolutePath());
    const QString target = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (target == base) return true;
    // The slash stops "/data/app2" from passing as a child of "/data/app"; the root already ends
    // with one.
    const QString withSlash = base.endsWith(QLatin1Char('/')) ? base : base + QLatin1Char('/');
    return target.startsWith(withSlash);
}

std::optional<QString> fileBaseName(const std::optional<QString> &path, bool withExtension) {
    if (!path) return std::nullopt;
    const QStringList parts = path->split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // A path of slashes alone gives an empty text, not nothing, so the overload taking a plain
    // QString can dereference the result.
    if (parts.isEmpty()) return QString();
    const QString last = parts.last();
    if (withExtension) return last;
    // Without this the last dot of "..", at index 1, would cut it down to ".".
    if (last == QLatin1String("..")) return last;
    const qsizetype dot = last.lastIndexOf(QLatin1Char('.'));
    // No dot is -1 and a leading dot is 0, so "README" and ".hidden" are both returned whole.
    if (dot <= 0) return last;
    return last.left(dot);
}

std::optional<QString> cacheFilePath(const std::optional<QString> &folder, const QString &fileName, bool inCache,
                                     const QString &extension) {
    if (!folder) return std::nullopt;
    static const QRegularExpression leading(QStringLiteral("^[\\\\/]+"));
    const QString base = stripTrailingSeparators(*folder);
    QString name = fileName;
    // Leading separators go before the cleaning, which would otherwise turn them into "_":
    // "/data/" and "/a/b" with inCache and the default extension give "/data/Cache/a_b.zyvo".
    name.remove(leading);
    // A name from outside must not pick its own folder: it becomes one component, and so does the extension.
    const QString safeName = name.isEmpty() ? name : sanitizeFileName(name);
    const QString safeExt = extension.isEmpty() ? extension : sanitizeFileName(extension);
    const QString joined =
        base + (inCache ? QStringLiteral("/Cache/") : QStringLiteral("/")) + safeName + QLatin1Char('.') + safeExt;
    const QString root = base.isEmpty() ? QStringLiteral("/") : base;
    if (!isInsideFolder(root, joined)) return std::nullopt;
    return joined;
}

QString cloudPackageAssetPath(const QString &assetPath) {
    QString rest = assetPath;
    rest.remove(QStringLiteral("plugins/zyvo_cloud/"));
    return QStringLiteral("packages/zyvo_cloud/") + rest;
}

QString fileExtensionWithoutDot(const QString &path) {
    // Both separators count here, unlike in fileBaseName(). Cutting at the last one first keeps
    // the dot in "/v1.2/readme" from being taken for the start of an extension.
    const qsizetype slash = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    const QString last = path.mid(slash + 1);
    const qsizetype dot = last.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0) return QString();
    return last.mid(dot + 1);
}

std::optional<QString> normalizePath(const std::optional<QString> &path) {
    if (!path) return std::nullopt;
    static const QRegularExpression runs(QStringLiteral("[\\\\/]+"));
    QString out = *path;
    out.replace(runs, QStringLiteral("/"));
    return out;
}

bool deleteFileIfPresent(const QString &path) {
    try {
        const QFileInfo info(path);
        // exists() follows a link, so a link whose target is gone needs its own test. A link to a
        // folder is removed as a link and the folder stays.
        if (!info.exists() && !info.isSymLink()) return false;
        if (info.isDir() && !info.isSymLink()) {
            engine::zlog(QStringLiteral("FileUtil error ") + path + QStringLiteral(" is a folder"));
            return false;
        }
        QFile file(path);
        if (!file.remove()) {
            engine::zlog(QStringLiteral("FileUtil error ") + file.errorString());
            return false;
        }
        return true;
    } catch (const std::exception &e) {
        engine::zlog(QStringLiteral("FileUtil error ") + QString::fromUtf8(e.what()));
        return false;
    }
}

std::optional<QString> ensureAppFolderNow(const QString &relativeFolder, bool *created) {
    if (created) *created = false;
    const QString support = AppDirectories::applicationSupportDir();
    // An empty base would make the joined path start at the root.
    if (support.isEmpty()) return std::nullopt;
    if (QDir::isAbsolutePath(relativeFolder) || relativeFolder.startsWith(QLatin1Char('\\'))) return std::nullopt;
    const QString path = support + QLatin1Char('/') + relativeFolder;
    // Checked before mkpath(), so "../x" creates nothing outside the support folder.
    if (!isInsideFolder(support, path)) return std::nullopt;
    QDir dir(path);
    if (!dir.exists()) {
        if (!QDir().mkpath(path)) {
            engine::zlog(QStringLiteral("ensureAppFolder error ") + path);
            return std::nullopt;
        }
        if (created) *created = true;
    }
    return path;
}

QCoro::Task<std::optional<QString>> ensureAppFolder(QString relativeFolder) {
    bool created = false;
    auto path = ensureAppFolderNow(relativeFolder, &created);
    // A folder made a moment ago is given a short while before files go into it.
    if (created) co_await engine::timers().sleep(160);
    co_return path;
}

QCoro::Task<std::optional<QString>> compressFolderPath() {
    auto bound1 = ensureAppFolder(QStringLiteral("ZYVO/Compress/Compress/"));
    co_return co_await bound1;
}

std::optional<QByteArray> readFileBytes(const QString &path, QString *errorText) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (errorText) *errorText = file.errorString();
        return std::nullopt;
    }
    return file.readAll();
}

std::optional<QByteArray> loadAssetBytes(const QString &assetPath) {
    QString p = assetPath;
    while (p.startsWith(QLatin1Char('/'))) p.remove(0, 1);
    // ":/assets/a.png", "/assets/a.png" and "assets/a.png" all end as ":/assets/a.png".
    if (p.startsWith(QLatin1String(":/"))) p = p.mid(2);
    return readFileBytes(QStringLiteral(":/") + p);
}

} // namespace zyvo::frame
