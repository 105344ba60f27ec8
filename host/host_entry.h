#pragma once

// The entries of libzyvo_host, the part of zyvo-audio that the launcher loads once its first screen is
// painted. Plain C names, looked up by name (dlsym).

class QApplication;
class QMainWindow;

#if defined(ZYVO_HOST_BUILDING)
#define ZYVO_HOST_EXPORT __attribute__((visibility("default")))
#else
#define ZYVO_HOST_EXPORT
#endif

namespace zyvo::host {

// The library's file name; it sits beside the zyvo-audio executable.
inline constexpr const char *kHostLibraryFile = "libzyvo_host.so";

inline constexpr const char *kPrintHelpEntry = "zyvo_host_print_help";
inline constexpr const char *kStartEntry = "zyvo_host_start";
inline constexpr const char *kStopEntry = "zyvo_host_stop";

using PrintHelpEntry = void (*)();
using StartEntry = int (*)(QApplication *, QMainWindow *);
using StopEntry = void (*)();

} // namespace zyvo::host

extern "C" {
// Prints zyvo-audio's options to stdout. Needs no application.
ZYVO_HOST_EXPORT void zyvo_host_print_help();
// Starts the host in `window`, which it takes over whatever the outcome (its central widget becomes the
// app's root view; name, title and size stay). Reads the options from the application's arguments.
// Returns 0 when the host is up, otherwise the exit code of the process (2 for a bad option, 1 when the
// application logic did not start).
ZYVO_HOST_EXPORT int zyvo_host_start(QApplication *app, QMainWindow *window);
// Ends what zyvo_host_start started (the window first, then the engine); called after the event loop.
ZYVO_HOST_EXPORT void zyvo_host_stop();
}
