// The QtWebEngine view behind the in-app web pages, in a library of its own that the app loads the first
// time a page asks for the engine.
#include "app/controls/web_view.h"

#include <QChildEvent>
#include <QEvent>
#include <QVBoxLayout>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace zyvo::controls {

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
        // The engine draws its frames into a surface widget inside the view; its paints are the only sign of a
        // page that moved without a load (a scroll by the wheel reports no scroll position on every system).
        m_view->installEventFilter(this);
        for (QWidget *surface : m_view->findChildren<QWidget *>()) surface->installEventFilter(this);
        connect(m_page, &QWebEnginePage::loadProgress, this, &WebView::progressChanged);
        connect(m_page, &QWebEnginePage::urlChanged, this, &WebView::urlChanged);
        connect(m_page, &QWebEnginePage::titleChanged, this, &WebView::titleChanged);
        connect(m_page, &QWebEnginePage::scrollPositionChanged, this, &WebView::viewChanged);
        connect(m_page, &QWebEnginePage::contentsSizeChanged, this, &WebView::viewChanged);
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
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::ChildAdded && watched == m_view) {
            QObject *child = static_cast<QChildEvent *>(event)->child();
            if (child->isWidgetType()) child->installEventFilter(this);
        } else if (event->type() == QEvent::Paint && watched != m_view) {
            emit viewChanged();
        }
        return WebView::eventFilter(watched, event);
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

} // namespace

} // namespace zyvo::controls

extern "C" Q_DECL_EXPORT zyvo::controls::WebView *zyvo_create_engine_web_view(QWidget *parent) {
    return new zyvo::controls::EngineWebView(parent);
}
