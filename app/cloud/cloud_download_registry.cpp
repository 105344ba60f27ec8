/*
 * Files each task in a map for lookup by key and in a list that keeps the order of adding, and
 * emits changed() after each update.
 */
#include "app/cloud/cloud_download_registry.h"

namespace zyvo::cloud {

bool CloudDownloadRegistry::add(const CloudDownloadTaskPtr &task) {
    if (!task || task->fileKey.isEmpty() || m_tasks.contains(task->fileKey)) return false;
    m_tasks.insert(task->fileKey, task);
    m_list.append(task);
    emit changed();
    return true;
}

void CloudDownloadRegistry::setState(const CloudDownloadTaskPtr &task, CloudDownloadState state) {
    if (!task) return;
    task->state = state;
    emit changed();
}

} // namespace zyvo::cloud
