#include "host/launcher/display_check.h"

#include <QByteArray>
#include <QFileInfo>
#include <QStringList>
#include <QtGlobal>

#include <cstdio>
#include <unistd.h>
#include <utility>

namespace zyvo::host {

namespace {

QString env(const char *name) { return qEnvironmentVariable(name); }

// The platforms the toolkit tries, in its order: the option, else the variable, else its default, with
// the desktop session's own window system first (its choice for a session that names one).
QStringList platformsTried(const DisplaySetup &s) {
    QString wanted = !s.platformOption.isEmpty() ? s.platformOption : s.platformVariable;
    if (wanted.isEmpty()) {
        wanted = QStringLiteral("xcb");
        if (s.sessionType == QLatin1String("wayland")) wanted = QStringLiteral("wayland;xcb");
    }
    QStringList out;
    for (const QString &entry : wanted.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // "xcb:option=value": the name is before the first colon.
        const QString name = entry.section(QLatin1Char(':'), 0, 0).trimmed();
        if (!name.isEmpty()) out << name;
    }
    return out;
}

// Why this platform has no display to open, or none when it may have one (or needs none).
std::optional<QString> platformWithoutDisplay(const QString &platform, const DisplaySetup &s) {
    if (platform == QLatin1String("xcb")) {
        if (s.x11Display.trimmed().isEmpty()) return QStringLiteral("DISPLAY is not set");
        return std::nullopt;
    }
    if (platform.startsWith(QLatin1String("wayland"))) {
        if (s.waylandDisplay.trimmed().isEmpty() && !s.waylandSocket) return QStringLiteral("WAYLAND_DISPLAY is not set");
        return std::nullopt;
    }
    // offscreen, minimal, vnc, eglfs, linuxfb: they bring their own screen.
    return std::nullopt;
}

// The toolkit's warnings while its platform starts, held back; one of them says why a start failed.
struct StartMessages {
    QtMessageHandler previous = nullptr;
    QList<std::pair<QtMsgType, QString>> held;
};
StartMessages &startMessages() {
    static StartMessages m;
    return m;
}

void handleStartMessage(QtMsgType type, const QMessageLogContext &context, const QString &text) {
    StartMessages &m = startMessages();
    if (type != QtFatalMsg) {
        m.held.append({type, text});
        return;
    }
    // The platform did not start: the toolkit would abort next. The reason it gave last (the window
    // system's own words, such as "could not connect to display :9") goes into the editor's message.
    QString why;
    for (auto it = m.held.crbegin(); it != m.held.crend() && why.isEmpty(); ++it)
        if (it->second.contains(QLatin1String("display"), Qt::CaseInsensitive)) why = it->second.trimmed();
    if (why.isEmpty()) why = QStringLiteral("the window system did not start");
    const QByteArray out = noDisplayMessage(why).toLocal8Bit();
    std::fputs(out.constData(), stderr);
    std::fflush(stderr);
    ::_exit(kNoDisplayExitCode);
}

} // namespace

DisplaySetup currentDisplaySetup(int argc, char **argv) {
    DisplaySetup s;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if ((arg == "-platform" || arg == "--platform") && i + 1 < argc) s.platformOption = QString::fromLocal8Bit(argv[i + 1]);
    }
    s.platformVariable = env("QT_QPA_PLATFORM");
    s.x11Display = env("DISPLAY");
    s.waylandDisplay = env("WAYLAND_DISPLAY");
    s.sessionType = env("XDG_SESSION_TYPE");
    const QString runtime = env("XDG_RUNTIME_DIR");
    s.waylandSocket = !runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/wayland-0"));
    return s;
}

std::optional<QString> missingDisplay(const DisplaySetup &setup) {
    const QStringList platforms = platformsTried(setup);
    std::optional<QString> first;
    for (const QString &p : platforms) {
        const auto why = platformWithoutDisplay(p, setup);
        if (!why) return std::nullopt; // this one may open a window
        if (!first) first = why;
    }
    return first;
}

QString noDisplayMessage(const QString &why) {
    return QStringLiteral(
               "zyvo-audio: there is no display to open the editor's window on (%1).\n"
               "The editor is a desktop program. On a machine without a display, start it under Xvfb:\n"
               "    xvfb-run -a zyvo-audio --virtual-device=QT-40\n"
               "(Debian: apt-get install xvfb). For a smoke run that shows no window at all, set\n"
               "QT_QPA_PLATFORM=offscreen.\n")
        .arg(why);
}

PlatformStartGuard::PlatformStartGuard() {
    StartMessages &m = startMessages();
    m.held.clear();
    m.previous = qInstallMessageHandler(handleStartMessage);
    m_active = true;
}

PlatformStartGuard::~PlatformStartGuard() { release(); }

void PlatformStartGuard::release() {
    if (!m_active) return;
    m_active = false;
    StartMessages &m = startMessages();
    qInstallMessageHandler(m.previous);
    // The start went through: what the toolkit said meanwhile is said now, as it would have been.
    const auto held = std::exchange(m.held, {});
    for (const auto &[type, text] : held) {
        if (type == QtDebugMsg) qDebug("%s", qPrintable(text));
        else if (type == QtInfoMsg) qInfo("%s", qPrintable(text));
        else if (type == QtWarningMsg) qWarning("%s", qPrintable(text));
        else qCritical("%s", qPrintable(text));
    }
}

} // namespace zyvo::host
