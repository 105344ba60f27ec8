#include "app/frame/app_environment.h"

#include <QCoreApplication>

namespace zyvo::frame {

AppEnvironment &AppEnvironment::instance() {
    static AppEnvironment env;
    return env;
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

} // namespace zyvo::frame
