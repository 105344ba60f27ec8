#pragma once

#include <QString>

#include <functional>

namespace zyvo::engine {

// One logger for the whole process: plain text lines. Production writes them to stderr and, once a log
// file is set, to that file; tests install a sink to capture what was logged.
class Logger {
public:
    using Sink = std::function<void(const QString &line)>;

    static Logger &instance();

    void log(const QString &line);

    // Returns an id that removeSink takes; every sink sees every line.
    int addSink(Sink sink);
    void removeSink(int id);

    // Also append every line to this file (empty path: stop writing a file).
    void setLogFile(const QString &path);
    QString logFile() const;

    // Lines go to stderr unless turned off (tests keep their output quiet).
    void setEchoToStderr(bool on);

private:
    Logger() = default;
    struct Impl;
    Impl &impl();
};

// The usual way to log: zlog("getPresetV2 error: " + message).
void zlog(const QString &line);

} // namespace zyvo::engine
