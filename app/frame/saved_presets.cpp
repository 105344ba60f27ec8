#include "app/frame/saved_presets.h"

#include "app/frame/paths.h"

#include <QDir>
#include <QFileInfo>

namespace zyvo::frame {

void SavedPresetEntry::setProgress(double p) {
    if (p == m_progress) return;
    m_progress = p;
    emit progressChanged(p);
}

void SavedPresetEntry::setState(SavedPresetState s) {
    if (s == m_state) return;
    m_state = s;
    emit stateChanged(s);
}

QString SavedPresetList::keyOfFileName(const QString &fileName) {
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? fileName.left(dot) : fileName;
}

QCoro::Task<void> SavedPresetList::setSavedPresetFolder() {
    auto bound1 = ensureAppFolder(QStringLiteral("ZYVO/Cloud/Collection/Backup/"));
    m_folder = co_await bound1;
}

void SavedPresetList::refreshSavedPresets() {
    setSavedPresetFolder();
    scanSavedPresets();
}

QCoro::Task<std::vector<SavedPresetEntryPtr>> SavedPresetList::scanSavedPresets() {
    if (!m_folder) {
        auto ensuring = ensureAppFolder(QStringLiteral("ZYVO/Cloud/Collection/Backup/"));
        m_folder = co_await ensuring;
    }
    const QString folder = m_folder.value_or(QString());
    if (folder.isEmpty() || !QDir(folder).exists()) {
        auto guard = co_await m_lock.scopedLock();
        if (!guard) co_return std::vector<SavedPresetEntryPtr>{}; // the list went away meanwhile
        forgetFinished();
        co_return std::vector<SavedPresetEntryPtr>{};
    }
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDir::NoSort);
    std::vector<std::pair<qint64, QString>> found;
    for (const QFileInfo &f : files) {
        const QString name = keyOfFileName(f.fileName());
        if (name.isEmpty()) continue;
        found.emplace_back(f.lastModified().toMSecsSinceEpoch(), name);
    }
    auto guard = co_await m_lock.scopedLock();
    if (!guard) co_return std::vector<SavedPresetEntryPtr>{};
    QSet<QString> names;
    for (const auto &[stamp, name] : found) names.insert(name);
    forgetFinished(names);
    std::vector<SavedPresetEntryPtr> result;
    for (const auto &[stamp, name] : found) {
        SavedPresetEntryPtr entry = find(name);
        if (!entry) {
            entry = std::make_shared<SavedPresetEntry>(name);
            m_entries.push_back(entry);
        }
        m_byKey[name] = entry;
        watchEntry(entry);
        co_await markEntrySaved(entry);
        result.push_back(entry);
    }
    co_return result;
}

void SavedPresetList::forgetFinished(const std::optional<QSet<QString>> &keep) {
    QStringList gone;
    for (const auto &e : m_entries) {
        if (e->state() == SavedPresetState::success && (!keep || !keep->contains(e->key()))) gone << e->key();
    }
    for (const QString &key : gone) {
        m_byKey.erase(key);
        if (!key.isEmpty()) {
            auto w = m_watchers.find(key);
            if (w != m_watchers.end()) {
                QObject::disconnect(w->second);
                m_watchers.erase(w);
            }
        }
        std::erase_if(m_entries, [&](const SavedPresetEntryPtr &e) { return e->key() == key; });
    }
}

void SavedPresetList::watchEntry(const SavedPresetEntryPtr &entry) {
    if (!entry || entry->key().isEmpty() || m_watchers.count(entry->key())) return;
    std::weak_ptr<SavedPresetEntry> weak = entry;
    m_watchers[entry->key()] = QObject::connect(entry.get(), &SavedPresetEntry::stateChanged, entry.get(),
                                                [this, weak](SavedPresetState state) {
                                                    auto e = weak.lock();
                                                    if (!e) return;
                                                    const auto listeners = m_listeners; // a copy: listeners may change
                                                    for (const auto &[id, l] : listeners) l(e, state);
                                                });
}

QCoro::Task<void> SavedPresetList::markEntrySaved(SavedPresetEntryPtr entry) {
    auto guard = co_await entry->lock().scopedLock();
    if (!guard) co_return;
    entry->setProgress(1.0);
    entry->setState(SavedPresetState::success);
}

SavedPresetEntryPtr SavedPresetList::entryFor(const QString &key) {
    if (auto e = find(key)) return e;
    auto entry = std::make_shared<SavedPresetEntry>(key);
    m_entries.push_back(entry);
    m_byKey[key] = entry;
    watchEntry(entry);
    return entry;
}

int SavedPresetList::addStateListener(StateListener listener) {
    const int id = m_nextListener++;
    m_listeners[id] = std::move(listener);
    return id;
}

SavedPresetEntryPtr SavedPresetList::find(const QString &key) const {
    auto it = m_byKey.find(key);
    return it == m_byKey.end() ? nullptr : it->second;
}

} // namespace zyvo::frame
