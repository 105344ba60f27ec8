#pragma once

#include "app/cloud/api_result.h"
#include "app/cloud/cloud_download_registry.h"
#include "app/cloud/cloud_preset.h"
#include "app/cloud/cloud_preset_card.h"

#include <QByteArray>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace zyvo::cloud {

class CloudLibraryController;

// The device a cloud preset goes into: the device page that opened the library, or the family controller
// of the preset's model.
class CloudDeviceTarget {
public:
    virtual ~CloudDeviceTarget() = default;
    // Takes the preset into the device's current preset; true when it reached the device.
    virtual QCoro::Task<bool> importPreset(QByteArray bytes, QString name) = 0;
    // Stores a freshly downloaded preset.
    virtual QCoro::Task<bool> storePreset(QByteArray bytes, QString name) = 0;
    // Takes a whole preset file; true when the controller took it.
    virtual QCoro::Task<bool> importPresetFile(QByteArray bytes) = 0;
};

// What the actions use of their neighbours; each has a working default except where noted.
struct CloudActionHooks {
    std::function<void(const QString &)> toast;                 // default: the app's toast
    std::function<void()> showLoading;                          // default: the loading overlay
    std::function<void()> hideLoading;
    // Closes the top dialog twice and opens the log-in page ("ZyvoCloudLogin").
    std::function<void()> openLogin;
    // A "Warning" confirmation: true when confirmed. Default: the app's confirmation dialog.
    std::function<QCoro::Task<bool>(QString title, QString message, QString confirm, QString cancel)> confirm;
    // The preset bytes of a preset's description file key. Default: the content model's preset data.
    std::function<QCoro::Task<std::optional<QByteArray>>(QString fileKey)> presetBytesForKey;
    // The device context of the library (default: the device page that opened it), and the family device of
    // a model code (default: the open family whose product has that code).
    std::function<CloudDeviceTarget *()> deviceContext;
    std::function<CloudDeviceTarget *(const QString &model)> deviceForModel;
    std::function<bool()> midiLinkActive;                       // default: the links' answer
    std::function<void(const QString &)> showUsbSwitchDialog;   // default: the USB switch prompt
    // The folder downloaded presets are kept in. Default: <support>/ZYVO/Cloud/Collection/Backup/.
    std::function<std::optional<QString>()> collectionFolder;
};

struct CloudImportOptions {
    bool forceDownload = false;
    bool retryByDownload = true;
    bool showLoading = true;
};

// The actions the cards and the detail page offer on one shared preset, on the app-wide library controller.
class CloudPresetActions {
public:
    static constexpr qint64 kMidiFileLimit = 2048000;

    CloudPresetActions(CloudLibraryController &library, CloudActionHooks hooks = {});
    CloudActionHooks &hooks() { return m_hooks; }

    bool importBusy = false;
    bool fileSendBusy = false;

    QCoro::Task<bool> togglePresetLike(CloudPresetPtr preset, bool showLoading = true);
    QCoro::Task<bool> countPresetDownload(CloudPresetPtr preset);
    QCoro::Task<bool> downloadCloudPreset(QString fileKey, std::function<QCoro::Task<void>(QByteArray)> handler);
    QCoro::Task<bool> importCloudPreset(CloudDownloadTaskPtr download, CloudPresetPtr preset, CloudImportOptions options = {});
    QCoro::Task<bool> sendCloudPresetFile(CloudDownloadTaskPtr download, CloudPresetPtr preset, CloudImportOptions options = {});
    QCoro::Task<bool> deleteCloudPreset(CloudPresetPtr preset);
    // The single-line text page: nothing for an empty text, the minimum-length toast below 4 characters,
    // else the owner's save step; true closes the page 250 ms later through `closePage`.
    QCoro::Task<void> confirmTextEdit(QString text, std::function<QCoro::Task<bool>(QString)> save,
                                      std::function<void()> closePage);
    QCoro::Task<void> confirmCommentEdit(QString text, std::function<void()> closePage);

    // The requests.
    QCoro::Task<ReplyMap> postLikeToggle(qint64 id);
    QCoro::Task<ReplyMap> postDownloadCount(qint64 id);
    QCoro::Task<ReplyMap> postPresetDelete(qint64 id);
    QCoro::Task<ReplyMap> postUserComment(QString text);

    // The file a downloaded preset is kept in (key, ".", "qt40Preset" with a product detail, else "zyvo").
    std::optional<QString> downloadedFilePath(const QString &fileKey) const;
    // The file the already-downloaded test looks for (key + ".zyvo").
    std::optional<QString> downloadedTestPath(const QString &fileKey) const;

    // The card actions over these operations (the take-into-device and send buttons count the download).
    CloudCardActions cardActions();

private:
    bool signInCheck();
    // The device context, else the family device of the preset's model.
    CloudDeviceTarget *presetTarget(const CloudPreset &preset);
    QCoro::Task<bool> importFromFile(CloudDownloadTaskPtr download, CloudPresetPtr preset, CloudImportOptions options,
                                     bool asFile, bool &handled);
    void toast(const QString &text);
    void showLoading();
    void hideLoading();

    CloudLibraryController &m_library;
    CloudActionHooks m_hooks;
};

} // namespace zyvo::cloud
