/*
 * Signs the user in with Google or Apple and hands back the account data, or nothing when a step
 * fails. Each browser flow follows one path: bind a loopback server, build the authorisation URL,
 * arm the server with the state sent in that URL, open the browser, then wait for the callback or
 * the time limit. The two backend-assisted flows read finished account fields from the callback,
 * the PKCE flow trades a code for an ID token itself, and the native Apple flow asks a replaceable
 * service instead. Errors raised as std::exception inside a flow are logged there and become an
 * empty result, so callers test the optional.
 */
#include "app/cloud/provider_sign_in.h"

#include "app/cloud/http_client_core.h"
#include "app/cloud/pkce.h"
#include "app/cloud/sign_in_config.h"
#include "app/controls/web_view.h"
#include "engine/logger.h"
#include "engine/timers.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkRequest>
#include <QUrlQuery>

#include <memory>

namespace zyvo::cloud {

namespace {

QString boolText(bool on) { return on ? QStringLiteral("true") : QStringLiteral("false"); }

// The flow owns its server from bind to close; it is dropped on the next turn of the loop, since the
// callback that ends the wait may still be on its way out of the server.
struct ServerDeleter {
    // unique_ptr calls this only for a non-null pointer, so s needs no check. close() comes first
    // so that the server stops serving at once, while the object itself lives on until the
    // deferred drop.
    void operator()(SignInCallbackServer *s) const {
        s->close();
        s->dropLater();
    }
};
using ServerPtr = std::unique_ptr<SignInCallbackServer, ServerDeleter>;

// Both failures throw, so this must be called inside the flows' try blocks, which turn the
// exception into a log line and an empty result. If bind() fails, the ServerPtr still closes and
// drops the server during unwinding. The hook runs after bind(), so an observer sees a server
// whose port is already set.
ServerPtr bindServer() {
    ServerPtr server(makeSignInCallbackServer());
    if (!server) throw std::runtime_error("the loopback server is not available");
    if (!server->bind()) throw std::runtime_error("the loopback server could not listen on 127.0.0.1");
    if (auto &hook = signInServerCreatedHook()) hook(server.get());
    return server;
}

// The callback, or nothing once the limit has passed (or the server closed).
QCoro::Task<std::optional<SignInCallbackMap>> waitForCallback(SignInCallbackServer *server, qint64 limitMs) {
    // The timer's lambda holds its own copy of the outcome, and setting that copy is what ends the
    // wait below when no callback comes. The caller keeps ownership of the server and must not
    // reset it before this task has finished.
    SignInCallbackOutcome outcome = server->outcome();
    engine::TimerHandle limit = engine::timers().singleShot(limitMs, [outcome]() mutable { outcome.set(std::nullopt); });
    std::optional<SignInCallbackMap> result = co_await outcome;
    // Without the cancel, a timer from a sign-in that ended early would still fire later and set
    // an outcome nobody awaits.
    limit.cancel();
    co_return result;
}

QString value(const SignInCallbackMap &m, const char *key) { return m.value(QString::fromLatin1(key)); }

QByteArray formEncode(const QList<QPair<QString, QString>> &items) {
    QByteArray out;
    for (const auto &item : items) {
        if (!out.isEmpty()) out += '&';
        out += QUrl::toPercentEncoding(item.first) + '=' + QUrl::toPercentEncoding(item.second);
    }
    return out;
}

// An absent text becomes an invalid QVariant, which keeps it distinct from a text that is present
// but empty.
QVariant optionalText(const std::optional<QString> &v) { return v ? QVariant(*v) : QVariant(); }

} // namespace

// The whole text must be a number within the qint64 range: "42" gives 42, while "", "12x" and a
// value too large all give 0. A result of 0 therefore does not tell a real zero from unusable
// input. A minus sign is accepted.
qint64 decimalOrZero(const QString &text) {
    bool ok = false;
    const qint64 v = text.toLongLong(&ok, 10);
    return ok ? v : 0;
}

namespace {
// The cloud account's fields a callback carries, alike for every provider.
template <class Result>
void fillAccountFromCallback(Result &r, const SignInCallbackMap &m) {
    // Only the fields whose callback keys are the same for both providers are set here. The
    // e-mail, isNew and the provider's own fields are left to the caller; the e-mail, for one,
    // arrives under different keys.
    r.token = value(m, "token");
    r.refreshToken = value(m, "refreshToken");
    r.uid = decimalOrZero(value(m, "uid"));
    r.name = value(m, "name");
    r.avatar = value(m, "avatar");
    r.userCode = value(m, "userCode");
    r.level = decimalOrZero(value(m, "level"));
}
} // namespace

// Returns a reference to a function-local static, so assigning to the result replaces the opener
// for every later flow. A replacement must return false when no browser could be started, because
// the flows give up at once on false.
std::function<bool(const QUrl &)> &signInBrowserOpener() {
    static std::function<bool(const QUrl &)> opener = [](const QUrl &url) { return controls::openInSystemBrowser(url); };
    return opener;
}

// Empty until someone assigns it; bindServer tests for that before calling. The pointer passed to
// the hook stays owned by the flow, so an observer must not delete it or keep it past the end of
// the flow.
std::function<void(SignInCallbackServer *)> &signInServerCreatedHook() {
    static std::function<void(SignInCallbackServer *)> hook;
    return hook;
}

// QVariantMap sorts by key, so iterating over the result runs from avatar to userCode whatever the
// order of this list. The idToken key is present even when there is no token; its value is then an
// invalid QVariant.
QVariantMap GoogleSignInResult::toMap() const {
    return {{QStringLiteral("token"), token},       {QStringLiteral("refreshToken"), refreshToken},
            {QStringLiteral("uid"), uid},           {QStringLiteral("name"), name},
            {QStringLiteral("email"), email},       {QStringLiteral("avatar"), avatar},
            {QStringLiteral("userCode"), userCode}, {QStringLiteral("level"), level},
            {QStringLiteral("isNew"), isNew},       {QStringLiteral("idToken"), optionalText(idToken)},
            {QStringLiteral("googleAvatar"), googleAvatar}};
}

QVariantMap AppleSignInResult::toMap() const {
    return {{QStringLiteral("token"), token},
            {QStringLiteral("refreshToken"), refreshToken},
            {QStringLiteral("uid"), uid},
            {QStringLiteral("name"), name},
            {QStringLiteral("email"), email},
            {QStringLiteral("avatar"), avatar},
            {QStringLiteral("userCode"), userCode},
            {QStringLiteral("level"), level},
            {QStringLiteral("isNew"), isNew},
            {QStringLiteral("isPrivateRelay"), isPrivateRelay},
            {QStringLiteral("identityToken"), optionalText(identityToken)},
            {QStringLiteral("authorizationCode"), optionalText(authorizationCode)},
            {QStringLiteral("appleId"), appleId}};
}

QUrl googleAuthorizationUrl(const QUrl &endpoint, const QString &clientId, const QString &redirectUri,
                            const QString &state, const QString &challenge) {
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("client_id"), clientId);
    q.addQueryItem(QStringLiteral("redirect_uri"), redirectUri);
    q.addQueryItem(QStringLiteral("response_type"), QStringLiteral("code"));
    q.addQueryItem(QStringLiteral("scope"), QStringLiteral("openid email profile"));
    q.addQueryItem(QStringLiteral("state"), state);
    q.addQueryItem(QStringLiteral("code_challenge"), challenge);
    // Has to agree with how the challenge was made: both callers use pkceChallengeS256, and
    // another method name would make the provider's verifier check fail.
    q.addQueryItem(QStringLiteral("code_challenge_method"), QStringLiteral("S256"));
    // With Google, offline access together with the consent prompt asks for a refresh token and
    // shows the consent screen even to a user who agreed before.
    q.addQueryItem(QStringLiteral("access_type"), QStringLiteral("offline"));
    q.addQueryItem(QStringLiteral("prompt"), QStringLiteral("consent"));
    QUrl url = endpoint;
    // setQuery replaces the whole query, so parameters already present in the configured endpoint
    // are lost.
    url.setQuery(q);
    return url;
}

// An empty server-flow URL counts as not set. The core is used only by the PKCE flow, which holds
// it by reference across its suspensions, so it must outlive the returned task.
QCoro::Task<std::optional<GoogleSignInResult>> signInGoogle(HttpClientCore &core) {
    const auto &serverFlow = googleAuthSettings().serverFlowUrl;
    if (serverFlow && !serverFlow->isEmpty()) {
        auto flow = googleServerFlow();
        co_return co_await flow;
    }
    auto flow = googleBrowserPkceFlow(core);
    co_return co_await flow;
}

// Makes no token request of its own: the provider is given the configured server URL as redirect
// address, and the loopback callback brings the cloud account's fields ready to use.
QCoro::Task<std::optional<GoogleSignInResult>> googleServerFlow() {
    // A copy rather than a reference, so that settings changed while the browser is open do not
    // affect a flow already under way.
    const GoogleAuthSettings s = googleAuthSettings();
    if (s.clientId.isEmpty() || !s.serverFlowUrl) {
        engine::zlog(QStringLiteral("[GoogleAuth] configure() not called"));
        co_return std::nullopt;
    }
    try {
        const QString verifier = randomVerifier();
        const QString challenge = pkceChallengeS256(verifier);
        ServerPtr server = bindServer();
        const QString port = QString::number(server->port());
        const QString state = QStringLiteral("desktop:") + verifier + QLatin1Char(':') + port;
        engine::zlog(QStringLiteral("[GoogleAuth] Server flow: ") + *s.serverFlowUrl + QStringLiteral(" → 302 to 127.0.0.1:") + port);
        const QUrl url = googleAuthorizationUrl(s.authorizationEndpoint, s.clientId, *s.serverFlowUrl, state, challenge);
        // The server must know what to expect before the browser opens, since a provider session
        // that is still active can redirect back almost at once. It gets the same state string as
        // the URL.
        server->serveSignInCallback(SignInCallbackVariant::google, state);
        if (!signInBrowserOpener()(url)) {
            engine::zlog(QStringLiteral("[GoogleAuth] Cannot launch browser"));
            co_return std::nullopt;
        }
        auto waiting = waitForCallback(server.get(), kBrowserCallbackLimitMs);
        const std::optional<SignInCallbackMap> result = co_await waiting;
        // Closes the loopback server as soon as the wait is over. The early returns above need no
        // such line, as the ServerPtr does it when it goes out of scope.
        server.reset();
        if (!result) {
            engine::zlog(QStringLiteral("[GoogleAuth] Callback timeout"));
            co_return std::nullopt;
        }
        const SignInCallbackMap &m = *result;
        GoogleSignInResult r;
        fillAccountFromCallback(r, m);
        r.email = value(m, "email");
        // Only the exact lower-case text counts; "True", "1" or an empty value leave isNew false.
        r.isNew = value(m, "isNew") == QLatin1String("true");
        r.googleAvatar = value(m, "googleAvatar");
        engine::zlog(QStringLiteral("[GoogleAuth] Login success: uid=") + value(m, "uid") + QStringLiteral(" name=") + r.name +
                     QStringLiteral(" isNew=") + boolText(r.isNew) + QStringLiteral(" googleAvatar=") + boolText(!r.googleAvatar.isEmpty()));
        // Runs before the caller receives r, so the callback cannot count on anything the caller
        // does with the result. A std::exception thrown from it lands in the catch below and turns
        // the sign-in into an empty result.
        runSignInCompletedCallback(SignInProvider::google);
        co_return r;
    } catch (const std::exception &e) {
        engine::zlog(QStringLiteral("[GoogleAuth] Server flow error: ") + QString::fromUtf8(e.what()));
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<GoogleSignInResult>> googleBrowserPkceFlow(HttpClientCore &core) {
    const GoogleAuthSettings s = googleAuthSettings();
    if (s.clientId.isEmpty()) {
        engine::zlog(QStringLiteral("[GoogleAuth] Web clientId not configured"));
        co_return std::nullopt;
    }
    try {
        const QString verifier = randomVerifier();
        const QString challenge = pkceChallengeS256(verifier);
        ServerPtr server = bindServer();
        // Needs the port of the bound server, so bindServer has to come first. The token request
        // must repeat this address exactly, including the final slash, or the provider refuses the
        // code.
        const QString redirectUri = QStringLiteral("http://127.0.0.1:") + QString::number(server->port()) + QLatin1Char('/');
        // Drawn separately from the PKCE verifier, which stays in this process until the token
        // request. The answer is compared with it after the wait.
        const QString state = randomVerifier().left(32);
        const QUrl url = googleAuthorizationUrl(s.authorizationEndpoint, s.clientId, redirectUri, state, challenge);
        engine::zlog(QStringLiteral("[GoogleAuth] Starting OAuth, redirect URI: ") + redirectUri);
        server->awaitLoopbackRedirect(state);
        if (!signInBrowserOpener()(url)) {
            engine::zlog(QStringLiteral("[GoogleAuth] Cannot launch browser"));
            co_return std::nullopt;
        }
        auto waiting = waitForCallback(server.get(), kBrowserCallbackLimitMs);
        const std::optional<SignInCallbackMap> result = co_await waiting;
        server.reset();
        if (!result) {
            engine::zlog(QStringLiteral("[GoogleAuth] OAuth callback timeout"));
            co_return std::nullopt;
        }
        // A provider that refuses the request redirects with an error in place of a code, so this
        // is also where a denied consent ends. Nothing is sent to the token endpoint in that case.
        if (value(*result, "code").isEmpty() || value(*result, "state") != state) {
            engine::zlog(QStringLiteral("[GoogleAuth] Invalid OAuth callback"));
            co_return std::nullopt;
        }
        engine::zlog(QStringLiteral("[GoogleAuth] Exchanging code for token..."));
        QNetworkRequest request(s.tokenEndpoint);
        request.setRawHeader("Content-Type", "application/x-www-form-urlencoded");
        const QByteArray body = formEncode({{QStringLiteral("code"), value(*result, "code")},
                                            {QStringLiteral("client_id"), s.clientId},
                                            {QStringLiteral("redirect_uri"), redirectUri},
                                            {QStringLiteral("code_verifier"), verifier},
                                            {QStringLiteral("grant_type"), QStringLiteral("authorization_code")}});
        auto sending = core.exchange(request, HttpClientCore::Verb::Post, body, kTokenExchangeLimitMs);
        const RawExchange x = co_await sending;
        // Covers only a request without any HTTP answer; an answer with an error status is handled
        // below. A timeout wins over the error text, and the fallback text keeps the log line from
        // being blank. The 15 s in the message repeats kTokenExchangeLimitMs, so change both
        // together.
        if (!x.answered) throw std::runtime_error(x.timedOut ? "the token request took longer than 15 s"
                                                             : (x.errorText.isEmpty() ? "the token request failed"
                                                                                      : x.errorText.toStdString()));
        const QString text = QString::fromUtf8(x.body);
        if (x.status != 200) {
            engine::zlog(QStringLiteral("[GoogleAuth] Token exchange failed (") + QString::number(x.status) + QStringLiteral("): ") + text);
            co_return std::nullopt;
        }
        // A body that is not a JSON object yields an empty object here rather than an exception.
        // idToken then stays absent although a result is still returned, so callers must test it.
        const QJsonObject json = QJsonDocument::fromJson(x.body).object();
        std::optional<QString> idToken;
        if (json.value(QStringLiteral("id_token")).isString()) idToken = json.value(QStringLiteral("id_token")).toString();
        runSignInCompletedCallback(SignInProvider::google);
        // The cloud token stays empty: the ID token is exchanged at the backend for the cloud sign-in.
        GoogleSignInResult r;
        r.idToken = idToken;
        co_return r;
    } catch (const std::exception &e) {
        engine::zlog(QStringLiteral("[GoogleAuth] Browser OAuth error: ") + QString::fromUtf8(e.what()));
    }
    co_return std::nullopt;
}

// ---------------------------------------------------------------- Apple

QUrl appleAuthorizationUrl(const QUrl &endpoint, const QString &serviceId, const QString &redirectUri, const QString &state) {
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("client_id"), serviceId);
    q.addQueryItem(QStringLiteral("redirect_uri"), redirectUri);
    q.addQueryItem(QStringLiteral("response_type"), QStringLiteral("code"));
    // Apple requires form_post when name or email is in the scope. The answer therefore reaches
    // the redirect address as a POST body, not as query parameters.
    q.addQueryItem(QStringLiteral("response_mode"), QStringLiteral("form_post"));
    q.addQueryItem(QStringLiteral("scope"), QStringLiteral("name email"));
    q.addQueryItem(QStringLiteral("state"), state);
    QUrl url = endpoint;
    url.setQuery(q);
    return url;
}

// The default has no request function, and calling an empty std::function throws;
// appleNativeSignIn checks both members before using them. A replacement set through this
// reference stays in force for later sign-ins.
AppleIdService &appleIdService() {
    static AppleIdService service{[] { return false; }, {}};
    return service;
}

// Trimming removes the joining space when one part is missing: "Ann" without a family name gives
// "Ann ", then "Ann". Two present but empty parts also end as an empty text.
QString appleDisplayName(const std::optional<QString> &given, const std::optional<QString> &family) {
    if (!given && !family) return {};
    return (given.value_or(QString()) + QLatin1Char(' ') + family.value_or(QString())).trimmed();
}

bool isApplePrivateRelay(const QString &email) {
    return email.toLower().endsWith(QLatin1String("@privaterelay.appleid.com"));
}

// The setting alone decides; no platform check is made here, whatever its name suggests.
QCoro::Task<std::optional<AppleSignInResult>> signInApple() {
    if (appleAuthSettings().useWebFlowOnMacOS) {
        auto flow = appleWebSignIn();
        co_return co_await flow;
    }
    auto flow = appleNativeSignIn();
    co_return co_await flow;
}

QCoro::Task<std::optional<AppleSignInResult>> appleNativeSignIn() {
    AppleIdService &service = appleIdService();
    if (!service.isAvailable || !service.isAvailable() || !service.request) {
        engine::zlog(QStringLiteral("[AppleAuth] Sign in with Apple is not available on this device"));
        co_return std::nullopt;
    }
    try {
        // A cancelled or failed request throws, so it ends in the catch below with a log line and
        // an empty result.
        auto asking = service.request();
        const AppleIdCredential c = co_await asking;
        if (!c.identityToken || c.identityToken->isEmpty()) {
            engine::zlog(QStringLiteral("[AppleAuth] No identityToken received"));
            co_return std::nullopt;
        }
        if (!c.authorizationCode || c.authorizationCode->isEmpty()) {
            engine::zlog(QStringLiteral("[AppleAuth] No authorizationCode received"));
            co_return std::nullopt;
        }
        // Holds only what the credential offers: token, refreshToken, uid and level keep their
        // defaults. A caller gets the identity token and authorisation code here, not a finished
        // cloud account as from the web flow.
        AppleSignInResult r;
        // Apple hands out the name and e-mail only at the first authorisation of an app, so empty
        // values are normal on later sign-ins.
        r.name = appleDisplayName(c.givenName, c.familyName);
        r.email = c.email.value_or(QString());
        r.identityToken = c.identityToken;
        r.authorizationCode = c.authorizationCode;
        r.appleId = c.userIdentifier;
        co_return r;
    } catch (const std::exception &e) {
        engine::zlog(QStringLiteral("[AppleAuth] Native sign in error: ") + QString::fromUtf8(e.what()));
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<AppleSignInResult>> appleWebSignIn() {
    const AppleAuthSettings s = appleAuthSettings();
    engine::zlog(QStringLiteral("[AppleAuth] _initiateWebSignIn START"));
    engine::zlog(QStringLiteral("[AppleAuth] serviceId=") + s.serviceId + QStringLiteral(", redirectUri=") + s.redirectUri);
    try {
        ServerPtr server = bindServer();
        const QString port = QString::number(server->port());
        engine::zlog(QStringLiteral("[AppleAuth] Local server: ") + QStringLiteral("http://127.0.0.1:") + port + QStringLiteral("/callback"));
        // The port leads, as the backend reads it; the random part makes the state one nobody else can guess.
        const QString state = QStringLiteral("desktop:") + port + QLatin1Char(':') + randomVerifier().left(32);
        // The redirect address is the configured one, not the loopback server, so the URL carries
        // the local port only inside the state: for port 51234 it begins with desktop:51234: and
        // up to 32 random characters follow.
        const QUrl url = appleAuthorizationUrl(s.authorizationEndpoint, s.serviceId, s.redirectUri, state);
        server->serveSignInCallback(SignInCallbackVariant::apple, state);
        engine::zlog(QStringLiteral("[AppleAuth] Opening: ") + redactedUrl(url));
        if (!signInBrowserOpener()(url)) {
            engine::zlog(QStringLiteral("[AppleAuth] Cannot launch browser"));
            co_return std::nullopt;
        }
        auto waiting = waitForCallback(server.get(), kBrowserCallbackLimitMs);
        const std::optional<SignInCallbackMap> result = co_await waiting;
        server.reset();
        if (!result) {
            engine::zlog(QStringLiteral("[AppleAuth] Callback timeout or error"));
            co_return std::nullopt;
        }
        const SignInCallbackMap &m = *result;
        AppleSignInResult r;
        // identityToken and authorizationCode stay absent in this flow; the cloud token from the
        // callback takes their place.
        fillAccountFromCallback(r, m);
        r.isNew = value(m, "isNew") == QLatin1String("true");
        r.appleId = value(m, "appleId");
        r.email = value(m, "appleEmail");
        r.isPrivateRelay = value(m, "isPrivateRelay") == QLatin1String("true");
        engine::zlog(QStringLiteral("[AppleAuth] Login success: uid=") + value(m, "uid") + QStringLiteral(" name=") + r.name +
                     QStringLiteral(" isNew=") + boolText(r.isNew) + QStringLiteral(" isPrivateRelay=") + boolText(r.isPrivateRelay));
        runSignInCompletedCallback(SignInProvider::apple);
        co_return r;
    } catch (const std::exception &e) {
        engine::zlog(QStringLiteral("[AppleAuth] Web sign in error: ") + QString::fromUtf8(e.what()));
    }
    co_return std::nullopt;
}

} // namespace zyvo::cloud
