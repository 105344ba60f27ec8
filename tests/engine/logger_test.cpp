/*
 * Checks how a log line gets its level from its wording, how time and level are put in front of
 * it, and which lines reach the file. Levels and formats are compared on returned values, while
 * the file test writes through the one shared Logger. That test therefore needs a LogFileScope
 * alive before its first write, so that the lines land in a temporary file.
 */
#include "engine/log_levels.h"
#include "engine/logger.h"
#include "tests/support/log_capture.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace zyvo;
using engine::LogLevel;

namespace {

// Points the logger at a file of its own for one test and puts everything back afterwards.
struct LogFileScope {
    // The order of these members matters: the path needs the directory, and the previous settings
    // are read before the constructor body changes them. On the way out the destructor body
    // switches the logger back before the directory is removed.
    QTemporaryDir dir;
    QString path = dir.filePath("zyvo.log");
    QString previous = engine::Logger::instance().logFile();
    bool previousDebug = engine::debugLogging();
    LogFileScope() {
        engine::Logger::instance().setLogFile(path);
        engine::Logger::instance().setEchoToStderr(false);
    }
    ~LogFileScope() {
        engine::Logger::instance().setLogFile(previous);
        engine::setDebugLogging(previousDebug);
    }
    QStringList lines() const {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
        // Skipping empty parts drops the piece after the final newline, so two written lines count
        // as two.
        return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    }
};

} // namespace

TEST(LogLevels, aLineSaysItsLevelByItsWording) {
    // The table pins whole-word matching in either case. "terrors" and "error_code" stay info,
    // while "error." counts because a full stop ends the word. Where a line holds both error and
    // timeout, error wins.
    const struct {
        const char *line;
        LogLevel level;
    } cases[] = {
        {"setModuleInfo error setModuleInfo timeout", LogLevel::error},
        {"getPresetV2 Error: short reply", LogLevel::error},
        {"[GoogleAuth] Callback timeout", LogLevel::warning},
        {"[SecretStore] keyring login failed", LogLevel::warning},
        {"deviceConnect: QT-40 usb", LogLevel::info},
        {"terrors and mirrors", LogLevel::info},
        {"terrorised timeouts stay information", LogLevel::info},
        {"the read TIMED OUT", LogLevel::warning},
        {"error.", LogLevel::error},
        {"error_code 3 and failed_reads 0", LogLevel::info},
    };
    for (const auto &c : cases) EXPECT_EQ(engine::levelOfLine(QString::fromUtf8(c.line)), c.level) << c.line;
}

TEST(LogLevels, aWrittenLineStartsWithItsTimeAndLevel) {
    const QDateTime at(QDate(2027, 1, 1), QTime(10, 56, 7, 123), QTimeZone::utc());
    EXPECT_EQ(engine::formatLogLine(at, LogLevel::error, "setPresetName error timeout"),
              "2027-01-01T10:56:07.123Z ERROR setPresetName error timeout");
    // INFO is padded to five characters, hence two spaces, so the text starts in the same column
    // as after ERROR.
    EXPECT_EQ(engine::formatLogLine(at, LogLevel::info, "x"), "2027-01-01T10:56:07.123Z INFO  x");
}

TEST(LogLevels, debugCrumbsReachTheFileOnlyWhenDebugLoggingIsOn) {
    LogFileScope scope;
    testkit::LogCapture capture;
    // Three lines are written but two are expected in the file: the first crumb comes while debug
    // logging is off, so lines[0] is the error and lines[1] the second crumb.
    engine::setDebugLogging(false);
    engine::zdebug("activeIndex 9");
    engine::zlog("setPresetName error timeout");
    engine::setDebugLogging(true);
    engine::zdebug("setlistener 42");

    const QStringList lines = scope.lines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].contains(" ERROR setPresetName error timeout")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].contains(" DEBUG setlistener 42")) << lines[1].toStdString();
    // Each line begins with a date and time a reader can sort by.
    EXPECT_TRUE(QDateTime::fromString(lines[0].section(' ', 0, 0), Qt::ISODateWithMs).isValid());
    // The in-process sinks see every line, crumbs included.
    EXPECT_TRUE(capture.contains("activeIndex 9"));
}

TEST(LogLevels, theStartLineNamesVersionAndTheRunningPlatform) {
    const QString line = engine::runStartLine("Zyvo Audio", "v1.2.3+4");
    EXPECT_TRUE(line.startsWith("==== Zyvo Audio v1.2.3+4 starting on ")) << line.toStdString();
#if defined(Q_OS_LINUX)
    EXPECT_EQ(engine::platformName(), "linux");
#endif
    EXPECT_TRUE(line.contains(engine::platformName()));
    EXPECT_TRUE(line.contains(QString::fromLatin1(qVersion())));
    // A run that ends normally says so, in the same words, so a log without it shows a run that broke off.
    EXPECT_EQ(engine::runStopLine("Zyvo Audio", "v1.2.3+4"), "==== Zyvo Audio v1.2.3+4 stopping");
    // The level comes from the wording, so the stop line must hold no word that would turn a
    // normal end into a warning or error.
    EXPECT_EQ(engine::levelOfLine(engine::runStopLine("Zyvo Audio", "v1")), engine::LogLevel::info);
}
