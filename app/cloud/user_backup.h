#pragma once

#include "app/cloud/json_text.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

namespace zyvo::cloud {

// A cloud backup of the user's presets or device data.
struct UserBackup {
    qint64 id = 0;
    qint64 userId = 0;
    QString name;
    qint64 type = 0;
    QString product;   // model code of the product it was made on
    qint64 version = 0; // packed firmware version
    QString fileKey;   // object-storage key of the backup file
    QString fileHash;
    qint64 sizeBytes = 0;
    QString sizeDisplay;
    qint64 downloadCount = 0;
    QString note;
    QString status;
    QString createdAt;
    QString updatedAt;

    QString toString() const;
    bool operator==(const UserBackup &) const = default;
};

// A server record read leniently: a missing or mistyped field takes its default.
UserBackup userBackupFromJson(const QVariantMap &map);

// What the backup creation passes on.
struct CloudBackUpFileParams {
    int type = 0;
    QList<int> selectList;
    QStringList selectFileList;
    bool isSelectAllPreset = false;
    QString toString() const;
    bool operator==(const CloudBackUpFileParams &) const = default;
};

// One own label of the preset form.
struct LabelItemModel {
    QString label;
    QVariant id;
    QString toString() const;
    friend bool operator==(const LabelItemModel &a, const LabelItemModel &b) { return a.label == b.label && a.id == b.id; }
};

} // namespace zyvo::cloud
