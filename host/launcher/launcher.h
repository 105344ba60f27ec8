#pragma once

#include "host/host_entry.h"
#include "host/launcher/launch_screen.h"
#include "host/launcher/library_preload.h"

#include <QMainWindow>
#include <QObject>
#include <QPointer>
#include <QString>

#include <thread>

namespace zyvo::host {


// The moment the run began (steady clock, milliseconds), marked by the executable before anything else of
// it runs; 0 until marked.
void markRunStarted();
qint64 runStartedAtMs();

// The folder of the running executable.
QString executableDir();
// The path of the host library: beside the running executable.
QString hostLibraryPath();
// The start screen's image of the app's name made when the editor was built; beside the executable.
inline constexpr const char *kShippedNameImageFile = "launch-name.bin";
QString shippedNameImagePath();
// Where the start screen keeps the image of the app's name: the user's cache folder of the application.
QString nameImagePath();
// How long after the hand-over the kept image of the name is checked against the font: after the
// application's first screens, off their way.
inline constexpr int kKeptImageRefreshDelayMs = 2000;

// The host library's entries, resolved from the file at `path`; on failure `error` says why.
struct HostLibrary {
    PrintHelpEntry printHelp = nullptr;
    StartEntry start = nullptr;
    StopEntry stop = nullptr;
    bool loaded() const { return printHelp && start && stop; }
};
HostLibrary loadHostLibrary(const QString &path, QString *error);

// The launcher's part of a run, inside an existing QApplication: opens the main window with the start
// screen and, once that screen is painted, loads the host library and hands it the window.
class Launcher : public QObject {
    Q_OBJECT
public:
    // `nameImagePath`: where the start screen keeps the image of the app's name between runs;
    // `shippedNameImagePath`: the one made at build time (either empty: none).
    explicit Launcher(QString libraryPath, QString nameImagePath = {}, QString shippedNameImagePath = {},
                      QObject *parent = nullptr);
    // Stops the host (after the event loop) and closes the window if the host never took it.
    ~Launcher() override;

    // Shows the window. The hand-over follows on the event loop.
    void show();

    QMainWindow *window() const { return m_window; }
    LaunchScreen *screen() const { return m_screen; }
    // Whether the host took the window and is running (or tried to start).
    bool handedOver() const { return m_handedOver; }
    // Stops the host (the window, then the engine) or closes the window the host never took; once.
    void stopHost();

signals:
    // The host library could not be loaded; `message` is also on stderr and in a box on the window.
    void loadFailed(const QString &message);

private:
    void handOver();

    QString m_libraryPath;
    QPointer<QMainWindow> m_window;
    QPointer<LaunchScreen> m_screen;
    HostLibrary m_host;
    bool m_handedOver = false;
    bool m_started = false;
    std::thread m_fontsRead;
    LibraryPreload m_preload;
};

// The exit code of a run whose display closed under it (the toolkit's own for a broken connection).
inline constexpr int kDisplayClosedExitCode = 1;

// main() of zyvo-audio: the help text, the application, the launcher, the event loop.
int runLauncher(int argc, char **argv);

} // namespace zyvo::host
