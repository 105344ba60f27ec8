#pragma once

#include "app/cloud/api_result.h"
#include "app/cloud/preset_detail_model.h"
#include "app/frame/json_text.h"
#include "app/frame/operation_result.h"

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace zyvo::cloud {

class CloudLibraryController;
class CloudPresetFormState;
class HttpClientCore;

// The object-storage put the preset upload goes through. The answer is the storage's result map:
// {"success": true, "url", "key", ...} or {"success": false, "content" or "error": why}.
class PresetObjectStorage {
public:
    virtual ~PresetObjectStorage() = default;
    virtual QCoro::Task<QVariantMap> uploadBytes(QByteArray bytes) = 0;
};
// The app's storage: the cloud services' upload service unless another one was installed.
void setPresetObjectStorage(std::shared_ptr<PresetObjectStorage> storage);
class UploadService;
// The storage over an upload service (a put that throws answers a failure with its text).
std::shared_ptr<PresetObjectStorage> storageOverUploads(UploadService &uploads);
std::shared_ptr<PresetObjectStorage> presetObjectStorage();

// The fifteen values of "/preset/upload".
struct PresetUploadValues {
    QString presetFileKey;
    qint64 id = 0;
    QString pictureKey;
    QString product;
    QString model;
    qint64 fwVer = -1;
    QString name;
    QStringList types;
    QString describe;
    QString song;
    QString band;
    QString musicians;
    QStringList ampTitle;
    QStringList tags;
    QStringList videoLinks;
};
// "|a|b|"; an empty list gives "||".
QString joinWithBars(const QStringList &parts);
JsonBody presetUploadBody(const PresetUploadValues &values);

// One amplifier's title: its name, or name "|" type for a user amplifier; "" for an empty place.
QString ampTitleOf(const PresetAmpEntry &amp);
QStringList ampTitlesOf(const PresetDetailModel &content);
// The description file (the layout the library reads back), UTF-8 JSON.
QByteArray presetDescriptionFile(const PresetDetailModel &content, const QString &presetDataKey);

// What the upload asks of the screen around it; each has a working default.
struct PresetUploadHooks {
    std::function<void(const QString &)> toast;                 // default: the app's toast
    std::function<void()> showLoading, closeLoading;            // default: the app's loading overlay
    std::function<QCoro::Task<void>()> showNotice;              // default: the user-IR notice dialog
    std::function<void()> unfocus;                              // default: the focused widget lets go
    // Closes the form's dialog; default: the dialog layer (by tag, else the top custom dialog).
    std::function<bool(const QString &tag)> closeDialog;
};

// Everything an upload passes; a named value that is given skips the step that would make it.
struct CloudPresetUploadRequest {
    QString band, describe, firmwareVersion;
    std::optional<QByteArray> picture;
    QString model, musicians, name;
    std::optional<QString> product;
    QString song;
    QStringList tags, types, videoLinks;
    std::optional<QString> presetFileKey;
    std::optional<QString> pictureKey;
    std::optional<PresetDetailModel> presetContent;
    std::optional<qint64> uploadId;
    std::optional<QStringList> ampTitles;
};

// The upload of a shared preset and the saving of an own preset's changes.
class CloudPresetUploader {
public:
    static constexpr int kStepPauseMs = 200;
    static constexpr int kCloseAfterMs = 300;

    CloudPresetUploader(CloudLibraryController &library, std::shared_ptr<PresetObjectStorage> storage,
                        PresetUploadHooks hooks = {});

    QCoro::Task<ApiResult<ReplyMap>> startPresetUpload();
    QCoro::Task<ApiResult<ReplyMap>> postPresetUpload(PresetUploadValues values);
    // Success with "url" (value) and "key", or failure with the storage's reason.
    QCoro::Task<frame::OperationResult<QString>> uploadBytesToStorage(QByteArray bytes);
    // The raw preset file, then the description file; the description's key, or nothing.
    QCoro::Task<std::optional<QString>> uploadPresetDescription(std::optional<PresetDetailModel> content);
    QCoro::Task<frame::OperationResult<QString>> uploadCloudPreset(CloudPresetUploadRequest request);
    // The whole upload for a filled form: true on success (the form's dialog is then closed).
    QCoro::Task<bool> submitCloudPresetForm(CloudPresetFormState *state, QString dialogTag = {});

    PresetUploadHooks &hooks() { return m_hooks; }

private:
    QPointer<CloudLibraryController> m_library;
    std::shared_ptr<PresetObjectStorage> m_storage;
    PresetUploadHooks m_hooks;
};

// The app's uploader over the app's library controller and storage (none without a library).
QCoro::Task<bool> submitCloudPresetForm(CloudPresetFormState *state, QString dialogTag = {});

} // namespace zyvo::cloud
