#include "app/cloud/sign_in_config.h"

#include "app/cloud/cloud_endpoints.h"
#include "app/frame/preferences.h"
#include "app/frame/service_registry.h"
#include "app/links/app_channel.h"
#include "engine/log_levels.h"
#include "engine/logger.h"

#include <QUrlQuery>

namespace zyvo::cloud {

namespace {

QString textSetting(const char *key, const QString &fallback) {
    if (auto *prefs = frame::preferences()) {
        if (auto v = prefs->getString(QString::fromLatin1(key)); v && !v->trimmed().isEmpty()) return v->trimmed();
    }
    return fallback;
}

// An address setting: kept only when it is one the cloud client would talk to (https, or the loopback host).
QString addressSetting(const char *key, const QString &fallback) {
    const QString v = textSetting(key, fallback);
    return isAcceptableCloudAddress(v) ? v : fallback;
}

} // namespace

QString GoogleAuthSettings::defaultClientId() {
    return QStringLiteral("0000000000000-zyvodesktopsignin000000000000000.apps.googleusercontent.com");
}

GoogleAuthSettings &googleAuthSettings() {
    static GoogleAuthSettings s;
    return s;
}
AppleAuthSettings &appleAuthSettings() {
    static AppleAuthSettings s;
    return s;
}
WeChatAuthSettings &weChatAuthSettings() {
    static WeChatAuthSettings s;
    return s;
}

QString signInWebBase() { return CloudEndpoints::fromPreferences().productionGateway; }

void configureAppleAuth() {
    AppleAuthSettings &s = appleAuthSettings();
    s.serviceId = textSetting(AppleAuthSettings::kServiceIdKey, QStringLiteral("com.zyvoaudio.web"));
    s.teamId = textSetting(AppleAuthSettings::kTeamIdKey, QStringLiteral("ZYVO000000"));
    s.keyId = textSetting(AppleAuthSettings::kKeyIdKey, QStringLiteral("ZYVOKEY000"));
    s.redirectUri = addressSetting(AppleAuthSettings::kRedirectUriKey, signInWebBase() + QStringLiteral("/api/v1/auth/apple"));
    s.useWebFlowOnMacOS = true;
    s.authorizationEndpoint = QUrl(addressSetting(AppleAuthSettings::kAuthorizationEndpointKey,
                                                  QStringLiteral("https://appleid.apple.com/auth/authorize")));
    // Which ids and keys are set is nobody's business in a log a user may attach to a report.
    engine::zdebug(QStringLiteral("[AppleAuth] Configured"));
}

void configureGoogleAuth() {
    GoogleAuthSettings &s = googleAuthSettings();
    s.clientId = textSetting(GoogleAuthSettings::kClientIdKey, GoogleAuthSettings::defaultClientId());
    // An explicitly empty server-flow URL switches the server flow off.
    std::optional<QString> serverFlow = signInWebBase() + QStringLiteral("/api/v1/auth/google");
    if (auto *prefs = frame::preferences()) {
        if (auto v = prefs->getString(QString::fromLatin1(GoogleAuthSettings::kServerFlowUrlKey))) {
            const QString t = v->trimmed();
            if (t.isEmpty()) serverFlow = QString();
            else if (isAcceptableCloudAddress(t)) serverFlow = t;
        }
    }
    s.serverFlowUrl = serverFlow;
    s.serverFlow = true;
    s.authorizationEndpoint = QUrl(addressSetting(GoogleAuthSettings::kAuthorizationEndpointKey,
                                                  QStringLiteral("https://accounts.google.com/o/oauth2/v2/auth")));
    s.tokenEndpoint = QUrl(addressSetting(GoogleAuthSettings::kTokenEndpointKey, QStringLiteral("https://oauth2.googleapis.com/token")));
    engine::zdebug(QStringLiteral("[GoogleAuth] Configured"));
}

QString weChatSiteFromGateway(const QString &gateway) {
    return gateway.endsWith(QLatin1Char('/')) ? gateway.chopped(1) : gateway;
}

void configureWeChatAuth() {
    WeChatAuthSettings &s = weChatAuthSettings();
    s.webAppId = textSetting(WeChatAuthSettings::kWebAppIdKey, QStringLiteral("wx0000000000000000"));
    s.mobileAppId = textSetting(WeChatAuthSettings::kMobileAppIdKey, QStringLiteral("wx0000000000000001"));
    s.productionGateway = addressSetting(WeChatAuthSettings::kGatewayKey, signInWebBase());
    s.site = weChatSiteFromGateway(s.productionGateway);
    s.redirectUri = s.productionGateway + QStringLiteral("/api/v1/auth/wx/oauth");
    s.universalLink = s.productionGateway + QStringLiteral("/api/v1/auth/wx/app/");
    engine::zdebug(QStringLiteral("[WeChatAuth] Configured"));
}

void configureSignIn() {
    configureAppleAuth();
    configureGoogleAuth();
    configureWeChatAuth();
}

std::function<void()> &signInCompletedCallback(SignInProvider provider) {
    static std::function<void()> callbacks[3];
    return callbacks[int(provider)];
}

void runSignInCompletedCallback(SignInProvider provider) {
    if (auto &f = signInCompletedCallback(provider)) f();
}

void registerSignInCompletedCallbacks() {
    // The cloud plugin brings the window to the front, as on every platform the app runs on.
    const auto bringAppToFront = [] {
        auto *channel = frame::appServices().find<links::AppChannel>();
        if (!channel) {
            engine::zlog(QStringLiteral("[AuthHelper] bringToFront failed: no app channel"));
            return;
        }
        auto calling = channel->bringToFront();
        (void)calling;
    };
    for (SignInProvider p : {SignInProvider::apple, SignInProvider::google, SignInProvider::wechat})
        signInCompletedCallback(p) = bringAppToFront;
    engine::zdebug(QStringLiteral("[AuthHelper] Sign-in completed callbacks registered (platform: ") + engine::platformName() +
                   QLatin1Char(')'));
}

QString redactedUrl(const QUrl &url) {
    QUrl copy = url;
    if (copy.hasQuery()) {
        QUrlQuery q(copy);
        QUrlQuery out;
        for (const auto &item : q.queryItems()) out.addQueryItem(item.first, QStringLiteral("…"));
        copy.setQuery(out);
    }
    return copy.toString();
}

} // namespace zyvo::cloud
