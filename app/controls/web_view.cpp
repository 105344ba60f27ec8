#include "app/controls/web_view.h"

#include "engine/logger.h"

#include <QDesktopServices>
#include <QHostAddress>
#include <QVBoxLayout>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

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

class EnginePage : public QWebEnginePage {
public:
    EnginePage(QWebEngineProfile *profile, WebView *owner) : QWebEnginePage(profile, owner), m_owner(owner) {}

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override {
        Q_UNUSED(type);
        if (!isMainFrame) {
            // Frames inside an accepted page: https only, never handed to the browser.
            return url.scheme() == QLatin1String("https") || m_owner->originPolicy().decide(url) == WebOriginPolicy::Decision::load;
        }
        return m_owner->acceptNavigation(url);
    }
    QWebEnginePage *createWindow(WebWindowType) override {
        // A page that opens a window: the address it goes to is decided like a navigation of its own.
        auto *probe = new QWebEnginePage(profile(), this);
        WebView *owner = m_owner;
        QObject::connect(probe, &QWebEnginePage::urlChanged, probe, [probe, owner](const QUrl &u) {
            if (owner && owner->acceptNavigation(u)) owner->load(u);
            probe->deleteLater();
        });
        return probe;
    }

private:
    WebView *m_owner;
};

QString errorType(const QWebEngineLoadingInfo &info) {
    // Chromium's net error codes: -3 aborted (the next load cancelled this one), -103 connection aborted.
    if (info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain) return QStringLiteral("HTTP");
    if (info.errorCode() == -3) return QStringLiteral("CANCELLED");
    if (info.errorCode() == -103) return QStringLiteral("CONNECTION_ABORTED");
    if (info.errorCode() == -105) return QStringLiteral("HOST_LOOKUP");
    if (info.errorCode() == -102) return QStringLiteral("CONNECTION_REFUSED");
    if (info.errorDomain() == QWebEngineLoadingInfo::CertificateErrorDomain) return QStringLiteral("CERTIFICATE");
    return QStringLiteral("FAILED");
}

class EngineWebView final : public WebView {
public:
    explicit EngineWebView(QWidget *parent) : WebView(parent) {
        setObjectName(QStringLiteral("engineWebView"));
        // Off the record: the in-app pages keep no cookies, cache or storage on disk.
        m_profile = new QWebEngineProfile(this);
        m_view = new QWebEngineView(this);
        m_page = new EnginePage(m_profile, this);
        m_view->setPage(m_page);
        m_page->setBackgroundColor(Qt::black);
        auto *lay = new QVBoxLayout(this);
        lay->setContentsMargins(0, 0, 0, 0);
        lay->addWidget(m_view);
        connect(m_page, &QWebEnginePage::loadProgress, this, &WebView::progressChanged);
        connect(m_page, &QWebEnginePage::urlChanged, this, &WebView::urlChanged);
        connect(m_page, &QWebEnginePage::titleChanged, this, &WebView::titleChanged);
        connect(m_page, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo &info) {
            switch (info.status()) {
            case QWebEngineLoadingInfo::LoadStartedStatus: emit loadStarted(info.url()); break;
            case QWebEngineLoadingInfo::LoadSucceededStatus:
            case QWebEngineLoadingInfo::LoadStoppedStatus: emit loadStopped(info.url()); break;
            case QWebEngineLoadingInfo::LoadFailedStatus:
                if (info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain) emit httpError(info.url(), info.errorCode());
                emit loadError(info.url(), errorType(info), info.errorString());
                emit loadStopped(info.url());
                break;
            }
        });
    }
    ~EngineWebView() override {
        // The page goes before its profile.
        m_view->setPage(nullptr);
        delete m_page;
    }

    void load(const QUrl &address) override { m_page->load(address); }
    void reload() override { m_page->triggerAction(QWebEnginePage::Reload); }
    bool canGoBack() const override { return m_page->action(QWebEnginePage::Back)->isEnabled(); }
    bool canGoForward() const override { return m_page->action(QWebEnginePage::Forward)->isEnabled(); }
    void back() override { m_page->triggerAction(QWebEnginePage::Back); }
    void forward() override { m_page->triggerAction(QWebEnginePage::Forward); }
    QUrl url() const override { return m_page->url(); }
    QString title() const override { return m_page->title(); }
    void setUserAgent(const QString &agent) override { m_profile->setHttpUserAgent(agent); }
    void setJavaScriptEnabled(bool on) override { m_page->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, on); }
    void runJavaScript(const QString &script, std::function<void(const QVariant &)> done) override {
        m_page->runJavaScript(script, [done = std::move(done)](const QVariant &v) {
            if (done) done(v);
        });
    }

private:
    QWebEngineProfile *m_profile = nullptr;
    QWebEngineView *m_view = nullptr;
    EnginePage *m_page = nullptr;
};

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
bool hasWebViewFactory() { return bool(factorySlot()); }

WebView *createWebView(QWidget *parent) {
    if (factorySlot()) return factorySlot()(parent);
    return new QuietWebView(parent);
}

WebView *createEngineWebView(QWidget *parent) { return new EngineWebView(parent); }

void useEngineWebViews() { setWebViewFactory([](QWidget *parent) { return createEngineWebView(parent); }); }

} // namespace zyvo::controls
