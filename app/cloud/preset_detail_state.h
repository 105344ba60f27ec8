#pragma once

#include "app/cloud/cloud_download_registry.h"
#include "app/cloud/cloud_preset.h"
#include "app/cloud/preset_detail_model.h"
#include "app/frame/change_notifier.h"

#include <QPair>
#include <QPointer>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace zyvo::cloud {

class CloudLibraryController;

inline const QString kPresetDetailDialogTag = QStringLiteral("ZyvoCloudPresetDetail");

// The state of the preset detail dialog: the shared preset, its content model (fetched once per opening,
// again on retry) and the busy flag, set from the start until the first fetch ends.
class PresetDetailState : public frame::ChangeNotifier {
    Q_OBJECT
public:
    static constexpr int kMaxScenes = 3;

    PresetDetailState(CloudPresetPtr preset, CloudLibraryController &library, bool ownList = false,
                      CloudDownloadTaskPtr download = {}, QObject *parent = nullptr);

    const CloudPresetPtr &preset() const { return m_preset; }
    CloudLibraryController *library() const { return m_library; }
    bool ownList() const { return m_ownList; }
    const CloudDownloadTaskPtr &download() const { return m_download; }
    const std::optional<PresetDetailModel> &detail() const { return m_detail; }
    bool busy() const { return m_busy; }
    // No model after the fetch: the load-failed text and the retry control.
    bool loadFailed() const { return !m_busy && !m_detail; }

    // The content fetch; the default reads the preset's description and data files.
    std::function<QCoro::Task<std::optional<PresetDetailModel>>(QString fileKey)> fetchModel;
    // Sets the busy flag, fetches the model of the preset's description file, keeps it, clears the flag;
    // listeners hear of both changes.
    QCoro::Task<void> loadPresetDetailModel();

    // ---- what the dialog shows ----
    // Scene 1 always; scenes 2 and 3 when the model's scene count reaches them.
    int sceneColumnCount() const;
    // "(name)": "--" without an n-th amp entry, "EMPTY" for an empty one. n counts from 1.
    QString ampCaption(int n) const;
    PresetAmpEntry ampEntry(int n) const;
    // The n-th scene's chain (none when it does not exist) and its dialog title ("<presetName>:S<n>").
    std::optional<PresetChainLinkModel> chainLink(int n) const;
    QString chainTitle(int n) const;
    // The tag row shows when the tags split into at least two parts: one chip per non-empty part, with
    // the part's place (its colour follows it).
    bool showsTagRow() const;
    QList<QPair<int, QString>> tagChips() const;
    // "v1.2.3.4" from the firmware number; none without one.
    std::optional<QString> firmwareBadgeText() const;

private:
    CloudPresetPtr m_preset;
    QPointer<CloudLibraryController> m_library;
    bool m_ownList = false;
    CloudDownloadTaskPtr m_download;
    std::optional<PresetDetailModel> m_detail;
    bool m_busy = true;
};

} // namespace zyvo::cloud
