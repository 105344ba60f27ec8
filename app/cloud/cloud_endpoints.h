#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace zyvo::cloud {

// Where the cloud client sends its requests. Host names are settings (preference keys below) with the
// maker's service as the default; paths are fixed by the client. The client runs on the production
// gateway unless the test gateway is switched on by its setting.
struct CloudEndpoints {
    static constexpr const char *kProductionGatewayKey = "cloudGatewayBase";
    static constexpr const char *kTestGatewayKey = "cloudTestGatewayBase";
    static constexpr const char *kUseTestGatewayKey = "cloudUseTestGateway";
    static constexpr const char *kServerInfoUrlKey = "cloudServerInfoUrl";

    static QString defaultProductionGateway();
    static QString defaultTestGateway();
    static QString defaultServerInfoUrl();

    QString productionGateway = defaultProductionGateway();
    QString testGateway = defaultTestGateway();
    QString serverInfoUrl = defaultServerInfoUrl();
    bool useTestGateway = false;

    // The settings from the app's preferences; a value that is not an acceptable origin keeps the default.
    static CloudEndpoints fromPreferences();
    // Every base on one origin (tests: the loopback fake server).
    static CloudEndpoints forGateway(const QString &gateway, const QString &serverInfoUrl = {});

    QString activeGateway() const;
    // gateway + "/cloud": picture, download, version, category tree, tone library.
    QString cloudApiBase() const { return activeGateway() + QStringLiteral("/cloud"); }
    // gateway + "/uc": the account paths ("/user/...", "/captcha/...").
    QString accountServiceBase() const { return activeGateway() + QStringLiteral("/uc"); }
};

// A gateway or address we are willing to talk to: HTTPS anywhere, plain HTTP only on the loopback host
// (development and tests), so tokens never travel in the clear.
bool isAcceptableCloudAddress(const QString &address);

// "scheme://host:port" of an address, lower case, with the scheme's default port made explicit; empty
// for an address without a host.
QString originOf(const QUrl &url);

// The address of a stored picture: cloud API base + "/upload/pic/get?key=" + key, with "&w=150&h=150"
// (large) or "&w=50&h=50" (small, wins over large). The key is percent-encoded. Nothing for an empty key.
std::optional<QString> pictureUrl(const QString &cloudApiBase, const QString &key, bool large = false,
                                  bool small = false);

// The app cache folder with the subfolders the client prepares ("http", "zip", "file").
class CacheFolders {
public:
    // Empty base: QStandardPaths::CacheLocation, resolved on the first ensure().
    explicit CacheFolders(QString basePath = {}) : m_path(std::move(basePath)) {}

    QString path() const { return m_path; }
    // Creates <cache>/<name> with its parents; false when the cache folder is unknown or creation failed.
    bool ensureCacheFolder(const QString &name);

private:
    QString m_path;
};

} // namespace zyvo::cloud
