#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

namespace zyvo::record {

// Which engine a session runs: the converter or the prober.
enum class MediaTool { ffmpeg, ffprobe };

// One run of the media engine: the arguments it got, its return code once it ended (absent while it
// runs, and when it never ran to an end), and every line it wrote.
class MediaSession {
public:
    MediaSession(qint64 id, MediaTool tool, QStringList arguments)
        : m_id(id), m_tool(tool), m_arguments(std::move(arguments)) {}
    qint64 id() const { return m_id; }
    MediaTool tool() const { return m_tool; }
    const QStringList &arguments() const { return m_arguments; }
    std::optional<int> returnCode() const { return m_returnCode; }
    QString logs() const { return m_logs; }
    bool hasEnded() const { return m_ended; }
    // Stops the run; the session then ends without a return code.
    void cancel();

    // The engine's side.
    void appendLog(const QString &text) { m_logs += text; }
    void finish(std::optional<int> returnCode);
    void setCanceller(std::function<void()> fn) { m_cancel = std::move(fn); }

private:
    qint64 m_id;
    MediaTool m_tool;
    QStringList m_arguments;
    std::optional<int> m_returnCode;
    QString m_logs;
    bool m_ended = false;
    std::function<void()> m_cancel;
};
using MediaSessionPtr = std::shared_ptr<MediaSession>;

// A statistics report of a running conversion: the position reached, in milliseconds.
struct MediaStatistics {
    qint64 timeMs = 0;
};

using SessionCompleteFn = std::function<void(const MediaSessionPtr &)>;
using SessionStatisticsFn = std::function<void(const MediaStatistics &)>;

// The media-processing engine: runs a converter or prober on an argument list (never through a shell)
// and reports back on the UI loop. The process engine below is the real one; tests put in fakes.
class MediaEngine {
public:
    virtual ~MediaEngine() = default;
    // Starts a run and returns its session at once; onComplete gets it when it ended (also when it could
    // not start: then it has no return code and its log says why).
    virtual MediaSessionPtr start(MediaTool tool, const QStringList &arguments, SessionCompleteFn onComplete,
                                  SessionStatisticsFn onStatistics) = 0;
    // The prober's JSON map of a file's format and streams; none when it could not tell.
    virtual QCoro::Task<std::optional<QVariantMap>> mediaInformation(QString path) = 0;
};

// Runs /usr/bin/ffmpeg and /usr/bin/ffprobe (or whatever PATH finds) with QProcess.
class ProcessMediaEngine : public MediaEngine {
public:
    MediaSessionPtr start(MediaTool tool, const QStringList &arguments, SessionCompleteFn onComplete,
                          SessionStatisticsFn onStatistics) override;
    QCoro::Task<std::optional<QVariantMap>> mediaInformation(QString path) override;
    // "time=00:01:02.50" in a statistics line -> 62500; none when the line has no time.
    static std::optional<qint64> statisticsTimeMs(const QString &line);
};

MediaEngine &mediaEngine();
// Replaces the engine (tests); nullptr returns to the process engine.
void setMediaEngine(std::shared_ptr<MediaEngine> engine);

// A file path as one engine argument: a path that does not start with "/" is given with the "file:"
// protocol, so that a name such as "-y" or "concat:a|b" is read as a file name and never as an option or
// another protocol.
QString mediaPathArg(const QString &path);

// Runs the converter and completes when it ended.
QCoro::Task<MediaSessionPtr> runMediaCommand(QStringList arguments);
// Starts the converter; the callbacks report the end and each statistics report.
MediaSessionPtr runMediaCommandAsync(const QStringList &arguments, SessionCompleteFn onComplete,
                                     SessionStatisticsFn onStatistics);
// Runs the prober and completes when it ended.
QCoro::Task<MediaSessionPtr> runProbeCommand(QStringList arguments);

// True only when the session has a return code and it is 0.
bool isSuccessfulSession(const MediaSessionPtr &session);
// All text the session wrote (the prober's printed output included).
QString sessionLogs(const MediaSessionPtr &session);

} // namespace zyvo::record
