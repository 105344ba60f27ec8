#include "engine/logger.h"

#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QTextStream>

#include <cstdio>
#include <map>

namespace zyvo::engine {

struct Logger::Impl {
    QMutex mutex;
    std::map<int, Sink> sinks;
    int nextId = 1;
    QString filePath;
    bool echo = true;
};

Logger &Logger::instance() {
    static Logger logger;
    return logger;
}

Logger::Impl &Logger::impl() {
    static Impl data;
    return data;
}

void Logger::log(const QString &line) {
    auto &d = impl();
    std::map<int, Sink> sinks;
    QString path;
    bool echo;
    {
        // Plugins log from worker threads; sinks are called outside the lock so a sink may log again.
        QMutexLocker lock(&d.mutex);
        sinks = d.sinks;
        path = d.filePath;
        echo = d.echo;
    }
    if (echo) {
        const QByteArray bytes = line.toUtf8();
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
        std::fputc('\n', stderr);
    }
    if (!path.isEmpty()) {
        QFile file(path);
        if (file.open(QIODevice::Append | QIODevice::Text)) {
            file.write(line.toUtf8());
            file.write("\n");
        }
    }
    for (auto &[id, sink] : sinks) {
        sink(line);
    }
}

int Logger::addSink(Sink sink) {
    auto &d = impl();
    QMutexLocker lock(&d.mutex);
    const int id = d.nextId++;
    d.sinks.emplace(id, std::move(sink));
    return id;
}

void Logger::removeSink(int id) {
    auto &d = impl();
    QMutexLocker lock(&d.mutex);
    d.sinks.erase(id);
}

void Logger::setLogFile(const QString &path) {
    auto &d = impl();
    QMutexLocker lock(&d.mutex);
    d.filePath = path;
}

QString Logger::logFile() const {
    auto &d = const_cast<Logger *>(this)->impl();
    QMutexLocker lock(&d.mutex);
    return d.filePath;
}

void Logger::setEchoToStderr(bool on) {
    auto &d = impl();
    QMutexLocker lock(&d.mutex);
    d.echo = on;
}

void zlog(const QString &line) {
    Logger::instance().log(line);
}

} // namespace zyvo::engine
