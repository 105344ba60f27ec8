#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include <thread>

namespace zyvo::host {

// The system's shared libraries that the library at `path` needs, directly or through the application's own
// libraries it needs (those found in its run path, whose names are not listed), each once, in the order they
// are met; read from the files' dynamic sections. With `toolkitFolders` (where the toolkit's libraries are),
// also what the toolkit's libraries among them need in turn. Libraries named in `alreadyLoaded` are left
// out, with what they need. Empty when the file is missing or not an ELF library of this machine's kind.
QStringList systemLibrariesNeededBy(const QString &path, const QStringList &toolkitFolders = {},
                                    const QSet<QString> &alreadyLoaded = {});

// The file names of the libraries this process holds (as the loader found them).
QSet<QString> loadedLibraryNames();

// Whether the launcher loads `soname` ahead of the host library: not the toolkit's own libraries, whose
// start-up code registers with the application object and so must run on its thread, nor the loader.
bool loadableAhead(const QString &soname);

// Loads, on a thread of its own, the system libraries the host library needs, while the launcher's first
// screen is being drawn: mapping and relocating them is then off the hand-over's way, which finds them
// loaded. Libraries that fail to load are left to the host library's own load, which reports them.
class LibraryPreload {
public:
    LibraryPreload() = default;
    LibraryPreload(const LibraryPreload &) = delete;
    LibraryPreload &operator=(const LibraryPreload &) = delete;
    ~LibraryPreload() { wait(); }

    // Once; a later call does nothing. `toolkitFolders` as for systemLibrariesNeededBy.
    void start(const QString &hostLibraryPath, const QStringList &toolkitFolders = {});
    // Until the thread has loaded what it could.
    void wait() {
        if (m_thread.joinable()) m_thread.join();
    }

private:
    std::thread m_thread;
};

} // namespace zyvo::host
