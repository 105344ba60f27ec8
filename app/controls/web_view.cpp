#include "app/controls/web_view.h"

#include "app/frame/optional_library.h"
#include "engine/logger.h"

#include <QDesktopServices>
#include <QHostAddress>
#include <QVBoxLayout>

namespace zyvo::controls {

namespace {

BrowserOpener &openerSlot() {
    static BrowserOpener opener;
    return opener;
}

WebViewFactory &factorySlot() {
    static WebViewFactory factory;
    return factory;
}

bool isLoopbackHost(const QString &host) {
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

bool sameOrigin(const QUrl &a, const QUrl &b) {
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 &&
           a.port(a.scheme() == QLatin1String("https") ? 443 : 80) == b.port(b.scheme() == QLatin1String("https") ? 443 : 80);
}

// The address without its query and fragment: what may be logged of an address that can carry a token.
QString loggable(const QUrl &address) {
    return address.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo).toString();
}

} // namespace

bool openInSystemBrowser(const QUrl &address) {
    const QString scheme = address.scheme().toLower();
    if (!address.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) return false;
    if (openerSlot()) return openerSlot()(address);
    return QDesktopServices::openUrl(address);
}

void setBrowserOpener(BrowserOpener opener) { openerSlot() = std::move(opener); }

WebOriginPolicy::Decision WebOriginPolicy::decide(const QUrl &address) const {
    if (!address.isValid()) return Decision::refuse;
    const QString scheme = address.scheme().toLower();
    // The engine's own inner pages (its error pages) and the blank page stay in the view.
    if (address.toString() == QLatin1String("about:blank")) return Decision::load;
    if (scheme != QLatin1String("https") && scheme != QLatin1String("http")) return Decision::refuse;
    for (const QUrl &origin : acceptedOrigins) {
        if (!sameOrigin(origin, address)) continue;
        // Plain http only for a loopback origin (the test servers); the maker's pages come over https.
        if (scheme == QLatin1String("https") || isLoopbackHost(address.host())) return Decision::load;
    }
    if (anyHttps && scheme == QLatin1String("https")) return Decision::load;
    return Decision::openInBrowser;
}

bool isIgnoredLoadError(const QString &type) {
    return type == QLatin1String("CANCELLED") || type == QLatin1String("CONNECTION_ABORTED");
}

bool WebView::acceptNavigation(const QUrl &address) {
    if (m_filter && !m_filter(address)) return false;
    switch (m_policy.decide(address)) {
    case WebOriginPolicy::Decision::load: return true;
    case WebOriginPolicy::Decision::openInBrowser:
        engine::zlog(QStringLiteral("web view: opening in the browser ") + loggable(address));
        openInSystemBrowser(address);
        return false;
    case WebOriginPolicy::Decision::refuse: break;
    }
    engine::zlog(QStringLiteral("web view: refused ") + loggable(address));
    return false;
}

// ---------------------------------------------------------------- the engine's view

namespace {

// Without the engine: a dark area that keeps the address it was given and loads nothing.
class QuietWebView final : public WebView {
public:
    explicit QuietWebView(QWidget *parent) : WebView(parent) {
        setObjectName(QStringLiteral("quietWebView"));
        setAttribute(Qt::WA_StyledBackground);
        setStyleSheet(QStringLiteral("#quietWebView { background: black; }"));
    }
    void load(const QUrl &address) override {
        if (!acceptNavigation(address)) return;
        m_url = address;
        emit urlChanged(address);
        emit loadStarted(address);
    }
    void reload() override { load(m_url); }
    bool canGoBack() const override { return false; }
    bool canGoForward() const override { return false; }
    void back() override {}
    void forward() override {}
    QUrl url() const override { return m_url; }
    QString title() const override { return {}; }
    void setUserAgent(const QString &) override {}
    void setJavaScriptEnabled(bool) override {}
    void runJavaScript(const QString &, std::function<void(const QVariant &)> done) override {
        if (done) done(QVariant());
    }

private:
    QUrl m_url;
};

} // namespace

void setWebViewFactory(WebViewFactory factory) { factorySlot() = std::move(factory); }

WebView *createQuietWebView(QWidget *parent) { return new QuietWebView(parent); }

WebView *createWebView(QWidget *parent) {
    if (factorySlot()) return factorySlot()(parent);
    return new QuietWebView(parent);
}

namespace {
using EngineViewMaker = WebView *(*)(QWidget *);

// The engine lives in a library of its own, beside this one, loaded the first time a page asks for it: linking
// it here would load the engine and everything under it before the first screen, for every run.
EngineViewMaker engineViewMaker() {
    static const auto maker =
        frame::optionalLibraryFunction<EngineViewMaker>(QStringLiteral("zyvo_web_engine"), "zyvo_create_engine_web_view");
    return maker;
}
} // namespace

WebView *createEngineWebView(QWidget *parent) {
    if (auto maker = engineViewMaker()) return maker(parent);
    return createQuietWebView(parent);
}

void useEngineWebViews() { setWebViewFactory([](QWidget *parent) { return createEngineWebView(parent); }); }

} // namespace zyvo::controls
