#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace zyvo::frame {

struct PackageInfo {
    QString appName;
    QString packageName;
    QString versionName;
    QString buildNumber;
};

struct DeviceInfo {
    QString systemName;    // "linux", "macos", "windows"
    QString systemVersion;
    QString machine;       // CPU architecture
    QString hostName;
};

// Where the package and device information come from; the default reads the running process and OS,
// tests give a source that answers when they say so.
class PlatformInfoSource {
public:
    virtual ~PlatformInfoSource() = default;
    virtual QCoro::Task<PackageInfo> packageInfo() = 0;
    virtual QCoro::Task<DeviceInfo> deviceInfo() = 0;
};
std::unique_ptr<PlatformInfoSource> makeDefaultPlatformInfoSource();

// Process-wide record of the app's package and device information, read once at start-up.
class AppEnvironment {
public:
    static AppEnvironment &instance();

    bool loaded() const { return m_loaded; }
    const std::optional<PackageInfo> &package() const { return m_package; }
    const std::optional<DeviceInfo> &device() const { return m_device; }

    // Loads once: a second call (also while the first still waits) returns at once.
    QCoro::Task<void> load(PlatformInfoSource &source);

    void resetForTesting();

private:
    bool m_loaded = false;
    std::optional<PackageInfo> m_package;
    std::optional<DeviceInfo> m_device;
};

// The running app's version name ("" while no package information is held) and build number (none then).
QString appVersionName();
std::optional<QString> appBuildNumber();

// The platform test used by start-up and the window set-up.
bool isDesktopPlatform();
bool isMacOS();

} // namespace zyvo::frame
