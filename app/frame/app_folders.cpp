#include "app/frame/paths.h"

#include "engine/timers.h"

// The folder waits of the file code: the coroutines over ensureAppFolderNow, kept apart so that the path
// helpers build without coroutines.

namespace zyvo::frame {

QCoro::Task<std::optional<QString>> ensureAppFolder(QString relativeFolder) {
    bool created = false;
    auto path = ensureAppFolderNow(relativeFolder, &created);
    // A folder made a moment ago is given a short while before files go into it.
    if (created) co_await engine::timers().sleep(160);
    co_return path;
}

QCoro::Task<std::optional<QString>> compressFolderPath() {
    co_return co_await ensureAppFolder(QStringLiteral("ZYVO/Compress/Compress/"));
}

} // namespace zyvo::frame
