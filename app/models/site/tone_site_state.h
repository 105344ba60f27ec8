#pragma once

#include "app/models/downloads/model_download_manager.h"
#include "app/models/site/tone_records.h"

#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>

#include <optional>

namespace zyvo::models {

// The tone-site page's state that outlives its screens: the selected tone and the model downloads (by
// `ToneModel::modelKey`). Screens listen to `changed`.
class ToneSiteState : public QObject {
    Q_OBJECT
public:
    std::optional<ToneSummary> selectedTone;
    // Running model downloads; a row's cancel goes through the task's own cancel.
    QMap<QString, DownloadTaskPtr> downloadTasks;
    // Keys whose download has started but has no task yet (a cache lookup, or the queueing itself).
    QSet<QString> preparingDownloadKeys;

    bool isDisposed() const { return m_disposed; }
    void notifyUnlessDisposed();
    // Cancels every download, empties both collections and stops notifying.
    void dispose();

signals:
    void changed();

private:
    bool m_disposed = false;
};

// The one state of the run, made on first use.
ToneSiteState &sharedToneSiteState();

} // namespace zyvo::models
