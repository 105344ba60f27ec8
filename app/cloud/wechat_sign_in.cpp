/*
 * Runs the WeChat QR sign-in: builds the gateway URL, opens a browser window and waits for one
 * outcome. The window's events go to WeChatAuthBrowser, which looks for the gateway's redirect in
 * the URLs passing by and reads the account from its query. Its finished and notified flags decide
 * which event counts when several arrive. Redirect, failure, user exit and time limit all feed one
 * shared outcome that weChatSignIn awaits before it takes the window down. If no window opens, the
 * registered scan page takes the same URL instead.
 */
#include "app/cloud/wechat_sign_in.h"

#include "app/cloud/shared_outcome.h"
#include "app/cloud/sign_in_config.h"
#include "engine/log_levels.h"
#include "engine/logger.h"
#include "engine/timers.h"

#include <QUrlQuery>

namespace zyvo::cloud {

namespace {

QString boolText(bool on) { return on ? QStringLiteral("true") : QStringLiteral("false"); }

// Anything that is not wholly a decimal 64-bit number becomes 0: an empty text, "12abc" and an
// overflowing value alike.
qint64 decimalOrZero(const QString &text) {
    bool ok = false;
    const qint64 v = text.toLongLong(&ok, 10);
    return ok ? v : 0;
}

// Keeps absent apart from empty: no value gives an invalid QVariant, an empty text gives an empty
// string.
QVariant optionalText(const std::optional<QString> &v) { return v ? QVariant(*v) : QVariant(); }

// A function-local static, so it exists whenever it is first used. Until a factory is set it is
// empty, and weChatSignIn checks for that.
WeChatBrowserFactory &browserFactory() {
    static WeChatBrowserFactory f;
    return f;
}

// A missing key and a key with an empty value both come back as an empty string; use has() where
// the difference matters.
QString param(const QUrlQuery &q, const char *key) { return q.queryItemValue(QString::fromLatin1(key), QUrl::FullyDecoded); }
bool has(const QUrlQuery &q, const char *key) { return q.hasQueryItem(QString::fromLatin1(key)); }

} // namespace

QVariantMap WeChatSignInResult::toMap() const {
    return {{QStringLiteral("token"), token},       {QStringLiteral("refreshToken"), refreshToken},
            {QStringLiteral("uid"), uid},           {QStringLiteral("name"), name},
            {QStringLiteral("email"), email},       {QStringLiteral("avatar"), avatar},
            {QStringLiteral("userCode"), userCode}, {QStringLiteral("level"), level},
            {QStringLiteral("isNew"), isNew},       {QStringLiteral("openId"), optionalText(openId)},
            {QStringLiteral("unionId"), optionalText(unionId)}, {QStringLiteral("code"), optionalText(code)},
            {QStringLiteral("state"), optionalText(state)}};
}

QUrl buildWeChatLoginUrl() {
    const WeChatAuthSettings &s = weChatAuthSettings();
    // Site and path are joined as plain text, so between them they must supply exactly one slash.
    const QString site = s.site.isEmpty() ? weChatSiteFromGateway(s.productionGateway) : s.site;
    QUrl url(site + s.startPath);
    QUrlQuery q;
    // The value is encoded beforehand because QUrlQuery expects its items in encoded form; the
    // slashes travel as %2F.
    q.addQueryItem(QStringLiteral("redirect"), QString::fromLatin1(QUrl::toPercentEncoding(QStringLiteral("/gateway/"))));
    url.setQuery(q);
    return url;
}

QVariantMap weChatBrowserSettings() {
    QVariantMap window{{QStringLiteral("hideToolbarTop"), true},
                       {QStringLiteral("hideUrlBar"), true},
                       {QStringLiteral("hideToolbarBottom"), true},
                       {QStringLiteral("allowGoBackWithBackButton"), false},
                       {QStringLiteral("closeOnCannotGoBack"), true},
                       {QStringLiteral("hidden"), false},
                       {QStringLiteral("hideCloseButton"), false},
                       {QStringLiteral("hideDefaultMenuItems"), false},
                       {QStringLiteral("hideProgressBar"), false},
                       {QStringLiteral("hideTitleBar"), false},
                       {QStringLiteral("shouldCloseOnBackButtonPressed"), false},
                       {QStringLiteral("toolbarTopTranslucent"), true},
                       {QStringLiteral("toolbarBottomTranslucent"), true},
                       {QStringLiteral("presentationStyle"), 0},
                       {QStringLiteral("transitionStyle"), 0},
                       {QStringLiteral("windowAlphaValue"), 1.0}};
    QVariantMap web{{QStringLiteral("userAgent"), QString::fromLatin1(kWeChatUserAgent)},
                    {QStringLiteral("useShouldOverrideUrlLoading"), true}};
    // Two nested maps; DesktopWeChatWindow::open looks up "webView" and "userAgent" by these
    // names, so a renamed key would give it an empty user agent.
    return {{QStringLiteral("window"), window}, {QStringLiteral("webView"), web}};
}

// Tokens must be non-empty, but the error keys count by mere presence: "?token=" is no redirect,
// "?error=" is one. A lone errmsg does not count either. Pages passing through without these keys
// are left to load.
bool hasWeChatRedirectParams(const QUrl &url) {
    if (!url.isValid()) return false;
    const QUrlQuery q(url);
    return !param(q, "authToken").isEmpty() || !param(q, "token").isEmpty() || has(q, "error") || has(q, "errcode");
}

// Gives nothing when no token is present, which callers treat as a failed sign-in. Call it after
// hasWeChatRedirectParams, since an ordinary page would also give nothing here.
std::optional<WeChatSignInResult> parseWeChatRedirect(const QUrl &url) {
    const QUrlQuery q(url);
    // authToken wins over token; the second is read when the first is missing or empty.
    QString token = param(q, "authToken");
    if (token.isEmpty()) token = param(q, "token");
    if (token.isEmpty()) {
        QString error = QStringLiteral("null");
        // The first key present supplies the logged text, even if its value is empty. With
        // errcode=5 and errmsg=denied the log shows 5.
        for (const char *key : {"error", "errcode", "errmsg"}) {
            if (has(q, key)) {
                error = param(q, key);
                break;
            }
        }
        engine::zlog(QStringLiteral("[WeChatAuth] 回跳未携带 token: error=") + error);
        return std::nullopt;
    }
    WeChatSignInResult r;
    r.token = token;
    r.refreshToken = param(q, "refreshToken");
    r.uid = decimalOrZero(param(q, "uid"));
    r.name = param(q, "name");
    r.email = param(q, "email");
    r.avatar = param(q, "avatar");
    r.userCode = param(q, "userCode");
    r.level = decimalOrZero(param(q, "level"));
    // Just the exact lower-case text "true" counts; "1", "True" or a missing key gives false.
    r.isNew = param(q, "isNew") == QLatin1String("true");
    // Set only if the key is present, so that toMap can tell an absent id from an empty one. The
    // record's code and state are not filled from the redirect.
    if (has(q, "openId")) r.openId = param(q, "openId");
    if (has(q, "unionId")) r.unionId = param(q, "unionId");
    return r;
}

// Compares the path alone and in full: host and query play no part, and a trailing slash or a
// longer path does not match.
bool isWeChatAuthApi(const QUrl &url) {
    const QString path = url.path();
    return path == QLatin1String("/api/v1/auth/wechat") || path == QLatin1String("/api/v1/auth/wx/oauth");
}

// ---------------------------------------------------------------- the window's handler

void WeChatAuthBrowser::markWeChatBrowserOpened() { openedAt = engine::timers().now(); }

// -1 means the window has not been marked as opened yet, which keeps it apart from a true 0 ms.
qint64 WeChatAuthBrowser::elapsedSinceOpenMs() const { return openedAt ? engine::timers().now() - *openedAt : -1; }

void WeChatAuthBrowser::onBrowserCreated() { engine::zlog(QStringLiteral("[WeChatAuth][web] onBrowserCreated")); }

// Called for navigation requests, load starts and load stops, so one redirect may come by up to
// three times; finished lets the first through. The flag is set at once, but the outcome is
// queued, so the web view's callback returns before the sign-in begins closing its window.
void WeChatAuthBrowser::interceptWeChatRedirect(const QUrl &url) {
    if (finished || url.isEmpty()) return;
    if (!hasWeChatRedirectParams(url)) return;
    std::optional<WeChatSignInResult> record = parseWeChatRedirect(url);
    finished = true;
    // The queued call may run after the handler has been deleted, so it checks this pointer first.
    QPointer<WeChatAuthBrowser> self(this);
    if (!record) {
        QMetaObject::invokeMethod(
            this, [self] { if (self) self->reportWeChatFailure(QStringLiteral("微信登录失败，请重试")); }, Qt::QueuedConnection);
        return;
    }
    engine::zlog(QStringLiteral("[WeChatAuth] 拦截到回跳: uid=") + QString::number(record->uid) + QStringLiteral(", token=") +
                 boolText(!record->token.isEmpty()));
    QMetaObject::invokeMethod(
        this, [self, record] { if (self && self->onResult) self->onResult(record); }, Qt::QueuedConnection);
}

// Tells of a failure at most once. It leaves finished alone, so callers set that themselves
// beforehand.
void WeChatAuthBrowser::reportWeChatFailure(const QString &message) {
    if (notified) return;
    notified = true;
    if (onFailure) onFailure(message);
}

bool WeChatAuthBrowser::shouldOverrideUrlLoading(const QUrl &url) {
    interceptWeChatRedirect(url);
    // Read after the interception, so the redirect itself is cancelled, and so is every navigation
    // after the end, whatever ended it.
    const bool allow = !finished;
    // The redirect's query carries the tokens: the log shows its keys only.
    engine::zlog(QStringLiteral("[WeChatAuth][web] shouldOverrideUrlLoading → ") + (allow ? QStringLiteral("allow") : QStringLiteral("cancel")) +
                 QStringLiteral(" : ") + redactedUrl(url));
    return allow;
}

void WeChatAuthBrowser::onLoadStart(const QUrl &url) {
    engine::zlog(QStringLiteral("[WeChatAuth][web] onLoadStart(打开后 ") + QString::number(elapsedSinceOpenMs()) + QStringLiteral("ms): ") +
                 redactedUrl(url));
    interceptWeChatRedirect(url);
}

void WeChatAuthBrowser::onLoadStop(const QUrl &url) {
    engine::zlog(QStringLiteral("[WeChatAuth][web] onLoadStop(打开后 ") + QString::number(elapsedSinceOpenMs()) + QStringLiteral("ms): ") +
                 redactedUrl(url));
    interceptWeChatRedirect(url);
}

void WeChatAuthBrowser::onReceivedError(const QUrl &url, const QString &type, const QString &description) {
    engine::zlog(QStringLiteral("[WeChatAuth][web] onReceivedError(打开后 ") + QString::number(elapsedSinceOpenMs()) + QStringLiteral("ms): ") +
                 type + QStringLiteral(" / ") + description + QStringLiteral(" / ") + redactedUrl(url));
}

void WeChatAuthBrowser::onReceivedHttpError(const QUrl &url, int status) {
    engine::zlog(QStringLiteral("[WeChatAuth][web] onReceivedHttpError(打开后 ") + QString::number(elapsedSinceOpenMs()) + QStringLiteral("ms): ") +
                 QString::number(status) + QLatin1Char(' ') + redactedUrl(url));
    // Ends the sign-in just for an authorisation path with status 400 or more. For those paths,
    // 302 is ignored, 400 asks for a new scan, and 500 gives the general message.
    if (status < 400 || finished || !isWeChatAuthApi(url)) return;
    engine::zlog(QStringLiteral("[WeChatAuth] 授权接口返回 ") + QString::number(status) + QStringLiteral(": ") + redactedUrl(url));
    finished = true;
    reportWeChatFailure(status == 400 ? QStringLiteral("微信登录校验失败，请重新扫码") : QStringLiteral("微信登录失败，请重试"));
}

void WeChatAuthBrowser::onExit() {
    engine::zlog(QStringLiteral("[WeChatAuth][web] onExit(打开后 ") + QString::number(elapsedSinceOpenMs()) + QStringLiteral("ms), finished=") +
                 boolText(finished) + QStringLiteral(", notified=") + boolText(notified));
    // After a redirect or failure the exit means nothing: a queued result still arrives even if
    // the user closes the window in between. Otherwise closing is a cancel, reported as an empty
    // result without the failure callback.
    if (finished) return;
    finished = true;
    engine::zlog(QStringLiteral("[WeChatAuth] 用户关闭了授权窗口"));
    if (!notified) {
        notified = true;
        if (onResult) onResult(std::nullopt);
    }
}

// ---------------------------------------------------------------- the service

void setWeChatBrowserFactory(WeChatBrowserFactory factory) { browserFactory() = std::move(factory); }

// Returned by reference, so that whoever wants the messages assigns a function through it. It
// starts empty and is tested before each call here.
std::function<void(const QString &)> &weChatErrorCallback() {
    static std::function<void(const QString &)> f;
    return f;
}

std::function<QCoro::Task<std::optional<WeChatSignInResult>>(QUrl)> &weChatScanPageCallback() {
    static std::function<QCoro::Task<std::optional<WeChatSignInResult>>(QUrl)> f;
    return f;
}

// The coroutine owns handler and window until the end, then releases them in a fixed order. It
// gives nothing for a cancel, a failure or a timeout, and runs the completed callback just for a
// record.
QCoro::Task<std::optional<WeChatSignInResult>> weChatSignIn() {
    WeChatAuthSettings &s = weChatAuthSettings();
    engine::zdebug(QStringLiteral("[WeChatAuth] signIn() 入口: platform=") + engine::platformName() +
                   QStringLiteral(", mobile=false"));
    if (s.site.isEmpty()) {
        engine::zlog(QStringLiteral("[WeChatAuth] ⚠️ 微信站点未初始化，兜底使用生产网关 ") + s.productionGateway);
        // Written into the shared settings, not a local copy, and before the URL is built, because
        // buildWeChatLoginUrl reads the site from there.
        s.site = s.productionGateway;
        s.redirectUri = s.productionGateway + QStringLiteral("/api/v1/auth/wx/oauth");
    }
    const QUrl url = buildWeChatLoginUrl();
    engine::zlog(QStringLiteral("[WeChatAuth] 开始扫码登录: ") + url.toString() + QStringLiteral(" (desktop=true, platform=") + engine::platformName() + QLatin1Char(')'));

    SharedOutcome<std::optional<WeChatSignInResult>> outcome;
    auto handler = std::make_unique<WeChatAuthBrowser>();
    // The lambdas copy the outcome object, so they hold it themselves and do not refer to this
    // coroutine's locals.
    handler->onResult = [outcome](std::optional<WeChatSignInResult> r) mutable { outcome.set(std::move(r)); };
    handler->onFailure = [outcome](const QString &message) mutable {
        engine::zlog(QStringLiteral("[WeChatAuth] 登录失败: ") + message);
        if (auto &f = weChatErrorCallback()) f(message);
        outcome.set(std::nullopt);
    };
    std::unique_ptr<WeChatBrowserWindow> window = browserFactory() ? browserFactory()(*handler) : nullptr;
    // Errors while closing are swallowed, so clean-up cannot replace the sign-in's result with an
    // exception. It captures the window by reference and must run before window.reset().
    auto closeQuietly = [&window] {
        try {
            if (window) window->close();
        } catch (...) {
        }
    };
    engine::zlog(QStringLiteral("[WeChatAuth][web] 打开扫码窗口: ") + url.toString());
    // Marked before open, so that load events arriving during the opening already log a proper
    // elapsed time.
    handler->markWeChatBrowserOpened();
    bool opened = false;
    try {
        // A missing factory or window takes the same path as an open that throws: both end in the
        // catch below with opened still false.
        if (!window) throw std::runtime_error("no in-app browser window");
        window->open(url, weChatBrowserSettings());
        opened = true;
    } catch (const std::exception &e) {
        engine::zlog(QStringLiteral("[WeChatAuth] 打开授权页失败: ") + QString::fromUtf8(e.what()));
    }
    if (!opened) {
        closeQuietly();
        window.reset();
        // The window goes first, as it points to the handler. The handler is deleted from the
        // event loop, so calls already queued for it find either a live object or a null guarded
        // pointer.
        handler.release()->deleteLater();
        // Where no browser window of its own can be shown, the log-in dialog's page in the app's window
        // takes the gateway instead; it keeps its own five-minute limit.
        if (auto scanPage = weChatScanPageCallback()) {
            engine::zlog(QStringLiteral("[WeChatAuth] 改用应用内扫码页: ") + url.toString());
            auto scanning = scanPage(url);
            // This path does not use the outcome above. An empty result is returned as it is,
            // without a call to the error callback here.
            std::optional<WeChatSignInResult> result = co_await scanning;
            if (result) {
                engine::zlog(QStringLiteral("[WeChatAuth] 登录成功: uid=") + QString::number(result->uid));
                runSignInCompletedCallback(SignInProvider::wechat);
            }
            co_return result;
        }
        if (auto &f = weChatErrorCallback()) f(QStringLiteral("无法打开微信授权页"));
        co_return std::nullopt;
    }
    // Started once the window is open, so opening time does not count. If the outcome is already
    // set, the timer neither logs a timeout nor touches it.
    engine::TimerHandle limit = engine::timers().singleShot(s.scanTimeoutMs, [outcome]() mutable {
        if (outcome.isSet()) return;
        engine::zlog(QStringLiteral("[WeChatAuth] 扫码超时（5 分钟）"));
        outcome.set(std::nullopt);
    });
    // Waits for whichever comes first: redirect, failure, user exit or the limit. The limit is
    // then cancelled, since it would otherwise keep running past the sign-in.
    std::optional<WeChatSignInResult> result = co_await outcome;
    limit.cancel();
    // Whatever arrives from the window from now on changes nothing.
    handler->finished = true;
    handler->notified = true;
    engine::zlog(QStringLiteral("[WeChatAuth][web] 关闭扫码窗口（result=") +
                 (result ? QStringLiteral("成功") : QStringLiteral("null（取消/失败/超时）")) + QStringLiteral("）"));
    closeQuietly();
    window.reset();
    // Deferred, because the outcome may have been set from within one of the handler's own
    // methods, such as onExit, which must be able to return.
    handler.release()->deleteLater();
    if (result) {
        engine::zlog(QStringLiteral("[WeChatAuth] 登录成功: uid=") + QString::number(result->uid));
        // Runs after the window has been taken down, so whatever the callback does starts without
        // the scan window in front.
        runSignInCompletedCallback(SignInProvider::wechat);
    }
    co_return result;
}

} // namespace zyvo::cloud
