#include "app/cloud/account_services.h"

#include <QNetworkRequest>

namespace zyvo::cloud {

namespace {

QUrl accountUrl(const HttpClientCore &core, const char *path) {
    return QUrl(core.accountServiceBase() + QString::fromLatin1(path));
}

} // namespace

QCoro::Task<ReplyMap> UserProfileService::getUserInfo() {
    JsonBody body;
    body.append({QStringLiteral("userId"), QJsonValue(m_core.user().uid)});
    co_return co_await m_core.requestAuthorized(accountUrl(m_core, "/user/info/get"), body);
}

QCoro::Task<ReplyMap> UserProfileService::setUserName(QString name) {
    JsonBody body;
    body.append({QStringLiteral("value"), name});
    co_return co_await m_core.requestAuthorized(accountUrl(m_core, "/user/info/set/name"), body);
}

QCoro::Task<ReplyMap> UserProfileService::setUserAvatar(QString key) {
    JsonBody body;
    body.append({QStringLiteral("value"), key});
    co_return co_await m_core.requestAuthorized(accountUrl(m_core, "/user/info/set/avatar"), body);
}

QCoro::Task<ApiResult<ReplyMap>> UserProfileService::deleteAccount() {
    co_return co_await toApiResponse(m_core.requestAuthorized(accountUrl(m_core, "/user/delete"), JsonBody()));
}

HeaderList AuthService::accountHeaders() const {
    HeaderList headers;
    headers.append({QStringLiteral("Accept-Language"), m_language});
    return headers;
}

QCoro::Task<ApiResult<ReplyMap>> AuthService::startRegistration(QString email, QString password, double slideOffset) {
    JsonBody body;
    body.append({QStringLiteral("email"), email});
    body.append({QStringLiteral("password"), password});
    body.append({QStringLiteral("verifyCode"), slideOffset});
    co_return co_await toApiResponse(m_core.request(accountUrl(m_core, "/user/register/start"), body, accountHeaders()));
}

QCoro::Task<ApiResult<ReplyMap>> AuthService::verifyRegistration(QString email, QString password, QString code,
                                                                 QString userName) {
    JsonBody body;
    body.append({QStringLiteral("email"), email});
    body.append({QStringLiteral("password"), password});
    body.append({QStringLiteral("code"), code});
    if (!userName.isEmpty()) body.append({QStringLiteral("userName"), userName});
    co_return co_await toApiResponse(m_core.request(accountUrl(m_core, "/user/register/verify"), body, accountHeaders()));
}

QCoro::Task<ApiResult<ReplyMap>> AuthService::startPasswordReset(QString email, double slideOffset) {
    JsonBody body;
    body.append({QStringLiteral("email"), email});
    body.append({QStringLiteral("verifyCode"), slideOffset});
    co_return co_await toApiResponse(m_core.request(accountUrl(m_core, "/user/resetPwd/start"), body, accountHeaders()));
}

QCoro::Task<ApiResult<ReplyMap>> AuthService::verifyPasswordReset(QString email, QString password, QString code) {
    JsonBody body;
    body.append({QStringLiteral("email"), email});
    body.append({QStringLiteral("password"), password});
    body.append({QStringLiteral("code"), code});
    co_return co_await toApiResponse(m_core.request(accountUrl(m_core, "/user/resetPwd/verify"), body, accountHeaders()));
}

QString SlideCaptchaData::toString() const {
    auto size = [](const QSizeF &s) { return QStringLiteral("Size(%1, %2)").arg(s.width()).arg(s.height()); };
    return QStringLiteral("SlideCaptchaData{slideMainImageBytes: ") + QString::number(slideMainImageBytes.size()) +
           QStringLiteral(" bytes, slideTileImageBytes: ") + QString::number(slideTileImageBytes.size()) +
           QStringLiteral(" bytes, slideY: ") + QString::number(slideY) + QStringLiteral(", tileSize: ") +
           size(tileSize) + QStringLiteral(", captchSize: ") + size(captchSize) + '}';
}

QCoro::Task<std::optional<QJsonValue>> CaptchaService::getSlideCaptcha() {
    const QUrl address = accountUrl(m_core, "/captcha/slide/get");
    QNetworkRequest request(address);
    request.setRawHeader("Content-Type", "application/json");
    QByteArray cookie = m_core.cookieHeader(address).toUtf8();
    if (cookie.isNull()) cookie = QByteArray("");
    request.setRawHeader("cookie", cookie);
    const RawExchange x =
        co_await m_core.exchange(request, HttpClientCore::Verb::Post, QByteArray(), HttpClientCore::kRequestLimitMs);
    if (!x.answered) {
        throw CloudError(x.timedOut ? QStringLiteral("request timeout")
                                    : (x.errorText.isEmpty() ? QStringLiteral("connection error") : x.errorText));
    }
    if (x.status != 200) co_return std::nullopt;
    m_core.storeCookies(address, x.headers);
    const auto json = parseJsonText(decodeBody(x.body, x.contentType).toUtf8());
    if (!json) throw CloudError(QStringLiteral("captcha reply is not JSON"));
    co_return *json;
}

} // namespace zyvo::cloud
