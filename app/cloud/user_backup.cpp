/*
 * Converts loosely typed server records into backup values and gives the backup types a one-line
 * text form.
 */
#include "app/cloud/user_backup.h"

#include "app/cloud/version_check.h"

#include <QJsonValue>

namespace zyvo::cloud {

namespace {

// A missing key turns into a JSON null, and whatever asInteger does not accept becomes 0, so a
// caller cannot tell a real 0 from an absent field.
qint64 integerAt(const QVariantMap &map, const char *key) {
    return asInteger(QJsonValue::fromVariant(map.value(QLatin1String(key)))).value_or(0);
}

QString textAt(const QVariantMap &map, const char *key) {
    const QJsonValue v = QJsonValue::fromVariant(map.value(QLatin1String(key)));
    // A list or a map is not a text; its text form would only be noise on a tile.
    if (v.isArray() || v.isObject()) return QString();
    return asText(v).value_or(QString());
}

// Joins without quoting: 1 and 2 give "[1, 2]", and an empty list gives "[]".
QString listText(const QStringList &parts) { return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']'); }

} // namespace

// Shows just the id, name and status, so two backups that differ elsewhere can print the same text
// while operator== tells them apart.
QString UserBackup::toString() const {
    return QStringLiteral("UserBackup(id=") + QString::number(id) + QStringLiteral(", name=") + name +
           QStringLiteral(", status=") + status + QLatin1Char(')');
}

// Never fails as a whole: fields are read independently, so one bad value leaves the others
// intact. An empty map gives a record equal to a default UserBackup.
UserBackup userBackupFromJson(const QVariantMap &map) {
    UserBackup b;
    b.id = integerAt(map, "id");
    b.userId = integerAt(map, "userId");
    b.name = textAt(map, "name");
    b.type = integerAt(map, "type");
    b.product = textAt(map, "product");
    b.version = integerAt(map, "version");
    b.fileKey = textAt(map, "fileKey");
    b.fileHash = textAt(map, "fileHash");
    b.sizeBytes = integerAt(map, "sizeBytes");
    b.sizeDisplay = textAt(map, "sizeDisplay");
    b.downloadCount = integerAt(map, "downloadCount");
    b.note = textAt(map, "note");
    b.status = textAt(map, "status");
    b.createdAt = textAt(map, "createdAt");
    b.updatedAt = textAt(map, "updatedAt");
    return b;
}

QString CloudBackUpFileParams::toString() const {
    QStringList numbers;
    for (int n : selectList) numbers << QString::number(n);
    return QStringLiteral("CloudBackUpFileParams(type: ") + QString::number(type) + QStringLiteral(", selectList: ") +
           listText(numbers) + QStringLiteral(", selectFileList: ") + listText(selectFileList) +
           QStringLiteral(", isSelectAllPreset: ") + (isSelectAllPreset ? QStringLiteral("true") : QStringLiteral("false")) +
           QLatin1Char(')');
}

// An id that was never set prints as "null", which keeps it apart from an id holding an empty
// text.
QString LabelItemModel::toString() const {
    return QStringLiteral("LabelItemModel(label: ") + label + QStringLiteral(", id: ") +
           (id.isValid() ? id.toString() : QStringLiteral("null")) + QLatin1Char(')');
}

} // namespace zyvo::cloud
