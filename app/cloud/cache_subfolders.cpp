/*
 * Creates named sub-folders under the application cache folder, which the holder remembers after
 * the first look-up that succeeds. A failed look-up stores nothing, so the next call asks again.
 */
#include "app/cloud/cache_subfolders.h"

#include <QDir>
#include <QStandardPaths>

namespace zyvo::cloud {

QStringList accountCacheSubfolders() { return {QStringLiteral("http"), QStringLiteral("zip"), QStringLiteral("file")}; }

// The path test refuses names like "../x" and "/x" before the holder is touched, so a bad name
// never triggers a look-up.
bool ensureCacheSubfolder(CacheFolderHolder &holder, const QString &name) {
    // A name that climbs out of the cache folder is no sub-folder of it.
    if (name.isEmpty() || name.contains(QLatin1String("..")) || QDir::isAbsolutePath(name)) return false;
    if (holder.path.isEmpty()) {
        std::optional<QString> found;
        if (holder.lookUp) {
            found = holder.lookUp();
        } else {
            const QString standard = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
            if (!standard.isEmpty()) found = standard;
        }
        if (!found || found->isEmpty()) return false;
        holder.path = *found;
    }
    const QString folder = holder.path + QDir::separator() + name;
    return QDir().mkpath(folder);
}

} // namespace zyvo::cloud
