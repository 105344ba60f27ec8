#pragma once

#include "app/frame/operation_result.h"

#include <QByteArray>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace zyvo::presets {

// A preset bundle of the cloud list as the import sees it.
struct CloudBundleEntry {
    QString name;               // from the server: made a safe file name before any use
    bool downloaded = false;    // its download state is success
    bool freshDownload = false; // flagged for a new download
    bool mayRedownload = true;
    bool busy = false;
};

struct CloudBundleImportHooks {
    // The cloud download of the bundle; its bytes or nothing.
    std::function<QCoro::Task<std::optional<QByteArray>>()> download;
    // Clears the entry's download state before a new download.
    std::function<void()> clearState;
    // The family's importer of bundle bytes.
    std::function<QCoro::Task<frame::OperationResult<>>(QByteArray)> importBytes;
    qint64 maxBytes = 0; // 0: no limit check
    bool showLoading = true;
};

// "<cloud collection folder>/<safe name>.zyvo".
QString cloudBundlePath(const QString &name);
// Stores a download as <folder>/<safe name>.<extension>: an existing file is deleted, 100 ms pass, then the
// bytes are written. The path, or nothing when the file could not be written.
QCoro::Task<std::optional<QString>> storeCloudDownload(QString folder, QString name, QString extension, QByteArray bytes);

// The local bundle when it is there and current, else the download; then the size check and the import.
QCoro::Task<frame::OperationResult<>> importCloudBundle(CloudBundleEntry &entry, CloudBundleImportHooks hooks);

} // namespace zyvo::presets
