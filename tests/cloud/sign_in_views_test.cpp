/*
 * Drives the login dialog and the WeChat scan page with simulated clicks and checks the view,
 * stored user, toasts and log lines that follow. In the fixture tests a ScriptedFlow replaces a
 * provider's flow, so the test decides when a sign-in ends and with what. Their usual path is to
 * install the flow, tap a tile, click Continue, check the waiting view, set the outcome and then
 * look at what was dismissed or reported. The remaining tests do without the fixture and run under
 * their own virtual clock, with the scan page's handlers fed made-up URLs.
 */
#include "app/cloud/sign_in_actions.h"
#include "app/cloud/sign_in_config.h"
#include "app/cloud/views/account_view_parts.h"
#include "app/cloud/views/login_dialog.h"
#include "app/cloud/views/sign_in_views.h"
#include "app/cloud/views/wechat_scan_page.h"
#include "app/controls/pressable_area.h"
#include "app/controls/rounded_text_button.h"
#include "app/controls/screen_scaler.h"
#include "tests/cloud/account_test_support.h"
#include "tests/support/dialog_host.h"
#include "tests/support/screenshot.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

using namespace zyvo;
using namespace zyvo::cloud;
using namespace zyvo::cloudtest;

namespace {

// A provider flow the test finishes when it likes.
template <typename R>
struct ScriptedFlow {
    // The running coroutine holds a copy of this, so a set() here has to reach that copy through
    // shared state.
    SharedOutcome<std::optional<R>> outcome;
    int runs = 0;
    // The returned function captures this, so the ScriptedFlow must outlive every call of it.
    std::function<QCoro::Task<std::optional<R>>()> flow() {
        return [this]() -> QCoro::Task<std::optional<R>> {
            // This outer lambda is no coroutine, so a run is counted at the call itself, even
            // before the task is awaited.
            ++runs;
            // The outcome is passed as a parameter because parameters are copied into the
            // coroutine frame. A capture would live in the lambda object, a temporary that is gone
            // by the time the suspended coroutine resumes.
            return [](SharedOutcome<std::optional<R>> o) -> QCoro::Task<std::optional<R>> { co_return co_await o; }(outcome);
        };
    }
};

class SignInViewsTest : public AccountViewFixture {
protected:
    // The base class goes first, since the dialog is built on its model. The two page hooks are
    // replaced by counters, so a tapped link opens nothing.
    void SetUp() override {
        AccountViewFixture::SetUp();
        cloudUi().openPrivacyPage = [this] { ++privacyOpened; };
        cloudUi().openTermsPage = [this] { ++termsOpened; };
        dialog = new LoginDialog(kLoginDialogTag, model.get());
        backdrop = std::make_unique<Backdrop>(dialog);
        backdrop->show();
        settle();
    }
    void TearDown() override {
        // The reverse of SetUp: the backdrop goes before the base class tears down its own part.
        backdrop.reset();
        AccountViewFixture::TearDown();
    }
    // Clicks the widget's centre, then moves the virtual clock on by 400 ms so that timed effects
    // of the click can run. ASSERT_NE leaves only this helper: with a null widget the failure is
    // recorded, but the calling test goes on.
    void tap(QWidget *w) {
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        vt.advanceBy(400);
        settle();
    }
    // Returns the first match that is not hidden within the panel, or null. isVisibleTo() asks
    // about visibility relative to the panel, so it does not matter whether the window around it
    // is on screen.
    template <typename T = QWidget>
    T *find(const QString &name) const {
        // A replaced view lingers hidden until it is deleted: only what is shown counts.
        for (T *w : dialog->panel()->findChildren<T *>(name)) {
            if (w->isVisibleTo(dialog->panel())) return w;
        }
        return nullptr;
    }
    // A missing label reads as an empty string, so a comparison fails with a message instead of
    // crashing on a null pointer.
    QString labelText(const QString &name) const {
        auto *l = find<QLabel>(name);
        return l ? l->text() : QString();
    }
    LoginView view() const { return dialog->panel()->view(); }
    cloud::GoogleSignInResult googleAccount() const {
        cloud::GoogleSignInResult r;
        r.token = "g-tok";
        r.refreshToken = "g-ref";
        r.uid = 42;
        r.email = "ada@example.com";
        return r;
    }

    int privacyOpened = 0, termsOpened = 0;
    LoginDialog *dialog = nullptr;
    std::unique_ptr<Backdrop> backdrop;
};

} // namespace

TEST_F(SignInViewsTest, theMainViewOffersEveryProviderAndTheEmailForm) {
    for (const char *tile : {"appleTile", "googleTile", "wechatTile", "emailTile"}) EXPECT_NE(find(tile), nullptr) << tile;
    EXPECT_FALSE(testkit::saveScreenshot(backdrop.get(), "cloud_login_providers").isEmpty());
    struct Case {
        const char *tile;
        LoginView view;
        const char *title;
    } cases[] = {{"appleTile", LoginView::appleConfirm, "Sign in with Apple"},
                 {"googleTile", LoginView::googleConfirm, "Sign in with Google"},
                 {"wechatTile", LoginView::wechatConfirm, "Sign in with WeChat"}};
    // Each provider is entered twice, because its confirmation has two ways out: the back button
    // and the arrow. Both must return to the main view, from which the next round starts.
    for (const auto &c : cases) {
        tap(find(c.tile));
        // Fatal, because the label and button lookups below make sense only on this view.
        ASSERT_EQ(view(), c.view) << c.tile;
        EXPECT_EQ(labelText("providerTitle").toStdString(), c.title);
        EXPECT_TRUE(labelText("providerExplanation").contains("sign")) << c.tile;
        tap(find("providerBackButton"));
        EXPECT_EQ(view(), LoginView::main) << c.tile;
        tap(find(c.tile));
        tap(find("backArrow"));
        EXPECT_EQ(view(), LoginView::main) << c.tile;
    }
}

TEST_F(SignInViewsTest, theGoogleConfirmationOpensTheLegalPagesAndStartsTheSignIn) {
    ScriptedFlow<GoogleSignInResult> google;
    // The flow has to be in place before Continue is clicked, as that click starts it.
    services->auth().googleFlow = google.flow();
    tap(find("googleTile"));
    settle();
    EXPECT_FALSE(testkit::saveScreenshot(backdrop.get(), "cloud_login_google_confirm").isEmpty());
    tap(find(QStringLiteral("link:") + "Privacy Policy"));
    tap(find(QStringLiteral("link:") + "Terms of Use"));
    EXPECT_EQ(privacyOpened, 1);
    EXPECT_EQ(termsOpened, 1);
    auto *go = find<controls::RoundedTextButton>("providerContinueButton");
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->text(), "Continue");
    // Clicked directly rather than through tap(), which would move the clock on by 400 ms. The
    // waiting view must be there without any time passing.
    QTest::mouseClick(go, Qt::LeftButton);
    settle();
    // The waiting view comes at once, before the browser has answered.
    EXPECT_EQ(view(), LoginView::browserRedirect);
    EXPECT_EQ(google.runs, 1);
    google.outcome.set(googleAccount());
    // The result travels through awaiting coroutines, so the event loop is run until the dismissal
    // shows up rather than checked at once.
    ASSERT_TRUE(testkit::spinUntil([&] { return !ui.dismissed.isEmpty(); }));
    // Comparing with the whole list also proves that the dialog was dismissed just once.
    EXPECT_EQ(ui.dismissed, QStringList{kLoginDialogTag});
    EXPECT_TRUE(model->signedIn());
    EXPECT_EQ(core().user().token, "g-tok");
    EXPECT_EQ(ui.toasts, QStringList{"Signed in with Google"});
    EXPECT_EQ(reloads, 1);
}

TEST_F(SignInViewsTest, aCancelledSignInSaysSoOnTheWaitingView) {
    ScriptedFlow<GoogleSignInResult> google;
    services->auth().googleFlow = google.flow();
    tap(find("googleTile"));
    QTest::mouseClick(find<controls::RoundedTextButton>("providerContinueButton"), Qt::LeftButton);
    settle();
    // An empty optional is how a flow reports that it was cancelled or did not complete, as
    // opposed to a result without a token.
    google.outcome.set(std::nullopt);
    settle();
    ASSERT_EQ(view(), LoginView::browserRedirect);
    EXPECT_EQ(labelText("browserWaitText").toStdString(), "The sign-in was cancelled or did not complete. Please try again.");
    EXPECT_FALSE(model->signedIn());
    // The dialog must stay open here, both to show the message and to let the user go back and
    // choose again.
    EXPECT_TRUE(ui.dismissed.isEmpty());
    EXPECT_FALSE(testkit::saveScreenshot(backdrop.get(), "cloud_login_browser_failed").isEmpty());
    tap(find("backArrow"));
    EXPECT_EQ(view(), LoginView::main);
}

TEST_F(SignInViewsTest, goingBackDoesNotStopTheSignInAndItsSuccessStillCloses) {
    ScriptedFlow<AppleSignInResult> apple;
    services->auth().appleFlow = apple.flow();
    tap(find("appleTile"));
    EXPECT_FALSE(testkit::saveScreenshot(backdrop.get(), "cloud_login_apple_confirm").isEmpty());
    QTest::mouseClick(find<controls::RoundedTextButton>("providerContinueButton"), Qt::LeftButton);
    settle();
    EXPECT_EQ(view(), LoginView::browserRedirect);
    // Leaves the waiting view while the flow is still pending. The sign-in belongs to no view, so
    // the outcome set later must still sign the user in and dismiss the dialog.
    tap(find("backArrow"));
    EXPECT_EQ(view(), LoginView::main);
    AppleSignInResult r;
    r.token = "a-tok";
    r.uid = 43;
    r.email = "x@privaterelay.appleid.com";
    r.isPrivateRelay = true;
    // Created before the outcome is set, so that what the completion logs is captured.
    testkit::LogCapture log;
    apple.outcome.set(r);
    ASSERT_TRUE(testkit::spinUntil([&] { return !ui.dismissed.isEmpty(); }));
    EXPECT_TRUE(model->signedIn());
    EXPECT_EQ(ui.toasts, QStringList{"Signed in with Apple"});
    // With isPrivateRelay set, the log says that the user hides the address and that it is not
    // stored.
    EXPECT_TRUE(log.contains("[AppleLogin] 用户使用了 Apple 隐藏邮件地址，不存储该邮箱"));
    // A success after the user left the waiting view leaves the main view as it is.
    EXPECT_EQ(view(), LoginView::main);
}

TEST_F(SignInViewsTest, theWeChatConfirmationLeadsToTheScanView) {
    ScriptedFlow<WeChatSignInResult> wechat;
    services->auth().weChatFlow = wechat.flow();
    tap(find("wechatTile"));
    EXPECT_FALSE(testkit::saveScreenshot(backdrop.get(), "cloud_login_wechat_confirm").isEmpty());
    QTest::mouseClick(find<controls::RoundedTextButton>("providerContinueButton"), Qt::LeftButton);
    settle();
    EXPECT_EQ(view(), LoginView::wechatScan);
    // While the scan runs, the callback slot is filled. The checks at the end expect it to be
    // empty again, so that nothing can call into a finished sign-in.
    EXPECT_TRUE(bool(weChatErrorCallback()));
    EXPECT_FALSE(testkit::saveScreenshot(backdrop.get(), "cloud_login_wechat_scan").isEmpty());
    // A redirect without a cloud token signs nobody in, and says so.
    WeChatSignInResult empty;
    // The optional has a value but its token is empty. Such a result must count as a failure, and
    // the message goes to ui.failures, not to the toasts.
    wechat.outcome.set(empty);
    settle();
    EXPECT_FALSE(model->signedIn());
    EXPECT_EQ(ui.failures, QStringList{"WeChat sign-in failed. Please try again."});
    EXPECT_FALSE(bool(weChatErrorCallback())) << "the slots are emptied when the sign-in ends";
    EXPECT_FALSE(bool(weChatScanPageCallback()));
}

TEST_F(SignInViewsTest, aWeChatSignInWithATokenStoresTheUser) {
    ScriptedFlow<WeChatSignInResult> wechat;
    services->auth().weChatFlow = wechat.flow();
    tap(find("wechatTile"));
    QTest::mouseClick(find<controls::RoundedTextButton>("providerContinueButton"), Qt::LeftButton);
    settle();
    WeChatSignInResult r;
    r.token = "w-tok";
    r.refreshToken = "w-ref";
    r.uid = 51;
    wechat.outcome.set(r);
    // The counterpart of the empty result above: with a token the dialog is dismissed, and uid and
    // refresh token reach the stored user.
    ASSERT_TRUE(testkit::spinUntil([&] { return !ui.dismissed.isEmpty(); }));
    EXPECT_TRUE(model->signedIn());
    EXPECT_EQ(core().user().uid, 51);
    EXPECT_EQ(core().user().refreshToken, "w-ref");
    EXPECT_EQ(ui.toasts, QStringList{"Signed in with WeChat"});
}

TEST(LoginDialogOnTheLayer, takesTheSizeOfEachNewView) {
    testkit::ScopedVirtualTime vt;
    testkit::DialogHostWindow host;
    auto *dialog = new LoginDialog(kLoginDialogTag);
    controls::DialogOptions options;
    options.tag = kLoginDialogTag;
    controls::DialogLayer::instance().showCustom(dialog, options);
    // Lets the opening run its course, so that mainHeight is the settled height of the main view
    // and not one from midway.
    vt.advanceBy(300);
    QApplication::processEvents();
    const int mainHeight = dialog->height();
    dialog->panel()->select(LoginView::googleConfirm);
    // Layout changes travel as posted events and handling one can post another, so a single pass
    // may not bring the new size up to the dialog.
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    EXPECT_GT(dialog->height(), mainHeight);
    // Growing is not enough: below its size hint the dialog would squeeze the new view.
    EXPECT_GE(dialog->height(), dialog->sizeHint().height());
    EXPECT_FALSE(testkit::saveScreenshot(&host.window, "cloud_login_google_on_layer").isEmpty());
}

// ---------------------------------------------------------------- the WeChat scan page

TEST(WeChatScanPageTest, aRedirectEndsThePageOnceAndCancelsItsNavigation) {
    testkit::ScopedVirtualTime vt;
    WeChatScanPage page(QUrl("https://gw.example/api/v1/auth/wechat?redirect=%2Fgateway%2F"));
    page.resize(900, 700);
    std::vector<std::optional<WeChatSignInResult>> results;
    QObject::connect(&page, &WeChatScanPage::closed, [&](std::optional<WeChatSignInResult> r) { results.push_back(r); });
    // The path is that of the final redirect, but errmsg alone does not end the page. The next
    // test shows that an error parameter does. A null URL is let through as well.
    EXPECT_FALSE(page.interceptScanRedirect(QUrl("https://gw.example/gateway/?errmsg=slow")));
    EXPECT_FALSE(page.interceptScanRedirect(QUrl()));
    page.onProgress(40);
    EXPECT_TRUE(page.progressBarShown());
    page.show();
    EXPECT_FALSE(testkit::saveScreenshot(&page, "cloud_wechat_scan_page").isEmpty());
    // 100 hides the bar, and a lower value afterwards shows it again, as happens when another load
    // starts.
    page.onProgress(100);
    EXPECT_FALSE(page.progressBarShown());
    page.onProgress(10);
    EXPECT_TRUE(page.progressBarShown());
    testkit::LogCapture log;
    EXPECT_TRUE(page.interceptScanRedirect(QUrl("https://gw.example/gateway/?authToken=secret-1&uid=12")));
    // A repeated redirect is still claimed, so its navigation is cancelled too, but closed must
    // not be emitted again: results keeps one entry.
    EXPECT_TRUE(page.interceptScanRedirect(QUrl("https://gw.example/gateway/?authToken=secret-1&uid=12")));
    ASSERT_EQ(results.size(), 1u);
    ASSERT_TRUE(results[0]);
    EXPECT_EQ(results[0]->token, "secret-1");
    EXPECT_EQ(results[0]->uid, 12);
    EXPECT_FALSE(log.contains("secret-1")) << "the redirect's token stays out of the log";
    // The log records just whether a token was present, next to the uid.
    EXPECT_TRUE(log.contains("(token=true, uid=12)"));
    // The time-out must not fire after the page has ended, or a second, empty result would follow
    // the real one.
    vt.advanceBy(WeChatAuthSettings::kScanTimeoutMs);
    EXPECT_EQ(results.size(), 1u);
}

// Runs four different endings through the same checks: each must emit closed once, without a
// result, and leave its own log line.
TEST(WeChatScanPageTest, anErrorRedirectTheAuthorisationErrorAndBackEndWithNothing) {
    struct Case {
        const char *name;
        std::function<void(WeChatScanPage &)> act;
        const char *logged;
    } cases[] = {
        {"error redirect", [](WeChatScanPage &p) { p.interceptScanRedirect(QUrl("https://gw.example/gateway/?error=denied")); },
         "(token=false, uid=null)"},
        {"authorisation 400", [](WeChatScanPage &p) { p.onHttpError(QUrl("https://gw.example/api/v1/auth/wx/oauth?code=1"), 400); },
         "onReceivedHttpError: 400"},
        {"back", [](WeChatScanPage &p) { p.back(); }, "用户点击返回，取消扫码登录"},
        {"time-out", [](WeChatScanPage &) { static_cast<testkit::VirtualTimers &>(engine::timers()).advanceBy(WeChatAuthSettings::kScanTimeoutMs); },
         "扫码超时（5 分钟），自动关闭"},
    };
    for (const auto &c : cases) {
        // Clock, log and page are new for each case, so no timer or log line carries over. The
        // clock is declared first and thus destroyed last, after the page that uses it.
        testkit::ScopedVirtualTime vt;
        testkit::LogCapture log;
        WeChatScanPage page(QUrl("https://gw.example/api/v1/auth/wechat"));
        int closes = 0;
        bool withResult = false;
        QObject::connect(&page, &WeChatScanPage::closed, [&](std::optional<WeChatSignInResult> r) {
            ++closes;
            withResult = r.has_value();
        });
        // Another path's HTTP error only logs.
        page.onHttpError(QUrl("https://gw.example/static/app.js"), 404);
        EXPECT_EQ(closes, 0) << c.name;
        c.act(page);
        EXPECT_EQ(closes, 1) << c.name;
        EXPECT_FALSE(withResult) << c.name;
        EXPECT_TRUE(log.contains(c.logged)) << c.name;
        // After the end nothing changes, and the timer is gone.
        page.back();
        vt.advanceBy(WeChatAuthSettings::kScanTimeoutMs);
        EXPECT_EQ(closes, 1) << c.name;
        // Even a late redirect with a token is claimed, so an ended page does not navigate on to
        // it.
        EXPECT_TRUE(page.interceptScanRedirect(QUrl("https://gw.example/gateway/?token=late"))) << c.name;
    }
}

TEST(WeChatScanPageTest, opensAsADialogAndItsBackButtonClosesItWithNothing) {
    testkit::ScopedVirtualTime vt;
    testkit::DialogHostWindow host;
    // The page appears before anyone awaits the task, so the test can operate it first and collect
    // the result afterwards.
    auto task = openWeChatScanPage(QUrl("https://gw.example/api/v1/auth/wechat?redirect=%2Fgateway%2F"));
    QApplication::processEvents();
    const auto pages = controls::DialogLayer::instance().openContents(controls::DialogKind::Custom);
    ASSERT_EQ(pages.size(), 1);
    auto *page = qobject_cast<WeChatScanPage *>(pages.first());
    // The cast gives null if the layer's one custom dialog is something other than the scan page.
    ASSERT_NE(page, nullptr);
    auto *title = page->findChild<QLabel *>("scanTitle");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), "微信扫码登录");
    auto *back = page->findChild<QWidget *>("scanBackButton");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->toolTip(), "返回");
    QTest::mouseClick(back, Qt::LeftButton);
    // Gives the closing dialog 500 ms of virtual time before the task is awaited.
    vt.advanceBy(500);
    const auto result = testkit::awaitTask(task);
    // Two levels are checked: the outer value says that the task finished, the inner optional is
    // the sign-in result, which is empty after going back.
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->has_value());
    EXPECT_TRUE(controls::DialogLayer::instance().openContents(controls::DialogKind::Custom).isEmpty());
}
