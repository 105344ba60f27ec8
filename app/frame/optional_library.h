#pragma once

#include <QString>

namespace zyvo::frame {

// The editor's optional parts (the web engine, media playback and capture, the keyring, the sign-in's
// loopback server, archives, Bluetooth) are libraries of their own beside this one, loaded the first time a
// page uses one: linked here, each would be loaded, with everything under it, before the first screen of
// every run. `library` is the file's name without "lib" and ".so" (e.g. "zyvo_multimedia").
// The entry, or null when the library or the entry is missing (the log says why).
void *optionalLibraryEntry(const QString &library, const char *entry);

// The same, cast to the entry's function type.
template <typename Function>
Function optionalLibraryFunction(const QString &library, const char *entry) {
    return reinterpret_cast<Function>(optionalLibraryEntry(library, entry));
}

} // namespace zyvo::frame
