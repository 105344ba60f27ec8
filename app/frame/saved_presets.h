#pragma once

#ifndef Q_MOC_RUN
#include "engine/async_mutex.h"
#endif

#include <QCoro/QCoroTask>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace zyvo::frame {

enum class SavedPresetState { idle, queued, downloading, success, failed };

// One cloud preset known on this computer: saved (success) or on its way.
class SavedPresetEntry : public QObject {
    Q_OBJECT
public:
    explicit SavedPresetEntry(QString key) : m_key(std::move(key)) {}
    const QString &key() const { return m_key; }
    double progress() const { return m_progress; }
    SavedPresetState state() const { return m_state; }
    void setProgress(double p);
    void setState(SavedPresetState s);
    engine::AsyncMutex &lock() { return m_lock; }

signals:
    void stateChanged(SavedPresetState state);
    void progressChanged(double progress);

private:
    QString m_key;
    double m_progress = 0.0;
    SavedPresetState m_state = SavedPresetState::idle;
    engine::AsyncMutex m_lock;
};
using SavedPresetEntryPtr = std::shared_ptr<SavedPresetEntry>;

// The list of saved cloud presets, rebuilt from the files in <support>/ZYVO/Cloud/Collection/Backup/.
// Every change of the list runs under its lock, in call order.
class SavedPresetList {
public:
    using StateListener = std::function<void(const SavedPresetEntryPtr &, SavedPresetState)>;

    const std::optional<QString> &folderPath() const { return m_folder; }
    void setFolderPathForTesting(QString path) { m_folder = std::move(path); }
    QCoro::Task<void> setSavedPresetFolder();
    // Sets the folder and rescans (both started, not awaited).
    void refreshSavedPresets();
    QCoro::Task<std::vector<SavedPresetEntryPtr>> scanSavedPresets();

    // Removes entries in state success (keeping those whose key is in keep, when given).
    void forgetFinished(const std::optional<QSet<QString>> &keep = std::nullopt);
    void watchEntry(const SavedPresetEntryPtr &entry);
    QCoro::Task<void> markEntrySaved(SavedPresetEntryPtr entry);

    // Adds (or returns) the entry of a key, for the download code.
    SavedPresetEntryPtr entryFor(const QString &key);
    int addStateListener(StateListener listener);

    const std::vector<SavedPresetEntryPtr> &entries() const { return m_entries; }
    SavedPresetEntryPtr find(const QString &key) const;
    int watcherCount() const { return int(m_watchers.size()); }

    // The name a saved file stands for: its name cut at its last "." when that is not the first character.
    static QString keyOfFileName(const QString &fileName);

private:
    engine::AsyncMutex m_lock;
    std::optional<QString> m_folder;
    std::vector<SavedPresetEntryPtr> m_entries;
    std::map<QString, SavedPresetEntryPtr> m_byKey;
    std::map<int, StateListener> m_listeners;
    int m_nextListener = 1;
    std::map<QString, QMetaObject::Connection> m_watchers;
};

} // namespace zyvo::frame
