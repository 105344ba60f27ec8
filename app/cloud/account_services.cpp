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
    auto bound1 = m_core.requestAuthorized(accountUrl(m_core, "/user/info/get"), body);
    co_return co_await bound1;
}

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
    auto bound4 = toApiResponse(m_core.requestAuthorized(accountUrl(m_core, "/user/delete"), JsonBody()));
    co_return co_await bound4;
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
    auto bound5 = toApiResponse(m_core.request(accountUrl(m_core, "/user/register/start"), body, accountHeaders()));
    co_return co_await bound5;
}

QCoro::Task<ApiResult<ReplyMap>> AuthService::verifyRegistration(QString email, QString password, QString code,
                                                                 QString userName) {
    JsonBody body;
    body.append({QStringLiteral("email"), email});
    body.append({QStringLiteral("password"), password});
    body.append({QStringLiteral("code"), code});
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
    auto bound9 = m_core.exchange(request, HttpClientCore::Verb::Post, QByteArray(), HttpClientCore::kRequestLimitMs);
    const RawExchange x = co_await bound9;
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
