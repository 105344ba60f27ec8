#pragma once

// Whether zyvo-audio can open a window at all, asked before the application object exists: without a
// display the toolkit would abort with its own advice ("Reinstalling the application may fix this
// problem"), which sends a user the wrong way. Qt only.

#include <QString>

#include <optional>

namespace zyvo::host {

// The exit code of a run that found no display to open its window on (2 is a bad option).
inline constexpr int kNoDisplayExitCode = 3;

// What decides which window system the toolkit starts on.
struct DisplaySetup {
    QString platformOption;  // the value of -platform on the command line, if any
    QString platformVariable; // QT_QPA_PLATFORM
    QString x11Display;      // DISPLAY
    QString waylandDisplay;  // WAYLAND_DISPLAY
    QString sessionType;     // XDG_SESSION_TYPE
    bool waylandSocket = false; // the default Wayland socket exists in XDG_RUNTIME_DIR
};

// This process's command line and environment.
DisplaySetup currentDisplaySetup(int argc, char **argv);

// Why no window can be opened, when that is plain before trying: every platform the toolkit would try
// needs a display server and none is named. None when a window may open (an unreachable display named
// in DISPLAY is caught when the toolkit tries it, see PlatformStartGuard).
std::optional<QString> missingDisplay(const DisplaySetup &setup);

// The whole text a user reads on stderr: what is wrong, then the ways out.
QString noDisplayMessage(const QString &why);

// Watches the toolkit's start: while it lives, a platform that fails to start ends the process with the
// editor's own message and kNoDisplayExitCode instead of the toolkit's abort. The toolkit's warnings of
// that time are held back and passed on once the start went through.
class PlatformStartGuard {
public:
    PlatformStartGuard();
    ~PlatformStartGuard();
    PlatformStartGuard(const PlatformStartGuard &) = delete;
    PlatformStartGuard &operator=(const PlatformStartGuard &) = delete;
    // The application object exists: messages go where they went before.
    void release();

private:
    bool m_active = false;
};

} // namespace zyvo::host
