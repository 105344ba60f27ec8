/*
 * Builds a CloudPreset from one decoded JSON map and holds the small rules by which such records
 * are compared, flagged and shown as text. Parsing reads its text and number keys through two
 * lookup helpers, so an absent key leaves its field empty instead of failing the record. The like
 * and favourite flags live inside the record's own actions map, and both the tests and the toggles
 * reach them through one shared pair of helpers. The query enums and the model filter get their
 * wire form here too.
 */
#include "app/cloud/cloud_preset.h"

#include "app/cloud/version_check.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QRegularExpression>

namespace zyvo::cloud {

namespace {

std::optional<QString> textAt(const QVariantMap &map, const char *key) {
    const auto it = map.constFind(QLatin1String(key));
    // An absent key ends here, so the conversion only sees values that really were in the map, a
    // JSON null included.
    if (it == map.constEnd()) return std::nullopt;
    return asText(QJsonValue::fromVariant(*it));
}

std::optional<qint64> integerAt(const QVariantMap &map, const char *key) {
    const auto it = map.constFind(QLatin1String(key));
    if (it == map.constEnd()) return std::nullopt;
    return asInteger(QJsonValue::fromVariant(*it));
}


// This list defines equality: a field added to CloudPreset is ignored by the comparison until it
// is named here too. The tuple holds references into the record, so nothing is copied, but it must
// not outlive the record.
auto tieFields(const CloudPreset &p) {
    return std::tie(p.ampTitle, p.band, p.ctime, p.describe, p.downloadCount, p.email, p.favoriteCount, p.fwVer, p.id,
                    p.likeCount, p.model, p.musicians, p.name, p.para, p.picture, p.presetFile, p.product, p.share,
                    p.song, p.tags, p.types, p.userAvatar, p.userId, p.userLevel, p.userName, p.verify, p.videoLinks,
                    p.viewCount);
}

bool actionSet(const CloudPreset &preset, const QString &key) {
    if (!preset.actions) return false;
    const QVariant v = preset.actions->value(key);
    // Only a real boolean counts. A number 1 or the text "true" reads as not set.
    return v.typeId() == QMetaType::Bool && v.toBool();
}

void toggleAction(CloudPreset &preset, const QString &key) {
    // Read before the map is created: a missing map or entry counts as false, so the first toggle
    // writes true. Other entries stay untouched.
    const bool now = actionSet(preset, key);
    if (!preset.actions) preset.actions = QVariantMap{};
    preset.actions->insert(key, !now);
}

} // namespace

bool operator==(const CloudPreset &a, const CloudPreset &b) { return tieFields(a) == tieFields(b); }

bool sameCloudPresetFields(const CloudPreset &a, const CloudPreset &b) { return a == b && a.actions == b.actions; }

// Never refuses a map: an empty one gives a record with all fields unset, so code that needs the
// id has to test for it.
CloudPreset cloudPresetFromJson(const QVariantMap &map) {
    CloudPreset p;
    if (auto amp = textAt(map, "ampTitle")) {
        // "A||B" gives A and B. A text of bars alone gives no parts, and the field then stays
        // unset instead of holding an empty list.
        QStringList parts = amp->split(QLatin1Char('|'), Qt::SkipEmptyParts);
        if (!parts.isEmpty()) p.ampTitle = parts;
    }
    p.band = textAt(map, "band");
    p.ctime = integerAt(map, "ctime");
    p.describe = textAt(map, "describe");
    p.downloadCount = integerAt(map, "downloadCount");
    p.email = textAt(map, "email");
    p.favoriteCount = integerAt(map, "favoriteCount");
    p.fwVer = integerAt(map, "fwVer");
    p.id = integerAt(map, "id");
    p.likeCount = integerAt(map, "likeCount");
    p.model = textAt(map, "model");
    p.musicians = textAt(map, "musicians");
    p.name = textAt(map, "name");
    p.para = textAt(map, "para");
    p.picture = textAt(map, "picture");
    p.presetFile = textAt(map, "presetFile");
    p.product = textAt(map, "product");
    p.share = integerAt(map, "share");
    p.song = textAt(map, "song");
    p.tags = textAt(map, "tags");
    p.types = textAt(map, "types");
    p.userAvatar = textAt(map, "userAvatar");
    p.userId = integerAt(map, "userId");
    p.userLevel = integerAt(map, "userLevel");
    p.userName = textAt(map, "userName");
    p.verify = integerAt(map, "verify");
    p.videoLinks = textAt(map, "videoLinks");
    p.viewCount = integerAt(map, "viewCount");
    const QVariant actions = map.value(QStringLiteral("_actions"));
    // A value of another kind is ignored, and both flags then read as not set.
    if (actions.typeId() == QMetaType::QVariantMap) p.actions = actions.toMap();
    return p;
}

bool isPresetLiked(const CloudPreset &preset) { return actionSet(preset, QStringLiteral("like")); }
bool isPresetFavorite(const CloudPreset &preset) { return actionSet(preset, QStringLiteral("favorite")); }
void togglePresetLikedFlag(CloudPreset &preset) { toggleAction(preset, QStringLiteral("like")); }
void togglePresetFavoriteFlag(CloudPreset &preset) { toggleAction(preset, QStringLiteral("favorite")); }

QString cleanDescriptionText(const QString &text) {
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Breaks become tabs so that the pattern below takes them together with the blanks around
    // them: "a \r\n\r\n b" ends as "a b".
    t.replace(QLatin1Char('\n'), QLatin1Char('\t'));
    static const QRegularExpression blanks(QStringLiteral("[ \\t]+"));
    t.replace(blanks, QStringLiteral(" "));
    return t.trimmed();
}

QString presetDateText(const std::optional<qint64> &ctime) {
    // Tests for presence, not for zero: a stored 0 is a real time and gives a date around the
    // start of 1970.
    if (!ctime) return {};
    const QDate d = QDateTime::fromSecsSinceEpoch(*ctime).toLocalTime().date();
    if (!d.isValid()) return {};
    return QStringLiteral("%1.%2.%3").arg(d.year()).arg(d.month()).arg(d.day());
}

QStringList presetTagList(const CloudPreset &preset) {
    // Splitting an empty text would return one empty part, which would show as a blank tag.
    if (!preset.tags || preset.tags->isEmpty()) return {};
    return preset.tags->split(QLatin1Char('|'));
}

int queryTypeNumber(CloudPresetQueryType type) { return type == CloudPresetQueryType::pub ? 1 : 2; }

QString sortOrderText(CloudPresetSortOrder order) {
    return order == CloudPresetSortOrder::download ? QStringLiteral("downloadCount") : QStringLiteral("likeCount");
}

JsonBody CloudModelFilter::toMap() const {
    if (code.isEmpty()) return {};
    return JsonBody{{"c_model", code}};
}

} // namespace zyvo::cloud
