#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace zyvo::cloud {

// The application cache folder as the cloud account service keeps it: empty until the first look-up
// that answered, then kept.
struct CacheFolderHolder {
    QString path;
    // The platform's cache folder; default the standard cache location (none when there is none).
    std::function<std::optional<QString>()> lookUp;
};

// The sub-folders the account service makes 100 ms after it starts, in this order.
QStringList accountCacheSubfolders();

// Creates <cache folder>/<name> with every missing parent; false when the cache folder cannot be found
// or the folder cannot be made (it never throws). An existing folder answers true.
bool ensureCacheSubfolder(CacheFolderHolder &holder, const QString &name);

} // namespace zyvo::cloud
