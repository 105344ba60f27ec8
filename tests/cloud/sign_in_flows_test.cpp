#include "app/cloud/account_services.h"
#include "app/cloud/pkce.h"
#include "app/cloud/sign_in_callback_server.h"
#include "app/cloud/sign_in_config.h"
#include "app/sign_in_server/loopback_sign_in_server.h"
#include "app/cloud/sign_in_decrypt.h"
#include "app/frame/service_registry.h"
#include "app/links/app_channel.h"
#include "tests/cloud/cloud_fixture.h"
#include "tests/cloud/sign_in_test_support.h"
#include "tests/support/virtual_timers.h"
#include "app/controls/web_view.h"

#include <QTcpServer>

#include <QJsonArray>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include "engine/log_levels.h"

using namespace zyvo;
using cloud::SignInCallbackServer;
using cloud::SignInCallbackVariant;
using cloudtest::browse;
using testkit::FakeHttpReply;
using testkit::FakeHttpRequest;

namespace {

QString param(const QUrl &url, const char *key) { return QUrlQuery(url).queryItemValue(key, QUrl::FullyDecoded); }

// A loopback server serving one sign-in, and the browser that talks to it.
class CallbackServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.bind());
        server.setSystemLocaleName("en_GB");
        server.serveSignInCallback(SignInCallbackVariant::google, "desktop:v:1");
        outcome = server.outcome();
    }
    QUrl at(const QString &pathAndQuery) const { return QUrl(QString("http://127.0.0.1:%1%2").arg(server.port()).arg(pathAndQuery)); }
    // The outcome once the queued hand-over has run.
    std::optional<std::optional<cloud::SignInCallbackMap>> settled() {
        // The server hands its result over on the next turn of the loop, which has been posted by the time
        // the browser holds the answer.
        for (int i = 0; i < 3 && !outcome.isSet(); ++i) QCoreApplication::processEvents();
        if (!outcome.isSet()) return std::nullopt;
        std::optional<cloud::SignInCallbackMap> value;
        [](cloud::SignInCallbackOutcome o, std::optional<cloud::SignInCallbackMap> &out) -> QCoro::Task<void> {
            out = co_await o;
        }(outcome, value);
        return value;
    }
    cloud::LoopbackSignInServer server;
    cloud::SignInCallbackOutcome outcome;
    QNetworkAccessManager nam;
    testkit::LogCapture log;
};

} // namespace

TEST_F(CallbackServerTest, listensOnTheLoopbackAddressOnly) {
    ASSERT_FALSE(server.servers().isEmpty());
    for (QTcpServer *s : server.servers()) EXPECT_EQ(s->serverAddress(), QHostAddress(QHostAddress::LocalHost));
    EXPECT_NE(server.port(), 0);
}

TEST_F(CallbackServerTest, strayRequestsAreAnsweredAndTheServerKeepsWaiting) {
    struct Case {
        const char *method;
        const char *path;
        int status;
    } cases[] = {{"OPTIONS", "/callback?token=x", 200}, {"GET", "/favicon.ico", 200}, {"GET", "/callback", 200},
                 {"GET", "/callback?token=x", 403}, {"GET", "/callback?token=x&state=desktop:v:2", 403},
                 {"GET", "/callback?error=denied&state=other", 403}};
    for (const auto &c : cases) {
        const auto a = browse(nam, at(c.path), c.method);
        EXPECT_EQ(a.status, c.status) << c.method << ' ' << c.path;
        EXPECT_EQ(a.header("Access-Control-Allow-Origin"), "*") << c.path;
        EXPECT_EQ(a.header("Access-Control-Allow-Methods"), "GET, POST, OPTIONS") << c.path;
        EXPECT_EQ(a.header("Access-Control-Allow-Headers"), "Content-Type") << c.path;
    }
    EXPECT_TRUE(log.contains("[GoogleAuth] Callback refused: its state is missing or not the one sent"));
    EXPECT_FALSE(settled().has_value()) << "a refused callback must not end the wait";
}

TEST_F(CallbackServerTest, aTokenCallbackWithTheStateEndsTheWaitWithItsParameters) {
    const auto a = browse(nam, at("/callback?token=t-9&uid=12&isNew=true&state=desktop:v:1"));
    EXPECT_EQ(a.status, 200);
    EXPECT_EQ(a.header("Content-Type"), "text/html; charset=utf-8");
    EXPECT_TRUE(a.body.contains("✅ Sign In Successful"));
    EXPECT_TRUE(a.body.contains("Sign in successful, please return to the app."));
    // The button closes the window and blanks the page 100 ms later.
    EXPECT_TRUE(a.body.contains("window.close();setTimeout(function(){window.location.replace('about:blank');},100);"));
    const auto r = settled();
    ASSERT_TRUE(r && *r);
    EXPECT_EQ((*r)->value("token"), "t-9");
    EXPECT_EQ((*r)->value("uid"), "12");
    EXPECT_FALSE(log.contains("t-9")) << "tokens never reach the log";
    // One callback only: the next one is turned away.
    EXPECT_EQ(browse(nam, at("/callback?token=t-10&state=desktop:v:1")).status, 410);
}

TEST_F(CallbackServerTest, encryptedDataIsDecryptedIntoTexts) {
    cloudtest::TestKeyPair keys;
    cloud::RSADecryptService::configure(keys.pem());
    const QString data = keys.encrypt(R"({"token":"t-1","uid":5,"isNew":true,"avatar":null})");
    QUrlQuery q;
    q.addQueryItem("data", QString::fromLatin1(QUrl::toPercentEncoding(data)));
    q.addQueryItem("state", "desktop:v:1");
    const auto a = browse(nam, at("/callback?" + q.query(QUrl::FullyEncoded)));
    EXPECT_EQ(a.status, 200);
    const auto r = settled();
    ASSERT_TRUE(r && *r);
    EXPECT_EQ((*r)->value("uid"), "5");
    EXPECT_EQ((*r)->value("isNew"), "true");
    EXPECT_EQ((*r)->value("avatar"), "null");
    cloud::RSADecryptService::clearKey();
}

TEST_F(CallbackServerTest, undecryptableDataEndsWithTheFailurePage) {
    const auto a = browse(nam, at("/callback?data=Zm9v&state=desktop:v:1"));
    EXPECT_TRUE(a.body.contains("❌ Sign In Failed"));
    EXPECT_TRUE(log.contains("[GoogleAuth] GET decrypt failed: [RSADecrypt] "));
    const auto r = settled();
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->has_value());
}

TEST_F(CallbackServerTest, postBodiesNeedTheStateAndAToken) {
    EXPECT_EQ(browse(nam, at("/callback"), "POST", "not json").status, 200);
    EXPECT_EQ(browse(nam, at("/callback"), "POST", R"({"token":"t-1"})").status, 200);
    EXPECT_EQ(browse(nam, at("/callback"), "POST", R"({"name":"x","state":"desktop:v:1"})").status, 200);
    EXPECT_FALSE(settled().has_value());
    EXPECT_TRUE(log.contains("[GoogleAuth] POST callback parse error: "));
    browse(nam, at("/callback"), "POST", R"({"token":"t-2","uid":3,"state":"desktop:v:1"})");
    const auto r = settled();
    ASSERT_TRUE(r && *r);
    EXPECT_EQ((*r)->value("token"), "t-2");
    EXPECT_EQ((*r)->value("uid"), "3");
}

TEST_F(CallbackServerTest, aPostBodyThatIsNotUtf8EndsWithNothing) {
    browse(nam, at("/callback"), "POST", QByteArray("{\"token\":\"\xff\"}"));
    const auto r = settled();
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->has_value());
    EXPECT_TRUE(log.contains("[GoogleAuth] Server callback error: "));
}

TEST(SignInResultPage, followsTheSystemLanguageAndTheProvider) {
    struct Case {
        bool success;
        SignInCallbackVariant variant;
        const char *locale;
        const char *heading;
        const char *message;
    } cases[] = {
        {true, SignInCallbackVariant::google, "zh_CN", "✅ 登录成功", "账号登录成功，请返回应用继续。"},
        {false, SignInCallbackVariant::google, "zh_TW", "❌ 登录失败", "账号登录失败，请重试。"},
        {true, SignInCallbackVariant::apple, "de_DE", "✅ Sign In Successful", "Apple sign in successful, please return to the app."},
        {false, SignInCallbackVariant::apple, "ja_JP", "❌ Sign In Failed", "Apple sign in failed, please try again."},
    };
    for (const auto &c : cases) {
        const QString page = QString::fromUtf8(cloud::signInResultPage(c.success, c.variant, c.locale));
        EXPECT_TRUE(page.contains(QString("<title>%1</title>").arg(c.heading))) << c.locale;
        EXPECT_TRUE(page.contains(c.message)) << c.locale;
        EXPECT_TRUE(page.contains(QString(c.locale).startsWith("zh") ? "关闭窗口" : "Close Window")) << c.locale;
    }
}

// ---------------------------------------------------------------- the flows against fake providers

namespace {

// Plays the providers and the backend: the opener reads the authorisation address the flow opened and,
// once the test asks, sends the browser to the app's loopback server.
class ProviderFlowTest : public cloudtest::CloudFixture {
protected:
    void SetUp() override {
        CloudFixture::SetUp();
        cloud::configureSignIn();
        cloud::signInBrowserOpener() = [this](const QUrl &url) {
            opened << url;
            return openerWorks;
        };
        server.route("POST", "/uc/user/info/get", [](const FakeHttpRequest &r) {
            const qint64 uid = r.jsonObject().value("userId").toInteger();
            return FakeHttpReply::json(QJsonObject{{"success", true},
                                                   {"list", QJsonArray{QJsonObject{{"uid", uid}, {"name", "Grace"}, {"userCode", "G-77"}}}}});
        });
    }
    void TearDown() override {
        cloud::signInBrowserOpener() = [](const QUrl &u) { return controls::openInSystemBrowser(u); };
        cloud::googleAuthSettings() = {};
        cloud::RSADecryptService::clearKey();
        CloudFixture::TearDown();
    }
    quint16 portIn(const QString &state) const { return quint16(state.section(':', 2, 2).toUInt()); }
    QUrl loopback(quint16 port, const QString &pathAndQuery) const {
        return QUrl(QString("http://127.0.0.1:%1%2").arg(port).arg(pathAndQuery));
    }
    QList<QUrl> opened;
    bool openerWorks = true;
    testkit::LogCapture log;
};

} // namespace

TEST_F(ProviderFlowTest, googleServerFlowStoresTheSignedInUser) {
    auto task = services->auth().signInWithGoogle();
    ASSERT_EQ(opened.size(), 1);
    const QUrl url = opened.first();
    const QUrlQuery q(url);
    QStringList keys;
    for (const auto &item : q.queryItems()) keys << item.first;
    EXPECT_EQ(keys, (QStringList{"client_id", "redirect_uri", "response_type", "scope", "state", "code_challenge",
                                 "code_challenge_method", "access_type", "prompt"}));
    EXPECT_EQ(param(url, "client_id"), cloud::GoogleAuthSettings::defaultClientId());
    EXPECT_EQ(param(url, "scope"), "openid email profile");
    const QString state = param(url, "state");
    ASSERT_TRUE(state.startsWith("desktop:"));
    const QString verifier = state.section(':', 1, 1);
    EXPECT_EQ(param(url, "code_challenge"), cloud::pkceChallengeS256(verifier));
    const quint16 port = portIn(state);

    // The backend sends the browser back, first with a state of its own making (refused), then right.
    EXPECT_EQ(browse(nam, loopback(port, "/callback?token=evil&uid=1&state=desktop:x:1")).status, 403);
    QUrlQuery back;
    back.addQueryItem("token", "cloud-tok");
    back.addQueryItem("refreshToken", "cloud-ref");
    back.addQueryItem("uid", "77");
    back.addQueryItem("email", "grace@example.com");
    back.addQueryItem("isNew", "false");
    back.addQueryItem("state", QString::fromLatin1(QUrl::toPercentEncoding(state)));
    EXPECT_EQ(browse(nam, loopback(port, "/callback?" + back.query(QUrl::FullyEncoded))).status, 200);
    const auto result = run(std::move(task));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->token, "cloud-tok");
    EXPECT_EQ(result->uid, 77);
    EXPECT_EQ(core().user().token, "cloud-tok");
    EXPECT_EQ(core().user().refreshToken, "cloud-ref");
    EXPECT_EQ(core().user().uid, 77);
    EXPECT_EQ(core().user().name, "Grace");
    EXPECT_EQ(core().user().email, "grace@example.com");
    EXPECT_TRUE(log.contains("[AuthService] Google user info saved"));
    EXPECT_FALSE(log.contains("cloud-tok"));
}

TEST_F(ProviderFlowTest, aCallbackWithAWrongStateNeverSignsInAndTheWaitTimesOut) {
    testkit::ScopedVirtualTime time;
    auto task = services->auth().signInWithGoogle();
    ASSERT_EQ(opened.size(), 1);
    const quint16 port = portIn(param(opened.first(), "state"));
    EXPECT_EQ(browse(nam, loopback(port, "/callback?token=evil&uid=1&state=guess")).status, 403);
    EXPECT_EQ(browse(nam, loopback(port, "/callback?token=evil&uid=1")).status, 403);
    time.advanceBy(cloud::kBrowserCallbackLimitMs);
    const auto result = run(std::move(task));
    EXPECT_FALSE(result);
    EXPECT_TRUE(log.contains("[GoogleAuth] Callback timeout"));
    EXPECT_TRUE(log.contains("[AuthService] Google sign in cancelled or failed"));
    EXPECT_FALSE(core().user().isSignedIn());
}

TEST_F(ProviderFlowTest, aBrowserThatCannotOpenEndsTheFlowAndClosesTheServer) {
    openerWorks = false;
    quint16 port = 0;
    cloud::signInServerCreatedHook() = [&port](SignInCallbackServer *s) { port = s->port(); };
    const auto result = run(services->auth().signInWithGoogle());
    cloud::signInServerCreatedHook() = nullptr;
    EXPECT_FALSE(result);
    EXPECT_TRUE(log.contains("[GoogleAuth] Cannot launch browser"));
    ASSERT_NE(port, 0);
    EXPECT_NE(browse(nam, loopback(port, "/callback?token=x")).status, 200);
}

TEST_F(ProviderFlowTest, pkceFlowExchangesTheCodeThenTheIdTokenAtTheBackend) {
    cloudtest::TestKeyPair keys;
    cloud::RSADecryptService::configure(keys.pem());
    auto &g = cloud::googleAuthSettings();
    g.serverFlowUrl = QString();
    g.tokenEndpoint = server.url("/google/token");
    server.route("POST", "/google/token", FakeHttpReply::json(QJsonObject{{"id_token", "google-id-token"}}));
    server.route("POST", "/uc/api/v1/auth/google/native", [&keys](const FakeHttpRequest &r) {
        if (r.jsonObject().value("idToken").toString() != "google-id-token") return FakeHttpReply::status(401);
        return FakeHttpReply::json(QJsonObject{{"data", keys.encrypt(R"({"token":"c-tok","refreshToken":"c-ref","uid":"77","level":2})")}});
    });
    auto task = services->auth().signInWithGoogle();
    ASSERT_EQ(opened.size(), 1);
    const QUrl url = opened.first();
    const QUrl redirect(param(url, "redirect_uri"));
    EXPECT_EQ(redirect.host(), "127.0.0.1");
    EXPECT_EQ(param(url, "state").size(), 32);
    // Google answers the browser with a code, first under another state (refused), then the right one.
    EXPECT_EQ(browse(nam, loopback(quint16(redirect.port()), "/?code=abc&state=zzz")).status, 403);
    EXPECT_EQ(browse(nam, loopback(quint16(redirect.port()), "/?code=abc&state=" + param(url, "state"))).status, 200);
    const auto result = run(std::move(task));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->token, "c-tok");
    EXPECT_EQ(result->idToken, "google-id-token");
    EXPECT_EQ(core().user().token, "c-tok");
    EXPECT_EQ(core().user().uid, 77);
    const auto tokenRequests = server.requestsTo("/google/token");
    ASSERT_EQ(tokenRequests.size(), 1);
    const QUrlQuery form(QString::fromUtf8(tokenRequests.first().body));
    EXPECT_EQ(form.queryItemValue("code"), "abc");
    EXPECT_EQ(form.queryItemValue("grant_type"), "authorization_code");
    EXPECT_EQ(cloud::pkceChallengeS256(form.queryItemValue("code_verifier")), param(url, "code_challenge"));
    EXPECT_TRUE(log.contains("[GoogleAuth] Invalid OAuth callback"));
    for (const char *secret : {"google-id-token", "c-tok", "c-ref"}) EXPECT_FALSE(log.contains(secret)) << secret;
}

TEST_F(ProviderFlowTest, aTamperedEncryptedExchangeReplyIsRefusedAndNothingIsStored) {
    cloudtest::TestKeyPair keys;
    cloud::RSADecryptService::configure(keys.pem());
    QByteArray raw = keys.encryptRaw(R"({"token":"c-tok","uid":77})");
    raw[raw.size() - 1] = char(raw.at(raw.size() - 1) ^ 0x80);
    server.route("POST", "/uc/api/v1/auth/google/native", FakeHttpReply::json(QJsonObject{{"data", QString::fromLatin1(raw.toBase64())}}));
    services->auth().googleFlow = []() -> QCoro::Task<std::optional<cloud::GoogleSignInResult>> {
        cloud::GoogleSignInResult r;
        r.idToken = "google-id-token";
        co_return r;
    };
    const auto result = run(services->auth().signInWithGoogle());
    EXPECT_FALSE(result);
    EXPECT_TRUE(log.contains("[AuthService] Decrypt failed: [RSADecrypt] AES-256-GCM decryption failed: the authentication tag does not match"));
    EXPECT_FALSE(core().user().isSignedIn());
}

TEST_F(ProviderFlowTest, aTokenEndpointRefusalIsLoggedWithItsStatus) {
    auto &g = cloud::googleAuthSettings();
    g.serverFlowUrl = std::nullopt;
    g.tokenEndpoint = server.url("/google/token");
    server.route("POST", "/google/token", FakeHttpReply::json(QJsonObject{{"error", "invalid_grant"}}, 400));
    auto task = services->auth().signInWithGoogle();
    ASSERT_EQ(opened.size(), 1);
    const QUrl url = opened.first();
    browse(nam, loopback(quint16(QUrl(param(url, "redirect_uri")).port()), "/?code=abc&state=" + param(url, "state")));
    EXPECT_FALSE(run(std::move(task)));
    EXPECT_TRUE(log.contains("[GoogleAuth] Token exchange failed (400): {\"error\":\"invalid_grant\"}"));
}

TEST_F(ProviderFlowTest, appleWebFlowTakesAPostedAccount) {
    auto task = services->auth().signInWithApple();
    ASSERT_EQ(opened.size(), 1);
    const QUrl url = opened.first();
    EXPECT_EQ(param(url, "response_mode"), "form_post");
    EXPECT_EQ(param(url, "scope"), "name email");
    const QString state = param(url, "state");
    ASSERT_TRUE(state.startsWith("desktop:"));
    const quint16 port = quint16(state.section(':', 1, 1).toUInt());
    const QByteArray body = QJsonDocument(QJsonObject{{"token", "a-tok"}, {"refreshToken", "a-ref"}, {"uid", "88"},
                                                      {"appleEmail", "x@privaterelay.appleid.com"}, {"isPrivateRelay", "true"},
                                                      {"state", state}})
                                .toJson(QJsonDocument::Compact);
    EXPECT_EQ(browse(nam, loopback(port, "/callback"), "POST", body).status, 200);
    const auto result = run(std::move(task));
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->isPrivateRelay);
    EXPECT_EQ(result->email, "x@privaterelay.appleid.com");
    EXPECT_EQ(core().user().token, "a-tok");
    EXPECT_EQ(core().user().uid, 88);
}

TEST(AppleNames, givenAndFamilyNamesJoinTrimmed) {
    EXPECT_EQ(cloud::appleDisplayName(std::nullopt, std::nullopt), "");
    EXPECT_EQ(cloud::appleDisplayName(std::nullopt, QString("Lovelace")), "Lovelace");
    EXPECT_EQ(cloud::appleDisplayName(QString("Ada"), QString("Lovelace")), "Ada Lovelace");
    EXPECT_EQ(cloud::appleDisplayName(QString("Ada"), std::nullopt), "Ada");
}

TEST(AppleNative, isUnavailableOnThisPlatformAndAnEmptyCodeIsRefused) {
    testkit::LogCapture log;
    EXPECT_FALSE(testkit::awaitTask(cloud::appleNativeSignIn()).value());
    EXPECT_TRUE(log.contains("[AppleAuth] Sign in with Apple is not available on this device"));
    auto saved = cloud::appleIdService();
    cloud::appleIdService().isAvailable = [] { return true; };
    cloud::appleIdService().request = []() -> QCoro::Task<cloud::AppleIdCredential> {
        cloud::AppleIdCredential c;
        c.identityToken = "id";
        c.authorizationCode = "";
        co_return c;
    };
    EXPECT_FALSE(testkit::awaitTask(cloud::appleNativeSignIn()).value());
    EXPECT_TRUE(log.contains("[AppleAuth] No authorizationCode received"));
    cloud::appleIdService() = saved;
}

TEST(SignInSettings, comeFromThePreferencesWithTheRegisteredDefaults) {
    QTemporaryDir dir;
    frame::installPreferences(std::make_unique<frame::PreferencesStore>(dir.filePath("prefs.ini")));
    testkit::LogCapture log;
    cloud::configureSignIn();
    EXPECT_EQ(cloud::googleAuthSettings().clientId, cloud::GoogleAuthSettings::defaultClientId());
    EXPECT_EQ(cloud::googleAuthSettings().clientId.size(), 73);
    ASSERT_TRUE(cloud::googleAuthSettings().serverFlowUrl);
    EXPECT_TRUE(cloud::googleAuthSettings().serverFlowUrl->endsWith("/api/v1/auth/google"));
    EXPECT_EQ(cloud::appleAuthSettings().serviceId.size(), 17);
    EXPECT_TRUE(cloud::appleAuthSettings().redirectUri.endsWith("/api/v1/auth/apple"));
    EXPECT_TRUE(cloud::weChatAuthSettings().redirectUri.endsWith("/api/v1/auth/wx/oauth"));
    EXPECT_TRUE(log.contains("[GoogleAuth] Configured"));
    EXPECT_TRUE(log.contains("[AppleAuth] Configured"));
    EXPECT_TRUE(log.contains("[WeChatAuth] Configured"));
    // The ids and keys themselves stay out of the log.
    EXPECT_FALSE(log.contains(cloud::GoogleAuthSettings::defaultClientId()));
    EXPECT_FALSE(log.contains(cloud::appleAuthSettings().teamId));
    EXPECT_FALSE(log.contains(cloud::weChatAuthSettings().webAppId));

    auto *prefs = frame::preferences();
    prefs->setString(cloud::GoogleAuthSettings::kClientIdKey, "123-abc.apps.example");
    prefs->setString(cloud::GoogleAuthSettings::kServerFlowUrlKey, "");
    // An address the client would not talk to (plain http off the loopback host) keeps the default.
    prefs->setString(cloud::GoogleAuthSettings::kTokenEndpointKey, "http://tokens.example/token");
    prefs->setString(cloud::AppleAuthSettings::kServiceIdKey, "org.example.signin");
    cloud::configureSignIn();
    EXPECT_EQ(cloud::googleAuthSettings().clientId, "123-abc.apps.example");
    ASSERT_TRUE(cloud::googleAuthSettings().serverFlowUrl);
    EXPECT_TRUE(cloud::googleAuthSettings().serverFlowUrl->isEmpty()) << "an empty server-flow URL selects the PKCE flow";
    EXPECT_EQ(cloud::googleAuthSettings().tokenEndpoint.toString(), "https://oauth2.googleapis.com/token");
    EXPECT_EQ(cloud::appleAuthSettings().serviceId, "org.example.signin");
    cloud::googleAuthSettings() = {};
    frame::installPreferences(nullptr);
}

TEST(SignInCompleted, allThreeSlotsBringTheWindowToTheFront) {
    testkit::LogCapture log;
    cloud::registerSignInCompletedCallbacks();
    for (auto p : {cloud::SignInProvider::apple, cloud::SignInProvider::google, cloud::SignInProvider::wechat})
        EXPECT_TRUE(bool(cloud::signInCompletedCallback(p)));
    EXPECT_TRUE(log.contains("[AuthHelper] Sign-in completed callbacks registered (platform: " + engine::platformName() + ")"));
    // Each slot asks the cloud plugin on the app channel; a missing plugin is only logged.
    engine::Engine engine;
    int asked = 0;
    frame::appServices().provideUnowned(&links::AppChannel::instance(engine));
    for (auto p : {cloud::SignInProvider::apple, cloud::SignInProvider::google, cloud::SignInProvider::wechat})
        cloud::signInCompletedCallback(p)();
    QCoreApplication::processEvents();
    EXPECT_TRUE(log.contains("[AuthHelper] bringToFront failed: not implemented"));
    engine.methodChannel("zyvo_audio/app")->setMethodCallHandler([&asked](const engine::MethodCall &call, engine::MethodResultPtr r) {
        if (call.method == "bringToFront") ++asked;
        r->success(true);
    });
    for (auto p : {cloud::SignInProvider::apple, cloud::SignInProvider::google, cloud::SignInProvider::wechat})
        cloud::signInCompletedCallback(p)();
    QCoreApplication::processEvents();
    EXPECT_EQ(asked, 3);
    frame::appServices().remove<links::AppChannel>();
    for (auto p : {cloud::SignInProvider::apple, cloud::SignInProvider::google, cloud::SignInProvider::wechat})
        cloud::signInCompletedCallback(p) = nullptr;
}

TEST_F(ProviderFlowTest, exchangeRepliesAreReadAsTheBackendSendsThem) {
    cloudtest::TestKeyPair keys;
    cloud::RSADecryptService::configure(keys.pem());
    struct Case {
        const char *name;
        bool apple;
        QJsonObject reply;
        bool signsIn;
        qint64 uid;
        const char *email; // what the stored record holds afterwards
    } cases[] = {
        {"google, encrypted", false,
         QJsonObject{{"data", keys.encrypt(R"({"token":"t1","uid":"501","email":"backend@example.com"})")}}, true, 501,
         "provider@example.com"},
        {"apple, encrypted", true, QJsonObject{{"data", keys.encrypt(R"({"token":"t2","uid":502,"email":"backend@example.com"})")}},
         true, 502, "backend@example.com"},
        {"undecryptable data with a token", false, QJsonObject{{"data", "Zm9vYmFy"}, {"token", "t3"}, {"uid", 503}}, true, 503,
         "provider@example.com"},
        {"plain reply, uid not a number", false, QJsonObject{{"token", "t4"}, {"uid", "50x"}}, true, 0, "provider@example.com"},
        {"refused", false, QJsonObject{{"success", false}, {"message", "bad token"}}, false, -1, ""},
        {"token null", true, QJsonObject{{"token", QJsonValue::Null}}, false, -1, ""},
    };
    for (const auto &c : cases) {
        core().clearLogin();
        core().setUser({});
        const QString path = c.apple ? "/uc/api/v1/auth/apple/native" : "/uc/api/v1/auth/google/native";
        server.route("POST", path, FakeHttpReply::json(c.reply));
        bool done = false;
        bool signedIn = false;
        qint64 resultUid = -2;
        if (c.apple) {
            services->auth().appleFlow = []() -> QCoro::Task<std::optional<cloud::AppleSignInResult>> {
                cloud::AppleSignInResult r;
                r.identityToken = "apple-identity";
                r.email = "provider@example.com";
                co_return r;
            };
            const auto r = run(services->auth().signInWithApple());
            done = true;
            signedIn = r.has_value();
            if (r) resultUid = r->uid;
        } else {
            services->auth().googleFlow = []() -> QCoro::Task<std::optional<cloud::GoogleSignInResult>> {
                cloud::GoogleSignInResult r;
                r.idToken = "google-id";
                r.email = "provider@example.com";
                co_return r;
            };
            const auto r = run(services->auth().signInWithGoogle());
            done = true;
            signedIn = r.has_value();
            if (r) resultUid = r->uid;
        }
        ASSERT_TRUE(done) << c.name;
        EXPECT_EQ(signedIn, c.signsIn) << c.name;
        EXPECT_EQ(core().user().isSignedIn(), c.signsIn) << c.name;
        if (c.signsIn) {
            EXPECT_EQ(resultUid, c.uid) << c.name;
            EXPECT_EQ(core().user().email.toStdString(), c.email) << c.name;
        }
        const auto sent = server.requestsTo(path);
        ASSERT_FALSE(sent.isEmpty()) << c.name;
        EXPECT_EQ(sent.last().jsonObject().value(c.apple ? "identityToken" : "idToken").toString(),
                  c.apple ? "apple-identity" : "google-id")
            << c.name;
    }
}
