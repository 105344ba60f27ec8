/*
 * Picks the system's name from the kernel type and adds a version text from QSysInfo.
 */
#include "plugins/helper_plugin/platform_version.h"

#include <QSysInfo>

namespace zyvo::plugins {

QString platformVersionText() {
    const QString kernel = QSysInfo::kernelType();
    if (kernel == QLatin1String("darwin")) return QStringLiteral("macOS ") + QSysInfo::productVersion();
    // The kernel's release here, not the distribution's version as productVersion() would give.
    if (kernel == QLatin1String("linux")) return QStringLiteral("Linux ") + QSysInfo::kernelVersion();
    if (kernel == QLatin1String("winnt")) return QStringLiteral("Windows ") + QSysInfo::productVersion();
    return QSysInfo::productType() + QLatin1Char(' ') + QSysInfo::productVersion();
}

} // namespace zyvo::plugins
