// The in-app sign-in page: its web view's settings, the navigation decision over the redirect check,
// progress, HTTP errors on the callback address, and the page closing once with its result; over a
// fake web view (this build has no web engine).

#include "app/controls/dialog_layer.h"
#include "app/controls/screen_scaler.h"
#include "app/models/signin/sign_in_web_page.h"
#include "tests/support/log_capture.h"
#include "tests/support/screenshot.h"
#include "tests/support/virtual_timers.h"

#include <QApplication>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::models;

namespace {

class FakeWebView : public SignInWebView {
public:
    using SignInWebView::SignInWebView;
    QString agent;
    bool scripts = false;
    Callbacks callbacks;
    QList<QUrl> loads;
    void setUserAgent(const QString &a) override { agent = a; }
    void setJavaScriptEnabled(bool on) override { scripts = on; }
    void setCallbacks(Callbacks c) override { callbacks = std::move(c); }
    void load(const QUrl &u) override { loads << u; }
};

class SignInPage : public ::testing::Test {
protected:
    void SetUp() override {
        setSignInWebViewFactory([this](QWidget *parent) {
            view = new FakeWebView(parent);
            return view;
        });
        host = std::make_unique<QWidget>();
        host->resize(900, 700);
        host->show();
        controls::DialogLayer::instance().setHost(host.get());
    }
    void TearDown() override {
        setSignInWebViewFactory({});
        controls::DialogLayer::instance().clearAll();
        QApplication::processEvents();
        controls::DialogLayer::instance().setHost(nullptr);
    }
    testkit::ScopedVirtualTime vt;
    std::unique_ptr<QWidget> host;
    FakeWebView *view = nullptr;
};

} // namespace

TEST_F(SignInPage, theWebViewLoadsTheStartAddressWithTheFixedAgentAndProgressHidesTheBarAtTheEnd) {
    SignInPageState state(QUrl("https://open.example/connect?appid=1"));
    SignInWebPage page(state);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->loads, (QList<QUrl>{QUrl("https://open.example/connect?appid=1")}));
    EXPECT_EQ(view->agent, kSignInUserAgent);
    EXPECT_TRUE(view->scripts);
    EXPECT_EQ(page.titleText(), QString::fromUtf8("微信扫码登录"));
    EXPECT_TRUE(page.showsProgressBar());
    view->callbacks.progress(40);
    EXPECT_DOUBLE_EQ(state.progress, 0.4);
    EXPECT_TRUE(page.showsProgressBar());
    page.resize(600, 500);
    page.show();
    testkit::saveScreenshot(&page, "models_sign_in_page_loading");
    view->callbacks.progress(100);
    EXPECT_FALSE(page.showsProgressBar());
    view->callbacks.progress(250); // out of range: held at 100
    EXPECT_DOUBLE_EQ(state.progress, 1.0);
}

TEST_F(SignInPage, theRedirectWithATokenEndsThePageOnceAndEveryLaterNavigationIsCancelled) {
    testkit::LogCapture log;
    SignInPageState state(QUrl("https://open.example/connect"));
    SignInWebPage page(state);
    int closes = 0;
    std::optional<SignInResult> got;
    QObject::connect(&state, &SignInPageState::closed, [&](const std::optional<SignInResult> &r) {
        ++closes;
        got = r;
    });
    EXPECT_TRUE(view->callbacks.allowNavigation(QUrl("https://open.example/qr?state=x")));
    EXPECT_TRUE(view->callbacks.allowNavigation(QUrl("https://app.example/cb?token=")));
    EXPECT_FALSE(view->callbacks.allowNavigation(
        QUrl("https://app.example/cb?authToken=secret-abc&refreshToken=r-1&userId=42&nickname=Ann")));
    EXPECT_EQ(closes, 1);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->token, "secret-abc");
    EXPECT_EQ(got->refreshToken, "r-1");
    EXPECT_EQ(got->userId, "42");
    EXPECT_EQ(got->fields.value("nickname").toString(), "Ann");
    EXPECT_FALSE(log.contains("secret-abc")); // a token never reaches the log
    EXPECT_TRUE(log.contains("https://app.example/cb"));
    EXPECT_FALSE(view->callbacks.allowNavigation(QUrl("https://open.example/anything")));
    view->callbacks.pageEvent(QUrl("https://app.example/cb?token=again"));
    EXPECT_EQ(closes, 1);
}

TEST_F(SignInPage, anErrorRedirectAndACallbackFailureEndThePageOtherErrorsOnlyLog) {
    SignInPageState a(QUrl("https://open.example/connect"));
    EXPECT_TRUE(checkSignInRedirect(a, QUrl("https://app.example/cb?errcode=40029")));
    EXPECT_TRUE(a.finished);
    ASSERT_TRUE(a.result);
    EXPECT_TRUE(a.result->token.isEmpty());
    EXPECT_EQ(a.result->error, "40029");
    EXPECT_FALSE(checkSignInRedirect(*std::make_unique<SignInPageState>(QUrl()).get(), QUrl()));

    SignInPageState b(QUrl("https://open.example/connect"));
    b.gatewayBase = QUrl("https://gw.example/base/");
    onSignInHttpError(b, QUrl("https://cdn.example/app.js"), 404);
    onSignInLoadError(b, QUrl("https://cdn.example/x"), "HOST_LOOKUP", "not found");
    EXPECT_FALSE(b.finished);
    onSignInHttpError(b, QUrl("https://gw.example/base/api/v1/auth/wx/oauth?code=1"), 302);
    EXPECT_FALSE(b.finished);
    onSignInHttpError(b, QUrl("https://gw.example/base/api/v1/auth/wx/oauth?code=1"), 500);
    EXPECT_TRUE(b.finished);
    EXPECT_FALSE(b.result);

    SignInPageState c(QUrl("https://open.example/connect"));
    onSignInHttpError(c, QUrl("https://any.example/api/v1/auth/wechat"), 401);
    EXPECT_TRUE(c.finished);
}

TEST_F(SignInPage, openingThePageCompletesWithTheResultOrNothingOnBack) {
    auto run = openSignInWebPage(QUrl("https://open.example/connect"));
    QApplication::processEvents();
    ASSERT_TRUE(view);
    EXPECT_FALSE(view->callbacks.allowNavigation(QUrl("https://app.example/cb?token=t-9")));
    QDeadlineTimer guard(5000);
    while (!run.isReady() && !guard.hasExpired()) {
        vt.advanceBy(50);
        QApplication::processEvents();
    }
    ASSERT_TRUE(run.isReady());
    auto result = QCoro::waitFor(run);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->token, "t-9");

    auto second = openSignInWebPage(QUrl("https://open.example/connect"));
    QApplication::processEvents();
    SignInWebPage *page = nullptr;
    for (QWidget *w : controls::DialogLayer::instance().openContents(controls::DialogKind::Custom))
        if (auto *p = qobject_cast<SignInWebPage *>(w)) page = p;
    ASSERT_TRUE(page);
    page->pressBack();
    QDeadlineTimer guard2(5000);
    while (!second.isReady() && !guard2.hasExpired()) {
        vt.advanceBy(50);
        QApplication::processEvents();
    }
    ASSERT_TRUE(second.isReady());
    EXPECT_FALSE(QCoro::waitFor(second));
}
