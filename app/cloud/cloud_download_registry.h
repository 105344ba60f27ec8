#pragma once

#include "app/cloud/cloud_preset.h"

#include <QList>
#include <QMap>
#include <QObject>

#include <memory>

namespace zyvo::cloud {

enum class CloudDownloadState { idle, queued, success, failed };

// The download of one preset file (by its object-storage key).
struct CloudDownloadTask {
    QString fileKey;
    CloudPresetPtr preset;
    double progress = 0.0;
    CloudDownloadState state = CloudDownloadState::idle;
};
using CloudDownloadTaskPtr = std::shared_ptr<CloudDownloadTask>;

// The preset downloads of the run, by file key. Everything runs on the UI thread and no step waits while
// it reads or changes the map, so readers always see it whole.
class CloudDownloadRegistry : public QObject {
    Q_OBJECT
public:
    explicit CloudDownloadRegistry(QObject *parent = nullptr) : QObject(parent) {}

    // Takes the task unless one is there for its key; an empty key is never taken.
    bool add(const CloudDownloadTaskPtr &task);
    CloudDownloadTaskPtr taskFor(const QString &fileKey) const { return m_tasks.value(fileKey); }
    // A copy of the map (what a card reads).
    QMap<QString, CloudDownloadTaskPtr> snapshot() const { return m_tasks; }
    const QList<CloudDownloadTaskPtr> &tasks() const { return m_list; }
    // A task's state or progress changed.
    void setState(const CloudDownloadTaskPtr &task, CloudDownloadState state);

signals:
    void changed();

private:
    QMap<QString, CloudDownloadTaskPtr> m_tasks;
    QList<CloudDownloadTaskPtr> m_list;
};

} // namespace zyvo::cloud
