#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

namespace zyvo::cloud {

// The outcome of a gateway sign-in, read from the gateway's final redirect.
struct WeChatSignInResult {
    QString token;
    QString refreshToken;
    qint64 uid = 0;
    QString name;
    QString email;
    QString avatar;
    QString userCode;
    qint64 level = 0;
    bool isNew = false;
    std::optional<QString> openId;
    std::optional<QString> unionId;
    std::optional<QString> code;
    std::optional<QString> state;
    // Keys token, refreshToken, uid, name, email, avatar, userCode, level, isNew, openId, unionId, code,
    // state in this order (absent fields null).
    QVariantMap toMap() const;
};

// The gateway's sign-in address: site + "/api/v1/auth/wechat?redirect=%2Fgateway%2F" (the production
// gateway when the site is empty).
QUrl buildWeChatLoginUrl();
// The options the browser window opens with.
QVariantMap weChatBrowserSettings();
inline constexpr const char *kWeChatUserAgent =
    "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0.6099.144 Safari/537.36";

// A non-empty "authToken" or "token", or an "error" or "errcode" key (any value).
bool hasWeChatRedirectParams(const QUrl &url);
// The record of a redirect with a token; nothing (after logging the gateway's error text) without one.
std::optional<WeChatSignInResult> parseWeChatRedirect(const QUrl &url);
// "/api/v1/auth/wechat" or "/api/v1/auth/wx/oauth".
bool isWeChatAuthApi(const QUrl &url);

// The handler of one browser window: recognises the gateway's redirect and reports one outcome.
class WeChatAuthBrowser : public QObject {
    Q_OBJECT
public:
    explicit WeChatAuthBrowser(QObject *parent = nullptr) : QObject(parent) {}

    bool finished = false;
    bool notified = false;
    std::optional<qint64> openedAt;
    std::function<void(std::optional<WeChatSignInResult>)> onResult;
    std::function<void(const QString &)> onFailure;

    void markWeChatBrowserOpened();
    qint64 elapsedSinceOpenMs() const;

    // The browser's events.
    void onBrowserCreated();
    void onLoadStart(const QUrl &url);
    void onLoadStop(const QUrl &url);
    void onReceivedError(const QUrl &url, const QString &type, const QString &description);
    void onReceivedHttpError(const QUrl &url, int status);
    // true: allow, false: cancel.
    bool shouldOverrideUrlLoading(const QUrl &url);
    void onExit();

    void interceptWeChatRedirect(const QUrl &url);
    void reportWeChatFailure(const QString &message);
};

// The in-app browser window the desktop flow opens. The views install the real one; without it the attempt
// cannot open its page.
class WeChatBrowserWindow {
public:
    virtual ~WeChatBrowserWindow() = default;
    // Throws when the window cannot be opened.
    virtual void open(const QUrl &url, const QVariantMap &settings) = 0;
    virtual void close() = 0;
};
using WeChatBrowserFactory = std::function<std::unique_ptr<WeChatBrowserWindow>(WeChatAuthBrowser &handler)>;
void setWeChatBrowserFactory(WeChatBrowserFactory factory);

// Filled by the log-in dialog while its WeChat sign-in runs.
std::function<void(const QString &)> &weChatErrorCallback();
std::function<QCoro::Task<std::optional<WeChatSignInResult>>(QUrl)> &weChatScanPageCallback();

// One desktop sign-in: the gateway in the browser window, at most five minutes, the window closed after.
QCoro::Task<std::optional<WeChatSignInResult>> weChatSignIn();

} // namespace zyvo::cloud
