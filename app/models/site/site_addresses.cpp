/*
 * Decides which addresses may be used, combining the URL's scheme and host with one process-wide
 * switch for loopback http.
 */
#include "app/models/site/site_addresses.h"

#include <QHostAddress>

#include <atomic>

namespace zyvo::models {

namespace {
// Atomic, so that one thread may switch it while others read it.
std::atomic<bool> g_allowLoopbackHttp{false};
} // namespace

bool isLoopbackHost(const QString &host) {
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

void setAllowLoopbackHttp(bool allow) {
    g_allowLoopbackHttp = allow;
}

bool loopbackHttpAllowed() {
    return g_allowLoopbackHttp;
}

bool isAcceptedSiteAddress(const QUrl &url) {
    if (!url.isValid() || url.isRelative() || url.host().isEmpty()) return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https")) return true;
    return scheme == QLatin1String("http") && g_allowLoopbackHttp && isLoopbackHost(url.host());
}

} // namespace zyvo::models
