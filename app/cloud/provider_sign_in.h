#pragma once

#include "app/cloud/sign_in_callback_server.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace zyvo::cloud {

class HttpClientCore;

// ---------------------------------------------------------------- Google

struct GoogleSignInResult {
    QString token;
    QString refreshToken;
    qint64 uid = 0;
    QString name;
    QString email;
    QString avatar;
    QString userCode;
    qint64 level = 0;
    bool isNew = false;
    std::optional<QString> idToken;
    QString googleAvatar;
    // Keys in the order token, refreshToken, uid, name, email, avatar, userCode, level, isNew, idToken,
    // googleAvatar (an absent idToken is null).
    QVariantMap toMap() const;
};

// How long a browser sign-in waits for its callback, and Google's token request may take.
constexpr qint64 kBrowserCallbackLimitMs = 120000;
constexpr qint64 kTokenExchangeLimitMs = 15000;

// A decimal integer text (0 when absent or not a number).
qint64 decimalOrZero(const QString &text);

// The authorisation address: the endpoint with client_id, redirect_uri, response_type, scope, state,
// code_challenge, code_challenge_method, access_type and prompt, in this order.
QUrl googleAuthorizationUrl(const QUrl &endpoint, const QString &clientId, const QString &redirectUri,
                            const QString &state, const QString &challenge);

// The server flow when a server-flow URL is set, else the browser PKCE flow. Nothing: cancelled, timed out
// or failed (each logged).
QCoro::Task<std::optional<GoogleSignInResult>> signInGoogle(HttpClientCore &core);
QCoro::Task<std::optional<GoogleSignInResult>> googleServerFlow();
QCoro::Task<std::optional<GoogleSignInResult>> googleBrowserPkceFlow(HttpClientCore &core);

// ---------------------------------------------------------------- Apple

struct AppleSignInResult {
    QString token;
    QString refreshToken;
    qint64 uid = 0;
    QString name;
    QString email;
    QString avatar;
    QString userCode;
    qint64 level = 0;
    bool isNew = false;
    bool isPrivateRelay = false;
    std::optional<QString> identityToken;
    std::optional<QString> authorizationCode;
    QString appleId;
    QVariantMap toMap() const;
};

QUrl appleAuthorizationUrl(const QUrl &endpoint, const QString &serviceId, const QString &redirectUri, const QString &state);

// The operating system's Apple ID authorisation. This platform has none: the default answers "not
// available"; tests put a scripted one in its place.
struct AppleIdCredential {
    QString userIdentifier;
    std::optional<QString> givenName;
    std::optional<QString> familyName;
    std::optional<QString> email;
    std::optional<QString> authorizationCode;
    std::optional<QString> identityToken;
};
struct AppleIdService {
    std::function<bool()> isAvailable;
    // Throws on a cancelled or failed request.
    std::function<QCoro::Task<AppleIdCredential>()> request;
};
AppleIdService &appleIdService();

// The web flow when useWebFlowOnMacOS is set, else the native one.
QCoro::Task<std::optional<AppleSignInResult>> signInApple();
QCoro::Task<std::optional<AppleSignInResult>> appleNativeSignIn();
QCoro::Task<std::optional<AppleSignInResult>> appleWebSignIn();
// "given family", trimmed; empty when neither is present.
QString appleDisplayName(const std::optional<QString> &given, const std::optional<QString> &family);

// The Apple private relay domain's addresses.
bool isApplePrivateRelay(const QString &email);

// The browser a flow opens the provider's page in (the system browser; tests replace it).
std::function<bool(const QUrl &)> &signInBrowserOpener();

// Created by each browser flow for its own callback; tests observe the server through this hook.
std::function<void(SignInCallbackServer *)> &signInServerCreatedHook();

} // namespace zyvo::cloud
