/*
 * Turns the loosely typed values of a JSON reply into a CloudUserInfo and back, and folds one such
 * record into another. The integer and flag readers fall back on the text reader, so a number sent
 * as text is accepted too. All of them report an absent, null or unreadable value as an empty
 * optional, which userInfoFromJson either stores, replaces with empty text or, for name and email,
 * treats as a refusal.
 */
#include "app/cloud/cloud_user_info.h"

namespace zyvo::cloud {

std::optional<QString> asText(const QVariant &value) {
    if (!value.isValid() || value.isNull()) return std::nullopt;
    if (value.typeId() == QMetaType::QString) return value.toString();
    // Numbers and bools pass here as their text; a nested map has no text form and gives nothing.
    if (value.canConvert<QString>()) return value.toString();
    return std::nullopt;
}

std::optional<qint64> asInteger(const QVariant &value) {
    if (!value.isValid() || value.isNull()) return std::nullopt;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong: return value.toLongLong();
    case QMetaType::Double: {
        const double d = value.toDouble();
        // The first test catches NaN, which is unequal to itself. The bounds stay just inside the
        // 64-bit range, because casting a double beyond that range is undefined.
        if (d != d || d > 9.0e18 || d < -9.0e18) return std::nullopt;
        return qint64(d);
    }
    default: break;
    }
    const auto text = asText(value);
    if (!text) return std::nullopt;
    bool ok = false;
    // Whole numbers are parsed as integers first, so long ids keep all their digits. Only then is
    // a double tried: "12" gives 12 at once, "12.7" gives 12 by truncation, "abc" gives nothing.
    const qint64 n = text->toLongLong(&ok);
    if (ok) return n;
    const double d = text->toDouble(&ok);
    if (ok && d == d && d < 9.0e18 && d > -9.0e18) return qint64(d);
    return std::nullopt;
}

std::optional<bool> asFlag(const QVariant &value) {
    if (!value.isValid() || value.isNull()) return std::nullopt;
    if (value.typeId() == QMetaType::Bool) return value.toBool();
    const auto text = asText(value);
    if (!text) return std::nullopt;
    // The match is exact: 1 and "true" are true, while other text, such as "0", "yes" or "True",
    // is false rather than null.
    return *text == QLatin1String("1") || *text == QLatin1String("true");
}

std::optional<CloudUserInfo> userInfoFromJson(const QVariantMap &map) {
    const auto name = asText(map.value(QStringLiteral("name")));
    const auto email = asText(map.value(QStringLiteral("email")));
    // Only null or missing values are refused here; an empty name or email still makes a user.
    if (!name || !email) return std::nullopt;
    CloudUserInfo info;
    info.avatar = asText(map.value(QStringLiteral("avatar")));
    info.level = asInteger(map.value(QStringLiteral("level")));
    info.message = asText(map.value(QStringLiteral("message")));
    info.name = *name;
    info.success = asFlag(map.value(QStringLiteral("success")));
    info.token = asText(map.value(QStringLiteral("token")));
    info.uid = asInteger(map.value(QStringLiteral("uid")));
    info.email = *email;
    info.uCommet = asText(map.value(QStringLiteral("uCommet"))).value_or(QString());
    info.userCode = asText(map.value(QStringLiteral("userCode"))).value_or(QString());
    return info;
}

QVariantMap userInfoToJson(const CloudUserInfo &info) {
    // A null field keeps its key with a null value, which the readers above turn back into an
    // empty optional.
    auto orNull = [](const auto &v) { return v ? QVariant(*v) : QVariant(); };
    return QVariantMap{
        {QStringLiteral("avatar"), orNull(info.avatar)},     {QStringLiteral("level"), orNull(info.level)},
        {QStringLiteral("message"), orNull(info.message)},   {QStringLiteral("name"), info.name},
        {QStringLiteral("success"), orNull(info.success)},   {QStringLiteral("token"), orNull(info.token)},
        {QStringLiteral("uid"), orNull(info.uid)},           {QStringLiteral("email"), info.email},
        {QStringLiteral("uCommet"), info.uCommet},           {QStringLiteral("userCode"), info.userCode},
    };
}

CloudUserInfo copyUserInfoWithName(const CloudUserInfo &info, std::optional<QString> name) {
    CloudUserInfo copy = info;
    // An empty string is a name and replaces the old one; only an absent argument leaves it.
    if (name) copy.name = *name;
    return copy;
}

void mergeUserInfo(CloudUserInfo &target, const CloudUserInfo &other) {
    target.avatar = other.avatar;
    target.name = other.name;
    target.success = other.success;
    target.email = other.email;
    target.uCommet = other.uCommet;
    target.userCode = other.userCode;
    // Merging a record whose token and avatar are both null keeps the target's token but clears
    // its avatar.
    if (other.level) target.level = other.level;
    if (other.message) target.message = other.message;
    if (other.token) target.token = other.token;
    if (other.uid) target.uid = other.uid;
}

} // namespace zyvo::cloud
