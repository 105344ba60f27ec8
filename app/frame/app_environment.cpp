#include "app/frame/app_environment.h"

#include <QCoreApplication>
#include <QSysInfo>

#ifndef ZYVO_APP_VERSION_NAME
#define ZYVO_APP_VERSION_NAME "1.0.0"
#endif
#ifndef ZYVO_APP_BUILD_NUMBER
#define ZYVO_APP_BUILD_NUMBER "1"
#endif

namespace zyvo::frame {

namespace {

class ProcessInfoSource final : public PlatformInfoSource {
public:
    QCoro::Task<PackageInfo> packageInfo() override {
        PackageInfo info;
        info.appName = QStringLiteral("Zyvo Audio");
        info.packageName = QStringLiteral("com.zyvo.audio");
        info.versionName = QStringLiteral(ZYVO_APP_VERSION_NAME);
        info.buildNumber = QStringLiteral(ZYVO_APP_BUILD_NUMBER);
        co_return info;
    }
    QCoro::Task<DeviceInfo> deviceInfo() override {
        DeviceInfo info;
        info.systemName = QSysInfo::productType();
        info.systemVersion = QSysInfo::productVersion();
        info.machine = QSysInfo::currentCpuArchitecture();
        info.hostName = QSysInfo::machineHostName();
        co_return info;
    }
};

} // namespace

std::unique_ptr<PlatformInfoSource> makeDefaultPlatformInfoSource() { return std::make_unique<ProcessInfoSource>(); }

AppEnvironment &AppEnvironment::instance() {
    static AppEnvironment env;
    return env;
}

QCoro::Task<void> AppEnvironment::load(PlatformInfoSource &source) {
    if (m_loaded) co_return;
    m_loaded = true;
    m_package = co_await source.packageInfo();
    m_device = co_await source.deviceInfo();
}

void AppEnvironment::resetForTesting() {
    m_loaded = false;
    m_package.reset();
    m_device.reset();
}

QString appVersionName() {
    const auto &p = AppEnvironment::instance().package();
    return p ? p->versionName : QString();
}

std::optional<QString> appBuildNumber() {
    const auto &p = AppEnvironment::instance().package();
    if (!p) return std::nullopt;
    return p->buildNumber;
}

bool isDesktopPlatform() {
#if defined(Q_OS_MACOS) || defined(Q_OS_WIN) || defined(Q_OS_LINUX)
    return true;
#else
    return false;
#endif
}

bool isMacOS() {
#if defined(Q_OS_MACOS)
    return true;
#else
    return false;
#endif
}

bool isWindows() {
#if defined(Q_OS_WIN)
    return true;
#else
    return false;
#endif
}

} // namespace zyvo::frame
