#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

namespace zyvo::cloud {

// The signed-in user's public info as the account model keeps it. The optional fields may be null in the
// service's replies; name and email are required.
struct CloudUserInfo {
    std::optional<QString> avatar;
    std::optional<qint64> level;
    std::optional<QString> message;
    QString name;
    std::optional<bool> success;
    std::optional<QString> token;
    std::optional<qint64> uid;
    QString email;
    QString uCommet;
    QString userCode;
    bool operator==(const CloudUserInfo &) const = default;
};

// Lenient reads of one reply value: a value of the wanted kind passes, null (or absent) stays null, any
// other value is converted from its text; a failed conversion gives null.
std::optional<QString> asText(const QVariant &value);
std::optional<qint64> asInteger(const QVariant &value);
std::optional<bool> asFlag(const QVariant &value);

// Nothing when "name" or "email" is null or missing: such a reply is not a user.
std::optional<CloudUserInfo> userInfoFromJson(const QVariantMap &map);
QVariantMap userInfoToJson(const CloudUserInfo &info);
CloudUserInfo copyUserInfoWithName(const CloudUserInfo &info, std::optional<QString> name = std::nullopt);
// Copies avatar, name, success, email, uCommet and userCode always; level, message, token and uid only when
// the other's value is not null.
void mergeUserInfo(CloudUserInfo &target, const CloudUserInfo &other);

} // namespace zyvo::cloud
