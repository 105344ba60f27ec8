#include "host/launcher/launcher.h"

#include "host/launch_setup.h"
#include "host/launcher/display_check.h"
#include "host/launcher/launch_screen.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QLibraryInfo>
#include <QMainWindow>
#include <QMessageBox>
#include <QOpenGLWidget>
#include <QStandardPaths>
#include <QTimer>

#include <QMetaObject>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <functional>
#include <limits.h>
#include <unistd.h>
#include <utility>

namespace zyvo::host {

namespace {

// The home page holds a web view, which needs the window composited through OpenGL. A window made for
// plain drawing is destroyed and made anew the moment such a view arrives, about a second into the run,
// and a close request the window manager sent to the old window (its close button, Alt+F4) is lost with
// it. A hidden OpenGL child from the start makes the window that way at once. The offscreen and minimal
// platforms (tests, tools) have no GPU and keep plain drawing.
void prepareMainWindowForWebContent(QWidget &window) {
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) return;
    auto *gl = new QOpenGLWidget(&window);
    gl->setObjectName(QStringLiteral("webCompositionAnchor"));
    gl->setAttribute(Qt::WA_TransparentForMouseEvents);
    gl->setGeometry(0, 0, 0, 0);
    gl->hide();
}

// The font configuration, and the match of the application's default font with its fall-backs, which the
// editor's start page draws its texts in: the matches are kept for the whole process, so that page's
// first text finds them made.
void readFonts() {
    QFontDatabase::families();
    (void)QFontMetricsF(QFont()).boundingRect(QStringLiteral("Zyvo Audio"));
}

qint64 g_runStartedAtMs = 0;

qint64 steadyNowMs() {
    return qint64(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

[[noreturn]] void endProcessNow(int rc);

// Qt's window-system platforms end the process with exit() when their connection to the display breaks
// (the X server went away, the session ended), from inside the event loop. exit() runs the static
// destructors while the window tree is still up and the loop still on the stack, which tears the
// application apart in no safe order. The warning the platform gives just before it calls exit() is the
// sign: the run ends there as a quit ends it, and the process leaves before exit() is reached.
std::function<void()> g_displayClosed;
QtMessageHandler g_messagesBefore = nullptr;

bool saysTheDisplayConnectionBroke(const QString &text) {
    return text.startsWith(QLatin1String("The X11 connection broke")) ||
           text.startsWith(QLatin1String("The Wayland connection broke"));
}

void watchForClosedDisplay(QtMsgType type, const QMessageLogContext &context, const QString &text) {
    if (g_messagesBefore) g_messagesBefore(type, context, text);
    if (type != QtFatalMsg && g_displayClosed && saysTheDisplayConnectionBroke(text)) std::exchange(g_displayClosed, {})();
}

// An exit() met while the run is being ended (the teardown touching the dead connection once more) ends
// the process at once: what the ending steps wrote is written, and no static destructor runs under a
// half-closed window tree.
void leaveAtOnce(int status, void *) {
    std::fflush(nullptr);
    std::_Exit(status);
}

// Until `closed` is called once; it must not return (the platform calls exit() behind it).
void onClosedDisplay(std::function<void()> closed) {
    g_displayClosed = std::move(closed);
    if (!g_messagesBefore) g_messagesBefore = qInstallMessageHandler(watchForClosedDisplay);
}

void endProcessNow(int rc) {
    // What remains is the toolkit's teardown, and part of it waits: the network layer resolves host
    // names on a thread pool of its own whose lookups cannot be cancelled, and its teardown waits for
    // each to end, up to the resolver's time-out (seconds, offline). A quit abandons them instead: the
    // process ends here, and the system takes back what it held.
    std::fflush(nullptr);
    std::_Exit(rc);
}

} // namespace

void markRunStarted() { g_runStartedAtMs = steadyNowMs(); }

qint64 runStartedAtMs() { return g_runStartedAtMs; }

QString executableDir() {
    // The executable's own file, not argv[0], which may be a bare name found on PATH or a link elsewhere.
    char buffer[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    const QString self = n > 0 ? QString::fromLocal8Bit(buffer, int(n)) : QString();
    return self.isEmpty() ? QStringLiteral(".") : QFileInfo(self).absolutePath();
}

QString hostLibraryPath() {
    return executableDir() + QLatin1Char('/') + QLatin1String(kHostLibraryFile);
}

QString shippedNameImagePath() {
    return executableDir() + QLatin1Char('/') + QLatin1String(kShippedNameImageFile);
}

HostLibrary loadHostLibrary(const QString &path, QString *error) {
    HostLibrary host;
    const QByteArray file = QFile::encodeName(path);
    // Bound lazily, as the editor's libraries always were; never unloaded, since the application's objects
    // and the toolkit's registrations live in it to the end.
    void *handle = ::dlopen(file.constData(), RTLD_LAZY | RTLD_LOCAL);
    if (!handle) {
        const char *why = ::dlerror();
        if (error) *error = QStringLiteral("zyvo-audio: cannot load %1: %2").arg(path, QString::fromLocal8Bit(why ? why : "unknown error"));
        return host;
    }
    host.printHelp = reinterpret_cast<PrintHelpEntry>(::dlsym(handle, kPrintHelpEntry));
    host.start = reinterpret_cast<StartEntry>(::dlsym(handle, kStartEntry));
    host.stop = reinterpret_cast<StopEntry>(::dlsym(handle, kStopEntry));
    if (!host.loaded()) {
        if (error) *error = QStringLiteral("zyvo-audio: %1 is not the editor's host library (it lacks its entries)").arg(path);
        return {};
    }
    return host;
}

QString nameImagePath() {
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    return dir.isEmpty() ? QString() : dir + QStringLiteral("/launch-name.bin");
}

Launcher::Launcher(QString libraryPath, QString nameImagePath, QString shippedNameImagePath, QObject *parent)
    : QObject(parent), m_libraryPath(std::move(libraryPath)) {
    // From here on, while this screen is made and drawn, the system libraries of the host library (and
    // those under the toolkit's libraries it needs) are loaded on a thread of their own: loading them costs
    // about as much as this screen takes.
    m_preload.start(m_libraryPath, {QLibraryInfo::path(QLibraryInfo::LibrariesPath)});
    m_window = new QMainWindow;
    setUpMainWindow(*m_window);
    m_screen = new LaunchScreen(std::move(nameImagePath), std::move(shippedNameImagePath));
    m_window->setCentralWidget(m_screen);
    connect(m_screen, &LaunchScreen::firstPainted, this, &Launcher::handOver);
}

Launcher::~Launcher() {
    if (m_fontsRead.joinable()) m_fontsRead.join();
    stopHost();
}

void Launcher::stopHost() {
    if (std::exchange(m_started, false) && m_host.stop) m_host.stop();
    if (!m_handedOver) delete m_window.data();
}

void Launcher::show() {
    if (!m_window) return;
    // Where the app's own window set-up puts it (centred on the display under the pointer), so that the
    // window does not jump when the host takes it over.
    QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        QRect g = m_window->geometry();
        g.moveTo(int(std::lround(area.left() + (area.width() - g.width()) / 2.0)),
                 int(std::lround(area.top() + (area.height() - g.height()) / 2.0)));
        m_window->setGeometry(g);
    }
    // While this screen is drawn, the system's font configuration is read on a thread of its own: the
    // application's first screen draws text, and reading the fonts costs about as much as this screen
    // takes. This screen itself draws the name from its kept image, without the fonts.
    if (!m_fontsRead.joinable()) m_fontsRead = std::thread(readFonts);
    prepareMainWindowForWebContent(*m_window);
    m_window->show();
    // The editor's start page, which takes this screen's place, holds for a time counted from the run's
    // start (home::StartPage::kRunStartedAtProperty); without a mark of it, from now.
    qApp->setProperty("zyvoRunStartedAtMs", runStartedAtMs() > 0 ? runStartedAtMs() : steadyNowMs());
}

void Launcher::handOver() {
    if (m_handedOver || !m_window) return;
    // The name's kept image is checked against the font for the next run, once the application's own first
    // screen is up: laying out the name with the font costs more than that screen's wait for the library.
    if (m_screen) QTimer::singleShot(kKeptImageRefreshDelayMs, qApp, m_screen->keptImageRefresh());
    // Read from the window's show on; a launcher handing over without it reads it here.
    if (!m_fontsRead.joinable()) m_fontsRead = std::thread(readFonts);
    QString error;
    m_host = loadHostLibrary(m_libraryPath, &error);
    if (!m_host.loaded()) {
        std::fprintf(stderr, "%s\n", error.toLocal8Bit().constData());
        std::fflush(stderr);
        emit loadFailed(error);
        // The run ends when the box is closed, as a failed run (the window goes with it).
        auto *box = new QMessageBox(QMessageBox::Critical, QStringLiteral("Zyvo Audio"),
                                    QStringLiteral("Zyvo Audio could not start: a part of it is missing or damaged."),
                                    QMessageBox::Close, m_window);
        box->setObjectName(QStringLiteral("launchError"));
        box->setInformativeText(error);
        box->setAttribute(Qt::WA_DeleteOnClose);
        connect(box, &QMessageBox::finished, qApp, [] { QCoreApplication::exit(1); });
        box->open();
        return;
    }
    m_handedOver = true;
    m_started = true;
    // The host takes the window over; from here it owns it.
    if (const int rc = m_host.start(qApp, m_window)) QCoreApplication::exit(rc);
}

int runLauncher(int argc, char **argv) {
    if (wantsVersion(argc, argv)) {
        std::fputs(versionText().constData(), stdout);
        return 0;
    }
    if (wantsHelp(argc, argv)) {
        // The help names the virtual devices the host library holds; it needs no display.
        QString error;
        const HostLibrary host = loadHostLibrary(hostLibraryPath(), &error);
        if (!host.loaded()) {
            std::fprintf(stderr, "%s\n", error.toLocal8Bit().constData());
            return 1;
        }
        host.printHelp();
        return 0;
    }
    if (const auto why = missingDisplay(currentDisplaySetup(argc, argv))) {
        std::fputs(noDisplayMessage(*why).toLocal8Bit().constData(), stderr);
        return kNoDisplayExitCode;
    }
    prepareBeforeApplication();
    PlatformStartGuard platformStart;
    QApplication app(argc, argv);
    platformStart.release();
    configureApplication();
    quitOnTerminationSignals();
    int rc = 0;
    {
        Launcher launcher(hostLibraryPath(), nameImagePath(), shippedNameImagePath());
        onClosedDisplay([&launcher] {
            std::fputs("zyvo-audio: the display closed; the editor stops\n", stderr);
            ::on_exit(leaveAtOnce, nullptr);
            // The application's ending steps, as the event loop's end runs them (the stop line among
            // them), then the host's stop, as after the loop.
            QMetaObject::invokeMethod(qApp, "aboutToQuit", Qt::DirectConnection);
            launcher.stopHost();
            endProcessNow(kDisplayClosedExitCode);
        });
        launcher.show();
        rc = app.exec();
        // The launcher stops the host here: the application's own objects are closed and whatever the run
        // keeps is written (the preferences and the log are written as they change).
    }
    endProcessNow(rc);
}

} // namespace zyvo::host
