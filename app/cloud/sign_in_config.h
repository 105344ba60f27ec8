#pragma once

#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace zyvo::cloud {

// The identity providers' registration values and addresses. Every value is a preference (the keys below)
// whose default is the value this application is registered with; the providers' endpoints are settings
// too, so a test (or a staging deployment) points them at its own servers.
struct GoogleAuthSettings {
    static constexpr const char *kClientIdKey = "signIn.google.clientId";
    static constexpr const char *kServerFlowUrlKey = "signIn.google.serverFlowUrl";
    static constexpr const char *kAuthorizationEndpointKey = "signIn.google.authorizationEndpoint";
    static constexpr const char *kTokenEndpointKey = "signIn.google.tokenEndpoint";
    static QString defaultClientId();

    QString clientId;
    // Empty or absent: no server flow (the browser PKCE flow runs instead).
    std::optional<QString> serverFlowUrl;
    bool serverFlow = true; // only logged: the server-flow URL chooses the flow
    QUrl authorizationEndpoint;
    QUrl tokenEndpoint;
};

struct AppleAuthSettings {
    static constexpr const char *kServiceIdKey = "signIn.apple.serviceId";
    static constexpr const char *kTeamIdKey = "signIn.apple.teamId";
    static constexpr const char *kKeyIdKey = "signIn.apple.keyId";
    static constexpr const char *kRedirectUriKey = "signIn.apple.redirectUri";
    static constexpr const char *kAuthorizationEndpointKey = "signIn.apple.authorizationEndpoint";

    QString serviceId;
    QString teamId;
    QString keyId;
    QString redirectUri;
    bool useWebFlowOnMacOS = true;
    QUrl authorizationEndpoint;
};

struct WeChatAuthSettings {
    static constexpr const char *kWebAppIdKey = "signIn.wechat.webAppId";
    static constexpr const char *kMobileAppIdKey = "signIn.wechat.mobileAppId";
    static constexpr const char *kGatewayKey = "signIn.wechat.gateway";
    static constexpr qint64 kScanTimeoutMs = 300000;

    QString webAppId;
    QString mobileAppId;
    QString site;
    QString redirectUri;
    QString startPath = QStringLiteral("/api/v1/auth/wechat");
    QString loginRedirectPath = QStringLiteral("/web/auth/login");
    QString universalLink;
    qint64 scanTimeoutMs = kScanTimeoutMs;
    // The production sign-in gateway base (the fallback when the site is empty).
    QString productionGateway;
};

GoogleAuthSettings &googleAuthSettings();
AppleAuthSettings &appleAuthSettings();
WeChatAuthSettings &weChatAuthSettings();

// The maker's cloud web base the providers' callbacks live on (the production gateway of the endpoints).
QString signInWebBase();

// Fill the settings from the preferences (defaults where a preference is missing or not an acceptable
// address) and log them; run in this order when the cloud client is created.
void configureAppleAuth();
void configureGoogleAuth();
// "site" is the gateway base without a trailing "/".
QString weChatSiteFromGateway(const QString &gateway);
void configureWeChatAuth();
void configureSignIn(); // all three

// The functions run once a provider's sign-in has its result (the window comes to the front).
enum class SignInProvider { apple, google, wechat };
std::function<void()> &signInCompletedCallback(SignInProvider provider);
void runSignInCompletedCallback(SignInProvider provider);
// Puts the bring-to-front step into all three slots.
void registerSignInCompletedCallbacks();

// An address's text for the log with every query value left out (a redirect's query carries tokens).
QString redactedUrl(const QUrl &url);

} // namespace zyvo::cloud
