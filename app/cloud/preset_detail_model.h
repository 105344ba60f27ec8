#pragma once

#include "app/cloud/api_result.h"
#include "app/cloud/cloud_file_service.h"
#include "app/frame/enums.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <optional>
#include <stdexcept>

namespace zyvo::cloud {

// The chain-link type a shared preset's scene names in "chainType".
using ChainLinkType = frame::PresetChainLinkType;

// One scene's effect chain of a shared preset.
struct PresetChainLinkModel {
    std::optional<ChainLinkType> chainType; // none when the description has no "chainType"
    QStringList list;                       // one label per chain slot
    QList<QList<int>> effectData;           // one list of bytes per slot ("effectDataList")

    QString toString() const;
    // The effect data is what the labels describe: two chains are the same when type and labels are.
    friend bool operator==(const PresetChainLinkModel &a, const PresetChainLinkModel &b) {
        return a.chainType == b.chainType && a.list == b.list;
    }
};

// The amplifier of one scene.
struct PresetAmpModel {
    QString name;
    std::optional<QString> type;
    std::optional<QString> imagePath;

    QString toString() const;
    friend bool operator==(const PresetAmpModel &a, const PresetAmpModel &b) {
        return a.name == b.name && a.type == b.type;
    }
};
// A scene without an amplifier has an empty entry.
using PresetAmpEntry = std::optional<PresetAmpModel>;

// A shared preset's content: the preset data and what its description file says about it.
struct PresetDetailModel {
    QByteArray presetData;
    QString presetName;
    qint64 scenceNum = 0;
    QList<PresetChainLinkModel> chainLink;
    QList<PresetAmpEntry> ampList;
    QString version;
    bool flag = false;

    QString toString() const;
    friend bool operator==(const PresetDetailModel &a, const PresetDetailModel &b) {
        return a.presetData == b.presetData && a.presetName == b.presetName && a.scenceNum == b.scenceNum &&
               a.chainLink == b.chainLink && a.ampList == b.ampList && a.version == b.version;
    }
};

// An error of a cloud download.
class ZYVODownloadException : public std::runtime_error {
public:
    explicit ZYVODownloadException(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }
    QString toString() const { return QStringLiteral("ZYVODownloadException: ") + m_message; }

private:
    QString m_message;
};

// A description names a few scenes; a list this long is not a preset description.
constexpr qsizetype kMaxDescriptionEntries = 1000;

// The object-storage download: success false for an empty key, success false with the download-failure
// text when nothing came back, else success true with the bytes. A transport failure throws.
QCoro::Task<ApiResult<QByteArray>> downloadObjectByKey(CloudFileService &files, QString fileKey);

// The content model from a description text, the preset data already fetched. Nothing when a required
// piece is missing or of the wrong kind. `dataKey` receives "presetData" (nothing when it is missing).
std::optional<QString> presetDataKeyOf(const QByteArray &description);
std::optional<PresetDetailModel> presetDetailFromDescription(const QByteArray &description, QByteArray presetData);

// Fetches the description file of `fileKey` and the preset data file it names, and builds the model;
// nothing when any piece is missing (logged as "getPresetModelForKey error " on an error).
QCoro::Task<std::optional<PresetDetailModel>> getPresetModelForKey(CloudFileService &files, QString fileKey);

} // namespace zyvo::cloud
