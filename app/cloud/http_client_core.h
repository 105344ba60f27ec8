#pragma once

#include "app/cloud/api_result.h"
#include "app/cloud/cloud_endpoints.h"
#include "app/cloud/json_text.h"
#include "app/cloud/shared_outcome.h"
#include "app/cloud/user_record.h"
#include "app/cloud/user_record_store.h"

#include <QList>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

class QNetworkAccessManager;

namespace zyvo::cloud {

// Extra request headers, name to value; a later entry of the same name replaces an earlier one.
using HeaderList = QList<QPair<QString, QString>>;

// Thrown by the few calls that hand transport failures to their caller (captcha, download by key).
class CloudError : public std::runtime_error {
public:
    explicit CloudError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// One exchange on the wire as the transport saw it.
struct RawExchange {
    bool answered = false; // an HTTP status line came back
    int status = 0;
    QByteArray reason;
    QByteArray body;
    QList<QNetworkReply::RawHeaderPair> headers;
    QByteArray contentType;
    bool timedOut = false;
    bool cancelled = false; // ended because the client went away (or was shut down) first
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QString errorText;
};

// The one HTTP client of the app's cloud API: JSON over HTTPS with the standard headers, the cookie jar,
// one uniform reply map for every outcome, and the log-in kept alive (an expired log-in is refreshed once,
// shared by every request that meets it, and the request repeated).
class HttpClientCore : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kRequestLimitMs = 20000;
    static constexpr int kLoginExpiredStatus = 999;
    static constexpr int kStatus998 = 998;

    // transport: substitutes the HTTP client (tests); without one the core makes its own.
    HttpClientCore(CloudEndpoints endpoints, std::shared_ptr<UserRecordStore> store,
                   QNetworkAccessManager *transport = nullptr, QObject *parent = nullptr);
    // Ends every exchange still in flight first (see finishPending()).
    ~HttpClientCore() override;

    // Ends every exchange still in flight with a failure ("request cancelled"), so that each waiting
    // coroutine finishes; an exchange asked for afterwards fails at once. The callers resume inside this
    // call: an owner calls it while the objects its callers use are still there, then lets the core go.
    void finishPending();
    bool finishing() const { return m_finishing; }

    const CloudEndpoints &endpoints() const { return m_endpoints; }
    QString cloudApiBase() const { return m_cloudApiBase; }
    QString accountServiceBase() const { return m_accountServiceBase; }
    void setGatewayBases(const QString &cloudApiBase, const QString &accountServiceBase);
    // The origins of both bases now: a token issued now is good for these.
    QStringList currentOrigins() const;

    const UserRecord &user() const { return m_user; }
    void setUser(const UserRecord &user);
    UserRecordStore *userStore() const { return m_store.get(); }

    QString language() const { return m_language; }
    void setLanguage(const QString &language) { m_language = language; }

    std::function<void(const QString &)> onLoginExpired;
    std::function<void(const QString &)> onStatus998;

    // GET without a body, POST with the JSON body. Never throws for a transport problem.
    QCoro::Task<ReplyMap> request(QUrl address, std::optional<JsonBody> body = std::nullopt, HeaderList headers = {});
    // request() with "Authorization": the stored token (no scheme word), when the address is on the
    // gateway that issued it; otherwise the header goes out empty.
    QCoro::Task<ReplyMap> requestAuthorized(QUrl address, std::optional<JsonBody> body = std::nullopt);

    QCoro::Task<bool> refreshLogin(QString refreshToken);
    // The running refresh when there is one, else a new one.
    QCoro::Task<bool> refreshLoginOnce(QString refreshToken);
    bool refreshRunning() const { return m_pendingRefresh.has_value(); }
    // Ends the log-in: true when there was one.
    bool clearLogin();

    // Reads the stored user into the core (started at construction; awaited again by the account model).
    QCoro::Task<bool> loadStoredUserRecords();
    // Saves the current record (started, not awaited, by the callers that change it).
    void saveUserRecord();
    // Copies the map's user fields into the record and saves it. A new token pair is bound to the
    // gateway the core is on now.
    void saveUserRecordFromMap(const QVariantMap &map);

    void storeCookies(const QUrl &url, const QList<QNetworkReply::RawHeaderPair> &headers);
    QString cookieHeader(const QUrl &url) const;

    static ReplyMap failureReply(const QString &content, std::optional<int> statusCode = std::nullopt,
                                 std::optional<QString> error = std::nullopt);

    // One exchange with the transport, limited to limitMs (0: no limit; the limit is on engine::timers()).
    // With inactivityLimit, the limit restarts whenever bytes arrive.
    enum class Verb { Get, Post };
    // Redirects are followed within the request's origin only (at most kMaxRedirects); one to another
    // origin is returned as it came.
    static constexpr int kMaxRedirects = 5;
    QCoro::Task<RawExchange> exchange(QNetworkRequest request, Verb verb, QByteArray body, qint64 limitMs,
                                      bool inactivityLimit = false);
    QNetworkAccessManager *transport() const { return m_transport; }

    // The reply map of one exchange (normalising), and the message of an error reply.
    ReplyMap normalise(const QUrl &address, const RawExchange &exchange, bool refreshable);
    static QString errorMessageOf(const RawExchange &exchange);

    // True when the stored token may go to this address.
    bool tokenAllowedFor(const QUrl &address) const;

private:
    QCoro::Task<RawExchange> exchangeOnce(QNetworkRequest request, Verb verb, QByteArray body, qint64 limitMs,
                                          bool inactivityLimit);
    QCoro::Task<ReplyMap> sendOnce(QUrl address, std::optional<JsonBody> body, HeaderList headers, bool refreshable);
    QCoro::Task<void> runRefresh(QString refreshToken, SharedOutcome<bool> outcome);

    CloudEndpoints m_endpoints;
    std::shared_ptr<UserRecordStore> m_store;
    QPointer<QNetworkAccessManager> m_transport;
    QString m_cloudApiBase;
    QString m_accountServiceBase;
    UserRecord m_user;
    QNetworkCookieJar m_cookies;
    CacheFolders m_cacheFolders;
    QString m_language = QStringLiteral("en");
    std::optional<SharedOutcome<bool>> m_pendingRefresh;
    // The replies on the wire, each with the flag that tells its coroutine it was ended by finishPending().
    struct InFlight {
        QPointer<QNetworkReply> reply;
        std::shared_ptr<bool> cancelled;
    };
    QList<InFlight> m_inFlight;
    bool m_finishing = false;
    // Reset when the core goes: a coroutine resumed after that sees it and touches nothing of the core.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

// The ApiResult of a reply map: success is "success" == true; the message the text form of "content",
// else "message", else "error"; the status code "statusCode" when it is an integer; data and raw the map.
ApiResult<ReplyMap> replyToMapResult(const QVariant &reply);
QCoro::Task<ApiResult<ReplyMap>> toApiResponse(QCoro::Task<ReplyMap> reply);

// The ApiResult of a reply whose "data" is read as a record by reader (nothing: not readable).
template <typename T>
ApiResult<T> toTypedApiResult(const QVariant &reply, const std::function<std::optional<T>(const QVariant &)> &reader);

// The first of "content", "message", "error" that is present, as text; "" when none is.
QString replyMessageOf(const ReplyMap &map);

template <typename T>
ApiResult<T> toTypedApiResult(const QVariant &reply, const std::function<std::optional<T>(const QVariant &)> &reader) {
    if (reply.typeId() != QMetaType::QVariantMap) return ApiResult<T>::failure(QStringLiteral("request result format error !!"));
    const ReplyMap map = reply.toMap();
    const QVariant data = map.value(QStringLiteral("data"));
    if (!map.contains(QStringLiteral("data")) || data.isNull()) return ApiResult<T>::failure(QStringLiteral("Data is Empty"));
    std::optional<T> record = reader ? reader(data) : std::nullopt;
    if (!record) return ApiResult<T>::failure(QStringLiteral("Not Find fromJson Function"));
    ApiResult<T> r;
    r.success = map.value(QStringLiteral("success")).typeId() == QMetaType::Bool && map.value(QStringLiteral("success")).toBool();
    r.data = std::move(record);
    r.message = replyMessageOf(map);
    if (auto code = integerOf(map.value(QStringLiteral("statusCode")))) r.statusCode = int(*code);
    r.raw = map;
    return r;
}

} // namespace zyvo::cloud
