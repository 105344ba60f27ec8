/*
 * Runs the converter and the prober as child processes and hands their results back as sessions. A
 * caller starts a run through the shared engine and gets its session at once; process output then
 * flows into the session's log, and the end of the process sets the return code before the
 * completion callback runs. The coroutine functions wrap that callback in an awaiter, so they
 * resume when the session has ended. The code relies on a running Qt event loop and on one shared
 * engine slot, which is filled on first use.
 */
#include "app/record/media_session.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <coroutine>

namespace zyvo::record {

namespace {

// Ids start at 1 and rise by one. The counter has no lock, so sessions must be created on one
// thread.
qint64 nextSessionId() {
    static qint64 id = 0;
    return ++id;
}

std::shared_ptr<MediaEngine> &engineSlot() {
    static std::shared_ptr<MediaEngine> engine;
    return engine;
}

QString programFor(MediaTool tool) {
    const QString name = tool == MediaTool::ffmpeg ? QStringLiteral("ffmpeg") : QStringLiteral("ffprobe");
    // Gives an empty string when PATH holds no such program; start() turns that into an ended
    // session.
    return QStandardPaths::findExecutable(name);
}

// Completes a coroutine from a session's completion callback.
struct SessionAwaiter {
    MediaTool tool;
    QStringList arguments;
    MediaSessionPtr result;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) {
        // The awaiter is a named local of the suspended coroutine, so this pointer stays valid
        // until the callback resumes it.
        auto *self = this;
        mediaEngine().start(
            tool, arguments,
            [self, handle](const MediaSessionPtr &session) mutable {
                // Must come before resume(), which runs await_resume() at once and reads the
                // result there.
                self->result = session;
                handle.resume();
            },
            {});
    }
    MediaSessionPtr await_resume() { return result; }
};

} // namespace

// Requests the stop only; the session counts as ended later, when the engine calls finish().
void MediaSession::cancel() {
    if (!m_ended && m_cancel) m_cancel();
}

void MediaSession::finish(std::optional<int> returnCode) {
    // The first end wins, so a later report can't overwrite the return code.
    if (m_ended) return;
    m_ended = true;
    m_returnCode = returnCode;
    m_cancel = {};
}

MediaSessionPtr ProcessMediaEngine::start(MediaTool tool, const QStringList &arguments, SessionCompleteFn onComplete,
                                          SessionStatisticsFn onStatistics) {
    auto session = std::make_shared<MediaSession>(nextSessionId(), tool, arguments);
    const QString program = programFor(tool);
    auto endLater = [session, onComplete](const QString &why) {
        session->appendLog(why);
        session->finish(std::nullopt);
        // Queued so that onComplete runs after start() has returned and the caller already holds
        // its session.
        QMetaObject::invokeMethod(
            qApp, [session, onComplete] { if (onComplete) onComplete(session); }, Qt::QueuedConnection);
    };
    if (program.isEmpty()) {
        endLater(QStringLiteral("media engine not found\n"));
        return session;
    }
    auto *process = new QProcess;
    // ffmpeg prints its progress on the error stream; merging brings it into the same log and the
    // same reader.
    process->setProcessChannelMode(QProcess::MergedChannels);
    process->setStandardInputFile(QProcess::nullDevice());
    auto pending = std::make_shared<QString>(); // a statistics line not ended yet
    QObject::connect(process, &QProcess::readyRead, process, [process, session, onStatistics, pending] {
        const QString text = QString::fromUtf8(process->readAll());
        session->appendLog(text);
        if (!onStatistics) return;
        *pending += text;
        // ffmpeg ends its progress lines with a carriage return, so splitting on newlines alone
        // would hold them all back.
        static const QRegularExpression breaks(QStringLiteral("[\r\n]"));
        // The last piece may be half a line and waits for more: "time=00:00:0" followed by
        // "1.00\r" is parsed once, as 1000 ms.
        QStringList lines = pending->split(breaks);
        *pending = lines.takeLast();
        for (const QString &line : lines) {
            if (auto ms = statisticsTimeMs(line)) onStatistics(MediaStatistics{*ms});
        }
    });
    QObject::connect(process, &QProcess::finished, process,
                     [process, session, onComplete](int code, QProcess::ExitStatus status) {
                         // Collects the last output before finish(), so that onComplete sees the
                         // full log.
                         session->appendLog(QString::fromUtf8(process->readAll()));
                         // A crashed or killed process, and so a cancelled one, leaves no return
                         // code.
                         session->finish(status == QProcess::NormalExit ? std::optional<int>(code) : std::nullopt);
                         process->deleteLater();
                         if (onComplete) onComplete(session);
                     });
    QObject::connect(process, &QProcess::errorOccurred, process, [process, session, endLater](QProcess::ProcessError e) {
        // After a failed start Qt emits no finished signal, so this handler has to end the session
        // itself.
        if (e != QProcess::FailedToStart || session->hasEnded()) return;
        endLater(QStringLiteral("media engine failed to start: ") + process->errorString() + QLatin1Char('\n'));
        process->deleteLater();
    });
    // Turns null when the process is deleted, which makes a late cancel harmless.
    QPointer<QProcess> guard(process);
    session->setCanceller([guard] {
        if (guard) guard->kill();
    });
    QStringList full = arguments;
    // The converter must never wait for keys on its input.
    if (tool == MediaTool::ffmpeg) full.prepend(QStringLiteral("-nostdin"));
    // Comes after the connections because a failed start may be reported at once.
    process->start(program, full);
    return session;
}

QCoro::Task<std::optional<QVariantMap>> ProcessMediaEngine::mediaInformation(QString path) {
    // The quiet level matters: messages merged into the log would break the JSON parsing below.
    QStringList args{QStringLiteral("-v"),           QStringLiteral("quiet"),        QStringLiteral("-print_format"),
                     QStringLiteral("json"),         QStringLiteral("-show_format"), QStringLiteral("-show_streams"),
                     mediaPathArg(path)};
    SessionAwaiter awaiter{MediaTool::ffprobe, args, {}};
    MediaSessionPtr session = co_await awaiter;
    if (!isSuccessfulSession(session)) co_return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(session->logs().toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) co_return std::nullopt;
    co_return doc.object().toVariantMap();
}

std::optional<qint64> ProcessMediaEngine::statisticsTimeMs(const QString &line) {
    static const QRegularExpression re(QStringLiteral("time=(-?)(\\d+):(\\d{1,2}):(\\d{1,2}(?:\\.\\d+)?)"));
    const auto m = re.match(line);
    // A line with "time=N/A" or a negative time gives no report.
    if (!m.hasMatch() || !m.captured(1).isEmpty()) return std::nullopt;
    const double seconds = m.captured(2).toDouble() * 3600 + m.captured(3).toDouble() * 60 + m.captured(4).toDouble();
    // Adding 0.5 rounds to the nearest millisecond: 1.0006 s becomes 1001.
    return qint64(seconds * 1000 + 0.5);
}

// The reference is good until setMediaEngine() replaces the engine, so fetch it anew for each use.
MediaEngine &mediaEngine() {
    auto &slot = engineSlot();
    if (!slot) slot = std::make_shared<ProcessMediaEngine>();
    return *slot;
}

void setMediaEngine(std::shared_ptr<MediaEngine> engine) { engineSlot() = std::move(engine); }

QString mediaPathArg(const QString &path) {
    if (path.startsWith(QLatin1Char('/'))) return path;
    return QStringLiteral("file:") + path;
}

// Takes the list by value because the coroutine may outlive the caller's copy.
QCoro::Task<MediaSessionPtr> runMediaCommand(QStringList arguments) {
    SessionAwaiter awaiter{MediaTool::ffmpeg, std::move(arguments), {}};
    MediaSessionPtr session = co_await awaiter;
    co_return session;
}

MediaSessionPtr runMediaCommandAsync(const QStringList &arguments, SessionCompleteFn onComplete,
                                     SessionStatisticsFn onStatistics) {
    return mediaEngine().start(MediaTool::ffmpeg, arguments, std::move(onComplete), std::move(onStatistics));
}

QCoro::Task<MediaSessionPtr> runProbeCommand(QStringList arguments) {
    SessionAwaiter awaiter{MediaTool::ffprobe, std::move(arguments), {}};
    MediaSessionPtr session = co_await awaiter;
    co_return session;
}

bool isSuccessfulSession(const MediaSessionPtr &session) {
    return session && session->returnCode().has_value() && *session->returnCode() == 0;
}

QString sessionLogs(const MediaSessionPtr &session) { return session ? session->logs() : QString(); }

} // namespace zyvo::record
