/*
 * Converts the user record and the region settings to and from JSON, and merges a loose map into
 * an existing record. Reading goes through three strict key readers that share one ok flag: they
 * can lower it but never raise it, so a caller sets it true once, reads several keys and tests it
 * at the end. A full read refuses the object for one bad key, while the merge runs the same field
 * code on one key at a time and drops just the bad ones.
 */
#include "app/cloud/user_record.h"

#include "app/cloud/json_text.h"

#include <cmath>

namespace zyvo::cloud {

std::optional<qint64> readIntegerKey(const QJsonObject &object, const QString &key, bool &ok) {
    const QJsonValue v = object.value(key);
    if (v.isUndefined() || v.isNull()) return std::nullopt;
    if (!v.isDouble()) {
        ok = false;
        return std::nullopt;
    }
    const double d = v.toDouble();
    // The limit lies just under 2^53 (about 9.007e15), so an accepted whole number is exact as a
    // double. 12.0 reads as 12, while 12.5 and 1e16 lower ok.
    if (!std::isfinite(d) || std::floor(d) != d || std::fabs(d) > 9.0e15) {
        ok = false;
        return std::nullopt;
    }
    return v.toInteger(qint64(d));
}

std::optional<QString> readTextKey(const QJsonObject &object, const QString &key, bool &ok) {
    const QJsonValue v = object.value(key);
    if (v.isUndefined() || v.isNull()) return std::nullopt;
    if (!v.isString()) {
        ok = false;
        return std::nullopt;
    }
    return v.toString();
}

std::optional<bool> readBoolKey(const QJsonObject &object, const QString &key, bool &ok) {
    const QJsonValue v = object.value(key);
    if (v.isUndefined() || v.isNull()) return std::nullopt;
    if (!v.isBool()) {
        ok = false;
        return std::nullopt;
    }
    return v.toBool();
}

namespace {

// tokenOrigins is left out here; UserRecordStore::secretEntryText stores it beside this body.
JsonBody userRecordBody(const UserRecord &r) {
    return {
        {QStringLiteral("uid"), QJsonValue(r.uid)},
        {QStringLiteral("name"), r.name},
        {QStringLiteral("level"), QJsonValue(r.level)},
        {QStringLiteral("email"), r.email},
        {QStringLiteral("token"), r.token},
        {QStringLiteral("refreshToken"), r.refreshToken},
        {QStringLiteral("avatar"), r.avatar},
        {QStringLiteral("userCode"), r.userCode},
        {QStringLiteral("uCommet"), r.uCommet},
        {QStringLiteral("phone"), r.phone},
        {QStringLiteral("realNameStatus"), QJsonValue(r.realNameStatus)},
        {QStringLiteral("points"), QJsonValue(r.points)},
    };
}

// Applies every present key of the object to the record; false when one has the wrong kind.
bool applyFields(UserRecord &r, const QJsonObject &o) {
    // A key that gives nothing leaves its field alone, so the same code fills a fresh record and
    // overlays a used one. Fields after a bad key are still written: on false the record may be
    // half updated, and both callers drop it.
    bool ok = true;
    auto integer = [&](const char *key, qint64 &field) {
        if (auto v = readIntegerKey(o, QString::fromLatin1(key), ok)) field = *v;
    };
    auto text = [&](const char *key, QString &field) {
        if (auto v = readTextKey(o, QString::fromLatin1(key), ok)) field = *v;
    };
    integer("uid", r.uid);
    text("name", r.name);
    integer("level", r.level);
    text("email", r.email);
    text("token", r.token);
    text("refreshToken", r.refreshToken);
    text("avatar", r.avatar);
    text("userCode", r.userCode);
    text("uCommet", r.uCommet);
    text("phone", r.phone);
    integer("realNameStatus", r.realNameStatus);
    integer("points", r.points);
    return ok;
}

} // namespace

QByteArray userRecordToJsonText(const UserRecord &record) {
    return encodeJsonBody(userRecordBody(record));
}

std::optional<UserRecord> userRecordFromJson(const QJsonValue &json) {
    if (!json.isObject()) return std::nullopt;
    UserRecord r;
    if (!applyFields(r, json.toObject())) return std::nullopt;
    return r;
}

bool mergeUserRecordFromMap(UserRecord &record, const QVariantMap &map) {
    const QJsonObject o = QJsonObject::fromVariantMap(map);
    UserRecord merged = record;
    // A field of the wrong kind is skipped on its own; the others still apply. Apply key by key so one
    // bad value does not block the rest.
    for (auto it = o.begin(); it != o.end(); ++it) {
        QJsonObject single{{it.key(), it.value()}};
        // The trial copy replaces merged only after a clean read: {"level": "x", "points": 5}
        // keeps the old level and sets points to 5. An unknown key changes nothing.
        UserRecord probe = merged;
        if (applyFields(probe, single)) merged = probe;
    }
    // The comparison must come before record is overwritten, since the old tokens are gone
    // afterwards. The origins stay those of the old record even when the answer is true.
    const bool tokensChanged = merged.token != record.token || merged.refreshToken != record.refreshToken;
    merged.tokenOrigins = record.tokenOrigins;
    record = merged;
    return tokensChanged;
}

QByteArray regionSettingsToJsonText(const RegionSettings &s) {
    return encodeJsonBody({
        {QStringLiteral("selectGlobal"), QJsonValue(s.selectGlobal)},
        {QStringLiteral("isGlobal"), s.isGlobal},
        {QStringLiteral("domainCn"), s.domainCn},
        {QStringLiteral("domainGlobal"), s.domainGlobal},
    });
}

std::optional<RegionSettings> regionSettingsFromJson(const QJsonValue &json) {
    if (!json.isObject()) return std::nullopt;
    const QJsonObject o = json.toObject();
    RegionSettings s;
    bool ok = true;
    if (auto v = readIntegerKey(o, QStringLiteral("selectGlobal"), ok)) s.selectGlobal = *v;
    if (auto v = readBoolKey(o, QStringLiteral("isGlobal"), ok)) s.isGlobal = *v;
    if (auto v = readTextKey(o, QStringLiteral("domainCn"), ok)) s.domainCn = *v;
    if (auto v = readTextKey(o, QStringLiteral("domainGlobal"), ok)) s.domainGlobal = *v;
    // One flag covers all four reads, so a single wrong kind discards the settings, while an empty
    // object gives the defaults.
    if (!ok) return std::nullopt;
    return s;
}

} // namespace zyvo::cloud
