#pragma once

#include "app/cloud/api_result.h"
#include "app/cloud/http_client_core.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <optional>

namespace zyvo::cloud {

// One published release of the app, read leniently: texts take the text form of whatever the key holds,
// integers accept numbers and numeric texts.
struct AppRelease {
    QString version;
    qint64 versionCode = 0;
    qint64 status = 0;
    QString statusText;
    QString title;
    QString description;
    QStringList releaseNotes;
    QString downloadUrl;
    QString iosUrl;
    QString androidUrl;
    QString windowsUrl;
    QString macOSUrl;
    QString minVersion;
    qint64 minVersionCode = 0;
    QString publishedAt;
    std::optional<qint64> publishedAtTs;

    // Nothing when "publishedAtTs" is neither an integer nor null (the only strict key).
    static std::optional<AppRelease> fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    QString toString() const;
};

// The data of the version-check reply; every field may be absent.
struct VersionCheckReply {
    std::optional<bool> configured;
    std::optional<QString> currentVersion;
    std::optional<qint64> currentVersionCode;
    std::optional<AppRelease> latest;
    std::optional<bool> matched;
    std::optional<QString> updateFlag;
    std::optional<QString> updateFlagText;

    static std::optional<VersionCheckReply> fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    // Field by field in the order above; the latest release counts as the same only when it is the same
    // object (both absent, or a record compared with itself), never for an equal copy.
    friend bool operator==(const VersionCheckReply &a, const VersionCheckReply &b) {
        if (&a == &b) return true;
        return a.configured == b.configured && a.currentVersion == b.currentVersion &&
               a.currentVersionCode == b.currentVersionCode && !a.latest && !b.latest && a.matched == b.matched &&
               a.updateFlag == b.updateFlag && a.updateFlagText == b.updateFlagText;
    }
};
using VersionCheckResult = VersionCheckReply;

// The lenient integer of the release record: an integer as it is, a real cut toward zero, a decimal text
// parsed (0 when it does not parse), anything else 0.
qint64 lenientInt(const QJsonValue &value);

// Lenient typed reads of a JSON value ("asT"): a value of the wanted kind passes, missing or null gives
// nothing, otherwise the value's text form is converted (integer and real by parsing, flag: "1" true,
// "0" false, else whether it is "true"); a failed conversion is logged as "asT<kind>" and gives nothing.
std::optional<QString> asText(const QJsonValue &value);
std::optional<qint64> asInteger(const QJsonValue &value);
std::optional<double> asReal(const QJsonValue &value);
std::optional<bool> asFlag(const QJsonValue &value);

class VersionService {
public:
    explicit VersionService(HttpClientCore &core) : m_core(core) {}
    // GET cloud API base + "/version/check?versionCode=<code>".
    QCoro::Task<ApiResult<VersionCheckReply>> checkVersion(qint64 versionCode);

private:
    HttpClientCore &m_core;
};

// The update rule: when the reply names a latest version, whether the app's packed version code is below
// that version's packed number; nothing when there is no latest version text (the flag then keeps its
// value). A malformed latest version packs to -1 and never counts as newer.
std::optional<bool> updateAvailableFrom(const std::optional<VersionCheckReply> &reply, qint64 appVersionCode);

// Asks the service and applies the rule: the reply's data (nothing when the check failed) and the new
// update-available value (nothing: leave the flag as it is).
struct UpdateCheckOutcome {
    std::optional<VersionCheckReply> reply;
    std::optional<bool> updateAvailable;
};
QCoro::Task<UpdateCheckOutcome> checkForUpdate(VersionService &service, qint64 appVersionCode);

} // namespace zyvo::cloud
