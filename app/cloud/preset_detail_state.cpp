/*
 * Holds what the preset detail dialog shows and derives its texts from it. loadPresetDetailModel
 * runs the replaceable fetchModel, stores the result in m_detail and notifies; the const getters
 * then read m_detail or the preset and fall back to a neutral value while either is absent. Scene
 * and amp numbers count from 1.
 */
#include "app/cloud/preset_detail_state.h"

#include "app/cloud/cloud_library_controller.h"
#include "app/frame/version.h"

#include <algorithm>

namespace zyvo::cloud {

PresetDetailState::PresetDetailState(CloudPresetPtr preset, CloudLibraryController &library, bool ownList,
                                     CloudDownloadTaskPtr download, QObject *parent)
    : frame::ChangeNotifier(parent), m_preset(std::move(preset)), m_library(&library), m_ownList(ownList),
      m_download(std::move(download)) {
    QPointer<CloudLibraryController> owner(&library);
    // The library is watched through a QPointer, so a fetch that starts after it has gone answers
    // no model instead of touching it.
    fetchModel = [owner](QString fileKey) -> QCoro::Task<std::optional<PresetDetailModel>> {
        // Runs on copies in its own frame: the closure may be gone after the first suspension.
        return [](auto owner, QString fileKey) -> QCoro::Task<std::optional<PresetDetailModel>> {
            if (!owner) co_return std::nullopt;
            CloudFileService files(owner->core());
            auto load = getPresetModelForKey(files, fileKey);
            co_return co_await load;
        }(owner, fileKey);
    };
}

QCoro::Task<void> PresetDetailState::loadPresetDetailModel() {
    // The state may be destroyed while the fetch is suspended, so after the await no member is
    // touched until self is known to be alive.
    QPointer<PresetDetailState> self(this);
    m_busy = true;
    notifyUnlessDisposed();
    const QString key = m_preset ? m_preset->presetFile.value_or(QString()) : QString();
    std::optional<PresetDetailModel> model;
    if (fetchModel) {
        auto fetch = fetchModel(key);
        model = co_await fetch;
    }
    if (!self) co_return;
    m_detail = std::move(model);
    m_busy = false;
    notifyUnlessDisposed();
}

int PresetDetailState::sceneColumnCount() const {
    const qint64 scenes = m_detail ? m_detail->scenceNum : 0;
    // Clamped as qint64 before narrowing to int: no model or 0 gives 1, 2 gives 2, 5 gives 3.
    return int(std::clamp<qint64>(scenes, 1, kMaxScenes));
}

// An empty place and a number out of range both answer nullopt; ampCaption keeps the two apart.
PresetAmpEntry PresetDetailState::ampEntry(int n) const {
    if (!m_detail || n < 1 || n > m_detail->ampList.size()) return std::nullopt;
    return m_detail->ampList[n - 1];
}

QString PresetDetailState::ampCaption(int n) const {
    QString name = QStringLiteral("--");
    if (m_detail && n >= 1 && n <= m_detail->ampList.size()) {
        const PresetAmpEntry &entry = m_detail->ampList[n - 1];
        name = entry ? entry->name : QStringLiteral("EMPTY");
    }
    return QLatin1Char('(') + name + QLatin1Char(')');
}

std::optional<PresetChainLinkModel> PresetDetailState::chainLink(int n) const {
    if (!m_detail || n < 1 || n > m_detail->chainLink.size()) return std::nullopt;
    return m_detail->chainLink[n - 1];
}

QString PresetDetailState::chainTitle(int n) const {
    return (m_detail ? m_detail->presetName : QString()) + QStringLiteral(":S") + QString::number(n);
}

bool PresetDetailState::showsTagRow() const { return m_preset && presetTagList(*m_preset).size() >= 2; }

QList<QPair<int, QString>> PresetDetailState::tagChips() const {
    QList<QPair<int, QString>> chips;
    if (!showsTagRow()) return chips;
    const QStringList parts = presetTagList(*m_preset);
    // A chip keeps its part's index in the whole list: parts "a", "", "b" give (0, "a") and (2,
    // "b").
    for (int i = 0; i < parts.size(); ++i)
        if (!parts[i].isEmpty()) chips << qMakePair(i, parts[i]);
    return chips;
}

std::optional<QString> PresetDetailState::firmwareBadgeText() const {
    if (!m_preset || !m_preset->fwVer) return std::nullopt;
    return frame::formatVersionNumber(*m_preset->fwVer);
}

} // namespace zyvo::cloud
