#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace zyvo::frame {

// Options of the analytics project. They are settings, never built into the code: read from the
// preferences keys "analytics.apiKey", ... and empty by default.
struct AnalyticsOptions {
    QString apiKey;
    QString appId;
    QString messagingSenderId;
    QString projectId;
    QString storageBucket;
    QString bundleId;
    static AnalyticsOptions fromPreferences();
};

class CrashReporter {
public:
    virtual ~CrashReporter() = default;
    virtual QCoro::Task<void> recordFatal(QString error, QString stack) = 0;
    virtual QCoro::Task<void> setUserIdentifier(QString identifier) = 0;
};

class AnalyticsClient {
public:
    virtual ~AnalyticsClient() = default;
    virtual QCoro::Task<void> setUserId(std::optional<QString> id) = 0;
    virtual void resetData() = 0;
};

// The analytics and crash-report platform. The desktop build has a local one: crash records go to
// <support>/logs/crash.log and nothing is sent anywhere.
class AnalyticsPlatform {
public:
    virtual ~AnalyticsPlatform() = default;
    virtual QCoro::Task<void> initializeApp(AnalyticsOptions options) = 0; // throws on failure
    virtual std::shared_ptr<CrashReporter> crashReporter() = 0;
    virtual std::shared_ptr<AnalyticsClient> analytics() = 0;
};
std::unique_ptr<AnalyticsPlatform> makeLocalAnalyticsPlatform();
QString crashLogPath();

// Process-wide handles; every use tests the flag and the handle first, so the app runs unchanged without them.
class AnalyticsService {
public:
    static AnalyticsService &instance();

    bool initialised() const { return m_initialised; }
    CrashReporter *crashReporter() const { return m_crash.get(); }
    AnalyticsClient *analytics() const { return m_analytics.get(); }

    // Started (not awaited) by start-up; bounded by a 5 s time-out; never throws.
    QCoro::Task<void> initAnalytics(std::shared_ptr<AnalyticsPlatform> platform, AnalyticsOptions options);

    // Records an error as fatal when the platform is up (not awaited).
    void recordFatal(const QString &error, const QString &stack);
    void resetForTesting();

private:
    bool m_initialised = false;
    quint64 m_generation = 0;
    std::shared_ptr<AnalyticsPlatform> m_platform;
    std::shared_ptr<CrashReporter> m_crash;
    std::shared_ptr<AnalyticsClient> m_analytics;
};

// Tags crash reports with the signed-in user ("" after sign-out); nothing while the platform is not up.
QCoro::Task<void> setCrashReportUser(QString identifier);
// Sets or clears the analytics user identity; nothing while the platform is not up.
QCoro::Task<void> setAnalyticsUser(std::optional<QString> identifier);
void resetAnalyticsData();

} // namespace zyvo::frame
