#pragma once

#include <QList>
#include <QUrl>
#include <QVariant>
#include <QWidget>

#include <functional>

namespace zyvo::controls {

// Opens an address in the system browser; tests replace the opener. Only http and https addresses are
// handed over; anything else answers false.
bool openInSystemBrowser(const QUrl &address);
using BrowserOpener = std::function<bool(const QUrl &)>;
void setBrowserOpener(BrowserOpener opener); // empty: the platform's

// Which addresses an in-app web view may load in its main frame: https addresses of the accepted origins
// (scheme, host and port); a loopback origin named in the list (the test servers) is accepted with its own
// scheme. Another http or https address goes to the system browser, anything else is refused.
struct WebOriginPolicy {
    QList<QUrl> acceptedOrigins;
    // Any https address is accepted as well (the providers' sign-in pages move between their own hosts).
    bool anyHttps = false;
    enum class Decision { load, openInBrowser, refuse };
    Decision decide(const QUrl &address) const;
};

// The load errors a page ignores: a load cancelled by the next one and an aborted connection.
bool isIgnoredLoadError(const QString &type);

// The in-app web view as the pages use it: its reports are signals, its navigation passes the page's
// filter and origin policy. The QtWebEngine view is the real one; a page can be given another (tests).
class WebView : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    // Main-frame navigations: the filter first (false cancels), then the origin policy.
    using NavigationFilter = std::function<bool(const QUrl &)>;

    virtual void load(const QUrl &address) = 0;
    virtual void reload() = 0;
    virtual bool canGoBack() const = 0;
    virtual bool canGoForward() const = 0;
    virtual void back() = 0;
    virtual void forward() = 0;
    virtual QUrl url() const = 0;
    virtual QString title() const = 0;
    virtual void setUserAgent(const QString &agent) = 0;
    virtual void setJavaScriptEnabled(bool on) = 0;
    virtual void runJavaScript(const QString &script, std::function<void(const QVariant &)> done) = 0;

    void setNavigationFilter(NavigationFilter filter) { m_filter = std::move(filter); }
    void setOriginPolicy(WebOriginPolicy policy) { m_policy = std::move(policy); }
    const WebOriginPolicy &originPolicy() const { return m_policy; }
    // The decision for a main-frame navigation (public for the engine's page and for tests).
    bool acceptNavigation(const QUrl &address);

signals:
    void loadStarted(const QUrl &address);
    void progressChanged(int percent);
    void loadStopped(const QUrl &address);
    // type: "CANCELLED", "CONNECTION_ABORTED", "HTTP", "FAILED", ...
    void loadError(const QUrl &address, const QString &type, const QString &description);
    void httpError(const QUrl &address, int status);
    void urlChanged(const QUrl &address);
    void titleChanged(const QString &title);
    // What the view shows moved or changed size without a load (a scroll, a page that grew).
    void viewChanged();

private:
    NavigationFilter m_filter;
    WebOriginPolicy m_policy;
};

using WebViewFactory = std::function<WebView *(QWidget *parent)>;
// The factory every in-app web page uses; none until the app (or a test) installs the engine's.
void setWebViewFactory(WebViewFactory factory);
// A new web view: the installed factory's, else a quiet dark view that keeps the address and loads nothing
// (views built where no engine is wanted, such as most view tests).
WebView *createWebView(QWidget *parent = nullptr);
// The quiet view on its own (what a page gets without the engine).
WebView *createQuietWebView(QWidget *parent = nullptr);
// The QtWebEngine view: scripts on, its own off-the-record profile (no cookies or cache kept on disk). It comes
// from the engine library, loaded on first use; without that library the quiet view stands in.
WebView *createEngineWebView(QWidget *parent = nullptr);
// Installs createEngineWebView as the factory.
void useEngineWebViews();

} // namespace zyvo::controls
