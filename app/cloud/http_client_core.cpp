#include "app/cloud/http_client_core.h"

#include "app/frame/reply_wait.h"
#include "engine/logger.h"
#include "engine/timers.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkRequest>
#include <QRegularExpression>


namespace zyvo::cloud {

using engine::zlog;

namespace {

const QString kSuccess = QStringLiteral("success");
const QString kStatusCode = QStringLiteral("statusCode");
const QString kContent = QStringLiteral("content");
const QString kError = QStringLiteral("error");
const QString kMessage = QStringLiteral("message");
const QString kLoginExpiredText = QStringLiteral("登录已过期，请重新登录");

QString headerValue(const HeaderList &headers, const QString &name) {
    QString value;
    for (const auto &[key, v] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) value = v;
    }
    return value;
}

void setHeader(HeaderList &headers, const QString &name, const QString &value) {
    headers.removeIf([&](const auto &h) { return h.first.compare(name, Qt::CaseInsensitive) == 0; });
    headers.append({name, value});
}

bool declaresJson(const QByteArray &contentType) {
    const QByteArray mime = contentType.split(';').value(0).trimmed().toLower();
    return mime == "application/json" || mime.endsWith("+json");
}

// What may be logged of a reply: its status and message, never its tokens.
QString logSummary(const ReplyMap &reply) {
    return QStringLiteral("statusCode=%1 message=%2")
        .arg(textForm(reply.value(kStatusCode)), replyMessageOf(reply));
}

} // namespace

QString replyMessageOf(const ReplyMap &map) {
    for (const QString &key : {kContent, kMessage, kError}) {
        const QVariant v = map.value(key);
        if (map.contains(key) && !v.isNull()) return textForm(v);
    }
    return {};
}

HttpClientCore::HttpClientCore(CloudEndpoints endpoints, std::shared_ptr<UserRecordStore> store,
                               QNetworkAccessManager *transport, QObject *parent)
    : QObject(parent), m_endpoints(std::move(endpoints)), m_store(std::move(store)), m_transport(transport),
      m_cloudApiBase(m_endpoints.cloudApiBase()), m_accountServiceBase(m_endpoints.accountServiceBase()) {
    if (!m_transport) {
        m_transport = new QNetworkAccessManager(this);
    }
    loadStoredUserRecords();
    engine::timers().singleShot(100, this, [this] {
        for (const QString &name : {QStringLiteral("http"), QStringLiteral("zip"), QStringLiteral("file")}) {
            m_cacheFolders.ensureCacheFolder(name);
        }
    });
}

HttpClientCore::~HttpClientCore() {
    // A reply of our own transport would be deleted with it without ever finishing, and one of a transport
    // that stays would finish into a core that is gone: either way its coroutine must end here.
    m_alive.reset();
    finishPending();
}

void HttpClientCore::finishPending() {
    m_finishing = true;
    // Aborting finishes the reply at once, and its coroutine (and the callers above it) resume inside the
    // abort; whatever they start meanwhile is refused by m_finishing, so the list does not grow again.
    const QList<InFlight> pending = std::exchange(m_inFlight, {});
    for (const InFlight &f : pending) {
        *f.cancelled = true;
        if (f.reply) f.reply->abort();
    }
}

void HttpClientCore::setGatewayBases(const QString &cloudApiBase, const QString &accountServiceBase) {
    m_cloudApiBase = cloudApiBase;
    m_accountServiceBase = accountServiceBase;
}

QStringList HttpClientCore::currentOrigins() const {
    QStringList origins;
    for (const QString &base : {m_accountServiceBase, m_cloudApiBase}) {
        const QString origin = originOf(QUrl(base));
        if (!origin.isEmpty() && !origins.contains(origin)) origins.append(origin);
    }
    return origins;
}

void HttpClientCore::setUser(const UserRecord &user) {
    m_user = user;
}

bool HttpClientCore::tokenAllowedFor(const QUrl &address) const {
    const QString origin = originOf(address);
    return !origin.isEmpty() && m_user.tokenOrigins.contains(origin);
}

ReplyMap HttpClientCore::failureReply(const QString &content, std::optional<int> statusCode,
                                      std::optional<QString> error) {
    ReplyMap map{{kSuccess, false}, {kContent, content}};
    if (statusCode) map.insert(kStatusCode, *statusCode);
    if (error) map.insert(kError, *error);
    return map;
}

void HttpClientCore::storeCookies(const QUrl &url, const QList<QNetworkReply::RawHeaderPair> &headers) {
    for (const auto &[name, value] : headers) {
        if (name.toLower() != "set-cookie") continue;
        if (value.isEmpty()) return;
        // Several cookies may be folded into one header: split at a comma that starts another name=value
        // pair (commas inside expiry dates stay), then let Qt parse each and the jar apply the domain and
        // path rules of the address that set them.
        static const QRegularExpression fold(QStringLiteral(",(?=[^;,]+=[^;,]+)"));
        const QStringList pieces = QString::fromUtf8(value).split(fold);
        QList<QNetworkCookie> cookies;
        for (const QString &piece : pieces) cookies += QNetworkCookie::parseCookies(piece.trimmed().toUtf8());
        m_cookies.setCookiesFromUrl(cookies, url);
        return;
    }
}

QString HttpClientCore::cookieHeader(const QUrl &url) const {
    QStringList parts;
    for (const QNetworkCookie &c : m_cookies.cookiesForUrl(url)) {
        parts.append(QString::fromUtf8(c.name() + '=' + c.value()));
    }
    return parts.join(QStringLiteral("; "));
}

QCoro::Task<RawExchange> HttpClientCore::exchange(QNetworkRequest request, Verb verb, QByteArray body,
                                                  qint64 limitMs, bool inactivityLimit) {
    // Qt's own redirect handling would carry the Authorization and cookie headers to whatever host a 3xx
    // names. Redirects are followed here instead, and only within the origin the request was made for; a
    // redirect to another origin comes back as the 3xx answer it is, so no credential leaves the origin.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    const QString origin = originOf(request.url());
    for (int redirects = 0;; ++redirects) {
        auto once = exchangeOnce(request, verb, body, limitMs, inactivityLimit);
        RawExchange x = co_await once;
        const bool isRedirect = x.answered && (x.status == 301 || x.status == 302 || x.status == 303 ||
                                               x.status == 307 || x.status == 308);
        if (!isRedirect || redirects >= kMaxRedirects) co_return x;
        QByteArray location;
        for (const auto &[name, value] : x.headers)
            if (name.compare("Location", Qt::CaseInsensitive) == 0) location = value.trimmed();
        const QUrl target = request.url().resolved(QUrl::fromEncoded(location));
        if (location.isEmpty() || !target.isValid() || originOf(target).isEmpty() || originOf(target) != origin) {
            zlog(QStringLiteral("[HttpClientCore] redirect to another origin not followed: ") + originOf(target));
            co_return x;
        }
        request.setUrl(target);
        // As browsers do: 303 always, and 301/302 after a POST, go on as a GET without the body.
        if (x.status == 303 || (verb == Verb::Post && (x.status == 301 || x.status == 302))) {
            verb = Verb::Get;
            body.clear();
            request.setHeader(QNetworkRequest::ContentTypeHeader, QVariant());
        }
    }
}

QCoro::Task<RawExchange> HttpClientCore::exchangeOnce(QNetworkRequest request, Verb verb, QByteArray body,
                                                      qint64 limitMs, bool inactivityLimit) {
    // The core keeps its own cookie jar with explicit headers; the transport must not add or keep any.
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    RawExchange out;
    if (m_finishing) {
        out.cancelled = true;
        out.errorText = QStringLiteral("request cancelled");
        out.error = QNetworkReply::OperationCanceledError;
        co_return out;
    }
    if (!m_transport) {
        out.errorText = QStringLiteral("no HTTP client");
        out.error = QNetworkReply::UnknownNetworkError;
        co_return out;
    }
    QNetworkReply *reply = verb == Verb::Get ? m_transport->get(request) : m_transport->post(request, body);
    auto cancelled = std::make_shared<bool>(false);
    m_inFlight.append({reply, cancelled});
    const std::weak_ptr<int> alive = m_alive;
    auto timedOut = std::make_shared<bool>(false);
    auto limit = std::make_shared<engine::TimerHandle>();
    QPointer<QNetworkReply> guard(reply);
    std::function<void()> arm = [limit, timedOut, guard, limitMs] {
        limit->cancel();
        if (limitMs <= 0) return;
        *limit = engine::timers().singleShot(limitMs, guard, [timedOut, guard] {
            *timedOut = true;
            if (guard) guard->abort();
        });
    };
    arm();
    if (inactivityLimit) QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [arm] { arm(); });

    co_await frame::replyFinished(reply);
    limit->cancel();
    if (!alive.expired()) m_inFlight.removeIf([reply](const InFlight &f) { return f.reply == reply || !f.reply; });

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    out.timedOut = *timedOut;
    out.cancelled = *cancelled;
    // Errors 1..99 are the connection's own (refused, closed early, ...): a status line that came before
    // the body broke off is not an answer.
    const bool brokenConnection = reply->error() > QNetworkReply::NoError && reply->error() < 100;
    out.answered = status.isValid() && !out.timedOut && !out.cancelled && !brokenConnection;
    out.status = status.toInt();
    out.reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray();
    out.headers = reply->rawHeaderPairs();
    out.contentType = reply->rawHeader("Content-Type");
    out.body = reply->readAll();
    out.error = reply->error();
    out.errorText = out.cancelled ? QStringLiteral("request cancelled") : reply->errorString();
    reply->deleteLater();
    co_return out;
}

QString HttpClientCore::errorMessageOf(const RawExchange &x) {
    const QString reason = QString::fromUtf8(x.reason);
    const auto json = parseJsonText(x.body);
    if (!json) {
        const QString text = decodeBody(x.body, x.contentType);
        return text.isEmpty() ? reason : text;
    }
    if (!json->isObject()) return reason;
    const QJsonObject o = json->toObject();
    for (const QString &key : {kError, kMessage, kContent}) {
        const QJsonValue v = o.value(key);
        if (!v.isUndefined() && !v.isNull()) return textForm(v);
    }
    return reason;
}

ReplyMap HttpClientCore::normalise(const QUrl &address, const RawExchange &x, bool refreshable) {
    storeCookies(address, x.headers);
    const int status = x.status;
    const bool ok2xx = status >= 200 && status <= 299;
    if (!ok2xx) {
        const QString message = errorMessageOf(x);
        zlog(QStringLiteral("[HTTP Error] ") + address.toString(QUrl::RemoveQuery) + QStringLiteral(" → ") +
             QString::number(status) + QStringLiteral(": ") + message);
        if (status == kLoginExpiredStatus && !refreshable) {
            clearLogin();
            if (onLoginExpired) onLoginExpired(message);
        } else if (status == kStatus998) {
            if (onStatus998) onStatus998(message);
        }
    }

    const QString text = decodeBody(x.body, x.contentType);
    const auto json = parseJsonText(text.toUtf8());
    if (json && json->isObject()) {
        ReplyMap map = json->toObject().toVariantMap();
        if (!map.contains(kSuccess) || map.value(kSuccess).isNull()) map.insert(kSuccess, status == 200);
        if (!map.contains(kStatusCode) || map.value(kStatusCode).isNull()) map.insert(kStatusCode, status);
        // A server "success" never turns an HTTP error into a success.
        if (!ok2xx) map.insert(kSuccess, false);
        return map;
    }
    if (json) {
        return ReplyMap{{kSuccess, status == 200}, {kContent, json->toVariant()}, {kStatusCode, status}};
    }
    if (status == 200 && !declaresJson(x.contentType)) {
        return ReplyMap{{kSuccess, true}, {kContent, text}};
    }
    // A body that says it is JSON but is not is a broken reply, not a success.
    if (status == 200) return failureReply(QStringLiteral("invalid JSON reply"), status);
    return failureReply(text, status);
}

QCoro::Task<ReplyMap> HttpClientCore::sendOnce(QUrl address, std::optional<JsonBody> body, HeaderList headers,
                                               bool refreshable) {
    QNetworkRequest request(address);
    HeaderList all{{QStringLiteral("Content-Type"), QStringLiteral("application/json")},
                   {QStringLiteral("Accept-Language"), m_language}};
    for (const auto &[name, value] : headers) setHeader(all, name, value);
    setHeader(all, QStringLiteral("cookie"), cookieHeader(address));
    for (const auto &[name, value] : all) {
        QByteArray v = value.toUtf8();
        if (v.isNull()) v = QByteArray("");
        request.setRawHeader(name.toUtf8(), v);
    }

    const QByteArray payload = body ? encodeJsonBody(*body) : QByteArray();
    const std::weak_ptr<int> alive = m_alive;
    auto bound1 = exchange(request, body ? Verb::Post : Verb::Get, payload, kRequestLimitMs);
    const RawExchange x = co_await bound1;
    if (x.answered && !alive.expired()) co_return normalise(address, x, refreshable);

    QString content;
    if (x.cancelled || alive.expired()) {
        ReplyMap cancelled = failureReply(QStringLiteral("request cancelled"), std::nullopt,
                                          QStringLiteral("request cancelled"));
        cancelled.insert(QStringLiteral("cancelled"), true);
        co_return cancelled;
    }
    if (x.timedOut) {
        content = QStringLiteral("request timeout");
    } else {
        switch (x.error) {
        case QNetworkReply::ConnectionRefusedError:
        case QNetworkReply::RemoteHostClosedError:
        case QNetworkReply::HostNotFoundError:
        case QNetworkReply::TimeoutError:
        case QNetworkReply::NetworkSessionFailedError:
        case QNetworkReply::TemporaryNetworkFailureError:
        case QNetworkReply::UnknownNetworkError: content = QStringLiteral("network error"); break;
        default: content = x.errorText.isEmpty() ? QStringLiteral("connection error") : x.errorText; break;
        }
    }
    co_return failureReply(content, std::nullopt, x.errorText.isEmpty() ? content : x.errorText);
}

QCoro::Task<ReplyMap> HttpClientCore::request(QUrl address, std::optional<JsonBody> body, HeaderList headers) {
    const bool authorised = !headerValue(headers, QStringLiteral("Authorization")).isEmpty();
    const bool refreshable = authorised && !m_user.refreshToken.isEmpty();
    const std::weak_ptr<int> alive = m_alive;
    ReplyMap reply = co_await sendOnce(address, body, headers, refreshable);
    // A core that went (or is shutting down) meanwhile neither refreshes nor repeats.
    if (alive.expired() || m_finishing) co_return reply;

    const auto code = integerOf(reply.value(kStatusCode));
    // 999 is the service's own "log-in expired"; a plain 401 on an authorised request means the same.
    if (refreshable && code && (*code == kLoginExpiredStatus || *code == 401)) {
        const bool refreshed = co_await refreshLoginOnce(m_user.refreshToken);
        if (alive.expired()) co_return reply;
        if (!refreshed && m_finishing) co_return reply; // cut short by the shutdown, not refused
        if (refreshed && !m_user.token.isEmpty() && tokenAllowedFor(address)) {
            setHeader(headers, QStringLiteral("Authorization"), m_user.token);
            reply = co_await sendOnce(address, body, headers, false);
            zlog(QStringLiteral("[HttpClientCore] token 已刷新并重试: ") + address.toString(QUrl::RemoveQuery));
        } else {
            clearLogin();
            if (onLoginExpired) onLoginExpired(kLoginExpiredText);
        }
    }
    co_return reply;
}

QCoro::Task<ReplyMap> HttpClientCore::requestAuthorized(QUrl address, std::optional<JsonBody> body) {
    QString token;
    if (m_user.isSignedIn()) {
        if (tokenAllowedFor(address)) {
            token = m_user.token;
        } else {
            zlog(QStringLiteral("[HttpClientCore] token withheld from another host: ") + originOf(address));
        }
    }
    HeaderList headers;
    headers.append({QStringLiteral("Authorization"), token});
    auto bound2 = request(address, std::move(body), headers);
    co_return co_await bound2;
}

QCoro::Task<bool> HttpClientCore::refreshLogin(QString refreshToken) {
    try {
        const QUrl address(m_accountServiceBase + QStringLiteral("/user/refresh"));
        if (!tokenAllowedFor(address)) {
            zlog(QStringLiteral("[HttpClientCore] token 刷新失败: the refresh token belongs to another host"));
            co_return false;
        }
        JsonBody body;
        body.append({QStringLiteral("refreshToken"), refreshToken});
        const std::weak_ptr<int> alive = m_alive;
        auto bound3 = sendOnce(address, body, HeaderList(), true);
        const ReplyMap reply = co_await bound3;
        if (alive.expired()) co_return false;
        const QVariant token = reply.value(QStringLiteral("token"));
        const QVariant refresh = reply.value(QStringLiteral("refreshToken"));
        if (token.typeId() == QMetaType::QString && !token.toString().isEmpty() &&
            refresh.typeId() == QMetaType::QString && !refresh.toString().isEmpty()) {
            m_user.token = token.toString();
            m_user.refreshToken = refresh.toString();
            m_user.tokenOrigins = currentOrigins();
            saveUserRecord();
            co_return true;
        }
        zlog(QStringLiteral("[HttpClientCore] token 刷新失败: ") + logSummary(reply));
        co_return false;
    } catch (const std::exception &e) {
        zlog(QStringLiteral("[HttpClientCore] token 刷新异常: ") + QString::fromUtf8(e.what()));
        co_return false;
    }
}

QCoro::Task<void> HttpClientCore::runRefresh(QString refreshToken, SharedOutcome<bool> outcome) {
    const std::weak_ptr<int> alive = m_alive;
    const bool ok = co_await refreshLogin(refreshToken);
    if (!alive.expired()) m_pendingRefresh.reset();
    outcome.set(ok);
}

QCoro::Task<bool> HttpClientCore::refreshLoginOnce(QString refreshToken) {
    if (!m_pendingRefresh) {
        SharedOutcome<bool> outcome;
        m_pendingRefresh = outcome;
        runRefresh(refreshToken, outcome);
        co_return co_await outcome;
    }
    SharedOutcome<bool> running = *m_pendingRefresh;
    co_return co_await running;
}

bool HttpClientCore::clearLogin() {
    if (m_user.token.isEmpty()) return false;
    m_user = UserRecord{};
    if (m_store) m_store->remove();
    return true;
}

QCoro::Task<bool> HttpClientCore::loadStoredUserRecords() {
    if (!m_store) co_return false;
    try {
        // Not a QPointer: that is cleared only once QObject's part goes, after this core's members.
        const std::weak_ptr<int> alive = m_alive;
        const UserRecordStore::Loaded loaded = co_await m_store->load();
        if (alive.expired()) co_return false;
        if (loaded.user) m_user = *loaded.user;
        co_return true;
    } catch (const std::exception &) {
        co_return false;
    }
}

void HttpClientCore::saveUserRecord() {
    if (m_store) m_store->save(m_user);
}

void HttpClientCore::saveUserRecordFromMap(const QVariantMap &map) {
    if (mergeUserRecordFromMap(m_user, map) && m_user.isSignedIn()) m_user.tokenOrigins = currentOrigins();
    saveUserRecord();
}

ApiResult<ReplyMap> replyToMapResult(const QVariant &reply) {
    if (reply.typeId() != QMetaType::QVariantMap) return ApiResult<ReplyMap>::failure(QStringLiteral("invalid response"));
    const ReplyMap map = reply.toMap();
    ApiResult<ReplyMap> r;
    const QVariant success = map.value(kSuccess);
    r.success = success.typeId() == QMetaType::Bool && success.toBool();
    r.message = replyMessageOf(map);
    if (auto code = integerOf(map.value(kStatusCode))) r.statusCode = int(*code);
    r.data = map;
    r.raw = map;
    return r;
}

QCoro::Task<ApiResult<ReplyMap>> toApiResponse(QCoro::Task<ReplyMap> reply) {
    const ReplyMap map = co_await reply;
    co_return replyToMapResult(QVariant(map));
}

} // namespace zyvo::cloud
