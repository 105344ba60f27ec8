/*
 * Keeps one process-wide table of dlopen results, which both public functions read through
 * loaded(). The first request for a file name opens it; later ones, after a failure too, get the
 * stored result without another try.
 */
#include "app/frame/lazy_library.h"

#include <QMutex>
#include <QMutexLocker>

#include <dlfcn.h>
#include <map>
#include <string>

namespace zyvo::frame {

namespace {

struct Loaded {
    void *handle = nullptr;
    QString error;
};

// Each library once, whichever thread asks first; never unloaded.
const Loaded &loaded(const char *file) {
    static QMutex mutex;
    static std::map<std::string, Loaded> libraries;
    // Held across dlopen, so two threads cannot both open a file. The returned reference stays
    // valid after unlocking, because map nodes do not move and nothing is erased.
    QMutexLocker lock(&mutex);
    const auto found = libraries.find(file);
    if (found != libraries.end()) return found->second;
    Loaded library;
    library.handle = ::dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (!library.handle) {
        const char *why = ::dlerror();
        library.error = QString::fromLatin1(file) + QStringLiteral(": ") + QString::fromLocal8Bit(why ? why : "cannot be loaded");
    }
    return libraries.emplace(file, std::move(library)).first->second;
}

} // namespace

void *lazyLibrarySymbol(const char *file, const char *name) {
    const Loaded &library = loaded(file);
    return library.handle ? ::dlsym(library.handle, name) : nullptr;
}

bool lazyLibraryLoaded(const char *file, QString *why) {
    const Loaded &library = loaded(file);
    if (!library.handle && why) *why = library.error;
    return library.handle != nullptr;
}

} // namespace zyvo::frame
