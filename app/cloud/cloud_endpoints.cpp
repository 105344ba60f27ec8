/*
 * Works out which addresses the cloud client uses and builds picture addresses and cache folders.
 * Preference values replace the defaults only after trimming and a check by
 * isAcceptableCloudAddress(). The bases are kept without a trailing slash because paths such as
 * "/cloud" are appended directly.
 */
#include "app/cloud/cloud_endpoints.h"

#include "app/frame/preferences.h"

#include <QDir>
#include <QHostAddress>
#include <QStandardPaths>
#include <QUrlQuery>

namespace zyvo::cloud {

QString CloudEndpoints::defaultProductionGateway() {
    return QStringLiteral("https://api.zyvo-audio.com");
}

QString CloudEndpoints::defaultTestGateway() {
    return QStringLiteral("https://api-test.zyvo-audio.com");
}

QString CloudEndpoints::defaultServerInfoUrl() {
    return QStringLiteral("https://cloud.zyvo-audio.com/info");
}

namespace {

QString trimmedBase(QString base) {
    while (base.endsWith('/')) base.chop(1);
    return base;
}

QString settingOr(const char *key, const QString &fallback) {
    if (auto *prefs = frame::preferences()) {
        if (auto value = prefs->getString(QString::fromLatin1(key))) {
            const QString base = trimmedBase(value->trimmed());
            // A missing, malformed or plain HTTP remote value ends at the fallback without a
            // message.
            if (isAcceptableCloudAddress(base)) return base;
        }
    }
    return fallback;
}

} // namespace

CloudEndpoints CloudEndpoints::fromPreferences() {
    CloudEndpoints e;
    e.productionGateway = settingOr(kProductionGatewayKey, e.productionGateway);
    e.testGateway = settingOr(kTestGatewayKey, e.testGateway);
    e.serverInfoUrl = settingOr(kServerInfoUrlKey, e.serverInfoUrl);
    if (auto *prefs = frame::preferences()) {
        e.useTestGateway = prefs->getBool(QString::fromLatin1(kUseTestGatewayKey)).value_or(false);
    }
    return e;
}

CloudEndpoints CloudEndpoints::forGateway(const QString &gateway, const QString &serverInfoUrl) {
    CloudEndpoints e;
    e.productionGateway = trimmedBase(gateway);
    e.testGateway = trimmedBase(gateway);
    e.serverInfoUrl = serverInfoUrl.isEmpty() ? e.productionGateway + QStringLiteral("/info") : serverInfoUrl;
    return e;
}

QString CloudEndpoints::activeGateway() const {
    return useTestGateway ? testGateway : productionGateway;
}

bool isAcceptableCloudAddress(const QString &address) {
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https")) return true;
    if (scheme != QLatin1String("http")) return false;
    const QString host = url.host().toLower();
    if (host == QLatin1String("localhost")) return true;
    const QHostAddress ip(host);
    return !ip.isNull() && ip.isLoopback();
}

QString originOf(const QUrl &url) {
    if (url.host().isEmpty()) return {};
    const QString scheme = url.scheme().toLower();
    const int defaultPort = scheme == QLatin1String("https") ? 443 : scheme == QLatin1String("http") ? 80 : -1;
    return scheme + QStringLiteral("://") + url.host().toLower() + ':' + QString::number(url.port(defaultPort));
}

std::optional<QString> pictureUrl(const QString &cloudApiBase, const QString &key, bool large, bool small) {
    if (key.isEmpty()) return std::nullopt;
    QUrl url(cloudApiBase + QStringLiteral("/upload/pic/get"));
    QUrlQuery query;
    // Encoded before it enters the query because QUrlQuery leaves a plus sign alone, and servers
    // commonly read that as a space: "a+b" is sent as "a%2Bb".
    query.addQueryItem(QStringLiteral("key"), QString::fromLatin1(QUrl::toPercentEncoding(key)));
    if (small) {
        query.addQueryItem(QStringLiteral("w"), QStringLiteral("50"));
        query.addQueryItem(QStringLiteral("h"), QStringLiteral("50"));
    } else if (large) {
        query.addQueryItem(QStringLiteral("w"), QStringLiteral("150"));
        query.addQueryItem(QStringLiteral("h"), QStringLiteral("150"));
    }
    url.setQuery(query);
    return url.toString(QUrl::FullyEncoded);
}

bool CacheFolders::ensureCacheFolder(const QString &name) {
    // The resolved path is kept, so path() is empty until the first call when no base was given.
    if (m_path.isEmpty()) m_path = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (m_path.isEmpty()) return false;
    // mkpath also returns true when the folder is already there, so repeated calls do no harm.
    return QDir().mkpath(m_path + QDir::separator() + name);
}

} // namespace zyvo::cloud
