/*
 * Turns version-check JSON into records and back, and decides whether an update is due. The
 * reply's own fields go through readers that keep absence as nothing, while the release's texts
 * and integers fall back to empty text or 0. The reply as a whole is refused in two cases:
 * "latest" is present but not an object, or the release inside it has a bad "publishedAtTs". The
 * update rule works on the parsed reply and compares the release's version text, not its
 * versionCode.
 */
#include "app/cloud/version_check.h"

// The release records and their lenient readers; the requests that fetch them are in version_check.cpp.

#include "app/frame/version.h"
#include "engine/logger.h"

#include <QJsonArray>

#include <cmath>

namespace zyvo::cloud {

namespace {

void logConversionFailure(const char *kind, const QJsonValue &value) {
    engine::zlog(QStringLiteral("asT<%1> cannot convert %2").arg(QLatin1String(kind), textForm(value)));
}

// The text form used for conversion: strings as they are, everything else as JSON text.
QString conversionText(const QJsonValue &value) {
    return value.isString() ? value.toString() : textForm(value);
}

// Missing and null both become empty text, so a release cannot tell them from a key that holds "".
// A number or an object comes through in its text form and is not dropped.
QString releaseText(const QJsonObject &o, const char *key) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull()) return {};
    return conversionText(v);
}

} // namespace

std::optional<QString> asText(const QJsonValue &value) {
    if (value.isUndefined() || value.isNull()) return std::nullopt;
    return conversionText(value);
}

std::optional<qint64> asInteger(const QJsonValue &value) {
    if (value.isUndefined() || value.isNull()) return std::nullopt;
    if (value.isDouble()) {
        const double d = value.toDouble();
        // A whole number in range is taken directly. 12.5 falls through to the text parse, fails
        // there as an integer, is logged and gives nothing; lenientInt would cut it to 12.
        if (std::floor(d) == d && std::fabs(d) < 9.0e15) return qint64(d);
    }
    bool ok = false;
    // Trimming lets " 42 " read as 42. A JSON true reaches this line as text and fails.
    const qint64 n = conversionText(value).trimmed().toLongLong(&ok);
    if (!ok) {
        logConversionFailure("int", value);
        return std::nullopt;
    }
    return n;
}

std::optional<double> asReal(const QJsonValue &value) {
    if (value.isUndefined() || value.isNull()) return std::nullopt;
    if (value.isDouble()) return value.toDouble();
    bool ok = false;
    const double d = conversionText(value).trimmed().toDouble(&ok);
    if (!ok) {
        logConversionFailure("double", value);
        return std::nullopt;
    }
    return d;
}

std::optional<bool> asFlag(const QJsonValue &value) {
    if (value.isUndefined() || value.isNull()) return std::nullopt;
    if (value.isBool()) return value.toBool();
    // The comparisons are exact and case-sensitive: "TRUE" and "yes" both give false, not nothing.
    // Hence no value counts as a failed conversion here, and nothing is logged.
    const QString text = conversionText(value);
    if (text == QLatin1String("1")) return true;
    if (text == QLatin1String("0")) return false;
    return text == QLatin1String("true");
}

qint64 lenientInt(const QJsonValue &value) {
    if (value.isDouble()) {
        const double d = value.toDouble();
        // Converting a double beyond the 64-bit range is undefined in C++, so the value is tested
        // first; the limit lies below 2^63 (about 9.22e18). Within it 3.9 gives 3 and -3.9 gives
        // -3.
        if (!std::isfinite(d) || std::fabs(d) > 9.0e18) return 0;
        return qint64(std::trunc(d));
    }
    if (value.isString()) {
        bool ok = false;
        // A text must be a whole number: "3.9" gives 0, although the number 3.9 gives 3.
        const qint64 n = value.toString().trimmed().toLongLong(&ok);
        return ok ? n : 0;
    }
    return 0;
}

std::optional<AppRelease> AppRelease::fromJson(const QJsonObject &o) {
    AppRelease r;
    r.version = releaseText(o, "version");
    r.versionCode = lenientInt(o.value(QLatin1String("versionCode")));
    r.status = lenientInt(o.value(QLatin1String("status")));
    r.statusText = releaseText(o, "statusText");
    r.title = releaseText(o, "title");
    r.description = releaseText(o, "description");
    const QJsonValue notes = o.value(QLatin1String("releaseNotes"));
    // Anything but an array leaves the notes empty. A null note is kept as an empty string, so the
    // other notes keep their positions.
    if (notes.isArray()) {
        for (const QJsonValue &n : notes.toArray()) r.releaseNotes.append(n.isNull() ? QString() : conversionText(n));
    }
    r.downloadUrl = releaseText(o, "downloadUrl");
    r.iosUrl = releaseText(o, "iosUrl");
    r.androidUrl = releaseText(o, "androidUrl");
    r.windowsUrl = releaseText(o, "windowsUrl");
    r.macOSUrl = releaseText(o, "macOSUrl");
    r.minVersion = releaseText(o, "minVersion");
    r.minVersionCode = lenientInt(o.value(QLatin1String("minVersionCode")));
    r.publishedAt = releaseText(o, "publishedAt");
    const QJsonValue ts = o.value(QLatin1String("publishedAtTs"));
    if (!ts.isUndefined() && !ts.isNull()) {
        // Whole numbers only, and only as large as a double holds exactly: 1e104 has no 64-bit value.
        const double t = ts.toDouble();
        if (!ts.isDouble() || std::floor(t) != t || std::fabs(t) >= 9.0e15) return std::nullopt;
        r.publishedAtTs = qint64(t);
    }
    return r;
}

// An absent publishedAtTs is written as null, which fromJson reads as absent again.
QJsonObject AppRelease::toJson() const {
    QJsonArray notes;
    for (const auto &n : releaseNotes) notes.append(n);
    return QJsonObject{
        {"version", version},
        {"versionCode", QJsonValue(versionCode)},
        {"status", QJsonValue(status)},
        {"statusText", statusText},
        {"title", title},
        {"description", description},
        {"releaseNotes", notes},
        {"downloadUrl", downloadUrl},
        {"iosUrl", iosUrl},
        {"androidUrl", androidUrl},
        {"windowsUrl", windowsUrl},
        {"macOSUrl", macOSUrl},
        {"minVersion", minVersion},
        {"minVersionCode", QJsonValue(minVersionCode)},
        {"publishedAt", publishedAt},
        {"publishedAtTs", publishedAtTs ? QJsonValue(*publishedAtTs) : QJsonValue()},
    };
}

QString AppRelease::toString() const {
    return QStringLiteral("AppRelease(version=") + version + QStringLiteral(", versionCode=") +
           QString::number(versionCode) + QStringLiteral(", status=") + QString::number(status) +
           QStringLiteral(", publishedAt=") + publishedAt + QStringLiteral(", publishedAtTs=") +
           (publishedAtTs ? QString::number(*publishedAtTs) : QStringLiteral("null")) + ')';
}

std::optional<VersionCheckReply> VersionCheckReply::fromJson(const QJsonObject &o) {
    VersionCheckReply r;
    r.configured = asFlag(o.value(QLatin1String("configured")));
    r.currentVersion = asText(o.value(QLatin1String("currentVersion")));
    r.currentVersionCode = asInteger(o.value(QLatin1String("currentVersionCode")));
    r.matched = asFlag(o.value(QLatin1String("matched")));
    r.updateFlag = asText(o.value(QLatin1String("updateFlag")));
    r.updateFlagText = asText(o.value(QLatin1String("updateFlagText")));
    const QJsonValue latest = o.value(QLatin1String("latest"));
    if (!latest.isUndefined() && !latest.isNull()) {
        // A missing or null "latest" just means no release, and the reply still stands. A text or
        // an array here refuses the reply, the fields read above included.
        if (!latest.isObject()) return std::nullopt;
        r.latest = AppRelease::fromJson(latest.toObject());
        if (!r.latest) return std::nullopt;
    }
    return r;
}

QJsonObject VersionCheckReply::toJson() const {
    // Absent fields are written as null and not left out. The readers take null as absent, so they
    // are absent again when the object is read back.
    auto opt = [](const auto &v) { return v ? QJsonValue(*v) : QJsonValue(); };
    return QJsonObject{
        {"configured", opt(configured)},
        {"currentVersion", opt(currentVersion)},
        {"currentVersionCode", currentVersionCode ? QJsonValue(*currentVersionCode) : QJsonValue()},
        {"latest", latest ? QJsonValue(latest->toJson()) : QJsonValue()},
        {"matched", opt(matched)},
        {"updateFlag", opt(updateFlag)},
        {"updateFlagText", opt(updateFlagText)},
    };
}

std::optional<bool> updateAvailableFrom(const std::optional<VersionCheckReply> &reply, qint64 appVersionCode) {
    // Nothing is a third answer beside true and false: there was no version to compare with. The
    // reply's updateFlag and matched fields have no say in it.
    if (!reply || !reply->latest || reply->latest->version.isEmpty()) return std::nullopt;
    // Both sides must be in the packed form that versionToNumber makes, so the caller has to pass
    // the app's code packed the same way. The test is strict: an equal version gives false.
    return appVersionCode < frame::versionToNumber(reply->latest->version);
}

} // namespace zyvo::cloud
