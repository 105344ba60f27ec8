// The sign-in web view that the WeChat scan dialog shows the gateway in: the installed factory's view with
// the fixed agent and scripts on, and without a web engine a placeholder that loads nothing.

#include "app/controls/section_views.h"
#include "app/models/signin/sign_in_web_page.h"
#include "tests/support/log_capture.h"

#include <gtest/gtest.h>

#include <memory>

using namespace zyvo;
using namespace zyvo::models;

namespace {

class FakeWebView : public SignInWebView {
public:
    using SignInWebView::SignInWebView;
    QString agent;
    bool scripts = false;
    void setUserAgent(const QString &a) override { agent = a; }
    void setJavaScriptEnabled(bool on) override { scripts = on; }
    void setCallbacks(Callbacks) override {}
    void load(const QUrl &) override {}
};

} // namespace

TEST(SignInBodyView, theFactorysViewGetsTheFixedAgentWithScriptsAndWithoutOneAPlaceholderLoadsNothing) {
    FakeWebView *made = nullptr;
    setSignInWebViewFactory([&made](QWidget *parent) { return made = new FakeWebView(parent); });
    QWidget host;
    SignInWebView *view = newSignInBodyView(&host);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(view, made);
    EXPECT_EQ(made->agent, QString::fromLatin1(kSignInUserAgent));
    EXPECT_TRUE(made->scripts);

    setSignInWebViewFactory({});
    testkit::LogCapture log;
    SignInWebView *placeholder = newSignInBodyView(&host);
    ASSERT_NE(placeholder, nullptr);
    EXPECT_NE(placeholder->findChild<controls::NativeViewPlaceholder *>(), nullptr);
    placeholder->load(QUrl("https://open.example/connect?authToken=secret"));
    EXPECT_TRUE(log.contains("sign-in web view unavailable: open.example"));
    EXPECT_FALSE(log.contains("secret"));
}
