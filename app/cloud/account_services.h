#pragma once

#include "app/cloud/api_result.h"
#include "app/cloud/http_client_core.h"
#include "app/cloud/provider_sign_in.h"
#include "app/cloud/wechat_sign_in.h"

#include <QByteArray>
#include <QJsonValue>
#include <QSizeF>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace zyvo::cloud {

// The signed-in user's profile requests on the account-service base (authorised).
class UserProfileService {
public:
    explicit UserProfileService(HttpClientCore &core) : m_core(core) {}

    // POST /user/info/get {"userId": the stored uid}; the reply's "list" holds the user info.
    QCoro::Task<ReplyMap> getUserInfo();
    // POST /user/info/set/name {"value": name}
    QCoro::Task<ReplyMap> setUserName(QString name);
    // POST /user/info/set/avatar {"value": picture key}
    QCoro::Task<ReplyMap> setUserAvatar(QString key);
    // POST /user/delete {}
    QCoro::Task<ApiResult<ReplyMap>> deleteAccount();

private:
    HttpClientCore &m_core;
};

// Registration and password reset (the log-in and sign-in requests join these). The service keeps its
// own language, sent as "Accept-Language" on its requests; no "Authorization".
class AuthService {
public:
    explicit AuthService(HttpClientCore &core) : m_core(core) {}

    QString language() const { return m_language; }
    void setLanguage(const QString &language) { m_language = language; }

    // POST /user/register/start {"email", "password", "verifyCode": slide offset}
    QCoro::Task<ApiResult<ReplyMap>> startRegistration(QString email, QString password, double slideOffset);
    // POST /user/register/verify {"email", "password", "code"} and "userName" when it is not empty
    QCoro::Task<ApiResult<ReplyMap>> verifyRegistration(QString email, QString password, QString code,
                                                        QString userName);
    // POST /user/resetPwd/start {"email", "verifyCode": slide offset}
    QCoro::Task<ApiResult<ReplyMap>> startPasswordReset(QString email, double slideOffset);
    // POST /user/resetPwd/verify {"email", "password", "code"}
    QCoro::Task<ApiResult<ReplyMap>> verifyPasswordReset(QString email, QString password, QString code);

    // POST /user/login {"password"} with "email" = the account text when it holds "@", else "userCode" and
    // "name" = the account text. A reply that signs in (success and a token) is merged into the stored user
    // with the typed account text as its e-mail, then the user info is refreshed; any other reply leaves the
    // stored user as it was. The password goes nowhere but the request body.
    QCoro::Task<ReplyMap> postPasswordLogin(QString account, QString password);
    QCoro::Task<ApiResult<ReplyMap>> loginWithPassword(QString account, QString password);
    // The first element of the user-info reply's "list", with the stored token and e-mail, merged into the
    // stored user. Never fails: an error leaves the record as it was.
    QCoro::Task<void> refreshUserInfo();

    // The identity-provider sign-ins: the provider's flow, then the cloud account stored (exchanging the
    // provider's token at the backend when the flow brought no cloud token). Nothing: cancelled, failed, or
    // no cloud sign-in came of it.
    QCoro::Task<std::optional<GoogleSignInResult>> signInWithGoogle();
    QCoro::Task<std::optional<AppleSignInResult>> signInWithApple();
    QCoro::Task<std::optional<WeChatSignInResult>> signInWithWeChat();
    // The provider flows themselves (tests script them).
    std::function<QCoro::Task<std::optional<GoogleSignInResult>>()> googleFlow;
    std::function<QCoro::Task<std::optional<AppleSignInResult>>()> appleFlow;
    std::function<QCoro::Task<std::optional<WeChatSignInResult>>()> weChatFlow;

    HttpClientCore &core() { return m_core; }

private:
    // A provider's token exchanged at the backend (`path`, body {key: value}); the account (with `email`
    // when given) stored and the user info refreshed. The account map, or nothing when no cloud token came
    // of it.
    QCoro::Task<std::optional<QVariantMap>> exchangeProviderToken(QString provider, QString path, QString key, QString value,
                                                                  std::optional<QString> email = std::nullopt);
    HeaderList accountHeaders() const;
    HttpClientCore &m_core;
    QString m_language = QStringLiteral("en");
};

// The slide-captcha picture pair as the puzzle uses it.
struct SlideCaptchaData {
    QByteArray slideMainImageBytes;
    QByteArray slideTileImageBytes;
    double slideY = 0;
    QSizeF tileSize;
    QSizeF captchSize;

    QString toString() const;
};

// The puzzle of a captcha reply: "mBase64" and "tBase64" (Base64, optionally behind a data-URL prefix),
// "value" (the piece's top), "width"/"height" (the picture) and "tileW"/"tileH" (the piece). Nothing when a
// key is missing, holds no number or no Base64, or a size is not positive.
std::optional<SlideCaptchaData> slideCaptchaFromReply(const QJsonValue &reply);

class CaptchaService {
public:
    explicit CaptchaService(HttpClientCore &core) : m_core(core) {}

    // POST /captcha/slide/get with only "Content-Type" and "cookie". A status other than 200 gives
    // nothing; a transport failure, the time limit or a body that is not JSON throws CloudError. The
    // cookies of a 200 reply are kept, so the next start request carries them.
    QCoro::Task<std::optional<QJsonValue>> getSlideCaptcha();

private:
    HttpClientCore &m_core;
};

} // namespace zyvo::cloud
