#include "app/models/signin/sign_in_web_page.h"

#include "app/controls/section_views.h"
#include "app/controls/view_helpers.h"
#include "app/controls/web_view.h"
#include "app/models/site_pages/site_controls.h"
#include "engine/logger.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QUrlQuery>
#include <QVBoxLayout>

namespace zyvo::models {

namespace {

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
            if (type != QLatin1String("HTTP") && m_callbacks.loadError) m_callbacks.loadError(u, type, d);
        });
        // The two page-load events: the start of a load and its end, each with the current address.
        connect(m_view, &controls::WebView::loadStarted, this, [this](const QUrl &u) {
            if (m_callbacks.pageEvent) m_callbacks.pageEvent(u);
        });
        connect(m_view, &controls::WebView::loadStopped, this, [this] {
            if (m_callbacks.pageEvent) m_callbacks.pageEvent(m_view->url());
        });
    }
    void setUserAgent(const QString &agent) override { m_view->setUserAgent(agent); }
    void setJavaScriptEnabled(bool on) override { m_view->setJavaScriptEnabled(on); }
    void setCallbacks(Callbacks callbacks) override {
        m_callbacks = std::move(callbacks);
        m_view->setNavigationFilter(m_callbacks.allowNavigation);
    }
    void load(const QUrl &address) override {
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

// The address without its query: what may be logged of an address that can carry a token.
QString loggable(const QUrl &address) { return address.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo).toString(); }

bool isCallbackAddress(const SignInPageState &page, const QUrl &address) {
    const QString path = address.path();
    if (path == QLatin1String("/api/v1/auth/wechat")) return true;
    const QUrl oauth = page.gatewayBase.resolved(QUrl(QStringLiteral("api/v1/auth/wx/oauth")));
    const QString oauthPath = page.gatewayBase.isEmpty() ? QStringLiteral("/api/v1/auth/wx/oauth") : oauth.path();
    return path == oauthPath;
}

} // namespace

void finishSignInPage(SignInPageState &page, std::optional<SignInResult> result) {
    if (page.finished) return;
    page.finished = true;
    page.timer.cancel();
    page.result = result;
    if (page.shown) emit page.closed(result);
}

void onSignInProgress(SignInPageState &page, int percent) {
    if (!page.shown) return;
    page.progress = std::clamp(percent, 0, 100) / 100.0;
    emit page.changed();
}

void onSignInHttpError(SignInPageState &page, const QUrl &address, int status) {
    engine::zlog(QStringLiteral("sign-in page HTTP error %1 at %2").arg(status).arg(loggable(address)));
    if (status >= 400 && isCallbackAddress(page, address)) finishSignInPage(page, std::nullopt);
}

void onSignInLoadError(SignInPageState &, const QUrl &address, const QString &type, const QString &description) {
    engine::zlog(QStringLiteral("sign-in page load error %1: %2 at %3").arg(type, description, loggable(address)));
}

bool checkSignInRedirect(SignInPageState &page, const QUrl &address) {
    if (page.finished) return true;
    if (address.isEmpty()) return false;
    const QUrlQuery query(address);
    const QString authToken = query.queryItemValue(QStringLiteral("authToken"), QUrl::FullyDecoded);
    const QString token = query.queryItemValue(QStringLiteral("token"), QUrl::FullyDecoded);
    const bool hasError = query.hasQueryItem(QStringLiteral("error")) || query.hasQueryItem(QStringLiteral("errcode"));
    if (authToken.isEmpty() && token.isEmpty() && !hasError) return false;
    SignInResult r;
    r.token = !authToken.isEmpty() ? authToken : token;
    for (const auto &[key, value] : query.queryItems(QUrl::FullyDecoded)) r.fields.insert(key, value);
    r.refreshToken = r.fields.value(QStringLiteral("refreshToken"), r.fields.value(QStringLiteral("refresh_token"))).toString();
    r.userId = r.fields.value(QStringLiteral("userId"), r.fields.value(QStringLiteral("user_id"))).toString();
    r.error = r.fields.value(QStringLiteral("error"), r.fields.value(QStringLiteral("errcode"))).toString();
    // The tokens are secrets: only the address without its query is logged.
    engine::zlog(QStringLiteral("sign-in redirect intercepted at ") + loggable(address));
    finishSignInPage(page, r);
    return true;
}

bool signInNavigationDecision(SignInPageState &page, const QUrl &requested) { return !checkSignInRedirect(page, requested); }

void setSignInWebViewFactory(SignInWebViewFactory factory) { factorySlot() = std::move(factory); }

SignInWebView *newAppSignInWebView(QWidget *parent) { return new AppSignInWebView(parent); }

void useAppWebViewForSignIn() { setSignInWebViewFactory([](QWidget *parent) { return newAppSignInWebView(parent); }); }

SignInWebView *newSignInBodyView(QWidget *parent) {
    SignInWebView *view = factorySlot() ? factorySlot()(parent) : new PlaceholderWebView(parent);
    view->setUserAgent(QString::fromLatin1(kSignInUserAgent));
    view->setJavaScriptEnabled(true);
    return view;
}

SignInWebView *signInWebView(SignInPageState &page, QWidget *parent) {
    SignInWebView *view = newSignInBodyView(parent);
    QPointer<SignInPageState> p(&page);
    SignInWebView::Callbacks c;
    c.allowNavigation = [p](const QUrl &u) { return p ? signInNavigationDecision(*p, u) : false; };
    c.progress = [p](int percent) {
        if (p) onSignInProgress(*p, percent);
    };
    c.httpError = [p](const QUrl &u, int status) {
        if (p) onSignInHttpError(*p, u, status);
    };
    c.loadError = [p](const QUrl &u, const QString &type, const QString &description) {
        if (p) onSignInLoadError(*p, u, type, description);
    };
    c.pageEvent = [p](const QUrl &u) {
        if (p) checkSignInRedirect(*p, u);
    };
    view->setCallbacks(std::move(c));
    view->load(page.startAddress);
    return view;
}

SignInWebPage::SignInWebPage(SignInPageState &page, QWidget *parent)
    : TaggedDialogView(QStringLiteral("SignInWebPage"), parent), m_page(&page) {
    setObjectName(QStringLiteral("signInPage"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#signInPage { background: white; }"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    // The header is the app's near-black bar (its back icon is drawn light); the web content stays white.
    auto *header = new QWidget(this);
    header->setObjectName(QStringLiteral("signInHeader"));
    header->setAttribute(Qt::WA_StyledBackground);
    header->setStyleSheet(QStringLiteral("#signInHeader { background: rgb(24, 24, 24); } #signInHeader QLabel { background: transparent; }"));
    header->setFixedHeight(48);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(8, 0, 8, 0);
    QPointer<SignInWebPage> self(this);
    auto *back = new site::SiteIconButton(site::SiteIcon::chevronLeft, [self] { if (self) self->pressBack(); },
                                          QString::fromUtf8("返回"), 80, 1.0, header);
    row->addWidget(back);
    m_title = QString::fromUtf8("微信扫码登录");
    auto *title = site::plainLabel(m_title, site::siteFont(30, 1.0, 600), QColor(Qt::white), header);
    title->setAlignment(Qt::AlignCenter);
    row->addWidget(title, 1);
    row->addSpacing(back->width());
    col->addWidget(header);
    m_bar = new QWidget(this);
    m_bar->setFixedHeight(2);
    col->addWidget(m_bar);
    m_view = signInWebView(page, this);
    col->addWidget(m_view, 1);
    connect(&page, &SignInPageState::changed, this, [this] { rebuild(); });
    rebuild();
}

void SignInWebPage::pressBack() {
    engine::zlog(QStringLiteral("sign-in cancelled by the user"));
    if (m_page) finishSignInPage(*m_page, std::nullopt);
}

QString SignInWebPage::titleText() const { return m_title; }

bool SignInWebPage::showsProgressBar() const { return !m_bar->isHidden(); }

void SignInWebPage::rebuild() {
    const double progress = m_page ? m_page->progress : 1.0;
    m_bar->setVisible(progress < 1.0);
    const int filled = int(std::round(std::clamp(progress, 0.0, 1.0) * 1000));
    m_bar->setStyleSheet(QStringLiteral("background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #44D5B4, stop:%1 #44D5B4, stop:%2 #E6E6E6, stop:1 #E6E6E6);")
                             .arg(filled / 1000.0)
                             .arg(std::min(1.0, filled / 1000.0 + 0.0001)));
}

QCoro::Task<std::optional<SignInResult>> openSignInWebPage(QUrl startAddress, QUrl gatewayBase, std::optional<qint64> limitMs) {
    auto page = std::make_shared<SignInPageState>(std::move(startAddress));
    page->gatewayBase = std::move(gatewayBase);
    if (limitMs) {
        QPointer<SignInPageState> p(page.get());
        page->timer = engine::timers().singleShot(*limitMs, page.get(), [p] {
            if (!p || p->finished) return;
            engine::zlog(QStringLiteral("sign-in page timed out"));
            finishSignInPage(*p, std::nullopt);
        });
    }
    auto *view = new SignInWebPage(*page);
    if (QWidget *host = controls::DialogLayer::instance().host()) view->setFixedSize(host->size());
    controls::DialogOptions options;
    options.tag = view->tag();
    auto future = controls::showTaggedDialog(view, options);
    const QString tag = view->tag();
    QObject::connect(page.get(), &SignInPageState::closed, page.get(), [tag](const std::optional<SignInResult> &) {
        controls::dismissDialog(tag, true);
    });
    auto closed = controls::waitDialog(future);
    co_await closed;
    page->shown = false;
    std::optional<SignInResult> result = page->result;
    co_return result;
}

} // namespace zyvo::models
