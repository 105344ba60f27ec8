#pragma once

// What zyvo-audio sets up around its QApplication. Shared by the launcher, which makes the application
// before the host library is loaded, and by runHost, which makes it in-process (tests). Qt only: the
// launcher links nothing else.

#include <QApplication>
#include <QByteArray>
#include <QMainWindow>

#include <QSocketNotifier>
#include <QThread>
#include <QThreadPool>

#include <algorithm>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace zyvo::host {

// Whether the command line asks for the help text (read before any window exists, so it works without a
// display).
inline bool wantsHelp(int argc, char **argv) {
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "--help" || arg == "-h") return true;
    }
    return false;
}

// Whether the command line asks for the version (like the help, it needs no display).
inline bool wantsVersion(int argc, char **argv) {
    for (int i = 1; i < argc; ++i)
        if (QByteArray(argv[i]) == "--version") return true;
    return false;
}

// "zyvo-audio v1.0.0+1": the project's version and build number, set by the build.
// The same words as the log's start line: "v", the version, "+" and the build number.
inline QByteArray versionText() { return QByteArrayLiteral("zyvo-audio v" ZYVO_VERSION "\n"); }

// What must be in place before the QApplication exists.
inline void prepareBeforeApplication() {
    // The web engine's renderer sandbox cannot start for the root user; only then is it switched off.
    if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox");
    // The web engine shares its GL contexts with the widgets; this must be set before the application exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

// Threads of the shared pool (QThreadPool::globalInstance) in the editor.
inline constexpr int kSharedPoolThreads = 2;

inline void configureApplication() {
    QApplication::setApplicationName(QStringLiteral("Zyvo Audio"));
    QApplication::setOrganizationName(QStringLiteral("Zyvo"));
    // Closing the last window ends the application.
    QApplication::setQuitOnLastWindowClosed(true);
    // The painter splits a large fill over the shared pool, one thread per core by default, and each thread
    // keeps its stack and its own malloc arena from then on. Two threads share the editor's fills and
    // background reads as well, for a fraction of that memory.
    QThreadPool::globalInstance()->setMaxThreadCount(std::min(kSharedPoolThreads, QThread::idealThreadCount()));
}

// The editor's main window before anything is in it.
inline void setUpMainWindow(QMainWindow &window) {
    window.setObjectName(QStringLiteral("mainWindow"));
    window.setWindowTitle(QStringLiteral("Zyvo Audio"));
    window.resize(1090, 855);
}

// A stop asked of the process (the session ends, a terminal's Ctrl+C, kill) quits the event loop like the
// window's close does, so the application's ending steps run and the log gets its stop line. The signal
// handler only writes a byte; the loop reads it.
inline void quitOnTerminationSignals() {
    static int fds[2] = {-1, -1};
    if (fds[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) return;
    auto *notifier = new QSocketNotifier(fds[1], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, [notifier] {
        notifier->setEnabled(false);
        char byte = 0;
        [[maybe_unused]] const auto got = ::read(fds[1], &byte, 1);
        QCoreApplication::quit();
    });
    struct sigaction action {};
    action.sa_handler = [](int) {
        const char byte = 1;
        [[maybe_unused]] const auto put = ::write(fds[0], &byte, 1);
    };
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(signal, &action, nullptr);
}

} // namespace zyvo::host
