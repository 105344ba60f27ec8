#include "engine/logger.h"
#include "engine/log_levels.h"

#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QSysInfo>
#include <QTextStream>

#include <cstdio>
#include <map>

namespace zyvo::engine {

namespace {

struct LoggerState {
    QMutex mutex;
    std::map<int, Logger::Sink> sinks;
    int nextId = 1;
    QString filePath;
    bool echo = true;
    bool debug = qEnvironmentVariableIntValue("ZYVO_DEBUG_LOG") != 0;
};

LoggerState &state() {
    static LoggerState data;
    return data;
}

} // namespace

Logger &Logger::instance() {
    static Logger logger;
    return logger;
}

void Logger::log(const QString &line) { logAt(levelOfLine(line), line); }

void logAt(LogLevel level, const QString &line) {
    auto &d = state();
    std::map<int, Logger::Sink> sinks;
    QString path;
    bool echo;
    bool debug;
    {
        // Plugins log from worker threads; sinks are called outside the lock so a sink may log again.
        QMutexLocker lock(&d.mutex);
        sinks = d.sinks;
        path = d.filePath;
        echo = d.echo;
        debug = d.debug;
    }
    if ((echo || !path.isEmpty()) && (level != LogLevel::debug || debug)) {
        const QByteArray bytes = formatLogLine(QDateTime::currentDateTime(), level, line).toUtf8() + '\n';
        if (echo) std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
        if (!path.isEmpty()) {
            QFile file(path);
            if (file.open(QIODevice::Append | QIODevice::Text)) file.write(bytes);
        }
    }
    for (auto &[id, sink] : sinks) {
        sink(line);
    }
}

int Logger::addSink(Sink sink) {
    auto &d = state();
    QMutexLocker lock(&d.mutex);
    const int id = d.nextId++;
    d.sinks.emplace(id, std::move(sink));
    return id;
}

void Logger::removeSink(int id) {
    auto &d = state();
    QMutexLocker lock(&d.mutex);
    d.sinks.erase(id);
}

void Logger::setLogFile(const QString &path) {
    auto &d = state();
    QMutexLocker lock(&d.mutex);
    d.filePath = path;
}

QString Logger::logFile() const {
    auto &d = state();
    QMutexLocker lock(&d.mutex);
    return d.filePath;
}

void Logger::setEchoToStderr(bool on) {
    auto &d = state();
    QMutexLocker lock(&d.mutex);
    d.echo = on;
}

void setDebugLogging(bool on) {
    auto &d = state();
    QMutexLocker lock(&d.mutex);
    d.debug = on;
}

bool debugLogging() {
    auto &d = state();
    QMutexLocker lock(&d.mutex);
    return d.debug;
}

namespace {

bool isWordCharacter(QChar c) {
    return c.unicode() < 128 && (c.isLetterOrNumber() || c == QLatin1Char('_'));
}

// Whether `word` stands in `line` as a word of its own (letters, digits and '_' around it end it), in any
// case. A plain search rather than a pattern: the first lines are logged before the first screen, and
// compiling a pattern cost that screen more than all its log lines.
bool containsWord(QStringView line, QLatin1StringView word) {
    for (qsizetype at = line.indexOf(word, 0, Qt::CaseInsensitive); at >= 0;
         at = line.indexOf(word, at + 1, Qt::CaseInsensitive)) {
        const qsizetype end = at + word.size();
        if ((at == 0 || !isWordCharacter(line[at - 1])) && (end == line.size() || !isWordCharacter(line[end])))
            return true;
    }
    return false;
}

} // namespace

LogLevel levelOfLine(const QString &line) {
    if (containsWord(line, QLatin1StringView("error"))) return LogLevel::error;
    for (const char *word : {"failed", "timeout", "timed out"}) {
        if (containsWord(line, QLatin1StringView(word))) return LogLevel::warning;
    }
    return LogLevel::info;
}

QString logLevelName(LogLevel level) {
    switch (level) {
    case LogLevel::debug: return QStringLiteral("DEBUG");
    case LogLevel::info: return QStringLiteral("INFO");
    case LogLevel::warning: return QStringLiteral("WARN");
    case LogLevel::error: return QStringLiteral("ERROR");
    }
    return QStringLiteral("INFO");
}

QString formatLogLine(const QDateTime &at, LogLevel level, const QString &line) {
    return at.toOffsetFromUtc(at.offsetFromUtc()).toString(Qt::ISODateWithMs) + QLatin1Char(' ') +
           logLevelName(level).leftJustified(5) + QLatin1Char(' ') + line;
}

void zlog(const QString &line) {
    Logger::instance().log(line);
}

QString platformName() {
#if defined(Q_OS_MACOS)
    return QStringLiteral("macos");
#elif defined(Q_OS_WIN)
    return QStringLiteral("windows");
#elif defined(Q_OS_LINUX)
    return QStringLiteral("linux");
#else
    return QSysInfo::kernelType();
#endif
}

QString runStartLine(const QString &appName, const QString &version) {
    return QStringLiteral("==== %1 %2 starting on %3 (%4, %5, Qt %6)")
        .arg(appName, version, platformName(), QSysInfo::prettyProductName(), QSysInfo::currentCpuArchitecture(),
             QString::fromLatin1(qVersion()));
}

QString runStopLine(const QString &appName, const QString &version) {
    return QStringLiteral("==== %1 %2 stopping").arg(appName, version);
}

void zdebug(const QString &line) {
    logAt(LogLevel::debug, line);
}

} // namespace zyvo::engine
