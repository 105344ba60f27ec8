#pragma once

#include "app/cloud/wechat_sign_in.h"
#include "app/controls/web_view.h"
#include "engine/timers.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <optional>

class QLabel;

namespace zyvo::models {
class SignInWebView;
}

namespace zyvo::cloud {

inline const QString kWeChatScanDialogTag = QStringLiteral("ZyvoWeChatScan");

// The gateway's QR-code page in a web view inside a full-window dialog: a header bar with a back button and
// the title, a thin progress bar, the web view, and a five-minute limit. It ends once, with the record of the
// gateway's redirect or with nothing.
class WeChatScanPage : public QWidget {
    Q_OBJECT
public:
    explicit WeChatScanPage(QUrl url, QWidget *parent = nullptr);
    ~WeChatScanPage() override;

    bool finished() const { return m_finished; }
    double progress() const { return m_progress; }
    bool progressBarShown() const;
    models::SignInWebView *webView() const { return m_web; }

    // The web view's events.
    bool interceptScanRedirect(const QUrl &url);
    void onProgress(int percent);
    void onHttpError(const QUrl &url, int status);
    void onLoadError(const QUrl &url, const QString &type, const QString &description);
    void back();
    void finishWeChatScan(std::optional<WeChatSignInResult> result);

signals:
    void closed(std::optional<zyvo::cloud::WeChatSignInResult> result);

private:
    QUrl m_url;
    bool m_finished = false;
    double m_progress = 0;
    engine::TimerHandle m_timer;
    models::SignInWebView *m_web = nullptr;
    QWidget *m_bar = nullptr;
};

// Shows the page as a modal dialog (a tap beside it does not close it); the record or nothing once closed.
// The log-in dialog offers it to the WeChat sign-in for where no browser window of its own can be shown.
QCoro::Task<std::optional<WeChatSignInResult>> openWeChatScanPage(QUrl url);

// Whether this platform shows a second top-level window beside the app's (a single-window platform such as
// a framebuffer does not).
bool platformShowsSeparateWindows();

// The desktop flow's browser window: a window of its own with the web view, whose events go to the handler.
// Opening it fails where the platform shows no second window.
void installWeChatBrowserWindow();

} // namespace zyvo::cloud
