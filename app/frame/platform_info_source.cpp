/*
 * Supplies the package facts from fixed texts and build-time macros and the device facts from
 * QSysInfo. load() awaits the source it is given twice, package first, and keeps both records in
 * the environment.
 */
#include "app/frame/app_environment.h"

#include <QSysInfo>

#ifndef ZYVO_APP_VERSION_NAME
// Must be a string literal when the build defines it, because QStringLiteral works on the literal
// itself at compile time.
#define ZYVO_APP_VERSION_NAME "1.0.0"
#endif
#ifndef ZYVO_APP_BUILD_NUMBER
#define ZYVO_APP_BUILD_NUMBER "1"
#endif

// Where the environment's facts come from, and their loading: the coroutines of app_environment.cpp, kept
// apart so that its lookups build without coroutines.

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

QCoro::Task<void> AppEnvironment::load(PlatformInfoSource &source) {
    if (m_loaded) co_return;
    // Set before the first wait, so a second call during loading does not ask the source again; it
    // may return before the facts are there.
    m_loaded = true;
    m_package = co_await source.packageInfo();
    m_device = co_await source.deviceInfo();
}

} // namespace zyvo::frame
