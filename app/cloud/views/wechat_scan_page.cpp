/*
 * Shows the gateway's QR-code page in one of two ways and turns its outcome into a
 * WeChatSignInResult or nothing. The in-app way is a dialog page whose redirect, HTTP error, back
 * button and timer all end in finishWeChatScan, which emits closed once and lets
 * openWeChatScanPage resume. The desktop way is a separate window that decides nothing itself: it
 * forwards the web view's events to a WeChatAuthBrowser. installWeChatBrowserWindow has to run
 * before a sign-in asks the factory for that window. A failed open is reported by an exception,
 * which makes the sign-in turn to the in-app page.
 */
#include "app/cloud/views/wechat_scan_page.h"
#include "app/controls/interaction_wrappers.h"

#include "app/cloud/sign_in_config.h"
#include "app/controls/dialog_layer.h"
#include "app/models/signin/sign_in_web_page.h"
#include "engine/logger.h"

#include <QGuiApplication>
#include <QUrlQuery>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace zyvo::cloud {

namespace {

QString boolText(bool on) { return on ? QStringLiteral("true") : QStringLiteral("false"); }

// A thin bar showing a fraction.
class ThinProgress : public QWidget {
public:
    explicit ThinProgress(int height) { setFixedHeight(height); }
    // The fraction is stored unclamped, so the caller keeps it within 0 to 1, as onProgress does.
    void setFraction(double f) {
        m_fraction = f;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.fillRect(rect(), QColor(0xE0, 0xE0, 0xE0));
        // The green part is a share of the current width: at a fraction of 0.25, a bar 600 pixels
        // wide is filled for 150.
        p.fillRect(QRectF(0, 0, width() * m_fraction, height()), QColor(0x07, 0xC1, 0x60));
    }

private:
    double m_fraction = 0;
};

class BackIcon : public QToolButton {
public:
    BackIcon() {
        setObjectName(QStringLiteral("scanBackButton"));
        setToolTip(QStringLiteral("返回"));
        setFixedSize(40, 40);
        controls::ClickRegion::attach(this);
        setAutoRaise(true);
    }

protected:
    // Draws the whole button without calling the base class, so no style frame or icon appears. In
    // the 40 by 40 button the centre is (20, 20): the shaft runs from x 12 to 28 and the head goes
    // (19, 13), (12, 20), (19, 27).
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPen pen(Qt::white, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.setPen(pen);
        const QPointF c = QRectF(rect()).center();
        p.drawLine(QPointF(c.x() - 8, c.y()), QPointF(c.x() + 8, c.y()));
        p.drawPolyline(QPolygonF({QPointF(c.x() - 1, c.y() - 7), QPointF(c.x() - 8, c.y()), QPointF(c.x() - 1, c.y() + 7)}));
    }
};

void applyWebOptions(controls::WebView *web, const QUrl &url) {
    web->setUserAgent(QString::fromLatin1(kWeChatUserAgent));
    web->setJavaScriptEnabled(true);
    // The gateway hands over to WeChat's own pages and back: any https page may load, plus the gateway's origin
    // (a loopback gateway in tests and development).
    controls::WebOriginPolicy policy;
    // Scheme plus authority keeps the port but drops path and query, so a plain http gateway on
    // port 8080 is accepted on that port.
    policy.acceptedOrigins = {QUrl(url.scheme() + QStringLiteral("://") + url.authority())};
    policy.anyHttps = true;
    web->setOriginPolicy(policy);
}

} // namespace

WeChatScanPage::WeChatScanPage(QUrl url, QWidget *parent) : QWidget(parent), m_url(std::move(url)) {
    setObjectName(QStringLiteral("wechatScanPage"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    engine::zlog(QStringLiteral("[WeChatAuth][panel-web] 打开扫码页: ") + m_url.toString());
    QPointer<WeChatScanPage> self(this);
    // The limit counts from construction, not from the end of the page load. It closes with
    // nothing, just as the back button does.
    m_timer = engine::timers().singleShot(WeChatAuthSettings::kScanTimeoutMs, this, [self] {
        if (!self) return;
        engine::zlog(QStringLiteral("[WeChatAuth][panel-web] 扫码超时（5 分钟），自动关闭"));
        self->finishWeChatScan(std::nullopt);
    });

    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto *header = new QWidget;
    header->setObjectName(QStringLiteral("scanHeader"));
    header->setFixedHeight(48);
    header->setAutoFillBackground(true);
    QPalette hp = header->palette();
    hp.setColor(QPalette::Window, QColor(24, 24, 24));
    header->setPalette(hp);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(4, 0, 12, 0);
    auto *backButton = new BackIcon;
    connect(backButton, &QToolButton::clicked, this, [this] { back(); });
    row->addWidget(backButton);
    auto *title = new QLabel(QStringLiteral("微信扫码登录"));
    title->setObjectName(QStringLiteral("scanTitle"));
    QFont f = title->font();
    f.setPixelSize(16);
    title->setFont(f);
    title->setStyleSheet(QStringLiteral("color: white;"));
    row->addWidget(title, 1);
    col->addWidget(header);
    auto *bar = new ThinProgress(2);
    bar->setObjectName(QStringLiteral("scanProgress"));
    m_bar = bar;
    col->addWidget(bar);

    // The body is the sign-in web page's view; this dialog keeps its own end rules.
    m_web = models::newSignInBodyView(this);
    models::SignInWebView::Callbacks c;
    // The web view asks whether it may navigate, while interceptScanRedirect tells whether it took
    // the URL, hence the negation. Once the page object is gone, navigation is refused.
    c.allowNavigation = [self](const QUrl &u) { return self ? !self->interceptScanRedirect(u) : false; };
    // Page events go through the same check, so a redirect that did not pass the navigation
    // question is still caught. The return value has no use here, and m_finished keeps a second
    // sighting of the same URL from counting twice.
    c.pageEvent = [self](const QUrl &u) {
        if (self) self->interceptScanRedirect(u);
    };
    c.progress = [self](int p) {
        if (self) self->onProgress(p);
    };
    c.httpError = [self](const QUrl &u, int status) {
        if (self) self->onHttpError(u, status);
    };
    c.loadError = [self](const QUrl &u, const QString &t, const QString &d) {
        if (self) self->onLoadError(u, t, d);
    };
    // The callbacks are in place before load, so that the first navigation already passes through
    // them.
    m_web->setCallbacks(std::move(c));
    col->addWidget(m_web, 1);
    m_web->load(m_url);
}

// Destroying the page stops its timer without emitting closed.
WeChatScanPage::~WeChatScanPage() { m_timer.cancel(); }

// Tests the bar's own hidden flag rather than isVisible, so the answer does not depend on whether
// the page itself is on screen.
bool WeChatScanPage::progressBarShown() const { return m_bar && !m_bar->isHidden(); }

// Returns true when the URL must not be loaded. After the end that holds for every URL, so the web
// view goes nowhere while the dialog closes. A redirect with error but no token also returns true:
// the parse gives nothing, and the page closes with nothing.
bool WeChatScanPage::interceptScanRedirect(const QUrl &url) {
    if (m_finished) return true;
    if (url.isEmpty()) return false;
    if (!hasWeChatRedirectParams(url)) return false;
    std::optional<WeChatSignInResult> record = parseWeChatRedirect(url);
    const bool withToken = record && !record->token.isEmpty();
    engine::zlog(QStringLiteral("[WeChatAuth][panel-web] 拦截到回跳: ") + redactedUrl(url) + QStringLiteral(" (token=") + boolText(withToken) +
                 QStringLiteral(", uid=") + (record ? QString::number(record->uid) : QStringLiteral("null")) + QStringLiteral(")"));
    finishWeChatScan(record);
    return true;
}

void WeChatScanPage::onProgress(int percent) {
    // Out-of-range input is clamped: 37 gives 0.37, and 120 gives 1.0, which hides the bar. A
    // later load reporting less than 100 shows it again.
    m_progress = qBound(0, percent, 100) / 100.0;
    static_cast<ThinProgress *>(m_bar)->setFraction(m_progress);
    m_bar->setVisible(m_progress < 1.0);
}

void WeChatScanPage::onHttpError(const QUrl &url, int status) {
    engine::zlog(QStringLiteral("[WeChatAuth][panel-web] onReceivedHttpError: ") + QString::number(status) + QLatin1Char(' ') + redactedUrl(url));
    // A status of 400 or more ends the scan just for the gateway's authorisation paths. A 404 for
    // an image, say, is logged and the page stays open.
    if (status >= 400 && isWeChatAuthApi(url)) finishWeChatScan(std::nullopt);
}

// A load error does not end the scan; the page stays until a redirect, an authorisation error, the
// back button or the timer ends it.
void WeChatScanPage::onLoadError(const QUrl &url, const QString &type, const QString &description) {
    engine::zlog(QStringLiteral("[WeChatAuth][panel-web] onReceivedError: ") + type + QStringLiteral(" / ") + description +
                 QStringLiteral(" / ") + redactedUrl(url));
}

void WeChatScanPage::back() {
    engine::zlog(QStringLiteral("[WeChatAuth][panel-web] 用户点击返回，取消扫码登录"));
    finishWeChatScan(std::nullopt);
}

// The single exit of the page. The flag is set before the signal, because a receiver closes the
// dialog from inside the emit and any event that causes must find the page already finished. The
// first outcome wins: a back click after a redirect changes nothing.
void WeChatScanPage::finishWeChatScan(std::optional<WeChatSignInResult> result) {
    if (m_finished) return;
    m_finished = true;
    m_timer.cancel();
    emit closed(result);
}

QCoro::Task<std::optional<WeChatSignInResult>> openWeChatScanPage(QUrl url) {
    auto *page = new WeChatScanPage(url);
    controls::DialogOptions options;
    options.tag = kWeChatScanDialogTag;
    options.maskColour = QColor(0, 0, 0, 160);
    options.closeOnMaskTap = false;
    options.animationMs = 100;
    // It covers the window.
    if (QWidget *host = controls::DialogLayer::instance().host()) page->setFixedSize(host->size());
    // Shared between this coroutine and the signal's lambda. It starts empty, so a dialog closed
    // by some path that never emits closed yields nothing.
    auto outcome = std::make_shared<std::optional<WeChatSignInResult>>();
    QObject::connect(page, &WeChatScanPage::closed, page, [outcome](std::optional<WeChatSignInResult> r) {
        *outcome = r;
        // The outcome is stored before the dismissal, since closing the dialog is what lets the
        // wait below end.
        controls::DialogLayer::instance().dismiss(kWeChatScanDialogTag, true);
    });
    controls::DialogFuturePtr future = controls::DialogLayer::instance().showCustom(page, options);
    auto waiting = controls::waitDialog(future);
    co_await waiting;
    co_return *outcome;
}

bool platformShowsSeparateWindows() {
    static const QStringList singleWindow{QStringLiteral("eglfs"), QStringLiteral("linuxfb"), QStringLiteral("minimalegl"),
                                          QStringLiteral("vnc"), QStringLiteral("vkkhrdisplay")};
    // Compares Qt's platform plugin name: "eglfs" gives false, while "windows" or "xcb" gives
    // true. A name not in the list counts as able to show a second window.
    return !singleWindow.contains(QGuiApplication::platformName());
}

// ---------------------------------------------------------------- the desktop flow's window

namespace {

class BrowserWindowWidget : public QWidget {
public:
    explicit BrowserWindowWidget(WeChatAuthBrowser &handler) : m_handler(&handler) {
        setWindowTitle(QStringLiteral("微信扫码登录"));
        // Closing merely hides the widget; DesktopWeChatWindow deletes it. The web view therefore
        // survives the close event that reports the user's exit.
        setAttribute(Qt::WA_DeleteOnClose, false);
        resize(900, 760);
        auto *col = new QVBoxLayout(this);
        col->setContentsMargins(0, 0, 0, 0);
        m_web = controls::createWebView(this);
        col->addWidget(m_web);
        // Guarded pointers, since handler and window are both deleted later and either may go
        // first. With the handler gone, navigation is refused and the other events are dropped.
        QPointer<WeChatAuthBrowser> h(&handler);
        m_web->setNavigationFilter([h](const QUrl &u) { return h ? h->shouldOverrideUrlLoading(u) : false; });
        connect(m_web, &controls::WebView::loadStarted, this, [h](const QUrl &u) { if (h) h->onLoadStart(u); });
        connect(m_web, &controls::WebView::loadStopped, this, [h](const QUrl &u) { if (h) h->onLoadStop(u); });
        connect(m_web, &controls::WebView::httpError, this, [h](const QUrl &u, int s) { if (h) h->onReceivedHttpError(u, s); });
        connect(m_web, &controls::WebView::loadError, this,
                [h](const QUrl &u, const QString &t, const QString &d) { if (h) h->onReceivedError(u, t, d); });
        handler.onBrowserCreated();
    }
    controls::WebView *web() const { return m_web; }
    bool closingQuietly = false;

protected:
    void closeEvent(QCloseEvent *e) override {
        // A close by the user counts as leaving the sign-in, whereas close() on
        // DesktopWeChatWindow sets closingQuietly first so that its own clean-up is not reported
        // as a cancel.
        if (!closingQuietly && m_handler) m_handler->onExit();
        e->accept();
    }

private:
    QPointer<WeChatAuthBrowser> m_handler;
    controls::WebView *m_web = nullptr;
};

class DesktopWeChatWindow final : public WeChatBrowserWindow {
public:
    explicit DesktopWeChatWindow(WeChatAuthBrowser &handler) : m_widget(new BrowserWindowWidget(handler)) {}
    ~DesktopWeChatWindow() override {
        // Deferred deletion lets a widget that is still handling its close event finish before it
        // goes.
        if (m_widget) m_widget->deleteLater();
    }
    void open(const QUrl &url, const QVariantMap &settings) override {
        // These exceptions reach weChatSignIn, which catches them and goes on to the in-app page.
        // Both checks come before anything is shown, so no window flashes up first.
        if (!m_widget) throw std::runtime_error("the window is gone");
        if (!platformShowsSeparateWindows()) throw std::runtime_error("this platform shows no second window");
        const QVariantMap web = settings.value(QStringLiteral("webView")).toMap();
        m_widget->web()->setUserAgent(web.value(QStringLiteral("userAgent")).toString());
        applyWebOptions(m_widget->web(), url);
        m_widget->show();
        m_widget->raise();
        // Loading comes last, after the user agent and origin policy that this first request
        // depends on.
        m_widget->web()->load(url);
    }
    void close() override {
        if (!m_widget) return;
        m_widget->closingQuietly = true;
        m_widget->close();
    }

private:
    QPointer<BrowserWindowWidget> m_widget;
};

} // namespace

void installWeChatBrowserWindow() {
    // The window keeps a pointer to the handler, which the caller owns; creating the window
    // already calls the handler's onBrowserCreated.
    setWeChatBrowserFactory([](WeChatAuthBrowser &handler) -> std::unique_ptr<WeChatBrowserWindow> {
        return std::make_unique<DesktopWeChatWindow>(handler);
    });
}

} // namespace zyvo::cloud
