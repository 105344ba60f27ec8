#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace zyvo::cloud {

// The signed-in user with the token pair that authorises cloud requests. The empty record is the
// signed-out state.
struct UserRecord {
    qint64 uid = -1;
    QString name;
    qint64 level = 0;
    QString email;
    QString token;
    QString refreshToken;
    QString avatar; // picture key
    QString userCode;
    QString uCommet; // the user's personal comment
    QString phone;
    qint64 realNameStatus = 0;
    qint64 points = 0;

    // Not part of the record's JSON form: the origins ("scheme://host:port") of the gateway that issued
    // the token pair. The client never sends the token anywhere else.
    QStringList tokenOrigins;

    bool isSignedIn() const { return !token.isEmpty(); }
    bool operator==(const UserRecord &) const = default;
};

// The JSON form: exactly the twelve keys in the order uid, name, level, email, token, refreshToken, avatar,
// userCode, uCommet, phone, realNameStatus, points.
QByteArray userRecordToJsonText(const UserRecord &record);
// A missing or null key takes the empty record's value; a value of the wrong kind (a text where an integer
// is due, or the reverse) makes the whole record unreadable.
std::optional<UserRecord> userRecordFromJson(const QJsonValue &json);

// Copies into the record every one of the twelve fields whose key is present, not null and of the right
// kind in the map; answers whether the token pair changed.
bool mergeUserRecordFromMap(UserRecord &record, const QVariantMap &map);

// The region settings stored under "userSettings" (read at start, then set aside).
struct RegionSettings {
    qint64 selectGlobal = 0;
    bool isGlobal = false;
    QString domainCn;
    QString domainGlobal;
    bool operator==(const RegionSettings &) const = default;
};

QByteArray regionSettingsToJsonText(const RegionSettings &settings);
std::optional<RegionSettings> regionSettingsFromJson(const QJsonValue &json);

// Strict readers of one key: nothing for a missing or null key (the caller's default applies); a value of
// the wrong kind sets ok to false.
std::optional<qint64> readIntegerKey(const QJsonObject &object, const QString &key, bool &ok);
std::optional<QString> readTextKey(const QJsonObject &object, const QString &key, bool &ok);
std::optional<bool> readBoolKey(const QJsonObject &object, const QString &key, bool &ok);

} // namespace zyvo::cloud
