/*
 * Checks the cloud feature's web pages: which address a locale gets, which addresses may load
 * inside the app, and how the page body, the full page and the site view move between empty,
 * loading, error, offline and shown. Outside the loopback test, which runs the real engine against
 * a local server, the tests play the engine's part by emitting the web view's signals themselves.
 * Several helper structs replace process-wide hooks in their constructors and reset them in their
 * destructors, so a test declares them before the widgets that rely on them. The locale is
 * process-wide too, and the tests that change it put English back at their end.
 */
#include "app/cloud/views/cloud_web_pages.h"
#include "app/controls/blurred_backdrop.h"
#include "app/controls/screen_scaler.h"
#include "app/controls/web_view.h"
#include "app/frame/l10n.h"
#include "app/frame/root_routes.h"
#include "app/frame/route_helpers.h"
#include "app/frame/router.h"

#include "tests/support/fake_http_server.h"
#include "tests/support/language_walk.h"
#include "tests/support/screenshot.h"
#include "tests/support/virtual_timers.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace zyvo;
using namespace zyvo::cloud;
using controls::WebOriginPolicy;

namespace {

// The body shown at 600 x 400, its page failing to load as when the host cannot be found.
void showWithLoadError(WebPageBody &body) {
    // webView() is null until the body is both displayed and shown and the events have run, so the
    // signal at the end can only be emitted after these steps.
    body.resize(600, 400);
    body.setDisplayed(true);
    body.show();
    QApplication::processEvents();
    // The code matters: HOST_LOOKUP raises the error layer, while an ignored one such as CANCELLED
    // would leave it hidden.
    emit body.webView()->loadError(QUrl(), "HOST_LOOKUP", "no such host");
}

// Something a test waits for with a deadline: its spy hears every ping.
struct Ping {
    // Members are built in the order they are declared, so the object has to stay above the spy
    // that connects to it.
    QObject object;
    QSignalSpy spy{&object, &QObject::objectNameChanged};
    int count = 0;
    // Qt emits objectNameChanged only when the name really changes. The rising count makes every
    // name new ("1", "2", ...), so no ping is lost on the spy.
    void ping() { object.setObjectName(QString::number(++count)); }
};

// Stands in for the system browser: addresses handed to it are recorded in order instead of
// opened, and each one pings so that a test can wait for it.
struct Browser {
    QList<QUrl> opened;
    Ping heard;
    // The opener keeps a pointer to this object, so the object must stay where it is until the
    // destructor has replaced the opener.
    Browser() {
        controls::setBrowserOpener([this](const QUrl &u) {
            opened << u;
            heard.ping();
            return true;
        });
    }
    ~Browser() { controls::setBrowserOpener({}); }
};

// The real web engine for one test; the quiet view again afterwards.
struct EngineViews {
    // Chromium reads the flags when the engine starts, so they are set before any engine view
    // exists. Flags that the environment already holds are left as they are.
    EngineViews() {
        // The engine's renderer sandbox cannot start for the root user.
        if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
            qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox");
        controls::useEngineWebViews();
    }
    ~EngineViews() { controls::setWebViewFactory({}); }
};

// Makes a local server the maker's site for one test. The member initializer copies the whole
// address set before the constructor body overwrites parts of it, and the destructor writes that
// copy back.
struct SiteOn {
    MakerWebAddresses before = makerWebAddresses();
    explicit SiteOn(const testkit::FakeHttpServer &server) {
        makerWebAddresses().homePage = server.url("/home");
        // An origin matches only with the same scheme, host and port, so the server's own origin
        // has to be listed for its pages to load inside the view.
        makerWebAddresses().extraOrigins = {server.url("/")};
    }
    ~SiteOn() { makerWebAddresses() = before; }
};

// A network monitor of its own for one test, started on a link that the test switches on and off; every
// probe answers at once.
struct TestNetwork {
    struct Link final : frame::ConnectivitySource {
        QStringList kinds{QStringLiteral("none")};
        std::function<void(const QStringList &)> handler;
        QStringList currentKinds() override { return kinds; }
        // Keeps the monitor's callback; setUp() calls it later to play a change of the link.
        void subscribe(std::function<void(const QStringList &)> h) override { handler = std::move(h); }
        void unsubscribe() override { handler = {}; }
    };
    struct Reachable final : frame::NetworkProber {
        QCoro::Task<bool> probeAddress(QUrl) override { co_return true; }
    };
    // Link state, probe address and prober are all in place before start(), so the monitor's first
    // look already finds them.
    explicit TestNetwork(bool up) {
        link->kinds = {up ? QStringLiteral("wifi") : QStringLiteral("none")};
        monitor.setProbeAddresses({QStringLiteral("https://probe.example.test/")});
        monitor.setProber(std::make_shared<Reachable>());
        monitor.start(link);
    }
    // The new kinds are stored before the handler is told, so currentKinds() and the notice agree.
    // With no subscriber only the stored kinds change.
    void setUp(bool up) {
        link->kinds = {up ? QStringLiteral("wifi") : QStringLiteral("none")};
        if (link->handler) link->handler(link->kinds);
    }
    // Declared before the monitor and so released after it: the monitor can still reach its link
    // while it is being destroyed.
    std::shared_ptr<Link> link = std::make_shared<Link>();
    frame::NetworkStatusMonitor monitor;
};

// Paints the view once and lets the step after the first paint run.
void paintOnce(QWidget &view, testkit::ScopedVirtualTime &vt) {
    // repaint() paints at once but does nothing on a hidden widget, so call show() first. The two
    // rounds of events surround one virtual millisecond: the first delivers what the paint posted,
    // the second what a timer due in that millisecond posted.
    view.repaint();
    QCoreApplication::processEvents();
    vt.advanceBy(1);
    QCoreApplication::processEvents();
}

// The loopback test relies on three details here: the title tells it that the page has loaded,
// data-answer is read back by script, and the link "out" leads to an origin outside the site.
const QByteArray kHomePage =
    "<html><head><title>Zyvo test page</title></head>"
    "<body style='background:#202020;color:white;font:24px sans-serif' data-answer='42'>"
    "<h1>Hello from the loopback site</h1><a id='out' href='https://elsewhere.example.test/'>elsewhere</a>"
    "</body></html>";

// A web page stand-in that draws a picture with hard edges (white and red bars on black) and can go back once.
class DrawnWebView final : public controls::WebView {
public:
    using controls::WebView::WebView;
    int backs = 0;
    // Reports only the start of a load. No progress or stop follows unless a test emits it.
    void load(const QUrl &address) override {
        m_url = address;
        emit loadStarted(address);
    }
    void reload() override {}
    // True until the first back(), then false, as if the history held a single earlier page.
    bool canGoBack() const override { return backs == 0; }
    bool canGoForward() const override { return false; }
    void back() override { ++backs; }
    void forward() override {}
    QUrl url() const override { return m_url; }
    QString title() const override { return {}; }
    void setUserAgent(const QString &) override {}
    void setJavaScriptEnabled(bool) override {}
    // Answers at once with an invalid QVariant, so a caller that waits for its callback is not
    // left hanging.
    void runJavaScript(const QString &, std::function<void(const QVariant &)> done) override {
        if (done) done(QVariant());
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::black);
        // Bars 12 px wide start every 24 px and alternate in colour: x = 0 gives 0 / 24 = 0,
        // white; x = 24 gives 1, red; x = 48 gives 2, white again. The gaps stay black.
        for (int x = 0; x < width(); x += 24) p.fillRect(QRect(x, 0, 12, height()), (x / 24) % 2 ? Qt::red : Qt::white);
    }

private:
    QUrl m_url;
};

// Has to exist before a body makes its web view; the cast to DrawnWebView in the blurred bar test
// depends on it.
struct DrawnViews {
    DrawnViews() {
        controls::setWebViewFactory([](QWidget *parent) { return new DrawnWebView(parent); });
    }
    ~DrawnViews() { controls::setWebViewFactory({}); }
};

} // namespace

// The language alone does not decide: zh without a region, or with only the Hant script, gets the
// _en documents just as zh-TW does.
TEST(CloudWebPages, picksTheChineseDocumentsOnlyForMainlandChina) {
    struct Case {
        frame::AppLocale locale;
        QString terms, privacy;
    } cases[] = {
        {{"zh", "", "CN"}, "/app/terms.html", "/app/privacy.html"},
        {{"zh", "", "TW"}, "/app/terms_en.html", "/app/privacy_en.html"},
        {{"zh", "", ""}, "/app/terms_en.html", "/app/privacy_en.html"},
        {{"zh", "Hant", ""}, "/app/terms_en.html", "/app/privacy_en.html"},
        {{"de", "", "DE"}, "/app/terms_en.html", "/app/privacy_en.html"},
    };
    for (const auto &c : cases) {
        // The locale tag is printed on failure, since the loop would otherwise not tell which row
        // went wrong.
        EXPECT_EQ(termsAddress(c.locale).path(), c.terms) << c.locale.fullTag().toStdString();
        EXPECT_EQ(privacyAddress(c.locale).path(), c.privacy);
        EXPECT_EQ(termsAddress(c.locale).scheme(), "https");
    }
}

// Three outcomes are told apart: a page of an accepted origin loads, another http or https address
// goes to the browser, and the file and javascript addresses go nowhere.
TEST(CloudWebPages, loadsOnlyTheAcceptedOriginsAndHandsOtherAddressesToTheBrowser) {
    WebOriginPolicy policy;
    // One origin is written with a closing slash and one without; pages below both must match, so
    // the path takes no part in the comparison.
    policy.acceptedOrigins = {QUrl("https://www.zyvo-audio.com"), QUrl("http://127.0.0.1:4567/")};
    using D = WebOriginPolicy::Decision;
    const std::pair<QString, D> cases[] = {
        {"https://www.zyvo-audio.com/app/terms.html", D::load},
        {"http://www.zyvo-audio.com/app/terms.html", D::openInBrowser}, // not over https
        {"https://www.zyvo-audio.com:8443/", D::openInBrowser},          // another port, another origin
        {"http://127.0.0.1:4567/home", D::load},                         // the loopback test site
        {"http://127.0.0.1:9999/home", D::openInBrowser},
        {"https://elsewhere.example.test/", D::openInBrowser},
        {"file:///etc/passwd", D::refuse},
        {"javascript:alert(1)", D::refuse},
    };
    for (const auto &[address, decision] : cases) EXPECT_EQ(policy.decide(QUrl(address)), decision) << address.toStdString();
    // Set only after the table has run, because it would turn the https row for
    // elsewhere.example.test into a load. It lifts the limit on hosts, not the demand for https.
    policy.anyHttps = true;
    EXPECT_EQ(policy.decide(QUrl("https://open.example.test/qr")), D::load);
    EXPECT_EQ(policy.decide(QUrl("http://open.example.test/qr")), D::openInBrowser);
    // A load that was cancelled or aborted, as by a redirect, is no failure to show the user;
    // FAILED is.
    EXPECT_TRUE(controls::isIgnoredLoadError("CANCELLED"));
    EXPECT_TRUE(controls::isIgnoredLoadError("CONNECTION_ABORTED"));
    EXPECT_FALSE(controls::isIgnoredLoadError("FAILED"));
}

TEST(CloudWebPages, thePageBodyStaysEmptyUntilShownAndShowsTheErrorLayerUntilRefresh) {
    WebPageBody body(QUrl("https://www.zyvo-audio.com/"));
    body.resize(600, 400);
    // The web view is made late: building and resizing the body is not enough.
    EXPECT_EQ(body.webView(), nullptr);
    EXPECT_EQ(body.sizeHint(), QSize(0, 0));
    body.setDisplayed(true);
    body.show();
    QApplication::processEvents();
    ASSERT_NE(body.webView(), nullptr);
    EXPECT_EQ(body.webView()->url(), QUrl("https://www.zyvo-audio.com/"));
    EXPECT_TRUE(body.showsProgressBar());
    emit body.webView()->progressChanged(50);
    // The signal carries whole percent, the body holds a fraction: 50 becomes 0.5.
    EXPECT_DOUBLE_EQ(body.progress(), 0.5);
    emit body.webView()->loadError(QUrl(), "CANCELLED", "cancelled by a redirect");
    EXPECT_FALSE(body.hasError());
    emit body.webView()->loadError(QUrl(), "HOST_LOOKUP", "no such host");
    EXPECT_TRUE(body.hasError());
    EXPECT_TRUE(body.errorLayer()->isVisible());
    testkit::saveScreenshot(&body, "cloud_web_body_error");
    body.pressBack(); // nothing to go back to: nothing happens
    // Refresh removes the error layer at once, without waiting for the new load to report. The
    // progress bar stays until loadStopped.
    body.pressRefresh();
    EXPECT_FALSE(body.hasError());
    EXPECT_FALSE(body.errorLayer()->isVisible());
    emit body.webView()->loadStopped(QUrl());
    EXPECT_FALSE(body.showsProgressBar());
}

TEST(CloudWebPages, theBackForwardBarShowsTheBlurredPageUnderItAndLetsTapsBesideItsArrowsThrough) {
    // Declared first, so virtual time is in force before the body can start a timer and ends only
    // after the body is gone.
    testkit::ScopedVirtualTime vt;
    DrawnViews views;
    WebPageBody body(QUrl("https://www.zyvo-audio.com/"));
    body.resize(600, 400);
    body.setDisplayed(true);
    body.show();
    QApplication::processEvents();
    auto *bar = body.navigationBar();
    ASSERT_NE(bar, nullptr);
    // Painting the bar is what takes the copy of the page, so it is painted before the copies are
    // looked at.
    bar->repaint();
    EXPECT_EQ(bar->geometry(), QRect(0, 400 - controls::wi(100), 600, controls::wi(100)));
    EXPECT_EQ(bar->behind(), body.webView());
    // Rounding could bring a small scaled value to 0, which would mean no blur; the lower bound
    // keeps the sigma at 1 or more.
    EXPECT_EQ(bar->sigma(), qMax(1, qRound(controls::w(2))));
    // The copy is the page's picture, and what the bar shows is that picture blurred.
    ASSERT_FALSE(bar->sharpCopy().isNull());
    EXPECT_NE(bar->sharpCopy(), bar->blurredCopy());
    const QImage shown = bar->grab().toImage();
    // Column 6 lies in a white bar of the drawn page and column 30 in a red one. An opaque bar
    // would show the same colour at both.
    EXPECT_NE(shown.pixel(6, shown.height() / 2), shown.pixel(30, shown.height() / 2)); // the page shows through
    testkit::saveScreenshot(&body, "cloud_web_body_blurred_bar");

    // The arrows take taps; the strip beside them does not, the page under it does.
    const QPoint beside(10, 400 - controls::wi(50));
    // The point lies inside the bar at half its height, yet childAt() must pass over the bar and
    // find the page.
    EXPECT_EQ(body.childAt(beside), body.webView());
    EXPECT_EQ(body.childAt(body.backButton()->geometry().center()), body.backButton());
    QTest::mouseClick(body.backButton(), Qt::LeftButton);
    EXPECT_EQ(static_cast<DrawnWebView *>(body.webView())->backs, 1);

    // A page report copies the page again at once and once more after the engine has drawn it.
    vt.advanceBy(1000);
    // The long wait lets copies still due from earlier reports run out, so the count read next is
    // a steady base.
    bar->repaint();
    const int copies = bar->copiesTaken();
    emit body.webView()->viewChanged();
    bar->repaint();
    EXPECT_EQ(bar->copiesTaken(), copies + 1);
    vt.advanceBy(WebPageBody::kBackdropSettleMs);
    bar->repaint();
    EXPECT_EQ(bar->copiesTaken(), copies + 2);
    // A repaint with no new report must reuse the last copy.
    bar->repaint();
    EXPECT_EQ(bar->copiesTaken(), copies + 2);
    // An animated page reports each frame: the bar copies it no more than about once per settle time.
    vt.advanceBy(1000);
    const int before = bar->copiesTaken();
    // 60 frames of 16 ms make 960 ms, about one second of animation.
    for (int frame = 0; frame < 60; ++frame) {
        emit body.webView()->viewChanged();
        bar->repaint();
        vt.advanceBy(16);
    }
    vt.advanceBy(WebPageBody::kBackdropSettleMs);
    bar->repaint();
    const int perSecond = bar->copiesTaken() - before;
    EXPECT_GE(perSecond, 2);
    // One copy per settle time, plus two for the copy at the start and the one after the last
    // frame. With a settle time of 100 ms, for example, the limit would be 1000 / 100 + 2 = 12
    // copies for 60 reports.
    EXPECT_LE(perSecond, 1000 / WebPageBody::kBackdropSettleMs + 2);
}

TEST(CloudWebPages, theFullPageCreatesItsViewOneSecondAfterShowingAndLeavesWithoutOne) {
    testkit::ScopedVirtualTime vt;
    {
        CloudWebViewPage page(QUrl("https://www.zyvo-audio.com/app/terms_en.html"), "Terms of Use");
        page.resize(800, 600);
        page.show();
        QApplication::processEvents();
        EXPECT_EQ(page.titleText(), "Terms of Use");
        EXPECT_TRUE(page.showsLoadingView());
        // Checks both sides of the limit: nothing at 999 ms, the view at 1000 ms.
        vt.advanceBy(999);
        EXPECT_FALSE(page.webViewShown());
        vt.advanceBy(1);
        ASSERT_TRUE(page.webViewShown());
        ASSERT_NE(page.webView(), nullptr);
        emit page.webView()->progressChanged(40);
        EXPECT_TRUE(page.showsProgressBar());
        // 98 % already counts as loaded, before the load-stopped report.
        emit page.webView()->progressChanged(98);
        EXPECT_FALSE(page.loading());
        EXPECT_FALSE(page.showsProgressBar());
        EXPECT_FALSE(page.showsLoadingView());
        // An error that arrives after the page already counted as loaded must still show, with the
        // engine's own text.
        emit page.webView()->loadError(QUrl(), "FAILED", "net::ERR_FAILED");
        EXPECT_TRUE(page.hasError());
        EXPECT_EQ(page.errorMessage(), "net::ERR_FAILED");
        testkit::saveScreenshot(&page, "cloud_web_page_error");
        page.pressRefresh();
        EXPECT_FALSE(page.hasError());
        EXPECT_TRUE(page.showsLoadingView());
        // Leaving drops the web view at once, while the page object itself still exists in its
        // closing state.
        page.pressBack();
        EXPECT_TRUE(page.closing());
        EXPECT_EQ(page.webView(), nullptr);
    }
    // Back within the first second: the web view is never made.
    CloudWebViewPage early(QUrl("https://www.zyvo-audio.com/"), "Site");
    early.show();
    vt.advanceBy(300);
    // Back comes at 300 ms and the clock then runs on to 2300 ms, well past the second at which
    // the view would have been made.
    early.pressBack();
    vt.advanceBy(2000);
    EXPECT_FALSE(early.webViewShown());
}

TEST(CloudWebPages, theEngineLoadsThePageOfTheLoopbackSiteAndSendsOtherLinksToTheBrowser) {
    testkit::ScopedVirtualTime vt;
    testkit::FakeHttpServer server;
    ASSERT_TRUE(server.isListening());
    server.route("GET", "/home", testkit::FakeHttpReply::text(kHomePage, "text/html; charset=utf-8"));
    // The site, the engine views, the browser and the network all stand before the view is built
    // and, being declared earlier, are torn down after it.
    SiteOn site(server);
    EngineViews engine;
    Browser browser;
    TestNetwork network(true);
    SiteWebView view(nullptr, &network.monitor);
    view.resize(800, 500);
    view.show();
    // The engine starts only once the view has been painted.
    EXPECT_EQ(view.webView(), nullptr);
    paintOnce(view, vt);
    ASSERT_NE(view.webView(), nullptr);
    QSignalSpy titles(view.webView(), &controls::WebView::titleChanged);
    // A page's title can change more than once while loading, so this waits for up to five
    // changes, at most 10 seconds each, and stops as soon as the expected title is there.
    for (int i = 0; i < 5 && view.webView()->title() != "Zyvo test page"; ++i) ASSERT_TRUE(titles.wait(10000));
    EXPECT_EQ(view.webView()->title(), "Zyvo test page");
    EXPECT_EQ(view.webView()->url(), server.url("/home"));
    QVariant answer;
    Ping answered;
    // The engine runs scripts in another process, so the answer arrives later through the event
    // loop; the ping ends the wait below.
    view.webView()->runJavaScript("document.body.dataset.answer", [&](const QVariant &v) {
        answer = v;
        answered.ping();
    });
    ASSERT_TRUE(answered.spy.wait(10000));
    EXPECT_EQ(answer.toString(), "42");
    testkit::saveScreenshot(&view, "cloud_site_web_view_loopback");

    // A link off the site opens in the system browser; the view stays on its page.
    view.webView()->runJavaScript("document.getElementById('out').click(); 1", [](const QVariant &) {});
    ASSERT_TRUE(browser.heard.spy.wait(10000));
    // Exactly one address: a link handed over twice would fail here.
    ASSERT_EQ(browser.opened.size(), 1);
    EXPECT_EQ(browser.opened[0], QUrl("https://elsewhere.example.test/"));
    EXPECT_EQ(view.webView()->url(), server.url("/home"));
}

TEST(CloudWebPages, theSiteViewMakesNoWebViewOfflineAndShowsItsOwnErrorLayerUntilTheNetworkIsBack) {
    testkit::ScopedVirtualTime vt;
    TestNetwork network(false);
    SiteWebView view(nullptr, &network.monitor);
    view.resize(800, 500);
    view.show();
    paintOnce(view, vt);
    // The first paint has happened, so it is the missing network alone that holds the web view
    // back.
    EXPECT_EQ(view.webView(), nullptr);
    EXPECT_FALSE(view.displayed());
    ASSERT_TRUE(view.showsOfflineLayer());
    EXPECT_EQ(view.offlineLayer()->geometry(), view.rect());
    QStringList texts;
    // Collects the labels at any depth, so the check does not depend on how the layer is laid out.
    for (auto *l : view.offlineLayer()->findChildren<QLabel *>()) texts << l->text();
    EXPECT_TRUE(texts.contains("Unable to load resource.")) << texts.join('|').toStdString();
    auto *refresh = view.offlineLayer()->findChild<QPushButton *>("webRefreshButton");
    ASSERT_NE(refresh, nullptr);
    EXPECT_TRUE(refresh->text().contains("Refresh"));
    testkit::saveScreenshot(&view, "cloud_site_web_view_offline");

    // Refresh while still offline: the check runs again, and nothing else changes.
    refresh->click();
    vt.advanceBy(10);
    EXPECT_EQ(view.webView(), nullptr);
    EXPECT_TRUE(view.showsOfflineLayer());

    // The link comes back: the probe answers, and only now is the web view made.
    network.setUp(true);
    vt.advanceBy(10);
    QCoreApplication::processEvents();
    EXPECT_EQ(network.monitor.status(), frame::NetworkStatus::connected);
    EXPECT_TRUE(view.displayed());
    EXPECT_NE(view.webView(), nullptr);
    EXPECT_FALSE(view.showsOfflineLayer());
}

TEST(CloudWebPages, theSiteViewStaysEmptyWhileTheNetworkIsUncheckedOrItsFirstPaintIsToCome) {
    testkit::ScopedVirtualTime vt;
    // Never started, so its status stays unchecked. That must not be taken for offline, or the
    // error layer would appear before anything is known.
    frame::NetworkStatusMonitor unstarted;
    SiteWebView quiet(nullptr, &unstarted);
    quiet.resize(400, 300);
    quiet.show();
    paintOnce(quiet, vt);
    EXPECT_EQ(quiet.webView(), nullptr);
    EXPECT_FALSE(quiet.showsOfflineLayer());

    // Online, but not painted yet: no web view either.
    TestNetwork network(true);
    // Lets the check finish before the view exists: the view then finds the network already
    // connected and hears of no change.
    vt.advanceBy(1);
    SiteWebView early(nullptr, &network.monitor);
    early.resize(400, 300);
    EXPECT_EQ(network.monitor.status(), frame::NetworkStatus::connected);
    EXPECT_EQ(early.webView(), nullptr);
    early.show();
    paintOnce(early, vt);
    EXPECT_NE(early.webView(), nullptr);
}

TEST(CloudWebPages, theCloudWebviewRouteBuildsThePageFromItsUrlAndTitle) {
    // Registers the route's builder, so it has to come before the lookup.
    installCloudWebPages();
    const auto builder = frame::rootPageBuilder("cloudWebview");
    ASSERT_TRUE(builder);
    frame::RouteState state;
    state.name = "cloudWebview";
    state.queryParameters = {{"url", "https://www.zyvo-audio.com/app/privacy_en.html"}, {"title", "Privacy Policy"}};
    std::unique_ptr<QWidget> page(builder(state));
    // The cast gives null if the route builds some other widget.
    auto *web = qobject_cast<CloudWebViewPage *>(page.get());
    ASSERT_NE(web, nullptr);
    EXPECT_EQ(web->titleText(), "Privacy Policy");
    // Outside the app the documents go to the system browser.
    Browser browser;
    // openTermsPage() is given no locale; it takes this one from the holder, and zh-CN leads to
    // the Chinese document.
    frame::appLocaleHolder().setLocaleSilently(frame::AppLocale{"zh", "", "CN"});
    openTermsPage(false);
    ASSERT_EQ(browser.opened.size(), 1);
    EXPECT_EQ(browser.opened[0].path(), "/app/terms.html");
    frame::appLocaleHolder().setLocaleSilently(frame::AppLocale{"en", "", ""});
}

TEST(CloudWebPages, theErrorLayerSpeaksTheAppsLanguage) {
    const struct {
        frame::AppLocale locale;
        const char *message, *button;
    } cases[] = {
        {{"de", "", ""}, "Die Ressource konnte nicht geladen werden.", "Aktualisieren"},
        {{"en", "", ""}, "Unable to load resource.", "Refresh"},
    };
    for (const auto &c : cases) {
        // Set before the body is built, so the layer picks up its words while being made and no
        // change notice is needed.
        frame::appLocaleHolder().setLocaleSilently(c.locale);
        WebPageBody body(QUrl("https://www.zyvo-audio.com/"));
        showWithLoadError(body);
        QStringList texts;
        for (auto *label : body.errorLayer()->findChildren<QLabel *>()) texts << label->text();
        EXPECT_TRUE(texts.contains(QString::fromUtf8(c.message))) << texts.join('|').toStdString();
        auto *button = body.errorLayer()->findChild<QPushButton *>("webRefreshButton");
        ASSERT_NE(button, nullptr);
        // Only the end of the text is compared, which leaves open what the button puts before the
        // word.
        EXPECT_TRUE(button->text().endsWith(QString::fromUtf8(c.button))) << button->text().toStdString();
        testkit::saveScreenshot(&body, QStringLiteral("cloud_web_body_error_") + c.locale.languageCode);
    }
    frame::appLocaleHolder().setLocaleSilently(frame::AppLocale{"en", "", ""});
}

// The error layer is built at start, often before the player picks a language (offline, the device list
// shows it at once): after the choice it shows the chosen language's words, and its button holds them whole.
class CloudWebPagesTextsInTables : public ::testing::TestWithParam<const char *> {};

TEST_P(CloudWebPagesTextsInTables, theErrorLayerBuiltBeforeTheLanguageIsChosenFollowsTheChoice) {
    // Starts in English on purpose: the layer must hold English words first for the later change
    // to prove anything.
    frame::appLocaleHolder().setLocaleSilently(frame::AppLocale{"en", "", ""});
    WebPageBody body(QUrl("https://www.zyvo-audio.com/"));
    showWithLoadError(body);
    {
        testkit::LanguageWalk walk(GetParam());
        // The notice makes the layer that already exists take its new words; the events then run
        // so that the layout has settled before the button is measured.
        frame::appLocaleHolder().notifyChanged();
        QApplication::processEvents();
        EXPECT_EQ(testkit::englishTextsShown(body.errorLayer(), QStringLiteral("ZyvoCloudL10n")), QStringList());
        auto *button = body.errorLayer()->findChild<QPushButton *>("webRefreshButton");
        ASSERT_NE(button, nullptr);
        // Compares the button's width with the width of its text in its own font: a text 90 px
        // wide in a button of 80 px would be cut.
        EXPECT_GE(button->width(), QFontMetrics(button->font()).horizontalAdvance(button->text())) << "the word is not cut";
        EXPECT_TRUE(walk.missingKeys().isEmpty()) << walk.report();
        testkit::saveScreenshot(&body, QStringLiteral("cloud_web_body_error_after_choice_") + GetParam());
    }
    frame::appLocaleHolder().setLocaleSilently(frame::AppLocale{"en", "", ""});
    frame::appLocaleHolder().notifyChanged();
}

// The language code becomes the test's name. GoogleTest accepts only letters, digits and
// underscores there, so a code such as "pt-BR" would need converting first, and no two codes may
// be equal.
INSTANTIATE_TEST_SUITE_P(Languages, CloudWebPagesTextsInTables, ::testing::ValuesIn(testkit::kWalkLanguages),
                         [](const auto &info) { return std::string(info.param); });
