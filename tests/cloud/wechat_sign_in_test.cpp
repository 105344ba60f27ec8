#include "app/cloud/account_services.h"
#include "app/cloud/sign_in_config.h"
#include "app/cloud/wechat_sign_in.h"
#include "tests/cloud/cloud_fixture.h"
#include "tests/support/virtual_timers.h"
#include "app/cloud/views/wechat_scan_page.h"
#include "app/controls/web_view.h"
#include "app/models/signin/sign_in_web_page.h"
#include "tests/support/dialog_host.h"
#include "tests/support/screenshot.h"
#include <QSignalSpy>
#include <QTest>

#include <unistd.h>

#include <QJsonArray>
#include <QJsonDocument>

#include <QLabel>
#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::cloud;

TEST(WeChatRedirect, isRecognisedByItsTokenOrErrorKeys) {
    struct Case {
        const char *url;
        bool redirect;
    } cases[] = {{"https://gw/x?authToken=a", true}, {"https://gw/x?token=a", true},     {"https://gw/x?error=e", true},
                 {"https://gw/x?errcode=", true},    {"https://gw/x?errmsg=slow", false}, {"https://gw/x?authToken=&token=", false},
                 {"https://gw/x", false},            {"", false}};
    for (const auto &c : cases) EXPECT_EQ(hasWeChatRedirectParams(QUrl(c.url)), c.redirect) << c.url;
}

TEST(WeChatRedirect, readsItsRecordLeniently) {
    struct Case {
        const char *query;
        const char *token;
        qint64 uid;
        qint64 level;
        bool isNew;
    } cases[] = {{"authToken=&token=abc&uid=12", "abc", 12, 0, false},
                 {"authToken=xyz&token=abc&uid=12a&level=x&isNew=True", "xyz", 0, 0, false},
                 {"token=t&level=3&isNew=true", "t", 0, 3, true}};
    for (const auto &c : cases) {
        const auto r = parseWeChatRedirect(QUrl(QString("https://gw/gateway/?") + c.query));
        ASSERT_TRUE(r) << c.query;
        EXPECT_EQ(r->token.toStdString(), c.token) << c.query;
        EXPECT_EQ(r->uid, c.uid) << c.query;
        EXPECT_EQ(r->level, c.level) << c.query;
        EXPECT_EQ(r->isNew, c.isNew) << c.query;
        EXPECT_FALSE(r->openId) << c.query;
    }
    const auto withIds = parseWeChatRedirect(QUrl("https://gw/?token=t&openId=o-1&unionId=u-1"));
    ASSERT_TRUE(withIds);
    EXPECT_EQ(withIds->openId, "o-1");
    const QVariantMap m = withIds->toMap();
    EXPECT_EQ(m.value("unionId").toString(), "u-1");
    EXPECT_TRUE(m.value("code").isNull());
    testkit::LogCapture log;
    EXPECT_FALSE(parseWeChatRedirect(QUrl("https://gw/?error=denied")));
    EXPECT_TRUE(log.contains("[WeChatAuth] 回跳未携带 token: error=denied"));
}

TEST(WeChatRedirect, theSignInAddressAndTheAuthorisationPaths) {
    weChatAuthSettings().site = "https://gw.example";
    EXPECT_EQ(buildWeChatLoginUrl().toString(QUrl::FullyEncoded), "https://gw.example/api/v1/auth/wechat?redirect=%2Fgateway%2F");
    EXPECT_EQ(weChatSiteFromGateway("https://gw.example/"), "https://gw.example");
    EXPECT_TRUE(isWeChatAuthApi(QUrl("https://gw/api/v1/auth/wx/oauth?code=1")));
    EXPECT_TRUE(isWeChatAuthApi(QUrl("https://gw/api/v1/auth/wechat")));
    EXPECT_FALSE(isWeChatAuthApi(QUrl("https://gw/api/v1/auth/wechat/x")));
    const QVariantMap s = weChatBrowserSettings();
    EXPECT_EQ(s.value("webView").toMap().value("userAgent").toString(), QString::fromLatin1(kWeChatUserAgent));
    EXPECT_TRUE(s.value("webView").toMap().value("useShouldOverrideUrlLoading").toBool());
    EXPECT_FALSE(s.value("window").toMap().value("allowGoBackWithBackButton").toBool());
}

namespace {

// The in-app browser as the service drives it: the test plays the page's events on the handler.
struct FakeWindow : WeChatBrowserWindow {
    explicit FakeWindow(WeChatAuthBrowser &h, int &closes, bool failOpen) : handler(&h), closes(closes), failOpen(failOpen) {}
    void open(const QUrl &u, const QVariantMap &) override {
        if (failOpen) throw std::runtime_error("no display");
        url = u;
    }
    void close() override { ++closes; }
    QPointer<WeChatAuthBrowser> handler;
    QUrl url;
    int &closes;
    bool failOpen;
};

class WeChatServiceTest : public cloudtest::CloudFixture {
protected:
    void SetUp() override {
        CloudFixture::SetUp();
        configureWeChatAuth();
        weChatAuthSettings().site = server.baseUrl();
        setWeChatBrowserFactory([this](WeChatAuthBrowser &h) -> std::unique_ptr<WeChatBrowserWindow> {
            auto w = std::make_unique<FakeWindow>(h, closes, failOpen);
            window = w.get();
            return w;
        });
        weChatErrorCallback() = [this](const QString &t) { errors << t; };
        server.route("POST", "/uc/user/info/get", [](const testkit::FakeHttpRequest &r) {
            return testkit::FakeHttpReply::json(QJsonObject{
                {"success", true}, {"list", QJsonArray{QJsonObject{{"uid", r.jsonObject().value("userId")}, {"name", "Wei"}}}}});
        });
    }
    void TearDown() override {
        setWeChatBrowserFactory({});
        weChatErrorCallback() = nullptr;
        CloudFixture::TearDown();
    }
    void settle() {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }
    testkit::ScopedVirtualTime vt;
    testkit::LogCapture log;
    FakeWindow *window = nullptr;
    int closes = 0;
    bool failOpen = false;
    QStringList errors;
};

} // namespace

TEST_F(WeChatServiceTest, aGatewayRedirectSignsTheUserIn) {
    auto task = services->auth().signInWithWeChat();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->url, buildWeChatLoginUrl());
    WeChatAuthBrowser &h = *window->handler;
    const QUrl redirect = server.url("/gateway/?authToken=w-tok&refreshToken=w-ref&uid=61&level=2");
    // Load start, navigation decision and load stop report the same redirect: one outcome.
    h.onLoadStart(redirect);
    EXPECT_FALSE(h.shouldOverrideUrlLoading(redirect));
    h.onLoadStop(redirect);
    const auto result = testkit::awaitTask(task);
    ASSERT_TRUE(result && *result);
    EXPECT_EQ((*result)->uid, 61);
    EXPECT_EQ(core().user().token, "w-tok");
    EXPECT_EQ(core().user().uid, 61);
    EXPECT_EQ(core().user().name, "Wei");
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(log.contains("[WeChatAuth][web] 关闭扫码窗口（result=成功）"));
    EXPECT_FALSE(log.contains("w-tok")) << "the redirect's tokens stay out of the log";
}

TEST_F(WeChatServiceTest, failuresCancellationAndTheTimeLimitEndWithNothing) {
    struct Case {
        const char *name;
        std::function<void(WeChatAuthBrowser &, testkit::ScopedVirtualTime &)> act;
        QStringList errors;
    } cases[] = {
        {"redirect without token", [](WeChatAuthBrowser &h, auto &) { h.onLoadStop(QUrl("https://gw/gateway/?error=denied")); },
         {"微信登录失败，请重试"}},
        {"authorisation 400", [](WeChatAuthBrowser &h, auto &) { h.onReceivedHttpError(QUrl("https://gw/api/v1/auth/wx/oauth?x=1"), 400); },
         {"微信登录校验失败，请重新扫码"}},
        {"authorisation 502", [](WeChatAuthBrowser &h, auto &) { h.onReceivedHttpError(QUrl("https://gw/api/v1/auth/wechat"), 502); },
         {"微信登录失败，请重试"}},
        {"window closed", [](WeChatAuthBrowser &h, auto &) { h.onExit(); }, {}},
        {"five minutes", [](WeChatAuthBrowser &, auto &t) { t.advanceBy(WeChatAuthSettings::kScanTimeoutMs); }, {}},
    };
    for (const auto &c : cases) {
        errors.clear();
        closes = 0;
        log.clear();
        auto task = services->auth().signInWithWeChat();
        ASSERT_NE(window, nullptr) << c.name;
        QPointer<WeChatAuthBrowser> h = window->handler;
        // Page errors and other paths' HTTP errors only log.
        h->onReceivedError(QUrl("https://gw/x"), "FAILED", "offline");
        h->onReceivedHttpError(QUrl("https://gw/static.js"), 404);
        c.act(*h, vt);
        settle();
        const auto result = testkit::awaitTask(task);
        ASSERT_TRUE(result) << c.name;
        EXPECT_FALSE(result->has_value()) << c.name;
        EXPECT_EQ(errors, c.errors) << c.name;
        EXPECT_EQ(closes, 1) << c.name;
        EXPECT_TRUE(log.contains("result=null（取消/失败/超时）")) << c.name;
        EXPECT_TRUE(log.contains("[AuthService] WeChat sign in cancelled or failed")) << c.name;
        // A redirect after the end changes nothing.
        if (h) h->onLoadStop(QUrl("https://gw/gateway/?token=late"));
        settle();
        EXPECT_FALSE(core().user().isSignedIn()) << c.name;
    }
}

TEST_F(WeChatServiceTest, aWindowThatCannotOpenSaysSo) {
    failOpen = true;
    const auto result = testkit::awaitTask(services->auth().signInWithWeChat());
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->has_value());
    EXPECT_EQ(errors, QStringList{"无法打开微信授权页"});
    EXPECT_TRUE(log.contains("[WeChatAuth] 打开授权页失败: no display"));
}

TEST_F(WeChatServiceTest, whereNoWindowOpensTheLogInDialogsPageTakesTheGateway) {
    failOpen = true;
    QList<QUrl> pages;
    weChatScanPageCallback() = [&pages](QUrl url) -> QCoro::Task<std::optional<WeChatSignInResult>> {
        pages << url;
        WeChatSignInResult r;
        r.token = "p-tok";
        r.refreshToken = "p-ref";
        r.uid = 63;
        co_return r;
    };
    const auto result = testkit::awaitTask(services->auth().signInWithWeChat());
    weChatScanPageCallback() = nullptr;
    ASSERT_TRUE(result);
    ASSERT_TRUE(result->has_value());
    EXPECT_EQ(pages, QList<QUrl>{buildWeChatLoginUrl()});
    EXPECT_TRUE(errors.isEmpty()) << "the page took over: nothing failed";
    EXPECT_EQ(core().user().token, "p-tok");
    EXPECT_EQ(core().user().uid, 63);
    EXPECT_EQ(closes, 1) << "the window that could not open is closed quietly";
}

TEST_F(WeChatServiceTest, anEmptySiteFallsBackToTheProductionGateway) {
    weChatAuthSettings().site.clear();
    weChatAuthSettings().productionGateway = server.baseUrl();
    auto task = services->auth().signInWithWeChat();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->url.toString().startsWith(server.baseUrl() + "/api/v1/auth/wechat"));
    EXPECT_EQ(log.lines().filter("兜底使用生产网关").size(), 1);
    window->handler->onExit();
    testkit::awaitTask(task);
}

TEST(WeChatHandler, logsMinusOneBeforeTheWindowOpens) {
    testkit::ScopedVirtualTime vt;
    testkit::LogCapture log;
    WeChatAuthBrowser h;
    h.onLoadStart(QUrl("https://gw/x"));
    EXPECT_TRUE(log.contains("onLoadStart(打开后 -1ms)"));
    h.markWeChatBrowserOpened();
    vt.advanceBy(250);
    EXPECT_EQ(h.elapsedSinceOpenMs(), 250);
}

// The whole desktop flow on the web engine: the fake gateway sends the window to its redirect, which the
// window's handler takes without ever loading it.
class WeChatOnTheEngine : public cloudtest::CloudFixture {
protected:
    void SetUp() override {
        if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
            qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox");
        CloudFixture::SetUp();
        controls::useEngineWebViews();
        installWeChatBrowserWindow();
        configureWeChatAuth();
        weChatAuthSettings().site = server.baseUrl();
        // The signed-in user's profile, asked for once the token is stored.
        server.route("POST", "/uc/user/info/get", [](const testkit::FakeHttpRequest &r) {
            return testkit::FakeHttpReply::json(QJsonObject{
                {"success", true}, {"list", QJsonArray{QJsonObject{{"uid", r.jsonObject().value("userId")}, {"name", "Wei"}}}}});
        });
    }
    void TearDown() override {
        setWeChatBrowserFactory({});
        controls::setWebViewFactory({});
        CloudFixture::TearDown();
    }
};

TEST_F(WeChatOnTheEngine, theGatewayRedirectInTheWindowSignsTheUserIn) {
    server.route("GET", "/api/v1/auth/wechat",
                 testkit::FakeHttpReply::status(302).withHeader(
                     "Location", server.url("/gateway/?authToken=w-tok&refreshToken=w-ref&uid=61").toString().toUtf8()));
    server.route("GET", "/gateway/", testkit::FakeHttpReply::text("<html><title>never shown</title></html>", "text/html"));
    testkit::LogCapture log;
    auto task = services->auth().signInWithWeChat();
    const auto result = testkit::awaitTask(task, 20000);
    ASSERT_TRUE(result) << "the sign-in did not end";
    ASSERT_TRUE(result->has_value());
    EXPECT_EQ(core().user().token, "w-tok");
    EXPECT_EQ(core().user().uid, 61);
    EXPECT_EQ(server.countTo("/gateway/"), 0) << "the redirect itself is never loaded";
    EXPECT_TRUE(log.contains("shouldOverrideUrlLoading → cancel"));
    EXPECT_FALSE(log.contains("w-tok"));
}

// Where the platform shows no second window, the gateway runs on the WeChat scan dialog over the app's window:
// the fake gateway sends the page to its redirect, which the page takes without loading it.
TEST_F(WeChatOnTheEngine, withoutAWindowOfItsOwnTheScanDialogTakesTheGatewayRedirect) {
    setWeChatBrowserFactory([](WeChatAuthBrowser &) -> std::unique_ptr<WeChatBrowserWindow> { return nullptr; });
    models::useAppWebViewForSignIn();
    weChatScanPageCallback() = openWeChatScanPage;
    testkit::DialogHostWindow host;
    // The gateway's page waits for the scan; the test plays the phone's confirmation.
    server.route("GET", "/api/v1/auth/wechat",
                 testkit::FakeHttpReply::text("<html><body style='background:#fff;color:#222;font:24px sans-serif;text-align:center;padding-top:80px'>"
                                              "<div style='margin:auto;width:220px;height:220px;background:#111'></div>"
                                              "<p>Scan with WeChat</p></body></html>",
                                              "text/html"));
    server.route("GET", "/gateway/", testkit::FakeHttpReply::text("<html><title>never shown</title></html>", "text/html"));
    testkit::LogCapture log;
    auto task = services->auth().signInWithWeChat();
    WeChatScanPage *page = nullptr;
    for (int i = 0; i < 200 && !page; ++i) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        for (QWidget *w : controls::DialogLayer::instance().openContents(controls::DialogKind::Custom))
            if (auto *p = qobject_cast<WeChatScanPage *>(w)) page = p;
    }
    ASSERT_NE(page, nullptr) << "the scan dialog did not open";
    auto *title = page->findChild<QLabel *>("scanTitle");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QString::fromUtf8("微信扫码登录"));
    auto *web = page->findChild<controls::WebView *>();
    ASSERT_NE(web, nullptr);
    QSignalSpy loaded(web, &controls::WebView::loadStopped);
    ASSERT_TRUE(loaded.wait(15000));
    QTest::qWait(300);
    testkit::saveScreenshot(&host.window, "cloud_wechat_sign_in_web_page");
    EXPECT_FALSE(page->progressBarShown());
    web->runJavaScript(QStringLiteral("location.href = '/gateway/?authToken=s-tok&refreshToken=s-ref&uid=64'"), {});
    const auto result = testkit::awaitTask(task, 20000);
    weChatScanPageCallback() = nullptr;
    models::setSignInWebViewFactory({});
    ASSERT_TRUE(result) << "the sign-in did not end";
    ASSERT_TRUE(result->has_value());
    EXPECT_EQ(core().user().token, "s-tok");
    EXPECT_EQ(core().user().uid, 64);
    EXPECT_EQ(server.countTo("/gateway/"), 0) << "the redirect itself is never loaded";
    EXPECT_FALSE(log.contains("s-tok"));
    EXPECT_TRUE(controls::DialogLayer::instance().openContents(controls::DialogKind::Custom).isEmpty());
}
