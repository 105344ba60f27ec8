/*
 * Shows the maker's web pages inside the app and sends legal documents to either the in-app page
 * or the system browser. Two kinds of view are built here: a body that is embedded beside other
 * content and a full page that the router opens by name. Both follow one pattern: signals of the
 * web view change a few flags (progress, loading, error), and a single `refresh()` turns those
 * flags into geometry, visibility and stacking. The web view is created late, after its error and
 * progress widgets or together with them, and loading starts only when everything is connected.
 * The accepted origins come from one shared settings object, which is read on first use.
 */
#include "app/cloud/views/cloud_web_pages.h"
#include "app/controls/interaction_wrappers.h"

#include "app/cloud/cloud_dialogs.h"
#include "app/cloud/cloud_endpoints.h"
#include "app/controls/view_parts.h"
#include "app/frame/preferences.h"
#include "app/controls/assets.h"
#include "app/controls/blurred_backdrop.h"
#include "app/controls/screen_scaler.h"
#include "app/frame/l10n.h"
#include "app/frame/root_routes.h"
#include "app/frame/route_helpers.h"
#include "app/frame/router.h"
#include "engine/logger.h"
#include "engine/tasks.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace zyvo::cloud {

namespace {

// Converts design units to pixels with a lower bound, so thin parts survive on small windows:
// `unit(6, 2)` never gives less than 2 pixels, and without a second argument the result is at
// least 1.
int unit(double v, int least = 1) { return qMax(least, controls::wi(v)); }
const QColor kWebAccent(0x44, 0xD5, 0xB4);


QLabel *text(const QString &t, int size, const QColor &colour, bool bold, QWidget *parent) {
    return controls::centred(controls::scaledLabel(t, colour, size, bold, parent, controls::LabelColour::sheet, 8), true);
}

// "ZYVO", the message and a Refresh button, centred on black.
QWidget *errorPanel(QWidget *parent, QLabel **message, const std::function<void()> &refresh, bool opaqueBlack) {
    auto *panel = new QWidget(parent);
    panel->setObjectName(QStringLiteral("webErrorView"));
    panel->setAttribute(Qt::WA_StyledBackground);
    panel->setStyleSheet(QStringLiteral("#webErrorView { background: %1; }").arg(opaqueBlack ? "black" : "#0B0B0B"));
    auto *col = new QVBoxLayout(panel);
    col->addStretch(1);
    col->addWidget(text(QStringLiteral("ZYVO"), 80, QColor(0x33, 0x33, 0x33), true, panel));
    auto *m = text(frame::l10nOf().text(QStringLiteral("Unable to load resource.")), 40, QColor(0x33, 0x33, 0x33), false, panel);
    if (message) *message = m;
    col->addWidget(m);
    col->addSpacing(unit(40));
    auto *button = new QPushButton(panel);
    button->setObjectName(QStringLiteral("webRefreshButton"));
    controls::ClickRegion::attach(button);
    QFont f = button->font();
    f.setPixelSize(qMax(8, controls::sp(30)));
    f.setBold(true);
    button->setFont(f);
    // The panel is often built before the player picks a language (offline at start): its texts follow the
    // choice, and the button grows to hold the longer words of some languages.
    const bool ownsMessage = !message;
    auto applyTexts = [m, button, ownsMessage] {
        if (ownsMessage) m->setText(frame::l10nOf().text(QStringLiteral("Unable to load resource.")));
        button->setText(QStringLiteral("\u21BB  ") + frame::l10nOf().text(QStringLiteral("Refresh")));
        // The width is measured from the translated text in the button's own font, so the font has
        // to be set before the first call. If one unit is one pixel, a text 300 pixels wide gives
        // 300 + 2 * 20 = 340 and beats the minimum of 200, while a text of 90 gives 130 and the
        // button stays at 200.
        const int textWidth = QFontMetrics(button->font()).horizontalAdvance(button->text()) + 2 * unit(20, 8);
        button->setFixedSize(qMax(unit(200, 80), textWidth), unit(64, 26));
    };
    applyTexts();
    // Using the panel as context ends this connection when the panel is destroyed, so the captured
    // label and button, which are its children, are not reached afterwards.
    QObject::connect(&frame::appLocaleHolder(), &frame::LocaleHolder::changed, panel, applyTexts);
    button->setStyleSheet(QStringLiteral("QPushButton { background: #44D5B4; color: black; border: none; border-radius: %1px; }")
                              .arg(unit(8, 2)));
    QObject::connect(button, &QPushButton::clicked, panel, refresh);
    col->addWidget(button, 0, Qt::AlignHCenter);
    col->addStretch(1);
    return panel;
}

// A bar filled from the left in proportion to `progress`, a fraction from 0 to 1. The field is
// plain data, so whoever sets it must also call `update()`, as both `refresh()` methods do.
class ProgressStrip : public QWidget {
public:
    using QWidget::QWidget;
    double progress = 0;

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::black);
        // The clamp keeps the fill inside the widget for any value: on a strip 400 pixels wide,
        // 0.25 fills 100 pixels and 1.3 fills 400.
        p.fillRect(QRectF(0, 0, width() * std::clamp(progress, 0.0, 1.0), height()), kWebAccent);
    }
};

// One arrow drawn by hand, mirrored by its direction. It knows nothing about the web view: `onTap`
// decides what a tap does, and an empty `onTap` makes taps do nothing.
class ArrowButton : public QWidget {
public:
    ArrowButton(bool back, QWidget *parent) : QWidget(parent), m_back(back) {
        controls::ClickRegion::attach(this);
        setObjectName(back ? QStringLiteral("webBack") : QStringLiteral("webForward"));
    }
    std::function<void()> onTap;

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::white, qMax(2.0, height() / 14.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const QPointF c = QRectF(rect()).center();
        const double s = height() * 0.22;
        // The sign mirrors the whole drawing. At a height of 100, `s` is 22, so the forward
        // arrow's shaft runs from 22 left of the centre to 22 right of it, and both head strokes
        // go from that tip back to 2.2 right of the centre, 19.8 above and below. With -1 the tip
        // lies on the left.
        const double dir = m_back ? -1 : 1;
        p.drawLine(QPointF(c.x() - dir * s, c.y()), QPointF(c.x() + dir * s, c.y()));
        p.drawLine(QPointF(c.x() + dir * s, c.y()), QPointF(c.x() + dir * s * 0.1, c.y() - s * 0.9));
        p.drawLine(QPointF(c.x() + dir * s, c.y()), QPointF(c.x() + dir * s * 0.1, c.y() + s * 0.9));
    }
    void mouseReleaseEvent(QMouseEvent *event) override {
        if (event->button() == Qt::LeftButton && onTap) onTap();
    }

private:
    bool m_back;
};

// The back/forward bar's strip: a blurred copy of the page under it, tinted dark grey (27 % white) at 40 %.
// Taps on the strip reach the page under it; only the arrows, which lie over it, take them.
controls::BlurredBackdrop *navStrip(controls::WebView *behind, QWidget *parent) {
    QColor tint = QColor::fromRgbF(0.27f, 0.27f, 0.27f);
    tint.setAlphaF(0.4f);
    auto *strip = new controls::BlurredBackdrop(behind, qMax(1, qRound(controls::w(2))), tint, parent);
    strip->setObjectName(QStringLiteral("webNavBar"));
    strip->setAttribute(Qt::WA_TransparentForMouseEvents);
    return strip;
}

// Both parts must match: zh with country TW, or zh with no country, counts as not mainland and
// leads to the `_en` documents.
bool isMainlandChinese(const frame::AppLocale &locale) {
    return locale.canonicalLanguage() == QLatin1String("zh") && locale.canonicalCountry() == QLatin1String("CN");
}

// A locale chosen in the app wins; until there is one, the current app locale decides which
// document is opened.
frame::AppLocale appLocale() {
    const auto &chosen = frame::appLocaleHolder().locale();
    return chosen ? *chosen : frame::currentAppLocale();
}

// Appends to the base's path instead of replacing it, so a site kept in a subfolder works. The
// trailing slash is cut because `path` starts with its own: a base path of "/cloud/" and
// "/app/terms.html" give "/cloud/app/terms.html", without a double slash.
QUrl siteAddress(const QString &path) {
    QUrl base = makerWebAddresses().cloudSiteBase;
    QString p = base.path();
    if (p.endsWith(QLatin1Char('/'))) p.chop(1);
    base.setPath(p + path);
    return base;
}

void openDocument(const QUrl &address, const QString &titleKey, bool inApp) {
    if (inApp) {
        // The route name and the keys "url" and "title" must match what `installCloudWebPages()`
        // registers and reads. The title is translated here, once, so a page that is already open
        // keeps its title when the language changes.
        engine::launch(frame::pushRouteUnlessOpen(QStringLiteral("cloudWebview"),
                                         {{QStringLiteral("url"), address.toString()},
                                          {QStringLiteral("title"), frame::l10nOf().text(titleKey)}}));
        return;
    }
    // An address the system cannot open shows nothing.
    if (!controls::openInSystemBrowser(address)) engine::zlog(QStringLiteral("cannot open ") + address.toString());
}

} // namespace

// Built anew on each call from the current fields, so a view gets the origins as they are when it
// is created; later changes to the addresses do not alter a policy already handed over.
controls::WebOriginPolicy MakerWebAddresses::policy() const {
    controls::WebOriginPolicy p;
    p.acceptedOrigins = {cloudSiteBase, homePage};
    p.acceptedOrigins += extraOrigins;
    return p;
}

MakerWebAddresses MakerWebAddresses::fromPreferences() {
    MakerWebAddresses a;
    // A preference replaces the default only if it is present and passes the check after trimming.
    // A missing or refused value leaves the built-in address in place, so neither field ends up
    // empty because of a bad setting.
    auto setting = [](const char *key, QUrl &into) {
        const auto value = frame::getStringPref(QString::fromLatin1(key));
        if (value && isAcceptableCloudAddress(value->trimmed())) into = QUrl(value->trimmed());
    };
    setting("web.cloudSite", a.cloudSiteBase);
    setting("web.homePage", a.homePage);
    return a;
}

MakerWebAddresses &makerWebAddresses() {
    // Preferences are read once, at the first call, and later edits to them have no effect in this
    // run. The reference is mutable and shared, so a change made through it reaches every later
    // `policy()` and document address.
    static MakerWebAddresses addresses = MakerWebAddresses::fromPreferences();
    return addresses;
}

QUrl termsAddress(const frame::AppLocale &locale) {
    return siteAddress(isMainlandChinese(locale) ? QStringLiteral("/app/terms.html") : QStringLiteral("/app/terms_en.html"));
}

QUrl privacyAddress(const frame::AppLocale &locale) {
    return siteAddress(isMainlandChinese(locale) ? QStringLiteral("/app/privacy.html") : QStringLiteral("/app/privacy_en.html"));
}

void openTermsPage(bool inApp) { openDocument(termsAddress(appLocale()), QStringLiteral("Terms of Use"), inApp); }
void openPrivacyPage(bool inApp) { openDocument(privacyAddress(appLocale()), QStringLiteral("Privacy Policy"), inApp); }

// ---------------------------------------------------------------- page body

WebPageBody::WebPageBody(QUrl start, QWidget *parent) : QWidget(parent), m_start(std::move(start)) {
    setObjectName(QStringLiteral("webPageBody"));
    // A QWidget subclass does not paint a style sheet background by itself; this attribute makes
    // Qt draw it.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#webPageBody { background: black; }"));
    refresh();
}

// An empty hint while not displayed lets a layout give the body no room of its own accord.
// `setDisplayed()` calls `updateGeometry()` because the hint changes with the flag.
QSize WebPageBody::sizeHint() const { return m_displayed ? QSize(400, 300) : QSize(0, 0); }

// The first switch to on builds the web view and its companions; switching off merely hides them.
// Page, history and error flag therefore survive, and switching on again shows the same page
// without loading it anew.
void WebPageBody::setDisplayed(bool on) {
    if (m_displayed == on) return;
    m_displayed = on;
    // Inside this block no `refresh()` may run before `m_errorLayer` is set: that method checks
    // `m_view` alone and then uses the bar, the strip, both arrows and the error layer without
    // further tests.
    if (on && !m_view) {
        m_view = controls::createWebView(this);
        m_view->setOriginPolicy(makerWebAddresses().policy());
        connect(m_view, &controls::WebView::progressChanged, this, [this](int percent) {
            m_progress = std::clamp(percent, 0, 100) / 100.0;
            // A page at 98 % is as good as loaded: the bar goes before the load-stopped report.
            m_loading = percent < 98;
            refresh();
        });
        connect(m_view, &controls::WebView::loadStopped, this, [this] {
            m_progress = 1.0;
            m_loading = false;
            refresh();
        });
        connect(m_view, &controls::WebView::loadError, this, [this](const QUrl &, const QString &type, const QString &) {
            // Ignored error types leave the current page on view. After any other error `m_error`
            // stays set, also through a later load-stopped report, until `pressRefresh()` clears
            // it.
            if (controls::isIgnoredLoadError(type)) return;
            m_error = true;
            refresh();
        });
        m_bar = new ProgressStrip(this);
        m_nav = navStrip(m_view, this);
        // The strip takes a new copy of the page when the page may look different.
        auto later = [this] { m_nav->invalidateSoon(kBackdropSettleMs); };
        connect(m_view, &controls::WebView::progressChanged, m_nav, later);
        connect(m_view, &controls::WebView::loadStopped, m_nav, later);
        connect(m_view, &controls::WebView::urlChanged, m_nav, later);
        connect(m_view, &controls::WebView::viewChanged, m_nav, later);
        auto *back = new ArrowButton(true, this);
        back->onTap = [this] { pressBack(); };
        auto *forward = new ArrowButton(false, this);
        forward->onTap = [this] { pressForward(); };
        m_back = back;
        m_forward = forward;
        m_errorLayer = errorPanel(this, nullptr, [this] { pressRefresh(); }, true);
        // Loading comes last, when the policy is set, the handlers are connected and the widgets
        // they update exist; an early report would otherwise be lost or meet null pointers.
        m_view->load(m_start);
    }
    updateGeometry();
    refresh();
}

// `isHidden()` looks at the bar's own flag, so the answer is also right while a parent of the body
// is not on screen, where `isVisible()` would be false.
bool WebPageBody::showsProgressBar() const { return m_bar && !m_bar->isHidden(); }

// The flags are reset and drawn before the reload, so the error layer gives way to an empty
// progress bar at once and does not wait for the first report of the engine.
void WebPageBody::pressRefresh() {
    m_error = false;
    m_loading = true;
    m_progress = 0;
    refresh();
    if (m_view) m_view->reload();
}

void WebPageBody::pressBack() {
    if (m_view && m_view->canGoBack()) m_view->back();
}

void WebPageBody::pressForward() {
    if (m_view && m_view->canGoForward()) m_view->forward();
}

void WebPageBody::resizeEvent(QResizeEvent *) { relayout(); }

// Children are placed by hand because they overlap: the page fills the whole body, and the
// progress bar, the strip, the arrows and the error layer lie over it.
void WebPageBody::relayout() {
    if (!m_view) return;
    m_view->setGeometry(rect());
    m_bar->setGeometry(0, 0, width(), unit(6, 2));
    const int navH = unit(100, 28);
    m_nav->setGeometry(0, height() - navH, width(), navH);
    // The arrows side by side in the middle, 20 units of space on each side of each.
    const int side = unit(20);
    // With a width of 1000 and one pixel per unit, the group takes 4 * 20 + 2 * 100 = 280, so
    // `left` is 360. The back arrow covers 380 to 480 and the forward arrow 520 to 620, which
    // leaves 380 free on either side.
    const int left = (width() - (4 * side + 2 * navH)) / 2;
    m_back->setGeometry(left + side, height() - navH, navH, navH);
    m_forward->setGeometry(left + 3 * side + navH, height() - navH, navH, navH);
    m_errorLayer->setGeometry(rect());
}

// The one place where flags become visible state; handlers change the flags and then call it. It
// does nothing before the web view exists.
void WebPageBody::refresh() {
    if (!m_view) return;
    m_view->setVisible(m_displayed);
    // `m_bar` is declared as a plain QWidget but is only ever given a ProgressStrip, which makes
    // this cast valid.
    static_cast<ProgressStrip *>(m_bar)->progress = m_progress;
    m_bar->setVisible(m_displayed && m_loading);
    m_bar->update();
    m_nav->setVisible(m_displayed);
    m_back->setVisible(m_displayed);
    m_forward->setVisible(m_displayed);
    m_errorLayer->setVisible(m_displayed && m_error);
    // The order of these calls is the stacking order: the arrows must come after the strip they
    // lie on, and the error layer comes last so that it covers everything, the arrows included.
    m_bar->raise();
    m_nav->raise();
    m_back->raise();
    m_forward->raise();
    m_errorLayer->raise();
    relayout();
}

SiteWebView::SiteWebView(QWidget *parent, frame::NetworkStatusMonitor *network)
    : WebPageBody(makerWebAddresses().homePage, parent), m_network(network) {
    // The new object name stops the base's "#webPageBody" rule from matching, so the black
    // background has to be set again under this name.
    setObjectName(QStringLiteral("siteWebView"));
    setStyleSheet(QStringLiteral("#siteWebView { background: black; }"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    if (m_network) connect(m_network, &frame::NetworkStatusMonitor::changed, this, [this] { follow(); });
}

// Runs on each show, after the first paint and on each change of the monitor, and can be repeated
// freely. Starting the web page needs three things (connected, painted once, visible); whichever
// comes last triggers the call that succeeds.
void SiteWebView::follow() {
    // Once the page is displayed, the monitor no longer matters here: a lost connection does not
    // take the page away, and load failures are left to the body's own error layer.
    if (displayed()) {
        if (m_offline) m_offline->hide();
        return;
    }
    const frame::NetworkStatus status = m_network ? m_network->status() : frame::NetworkStatus::disconnected;
    if (status == frame::NetworkStatus::connected) {
        if (m_offline) m_offline->hide();
        // The engine starts once the first screen is on view, so the device list does not wait for it.
        if (m_painted && isVisible()) setDisplayed(true);
        return;
    }
    // While the monitor finds out, the view keeps what it shows: empty before the first answer (rather than
    // an error that the next moment may take back), the error layer during the retries after a failure.
    if (status == frame::NetworkStatus::checking) return;
    // Before the monitor has started, "disconnected" is not an answer yet and no error is shown.
    // The same holds without a monitor, where the view simply stays empty.
    const bool unreachable = m_network && m_network->started();
    if (unreachable && !m_offline) {
        QPointer<frame::NetworkStatusMonitor> network = m_network;
        m_offline = errorPanel(this, nullptr, [network] {
            if (network) network->evaluateConnectivity();
        }, true);
        m_offline->setGeometry(rect());
    }
    // An existing layer is hidden again, not deleted, when the state no longer counts as
    // unreachable, and is reused for the next outage.
    if (m_offline) {
        m_offline->setVisible(unreachable);
        m_offline->raise();
    }
}

void SiteWebView::showEvent(QShowEvent *event) {
    WebPageBody::showEvent(event);
    follow();
}

void SiteWebView::resizeEvent(QResizeEvent *event) {
    WebPageBody::resizeEvent(event);
    if (m_offline) m_offline->setGeometry(rect());
}

// The flag is set before the timer, so only the first paint schedules a `follow()`. The zero timer
// moves that call out of the paint event, where creating and showing child widgets would be out of
// place.
void SiteWebView::paintEvent(QPaintEvent *event) {
    WebPageBody::paintEvent(event);
    if (m_painted) return;
    m_painted = true;
    QPointer<SiteWebView> self(this);
    engine::timers().singleShot(0, this, [self] {
        if (self) self->follow();
    });
}

// ---------------------------------------------------------------- full page

CloudWebViewPage::CloudWebViewPage(QUrl url, QString title, QWidget *parent)
    : QWidget(parent), m_url(std::move(url)), m_title(std::move(title)) {
    setObjectName(QStringLiteral("cloudWebViewPage"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#cloudWebViewPage { background: #101010; }"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("cloudWebTitleBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(QStringLiteral("#cloudWebTitleBar { background: #0B0B0B; }"));
    bar->setFixedHeight(unit(110, 36));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    auto *back = new QPushButton(bar);
    back->setObjectName(QStringLiteral("cloudWebBack"));
    controls::ClickRegion::attach(back);
    back->setFlat(true);
    back->setFixedSize(unit(160, 48), bar->height());
    back->setIcon(QIcon(controls::assetPixmap(QStringLiteral("assets/image/icon/control_icon_back_1.png"), QSize(unit(48, 16), unit(48, 16)))));
    back->setIconSize(QSize(unit(48, 16), unit(48, 16)));
    back->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    connect(back, &QPushButton::clicked, this, [this] { pressBack(); });
    row->addWidget(back);
    m_titleLabel = text(m_title, 34, Qt::white, true, bar);
    m_titleLabel->setWordWrap(false);
    row->addWidget(m_titleLabel, 1);
    // As wide as the back button, so the title is centred on the whole bar and not on the space
    // right of the button.
    row->addSpacing(back->width());
    col->addWidget(bar);
    m_content = new QWidget(this);
    col->addWidget(m_content, 1);
    m_loadingView = new QWidget(m_content);
    auto *lv = new QVBoxLayout(m_loadingView);
    lv->addStretch(1);
    lv->addWidget(text(QStringLiteral("Loading..."), 28, QColor(0x99, 0x99, 0x99), false, m_loadingView));
    lv->addStretch(1);
    m_bar = new ProgressStrip(m_content);
    m_errorView = errorPanel(m_content, &m_errorText, [this] { pressRefresh(); }, false);
    // The error view was given `&m_errorText`, so its text is this page's job: the default message
    // is translated again here when the language changes.
    connect(&frame::appLocaleHolder(), &frame::LocaleHolder::changed, this, [this] { refresh(); });
    m_content->installEventFilter(this);
    // Sent to the background before the view was made: its creation starts again from then.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive && m_scheduled && !m_shown && !m_closing) scheduleShow();
    });
    refresh();
}

// The layout sizes `m_content`, whose children have no layout, so they are placed again whenever
// it changes size. The event itself is passed on.
bool CloudWebViewPage::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_content && event->type() == QEvent::Resize) refresh();
    return QWidget::eventFilter(watched, event);
}

CloudWebViewPage::~CloudWebViewPage() {
    m_showTimer.cancel();
}

QString CloudWebViewPage::titleText() const { return m_titleLabel->text(); }

void CloudWebViewPage::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // Only the first show starts the wait; hiding and showing the page again does not restart it.
    if (!m_shown && !m_scheduled) {
        m_scheduled = true;
        scheduleShow();
    }
}

void CloudWebViewPage::scheduleShow() {
    m_showTimer.cancel();
    const QPointer<QObject> alive(this);
    // The platform's view joins only once the page stands still: route transitions never carry it.
    m_showTimer = engine::timers().singleShot(kShowDelayMs, this, [this, alive] {
        // `alive` has to be tested first, since reading `m_closing` goes through `this`.
        if (!alive || m_closing) return;
        createView();
    });
}

// Called from the timer alone. `m_shown` stays true from here on, also after `pressBack()` has
// removed the view, so it tells that a view was made and not that one exists.
void CloudWebViewPage::createView() {
    m_shown = true;
    m_view = controls::createWebView(m_content);
    controls::WebOriginPolicy policy = makerWebAddresses().policy();
    // The page handed to the route is the one to show, wherever the maker keeps it.
    policy.acceptedOrigins << m_url;
    m_view->setOriginPolicy(policy);
    connect(m_view, &controls::WebView::progressChanged, this, [this](int percent) {
        m_progress = std::clamp(percent, 0, 100) / 100.0;
        // Progress can only end the loading state here. A link followed later reports low
        // percentages without bringing the loading view back; only `pressRefresh()` does that.
        if (percent >= 98) m_loading = false;
        refresh();
    });
    connect(m_view, &controls::WebView::loadStopped, this, [this] {
        m_progress = 1.0;
        m_loading = false;
        refresh();
    });
    connect(m_view, &controls::WebView::loadError, this, [this](const QUrl &, const QString &type, const QString &description) {
        if (controls::isIgnoredLoadError(type)) return;
        m_error = true;
        // A failure also ends loading, and `refresh()` then hides the web view itself, so the
        // error view stands alone. An empty description falls back to the translated default text.
        m_loading = false;
        m_errorMessage = description;
        refresh();
    });
    m_view->load(m_url);
    refresh();
}

bool CloudWebViewPage::showsLoadingView() const { return !m_loadingView->isHidden(); }
bool CloudWebViewPage::showsProgressBar() const { return !m_bar->isHidden(); }

void CloudWebViewPage::refresh() {
    const QRect area = m_content->rect();
    m_errorView->setGeometry(area);
    m_loadingView->setGeometry(area);
    m_bar->setGeometry(0, 0, area.width(), unit(4, 2));
    if (m_view) m_view->setGeometry(area);
    m_errorText->setText(m_errorMessage.isEmpty() ? frame::l10nOf().text(QStringLiteral("Unable to load resource."))
                                                 : m_errorMessage);
    m_errorView->setVisible(m_error);
    if (m_view) m_view->setVisible(!m_error && !m_closing);
    m_loadingView->setVisible(!m_error && !m_closing && (!m_shown || m_loading));
    static_cast<ProgressStrip *>(m_bar)->progress = m_progress;
    // The strict bounds keep an empty or full strip off the screen: at 0 only the loading view is
    // seen, at 0.4 the strip joins it, and at 1 it goes even if `m_loading` were still set.
    m_bar->setVisible(!m_error && !m_closing && m_shown && m_loading && m_progress > 0 && m_progress < 1);
    m_bar->update();
    m_loadingView->raise();
    m_bar->raise();
    m_errorView->raise();
}

// Order matters: the pending creation is cancelled, `m_closing` is set, then the view is hidden
// and its pointer cleared, so that `refresh()` neither shows it again nor touches it.
// `deleteLater()` lets an event of the view that is still running finish.
void CloudWebViewPage::pressBack() {
    m_showTimer.cancel();
    if (m_shown) {
        m_closing = true;
        if (m_view) {
            m_view->hide();
            m_view->deleteLater();
            m_view = nullptr;
        }
        refresh();
    }
    const QPointer<QObject> alive(this);
    // One frame later, once the web view has left.
    engine::timers().singleShot(0, this, [alive] {
        // If the page has gone in the meantime, nothing is popped; otherwise the pop would hit
        // whatever page is on top by then.
        if (!alive) return;
        if (auto *router = frame::rootRouter()) router->pop();
    });
}

void CloudWebViewPage::pressRefresh() {
    m_error = false;
    m_loading = true;
    m_progress = 0;
    m_errorMessage.clear();
    refresh();
    if (m_view) m_view->reload();
}

// Has to run before the in-app opening of a document, because the route it pushes is registered
// here. The openers given to `cloudUi()` use the system browser, so links in the account views
// leave the app.
void installCloudWebPages() {
    frame::setRootPageBuilder(QStringLiteral("cloudWebview"), [](const frame::RouteState &state) -> QWidget * {
        return new CloudWebViewPage(QUrl(state.queryParameters.value(QStringLiteral("url"))),
                                    state.queryParameters.value(QStringLiteral("title")));
    });
    auto &ui = cloudUi();
    ui.openTermsPage = [] { openTermsPage(false); };
    ui.openPrivacyPage = [] { openPrivacyPage(false); };
}

} // namespace zyvo::cloud
