#pragma once

#include "app/controls/web_view.h"
#include "app/frame/locale.h"
#include "app/frame/network_monitor.h"
#include "engine/timers.h"

#include <QPointer>
#include <QUrl>
#include <QWidget>

class QLabel;

namespace zyvo::controls {
class BlurredBackdrop;
}

namespace zyvo::cloud {

// The maker's web addresses (settings): the cloud web site's base and the web site's home page, each
// replaceable by the preference "web.cloudSite" / "web.homePage" when it is https (or a loopback address).
// The in-app views load https pages of these origins only (and of the extra origins a test adds).
struct MakerWebAddresses {
    static MakerWebAddresses fromPreferences();
    QUrl cloudSiteBase = QUrl(QStringLiteral("https://www.zyvo-audio.com"));
    QUrl homePage = QUrl(QStringLiteral("https://www.zyvo-audio.com/"));
    QList<QUrl> extraOrigins;
    controls::WebOriginPolicy policy() const;
};
MakerWebAddresses &makerWebAddresses();

// "/app/terms.html" for Chinese as spoken in mainland China (language zh, country CN), "/app/terms_en.html"
// for every other locale; the same for "privacy".
QUrl termsAddress(const frame::AppLocale &locale);
QUrl privacyAddress(const frame::AppLocale &locale);

// Opens the terms of use or the privacy policy for the app's locale: in the app (the "cloudWebview" page with
// the address and the localised title) or in the system browser.
void openTermsPage(bool inApp = false);
void openPrivacyPage(bool inApp = false);

// The page body of an in-app web view: nothing until its display flag is on; then the web view, a 6-unit
// progress bar while loading, the back/forward bar along the bottom (100 units, dark translucent strip) and
// the error layer ("ZYVO", "Unable to load resource.", Refresh) over everything while a load failed.
class WebPageBody : public QWidget {
    Q_OBJECT
public:
    explicit WebPageBody(QUrl start, QWidget *parent = nullptr);
    void setDisplayed(bool on);
    bool displayed() const { return m_displayed; }
    controls::WebView *webView() const { return m_view; }
    bool loading() const { return m_loading; }
    double progress() const { return m_progress; }
    bool hasError() const { return m_error; }
    bool showsProgressBar() const;
    QWidget *errorLayer() const { return m_errorLayer; }
    QWidget *backButton() const { return m_back; }
    // The back/forward bar (its blurred backdrop).
    controls::BlurredBackdrop *navigationBar() const { return m_nav; }
    // A page reports a change before the engine has drawn it, and an animated page reports every frame: the bar
    // copies the page again this much later, and not more often than that.
    static constexpr int kBackdropSettleMs = 120;
    void pressRefresh();
    void pressBack();
    void pressForward();
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *) override;

private:
    void relayout();
    void refresh();
    QUrl m_start;
    bool m_displayed = false;
    bool m_loading = true;
    bool m_error = false;
    double m_progress = 0;
    controls::WebView *m_view = nullptr;
    QWidget *m_bar = nullptr;
    controls::BlurredBackdrop *m_nav = nullptr;
    QWidget *m_back = nullptr;
    QWidget *m_forward = nullptr;
    QWidget *m_errorLayer = nullptr;
};

// The maker's web site beside the device list: the page body on the home page. Its web view (and with it
// the web engine, its library and its own processes) is made only when the page can be shown: the first
// screen has been painted and the network monitor says the internet is reachable. Without the internet it
// shows the body's own error layer, which needs no engine; its Refresh checks the network again.
class SiteWebView : public WebPageBody {
    Q_OBJECT
public:
    explicit SiteWebView(QWidget *parent = nullptr,
                         frame::NetworkStatusMonitor *network = &frame::NetworkStatusMonitor::instance());
    // The error layer shown while the network is known to be unreachable (null until first needed).
    QWidget *offlineLayer() const { return m_offline; }
    bool showsOfflineLayer() const { return m_offline && !m_offline->isHidden(); }

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Shows the web page, the offline layer or nothing, from the monitor's word and the first paint.
    void follow();
    bool m_painted = false;
    QPointer<frame::NetworkStatusMonitor> m_network;
    QWidget *m_offline = nullptr;
};

// A full page with a title bar (back icon, bold title) over any address: the web view is created 1 s after
// the page is shown, the loading view shows until it reports 98 % or stops, a failed load shows the error view
// with the platform's description and Refresh; leaving removes the web view first and pops one frame later.
class CloudWebViewPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kShowDelayMs = 1000;
    CloudWebViewPage(QUrl url, QString title, QWidget *parent = nullptr);
    ~CloudWebViewPage() override;

    bool webViewShown() const { return m_shown; }
    bool loading() const { return m_loading; }
    bool hasError() const { return m_error; }
    bool closing() const { return m_closing; }
    double progress() const { return m_progress; }
    QString errorMessage() const { return m_errorMessage; }
    QString titleText() const;
    controls::WebView *webView() const { return m_view; }
    bool showsLoadingView() const;
    bool showsProgressBar() const;
    QWidget *errorView() const { return m_errorView; }
    void pressBack();
    void pressRefresh();
    // Schedules the web view's creation 1 s from now (a pending schedule starts again).
    void scheduleShow();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();
    void createView();
    QUrl m_url;
    QString m_title;
    double m_progress = 0;
    bool m_loading = true;
    bool m_error = false;
    QString m_errorMessage;
    bool m_shown = false;
    bool m_closing = false;
    bool m_scheduled = false;
    engine::TimerHandle m_showTimer;
    controls::WebView *m_view = nullptr;
    QWidget *m_content = nullptr;
    QWidget *m_loadingView = nullptr;
    QWidget *m_bar = nullptr;
    QWidget *m_errorView = nullptr;
    QLabel *m_errorText = nullptr;
    QLabel *m_titleLabel = nullptr;
};

// Registers the "cloudWebview" page and hands the terms and privacy openers to the account views.
void installCloudWebPages();

} // namespace zyvo::cloud
