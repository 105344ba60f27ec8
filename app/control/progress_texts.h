#pragma once

#include <QString>
#include <QVariantMap>

namespace zyvo::control {

enum class UploadKind { CaptureImage, RightIr, LeftIr };

// The percentage done / total clamped to 0..1, as a whole number.
int uploadPercent(qint64 done, qint64 total);
// "Image: <name> / (<p>%)", "R-IR: ...", "L-IR: ...".
QString uploadProgressText(UploadKind kind, const QString &name, qint64 done, qint64 total);

// A cloud file record as the service lists it; the JSON keys are the field names.
struct CloudFileRecord {
    int id = 0;
    int userId = 0;
    QString name;
    int type = 0;
    QString product;
    int version = 0;
    QString fileKey;
    QString fileHash;
    qint64 sizeBytes = 0;
    QString sizeDisplay;
    int downloadCount = 0;
    QString note;
    QString status;
    QString createdAt;
    QString updatedAt;
};
CloudFileRecord cloudFileRecordFromJson(const QVariantMap &map);

} // namespace zyvo::control
