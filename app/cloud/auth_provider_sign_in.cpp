// The identity-provider sign-ins of AuthService: the provider's flow, then the cloud account it yields.
#include "app/cloud/account_services.h"

#include "app/cloud/sign_in_decrypt.h"
#include "engine/logger.h"

#include <QJsonObject>

namespace zyvo::cloud {

namespace {

QString boolText(bool on) { return on ? QStringLiteral("true") : QStringLiteral("false"); }

// An integer as it is, else its text parsed as a decimal integer (0 when that fails or it is absent).
qint64 integerField(const QVariantMap &m, const char *key) {
    const QVariant v = m.value(QString::fromLatin1(key));
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong: return v.toLongLong();
    case QMetaType::Double: {
        const double d = v.toDouble();
        if (d == double(qint64(d))) return qint64(d);
        return decimalOrZero(QString::number(d));
    }
    default: return decimalOrZero(v.toString());
    }
}

QString textField(const QVariantMap &m, const char *key) {
    const QVariant v = m.value(QString::fromLatin1(key));
    return v.isNull() ? QString() : v.toString();
}

bool trueField(const QVariantMap &m, const char *key) {
    const QVariant v = m.value(QString::fromLatin1(key));
    if (v.typeId() == QMetaType::Bool) return v.toBool();
    return v.typeId() == QMetaType::QString && v.toString() == QLatin1String("true");
}

// The account as the stored record takes it: a uid or level sent as decimal text is stored as its number,
// so a backend that sends texts still signs the user in.
QVariantMap storable(QVariantMap account) {
    for (const char *key : {"uid", "level"}) {
        const QString k = QString::fromLatin1(key);
        if (account.contains(k) && account.value(k).typeId() == QMetaType::QString) account.insert(k, integerField(account, key));
    }
    return account;
}

QVariantMap providerFields(const QString &token, const QString &refreshToken, qint64 uid, const QString &email, qint64 level) {
    return {{QStringLiteral("token"), token},
            {QStringLiteral("refreshToken"), refreshToken},
            {QStringLiteral("uid"), uid},
            {QStringLiteral("email"), email},
            {QStringLiteral("level"), level}};
}


// The backend's answer to a provider token: the account (decrypted when it came encrypted), or nothing.
std::optional<QVariantMap> accountOfExchangeReply(const ReplyMap &reply, const QString &provider) {
    const QVariant data = reply.value(QStringLiteral("data"));
    if (data.typeId() == QMetaType::QString && !data.toString().isEmpty()) {
        engine::zlog(QStringLiteral("[AuthService] Backend returned encrypted data, decrypting..."));
        try {
            RSADecryptService::autoConfigure();
            const QJsonObject object = RSADecryptService::decryptPayload(data.toString());
            engine::zlog(QStringLiteral("[AuthService] Native ") + provider + QStringLiteral(" login decrypted successfully"));
            return object.toVariantMap();
        } catch (const SignInDecryptError &e) {
            engine::zlog(QStringLiteral("[AuthService] Decrypt failed: ") + e.message());
        }
    }
    const QVariant token = reply.value(QStringLiteral("token"));
    if (token.isValid() && !token.isNull()) {
        engine::zlog(QStringLiteral("[AuthService] Backend ") + provider + QStringLiteral(" login success (plaintext)"));
        return reply;
    }
    // The reply's keys only: a refused exchange may still echo what it was sent.
    engine::zlog(QStringLiteral("[AuthService] Backend ") + provider + QStringLiteral(" login failed: ") +
                 QStringList(reply.keys()).join(QLatin1Char(',')) + QStringLiteral(" ") + replyMessageOf(reply));
    return std::nullopt;
}

// The cloud account's fields of a provider sign-in's result, after the account was stored.
template <class Result>
void fillFromAccount(Result &out, const QVariantMap &account, const UserRecord &user, const QString &email) {
    out.token = textField(account, "token");
    out.refreshToken = textField(account, "refreshToken");
    out.uid = integerField(account, "uid");
    out.level = integerField(account, "level");
    out.name = user.name;
    out.avatar = user.avatar;
    out.userCode = user.userCode;
    out.email = email;
    out.isNew = trueField(account, "isNew");
}

} // namespace

QCoro::Task<std::optional<QVariantMap>> AuthService::exchangeProviderToken(QString provider, QString path, QString key,
                                                                           QString value, std::optional<QString> email) {
    try {
        JsonBody body;
        body.append({key, value});
        auto sending = m_core.request(QUrl(m_core.accountServiceBase() + path), body, accountHeaders());
        const ReplyMap reply = co_await sending;
        std::optional<QVariantMap> account = accountOfExchangeReply(reply, provider);
        if (account && email) account->insert(QStringLiteral("email"), *email);
        if (!account || textField(*account, "token").isEmpty()) co_return std::nullopt;
        m_core.saveUserRecordFromMap(storable(*account));
        auto refreshing = refreshUserInfo();
        co_await refreshing;
        co_return account;
    } catch (const std::exception &e) {
        engine::zlog(QStringLiteral("[AuthService] Backend ") + provider + QStringLiteral(" login error: ") +
                     QString::fromUtf8(e.what()));
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<GoogleSignInResult>> AuthService::signInWithGoogle() {
    auto flow = googleFlow ? googleFlow() : signInGoogle(m_core);
    std::optional<GoogleSignInResult> r = co_await flow;
    if (!r) {
        engine::zlog(QStringLiteral("[AuthService] Google sign in cancelled or failed"));
        co_return std::nullopt;
    }
    engine::zlog(QStringLiteral("[AuthService] Google sign in OK: token=") + boolText(!r->token.isEmpty()) + QStringLiteral(", uid=") +
                 QString::number(r->uid) + QStringLiteral(", name=") + r->name);
    if (!r->token.isEmpty()) {
        m_core.saveUserRecordFromMap(providerFields(r->token, r->refreshToken, r->uid, r->email, r->level));
        auto refreshing = refreshUserInfo();
        co_await refreshing;
        engine::zlog(QStringLiteral("[AuthService] Google user info saved"));
        co_return r;
    }
    if (r->idToken && !r->idToken->isEmpty()) {
        engine::zlog(QStringLiteral("[AuthService] Sending Google idToken to backend..."));
        auto exchanging = exchangeProviderToken(QStringLiteral("Google"), QStringLiteral("/api/v1/auth/google/native"),
                                                QStringLiteral("idToken"), *r->idToken, r->email);
        if (const std::optional<QVariantMap> account = co_await exchanging) {
            GoogleSignInResult out;
            fillFromAccount(out, *account, m_core.user(), r->email);
            out.idToken = r->idToken;
            co_return out;
        }
    }
    // No cloud token came of it: the user is not signed in, and the caller hears a failed sign-in.
    engine::zlog(QStringLiteral("[AuthService] Google sign in gave no cloud account"));
    co_return std::nullopt;
}

QCoro::Task<std::optional<AppleSignInResult>> AuthService::signInWithApple() {
    auto flow = appleFlow ? appleFlow() : signInApple();
    std::optional<AppleSignInResult> r = co_await flow;
    if (!r) {
        engine::zlog(QStringLiteral("[AuthService] Apple sign in cancelled or failed"));
        co_return std::nullopt;
    }
    engine::zlog(QStringLiteral("[AuthService] Apple sign in OK: token=") + boolText(!r->token.isEmpty()) + QStringLiteral(", uid=") +
                 QString::number(r->uid) + QStringLiteral(", name=") + r->name);
    if (!r->token.isEmpty()) {
        m_core.saveUserRecordFromMap(providerFields(r->token, r->refreshToken, r->uid, r->email, r->level));
        auto refreshing = refreshUserInfo();
        co_await refreshing;
        engine::zlog(QStringLiteral("[AuthService] Apple user info saved"));
        co_return r;
    }
    if (r->identityToken && !r->identityToken->isEmpty()) {
        engine::zlog(QStringLiteral("[AuthService] Sending identityToken to backend..."));
        auto exchanging = exchangeProviderToken(QStringLiteral("Apple"), QStringLiteral("/api/v1/auth/apple/native"),
                                                QStringLiteral("identityToken"), *r->identityToken);
        if (const std::optional<QVariantMap> account = co_await exchanging) {
            AppleSignInResult out;
            fillFromAccount(out, *account, m_core.user(), r->email);
            out.isPrivateRelay = isApplePrivateRelay(r->email);
            out.appleId = r->appleId;
            co_return out;
        }
    }
    engine::zlog(QStringLiteral("[AuthService] Apple sign in gave no cloud account"));
    co_return std::nullopt;
}

QCoro::Task<std::optional<WeChatSignInResult>> AuthService::signInWithWeChat() {
    auto flow = weChatFlow ? weChatFlow() : weChatSignIn();
    std::optional<WeChatSignInResult> r = co_await flow;
    if (!r) {
        engine::zlog(QStringLiteral("[AuthService] WeChat sign in cancelled or failed"));
        co_return std::nullopt;
    }
    engine::zlog(QStringLiteral("[AuthService] WeChat sign in OK: token=") + boolText(!r->token.isEmpty()) + QStringLiteral(", uid=") +
                 QString::number(r->uid) + QStringLiteral(", code=") + boolText(r->code.has_value()));
    if (!r->token.isEmpty()) {
        m_core.saveUserRecordFromMap({{QStringLiteral("token"), r->token},
                                      {QStringLiteral("refreshToken"), r->refreshToken},
                                      {QStringLiteral("uid"), r->uid},
                                      {QStringLiteral("level"), r->level}});
        auto refreshing = refreshUserInfo();
        co_await refreshing;
        engine::zlog(QStringLiteral("[AuthService] WeChat user info saved"));
    }
    co_return r;
}

} // namespace zyvo::cloud
