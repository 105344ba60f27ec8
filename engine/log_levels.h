#pragma once

#include <QDateTime>
#include <QString>

namespace zyvo::engine {

// What the logger writes to stderr and the log file: each line stamped with the time and its level, debug
// lines left out unless debug logging is on (ZYVO_DEBUG_LOG=1 in the environment, or setDebugLogging).
// Sinks still see every line as written, debug lines included, without the stamp.
enum class LogLevel { debug, info, warning, error };

// Failures are written as "<operation> error ..." or "... failed ..."; those lines are errors and
// warnings, everything else information.
LogLevel levelOfLine(const QString &line);
QString logLevelName(LogLevel level);
// "2027-01-01T10:56:07.123+01:00 ERROR setPresetName error timeout"
QString formatLogLine(const QDateTime &at, LogLevel level, const QString &line);

void logAt(LogLevel level, const QString &line);
// Crumbs that help a developer follow a run and mean nothing to a user.
void zdebug(const QString &line);

// "linux", "macos" or "windows": the system this build runs on, as the log names it.
QString platformName();
// The line that marks where a run starts in a log file that many runs share.
QString runStartLine(const QString &appName, const QString &version);
// The line that marks where it ends, so a run that stopped without one is told from one that quit.
QString runStopLine(const QString &appName, const QString &version);

void setDebugLogging(bool on);
bool debugLogging();

} // namespace zyvo::engine
