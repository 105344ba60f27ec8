/*
 * Provides the web view in which the sign-in page is shown. newSignInBodyView makes it through a
 * process-wide factory, or falls back to a placeholder that only logs, and gives it the user agent
 * and scripts before the caller sets callbacks and loads an address. The app's own view forwards
 * the signals of a controls::WebView to those callbacks.
 */
#include "app/models/signin/sign_in_web_page.h"

#include "app/controls/section_views.h"
#include "app/controls/view_helpers.h"
#include "app/controls/web_view.h"
#include "engine/logger.h"

#include <QVBoxLayout>

namespace zyvo::models {

namespace {

// A function-local static is built on first use, so a factory can be installed at any point of
// start-up. It is empty until then.
SignInWebViewFactory &factorySlot() {
    static SignInWebViewFactory factory;
    return factory;
}

// Without a web engine the page shows the platform-view placeholder and loads nothing.
class PlaceholderWebView : public SignInWebView {
public:
    explicit PlaceholderWebView(QWidget *parent) : SignInWebView(parent) {
        auto *lay = new QVBoxLayout(this);
        lay->setContentsMargins(0, 0, 0, 0);
        lay->addWidget(new controls::NativeViewPlaceholder(nullptr, this));
    }
    void setUserAgent(const QString &) override {}
    void setJavaScriptEnabled(bool) override {}
    void setCallbacks(Callbacks) override {}
    // Logs the host alone, which keeps the path and query of the sign-in address out of the log.
    void load(const QUrl &address) override { engine::zlog(QStringLiteral("sign-in web view unavailable: ") + address.host()); }
};

// The sign-in page over the app's web view.
class AppSignInWebView : public SignInWebView {
public:
    explicit AppSignInWebView(QWidget *parent) : SignInWebView(parent) {
        auto *lay = new QVBoxLayout(this);
        lay->setContentsMargins(0, 0, 0, 0);
        m_view = controls::createWebView(this);
        lay->addWidget(m_view);
        controls::WebOriginPolicy policy;
        policy.anyHttps = true;
        m_view->setOriginPolicy(policy);
        connect(m_view, &controls::WebView::progressChanged, this, [this](int p) {
            if (m_callbacks.progress) m_callbacks.progress(p);
        });
        connect(m_view, &controls::WebView::httpError, this, [this](const QUrl &u, int status) {
            if (m_callbacks.httpError) m_callbacks.httpError(u, status);
        });
        connect(m_view, &controls::WebView::loadError, this, [this](const QUrl &u, const QString &type, const QString &d) {
            // Errors of type "HTTP" are dropped here, so HTTP failures reach the caller only
            // through the httpError callback.
            if (type != QLatin1String("HTTP") && m_callbacks.loadError) m_callbacks.loadError(u, type, d);
        });
        // The two page-load events: the start of a load and its end, each with the current address.
        connect(m_view, &controls::WebView::loadStarted, this, [this](const QUrl &u) {
            if (m_callbacks.pageEvent) m_callbacks.pageEvent(u);
        });
        connect(m_view, &controls::WebView::loadStopped, this, [this] {
            // This signal carries no address, so the view is asked for its current one.
            if (m_callbacks.pageEvent) m_callbacks.pageEvent(m_view->url());
        });
    }
    void setUserAgent(const QString &agent) override { m_view->setUserAgent(agent); }
    void setJavaScriptEnabled(bool on) override { m_view->setJavaScriptEnabled(on); }
    void setCallbacks(Callbacks callbacks) override {
        m_callbacks = std::move(callbacks);
        // Read from the member, because the parameter has just been moved from.
        m_view->setNavigationFilter(m_callbacks.allowNavigation);
    }
    void load(const QUrl &address) override {
        // Extends the current policy instead of building a new one, so anyHttps and the addresses
        // of earlier loads stay accepted. It has to be set before the load starts.
        controls::WebOriginPolicy policy = m_view->originPolicy();
        policy.acceptedOrigins << address;
        m_view->setOriginPolicy(policy);
        m_view->load(address);
    }
    controls::WebView *view() const { return m_view; }

private:
    controls::WebView *m_view;
    Callbacks m_callbacks;
};

} // namespace

// Affects views made from now on; existing ones stay as they are.
void setSignInWebViewFactory(SignInWebViewFactory factory) { factorySlot() = std::move(factory); }

SignInWebView *newAppSignInWebView(QWidget *parent) { return new AppSignInWebView(parent); }

void useAppWebViewForSignIn() { setSignInWebViewFactory([](QWidget *parent) { return newAppSignInWebView(parent); }); }

SignInWebView *newSignInBodyView(QWidget *parent) {
    // The factory must return a view, as the result is used at once.
    SignInWebView *view = factorySlot() ? factorySlot()(parent) : new PlaceholderWebView(parent);
    view->setUserAgent(QString::fromLatin1(kSignInUserAgent));
    view->setJavaScriptEnabled(true);
    return view;
}

} // namespace zyvo::models
