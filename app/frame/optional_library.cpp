#include "app/frame/optional_library.h"

#include "engine/logger.h"

#include <QFileInfo>
#include <QLibrary>

#include <dlfcn.h>

namespace zyvo::frame {

namespace {
// The folder this library was loaded from; the optional ones sit beside it wherever the editor is installed.
QString ownFolder() {
    Dl_info self{};
    if (!dladdr(reinterpret_cast<void *>(&ownFolder), &self) || !self.dli_fname) return {};
    return QFileInfo(QString::fromLocal8Bit(self.dli_fname)).absolutePath();
}
} // namespace

void *optionalLibraryEntry(const QString &library, const char *entry) {
    static const QString folder = ownFolder();
    // Never unloaded: the objects made through an entry live on in the pages.
    QLibrary file(folder + QStringLiteral("/lib") + library);
    file.setLoadHints(QLibrary::PreventUnloadHint);
    if (void *found = reinterpret_cast<void *>(file.resolve(entry))) return found;
    engine::zlog(QStringLiteral("%1 is not available: %2").arg(library, file.errorString()));
    return nullptr;
}

} // namespace zyvo::frame
