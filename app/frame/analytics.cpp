#include "app/frame/analytics.h"

#include "app/frame/completer.h"
#include "app/frame/paths.h"
#include "app/frame/preferences.h"
#include "engine/logger.h"
#include "engine/timers.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QtGlobal>

namespace zyvo::frame {

AnalyticsOptions AnalyticsOptions::fromPreferences() {
    AnalyticsOptions o;
    if (auto *p = preferences()) {
        o.apiKey = p->getString(QStringLiteral("analytics.apiKey")).value_or(QString());
        o.appId = p->getString(QStringLiteral("analytics.appId")).value_or(QString());
        o.messagingSenderId = p->getString(QStringLiteral("analytics.messagingSenderId")).value_or(QString());
        o.projectId = p->getString(QStringLiteral("analytics.projectId")).value_or(QString());
        o.storageBucket = p->getString(QStringLiteral("analytics.storageBucket")).value_or(QString());
        o.bundleId = p->getString(QStringLiteral("analytics.bundleId")).value_or(QString());
    }
    return o;
}

QString crashLogPath() { return AppDirectories::applicationSupportDir() + QStringLiteral("/logs/crash.log"); }

namespace {

class LocalCrashReporter final : public CrashReporter {
public:
    QCoro::Task<void> recordFatal(QString error, QString stack) override {
        write(QStringLiteral("FATAL ") + error + QLatin1Char('\n') + stack);
        co_return;
    }
    QCoro::Task<void> setUserIdentifier(QString identifier) override {
        m_user = identifier;
        co_return;
    }

private:
    void write(const QString &record) {
        const QString path = crashLogPath();
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        if (!f.open(QIODevice::Append | QIODevice::Text)) return;
        const QString line = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs) +
                             QStringLiteral(" user=") + m_user + QLatin1Char(' ') + record + QLatin1Char('\n');
        f.write(line.toUtf8());
    }
    QString m_user;
};

class LocalAnalytics final : public AnalyticsClient {
public:
    QCoro::Task<void> setUserId(std::optional<QString> id) override {
        m_id = id;
        co_return;
    }
    void resetData() override { m_id.reset(); }

private:
    std::optional<QString> m_id;
};

class LocalAnalyticsPlatform final : public AnalyticsPlatform {
public:
    QCoro::Task<void> initializeApp(AnalyticsOptions) override { co_return; }
    std::shared_ptr<CrashReporter> crashReporter() override { return m_crash; }
    std::shared_ptr<AnalyticsClient> analytics() override { return m_analytics; }

private:
    std::shared_ptr<CrashReporter> m_crash = std::make_shared<LocalCrashReporter>();
    std::shared_ptr<AnalyticsClient> m_analytics = std::make_shared<LocalAnalytics>();
};

enum class InitOutcome { TimedOut, Done, Failed };

QtMessageHandler g_previousHandler = nullptr;

// The toolkit's own error report stays as it is; a fatal one is recorded with where it happened.
void toolkitErrorHook(QtMsgType type, const QMessageLogContext &context, const QString &message) {
    if (type == QtFatalMsg) {
        const QString where = QStringLiteral("%1:%2 %3")
                                  .arg(QString::fromUtf8(context.file ? context.file : "?"))
                                  .arg(context.line)
                                  .arg(QString::fromUtf8(context.function ? context.function : ""));
        AnalyticsService::instance().recordFatal(message, where);
    }
    if (g_previousHandler) g_previousHandler(type, context, message);
    else qt_message_output(type, context, message);
}

} // namespace

std::unique_ptr<AnalyticsPlatform> makeLocalAnalyticsPlatform() { return std::make_unique<LocalAnalyticsPlatform>(); }

AnalyticsService &AnalyticsService::instance() {
    static AnalyticsService service;
    return service;
}

QCoro::Task<void> AnalyticsService::initAnalytics(std::shared_ptr<AnalyticsPlatform> platform,
                                                  AnalyticsOptions options) {
    const quint64 generation = ++m_generation;
    Completer<std::pair<InitOutcome, QString>> outcome;
    auto timer = engine::timers().singleShot(5000, [outcome]() mutable {
        outcome.complete({InitOutcome::TimedOut, QString()});
    });
    // The platform call runs on its own; whichever of it and the time-out comes first decides.
    auto attempt = [](std::shared_ptr<AnalyticsPlatform> p, AnalyticsOptions o,
                      Completer<std::pair<InitOutcome, QString>> done) -> QCoro::Task<void> {
        try {
            co_await p->initializeApp(o);
            done.complete({InitOutcome::Done, QString()});
        } catch (const std::exception &e) {
            done.complete({InitOutcome::Failed, QString::fromUtf8(e.what())});
        } catch (...) {
            done.complete({InitOutcome::Failed, QStringLiteral("unknown error")});
        }
    };
    attempt(platform, options, outcome);
    const auto [result, error] = co_await outcome.wait();
    timer.cancel();
    if (generation != m_generation) co_return;
    switch (result) {
    case InitOutcome::TimedOut:
        engine::zlog(QStringLiteral("[FirebaseUtil] Firebase init timeout, all Firebase features disabled gracefully"));
        co_return;
    case InitOutcome::Failed:
        engine::zlog(QStringLiteral("[FirebaseUtil] Firebase init failed: ") + error + QLatin1Char('\n') +
                     QStringLiteral("(no stack)"));
        co_return;
    case InitOutcome::Done: break;
    }
    m_platform = platform;
    m_crash = platform->crashReporter();
    m_analytics = platform->analytics();
    static bool hooked = false;
    if (!hooked) {
        hooked = true;
        g_previousHandler = qInstallMessageHandler(toolkitErrorHook);
    }
    // Say what the platform stand-in is here rather than another system's limits.
    engine::zlog(QStringLiteral("[FirebaseUtil] Firebase initialized with the local stand-in: crash reports and "
                                "events stay in this machine's log"));
    m_initialised = true;
    engine::zlog(QStringLiteral("[FirebaseUtil] Firebase initialized successfully"));
}

void AnalyticsService::recordFatal(const QString &error, const QString &stack) {
    if (!m_initialised || !m_crash) return;
    m_crash->recordFatal(error, stack);
}

void AnalyticsService::resetForTesting() {
    ++m_generation;
    m_initialised = false;
    m_platform.reset();
    m_crash.reset();
    m_analytics.reset();
}

QCoro::Task<void> setCrashReportUser(QString identifier) {
    auto &s = AnalyticsService::instance();
    if (!s.initialised() || !s.crashReporter()) co_return;
    co_await s.crashReporter()->setUserIdentifier(identifier);
}

QCoro::Task<void> setAnalyticsUser(std::optional<QString> identifier) {
    auto &s = AnalyticsService::instance();
    if (!s.initialised() || !s.analytics()) co_return;
    co_await s.analytics()->setUserId(identifier);
}

void resetAnalyticsData() {
    auto &s = AnalyticsService::instance();
    if (s.initialised() && s.analytics()) s.analytics()->resetData();
}

} // namespace zyvo::frame
