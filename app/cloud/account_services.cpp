/*
 * Sends the account requests: profile, registration, password reset, log-in and the slide captcha.
 * The services work through a shared HttpClientCore held by reference, so the core must outlive
 * them and their pending coroutines. The signed-in user lives in that core: postPasswordLogin
 * stores it, then refreshUserInfo reads its uid and token back and stores the fuller record. A
 * captcha is fetched before a registration or reset is started, because its cookies and the slide
 * offset go with that start request. Some methods yield the bare reply map, others wrap it with
 * toApiResponse.
 */
#include "app/cloud/account_services.h"

#include "app/cloud/json_text.h"
#include "engine/logger.h"

#include <QJsonObject>
#include <QNetworkRequest>

namespace zyvo::cloud {

namespace {

// Plain concatenation with no slash added or removed, so each path brings its own leading slash.
QUrl accountUrl(const HttpClientCore &core, const char *path) {
    return QUrl(core.accountServiceBase() + QString::fromLatin1(path));
}

} // namespace

// Depends on the stored uid, so a user record must have been saved first; postPasswordLogin keeps
// to that order.
QCoro::Task<ReplyMap> UserProfileService::getUserInfo() {
    JsonBody body;
    body.append({QStringLiteral("userId"), QJsonValue(m_core.user().uid)});
    auto bound1 = m_core.requestAuthorized(accountUrl(m_core, "/user/info/get"), body);
    co_return co_await bound1;
}

// The name is taken by value: the coroutine frame then holds its own copy, and the caller's string
// may go away while the request is pending.
QCoro::Task<ReplyMap> UserProfileService::setUserName(QString name) {
    JsonBody body;
    body.append({QStringLiteral("value"), name});
    auto bound2 = m_core.requestAuthorized(accountUrl(m_core, "/user/info/set/name"), body);
    co_return co_await bound2;
}

QCoro::Task<ReplyMap> UserProfileService::setUserAvatar(QString key) {
    JsonBody body;
    body.append({QStringLiteral("value"), key});
    auto bound3 = m_core.requestAuthorized(accountUrl(m_core, "/user/info/set/avatar"), body);
    co_return co_await bound3;
}

QCoro::Task<ApiResult<ReplyMap>> UserProfileService::deleteAccount() {
    // Sends an empty body: the user to delete is not named in it, unlike in getUserInfo. Nothing
    // here touches the stored user record, so clearing it is left to the caller.
    auto bound4 = toApiResponse(m_core.requestAuthorized(accountUrl(m_core, "/user/delete"), JsonBody()));
    co_return co_await bound4;
}

// Built anew for each registration and reset request, so a setLanguage call takes effect from the
// next one. The log-in request does not use these headers.
HeaderList AuthService::accountHeaders() const {
    HeaderList headers;
    headers.append({QStringLiteral("Accept-Language"), m_language});
    return headers;
}

QCoro::Task<ApiResult<ReplyMap>> AuthService::startRegistration(QString email, QString password, double slideOffset) {
    JsonBody body;
    body.append({QStringLiteral("email"), email});
    body.append({QStringLiteral("password"), password});
    // The offset goes out as a JSON number, not as text, although the key is called a code.
    body.append({QStringLiteral("verifyCode"), slideOffset});
    auto bound5 = toApiResponse(m_core.request(accountUrl(m_core, "/user/register/start"), body, accountHeaders()));
    co_return co_await bound5;
}

QCoro::Task<ApiResult<ReplyMap>> AuthService::verifyRegistration(QString email, QString password, QString code,
                                                                 QString userName) {
    JsonBody body;
    body.append({QStringLiteral("email"), email});
    body.append({QStringLiteral("password"), password});
    body.append({QStringLiteral("code"), code});
    // An empty name leaves the key out altogether instead of sending an empty value.
    if (!userName.isEmpty()) body.append({QStringLiteral("userName"), userName});
    auto bound6 = toApiResponse(m_core.request(accountUrl(m_core, "/user/register/verify"), body, accountHeaders()));
    co_return co_await bound6;
}

QCoro::Task<ApiResult<ReplyMap>> AuthService::startPasswordReset(QString email, double slideOffset) {
    JsonBody body;
    body.append({QStringLiteral("email"), email});
    body.append({QStringLiteral("verifyCode"), slideOffset});
    auto bound7 = toApiResponse(m_core.request(accountUrl(m_core, "/user/resetPwd/start"), body, accountHeaders()));
    co_return co_await bound7;
}

QCoro::Task<ApiResult<ReplyMap>> AuthService::verifyPasswordReset(QString email, QString password, QString code) {
    JsonBody body;
    body.append({QStringLiteral("email"), email});
    body.append({QStringLiteral("password"), password});
    body.append({QStringLiteral("code"), code});
    auto bound8 = toApiResponse(m_core.request(accountUrl(m_core, "/user/resetPwd/verify"), body, accountHeaders()));
    co_return co_await bound8;
}

// Yields the service's reply unchanged whether or not it signs in, so the caller has to look at
// "success" itself or use loginWithPassword.
QCoro::Task<ReplyMap> AuthService::postPasswordLogin(QString account, QString password) {
    JsonBody body;
    body.append({QStringLiteral("password"), password});
    // The "@" alone decides the kind of account: "a@b" is sent as "email", while "1234" is sent
    // twice, as "userCode" and as "name".
    if (account.contains(QLatin1Char('@'))) {
        body.append({QStringLiteral("email"), account});
    } else {
        body.append({QStringLiteral("userCode"), account});
        body.append({QStringLiteral("name"), account});
    }
    const QUrl address = accountUrl(m_core, "/user/login");
    auto sending = m_core.request(address, body);
    ReplyMap reply = co_await sending;
    const QVariant token = reply.value(QStringLiteral("token"));
    // Kept as a QVariant so that its type can be tested below: a "success" of 1 or "true" is not a
    // Bool and does not sign in.
    const QVariant success = reply.value(QStringLiteral("success"));
    // Only a reply that the service calls a success signs in: a token on a refused reply would leave the
    // app half signed in (a stored token while the log-in reports a failure).
    const bool signsIn = success.typeId() == QMetaType::Bool && success.toBool() && token.isValid() && !token.isNull() &&
                         !token.toString().isEmpty();
    if (signsIn) {
        // A copy, so that the e-mail added for the record does not show up in the reply given
        // back.
        ReplyMap stored = reply;
        stored.insert(QStringLiteral("email"), account);
        m_core.saveUserRecordFromMap(stored);
        // Must come after the save: the refresh sends the stored uid and puts the stored token and
        // e-mail into the new record. It swallows its own errors, so a failed refresh does not
        // turn a good log-in into a failure.
        auto refreshing = refreshUserInfo();
        co_await refreshing;
    }
    co_return reply;
}

QCoro::Task<ApiResult<ReplyMap>> AuthService::loginWithPassword(QString account, QString password) {
    auto login = toApiResponse(postPasswordLogin(account, password));
    co_return co_await login;
}

// Fetches the profile and writes it over the stored user. An exception from the request or the
// save ends in the empty catch, and an unusable reply returns early, so callers can await this
// without handling errors.
QCoro::Task<void> AuthService::refreshUserInfo() {
    try {
        // A local of this coroutine, so it stays alive across the await; getUserInfo reaches the
        // core through this object.
        UserProfileService profile(m_core);
        auto asking = profile.getUserInfo();
        const ReplyMap reply = co_await asking;
        const QVariantList list = reply.value(QStringLiteral("list")).toList();
        // A missing "list" or one of another kind also turns into an empty list here, so this one
        // test covers those replies too.
        if (list.isEmpty() || list.first().typeId() != QMetaType::QVariantMap) co_return;
        QVariantMap info = list.first().toMap();
        // Token and e-mail are put back from the stored user, overriding whatever the reply holds
        // under these keys.
        info.insert(QStringLiteral("token"), m_core.user().token);
        info.insert(QStringLiteral("email"), m_core.user().email);
        // The user-info reply never carries a new token pair: keep the refresh token as it is.
        info.remove(QStringLiteral("refreshToken"));
        m_core.saveUserRecordFromMap(info);
    } catch (...) {
    }
}

// Checks the whole reply before filling anything, so a caller gets either a complete puzzle or
// nothing. With "width" 300 and "tileW" 50 the piece has 250 to travel; with "tileW" 300 it has
// none and the reply is refused.
std::optional<SlideCaptchaData> slideCaptchaFromReply(const QJsonValue &reply) {
    if (!reply.isObject()) return std::nullopt;
    const QJsonObject o = reply.toObject();
    auto picture = [&o](const char *key) -> std::optional<QByteArray> {
        const QJsonValue v = o.value(QLatin1String(key));
        if (!v.isString()) return std::nullopt;
        QString text = v.toString();
        // Drops a data-URL prefix: "data:image/png;base64,iVBO" becomes "iVBO". A comma is not a
        // Base64 character, so the cut cannot fall inside the picture data.
        const qsizetype comma = text.indexOf(QLatin1Char(','));
        if (comma >= 0) text = text.mid(comma + 1);
        // Without the abort option Qt skips invalid characters and would return a damaged picture
        // instead of an error.
        auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded) return std::nullopt;
        return *decoded;
    };
    auto number = [&o](const char *key) -> std::optional<double> {
        const QJsonValue v = o.value(QLatin1String(key));
        // Only a real JSON number passes; the text "300" is refused.
        if (!v.isDouble()) return std::nullopt;
        return v.toDouble();
    };
    const auto main = picture("mBase64");
    const auto tile = picture("tBase64");
    const auto y = number("value");
    const auto width = number("width"), height = number("height");
    const auto tileW = number("tileW"), tileH = number("tileH");
    // These test whether a value is there, not what it is: a "value" of 0, a piece at the very
    // top, is accepted.
    if (!main || !tile || !y || !width || !height || !tileW || !tileH) return std::nullopt;
    // The slider's travel is the picture's width less the piece's: it must be there to slide along.
    if (*width <= 0 || *height <= 0 || *tileW <= 0 || *tileH <= 0 || *tileW >= *width) return std::nullopt;
    SlideCaptchaData data;
    data.slideMainImageBytes = *main;
    data.slideTileImageBytes = *tile;
    data.slideY = *y;
    data.captchSize = QSizeF(*width, *height);
    data.tileSize = QSizeF(*tileW, *tileH);
    return data;
}

// Gives the byte counts of the pictures instead of their contents, which keeps the text short.
QString SlideCaptchaData::toString() const {
    auto size = [](const QSizeF &s) { return QStringLiteral("Size(%1, %2)").arg(s.width()).arg(s.height()); };
    return QStringLiteral("SlideCaptchaData{slideMainImageBytes: ") + QString::number(slideMainImageBytes.size()) +
           QStringLiteral(" bytes, slideTileImageBytes: ") + QString::number(slideTileImageBytes.size()) +
           QStringLiteral(" bytes, slideY: ") + QString::number(slideY) + QStringLiteral(", tileSize: ") +
           size(tileSize) + QStringLiteral(", captchSize: ") + size(captchSize) + '}';
}

// Uses exchange directly instead of request, so this method itself has to handle the cookies, the
// status, the decoding of the body and the errors.
QCoro::Task<std::optional<QJsonValue>> CaptchaService::getSlideCaptcha() {
    const QUrl address = accountUrl(m_core, "/captcha/slide/get");
    QNetworkRequest request(address);
    request.setRawHeader("Content-Type", "application/json");
    QByteArray cookie = m_core.cookieHeader(address).toUtf8();
    // Qt drops a header whose value is null but keeps one whose value is empty, so this keeps
    // "cookie" on the request even when there are no cookies.
    if (cookie.isNull()) cookie = QByteArray("");
    request.setRawHeader("cookie", cookie);
    auto bound9 = m_core.exchange(request, HttpClientCore::Verb::Post, QByteArray(), HttpClientCore::kRequestLimitMs);
    const RawExchange x = co_await bound9;
    if (!x.answered) {
        // The time limit is tested first, then the transport's own text is preferred to the
        // general one. accountErrorText recognises "request timeout" and "connection error" word
        // for word, so these strings must stay the same in both places.
        throw CloudError(x.timedOut ? QStringLiteral("request timeout")
                                    : (x.errorText.isEmpty() ? QStringLiteral("connection error") : x.errorText));
    }
    if (x.status != 200) co_return std::nullopt;
    // Done before the body is parsed, so the cookies are kept even when the body then proves not
    // to be JSON.
    m_core.storeCookies(address, x.headers);
    const auto json = parseJsonText(decodeBody(x.body, x.contentType).toUtf8());
    if (!json) throw CloudError(QStringLiteral("captcha reply is not JSON"));
    co_return *json;
}

} // namespace zyvo::cloud
