#pragma once

#include "app/frame/completer.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

class QNetworkAccessManager;
class QNetworkReply;

namespace zyvo::models {

enum class DownloadStatus { queued, downloading, success, failed, cancelled };

struct DownloadResult {
    bool success = false;
    DownloadStatus status = DownloadStatus::failed;
    bool cancelled = false;
    std::optional<QString> path;
    qint64 size = 0;
    std::optional<QByteArray> bytes;
    std::optional<QString> error;
};

class DownloadError : public std::runtime_error {
public:
    explicit DownloadError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

struct DownloadTask;
using DownloadTaskPtr = std::shared_ptr<DownloadTask>;

struct DownloadTask {
    QString address;
    QString destination;
    std::function<void(const DownloadTask &)> progress;
    frame::Completer<DownloadResult> completion;
    DownloadStatus status = DownloadStatus::queued;
    qint64 receivedBytes = 0;
    std::optional<qint64> totalBytes;
    std::optional<qint64> lastProgressMs;
    bool cancelRequested = false;
    std::function<void()> cancel;
    // The request in flight, aborted by a cancel.
    QPointer<QNetworkReply> reply;

    QString key() const { return address + QLatin1Char('|') + destination; }
    QCoro::Task<DownloadResult> result() const { return completion.task(); }
};

// Fetches model files to local paths: a waiting queue, at most two transfers at once, progress at most
// every 80 ms, cancellation, and redirects followed here (at most 5, https only). A transfer that is cut
// short is resumed where it stopped (a range request, up to three times); when that fails it ends as
// failed and its part file is removed. Nothing reaches the destination unless the whole file arrived.
class ModelDownloadManager : public QObject {
public:
    static constexpr int kConcurrency = 2;
    static constexpr int kMaxRedirects = 5;
    static constexpr int kMaxResumes = 3;
    static constexpr qint64 kProgressIntervalMs = 80;
    static constexpr qint64 kConnectTimeoutMs = 30000;
    static constexpr qint64 kReceiveTimeoutMs = 300000;

    explicit ModelDownloadManager(QObject *parent = nullptr);
    ~ModelDownloadManager() override;

    static ModelDownloadManager &instance();

    DownloadTaskPtr enqueue(const QString &address, const QString &destination,
                            std::function<void(const DownloadTask &)> progress = {});
    void cancelDownload(const QString &key);

    int addListener(std::function<void(const DownloadTask &)> listener);
    void removeListener(int id);

    DownloadTaskPtr task(const QString &key) const { return m_tasks.value(key); }
    int runningCount() const { return int(m_running.size()); }
    int waitingCount() const { return int(m_queue.size()); }

private:
    void pump();
    QCoro::Task<void> run(DownloadTaskPtr task);
    QCoro::Task<DownloadResult> transfer(DownloadTaskPtr task);
    void completeTask(const DownloadTaskPtr &task, DownloadResult result);
    void notifyTask(const DownloadTask &task);

    QNetworkAccessManager *m_network;
    QHash<QString, DownloadTaskPtr> m_tasks;
    std::deque<DownloadTaskPtr> m_queue;
    std::vector<DownloadTaskPtr> m_running;
    std::map<int, std::function<void(const DownloadTask &)>> m_listeners;
    int m_nextListener = 1;
};

// "Download rejected (401).", "Download forbidden (403).", "Download failed (<code>)."
QString downloadStatusText(int status);

} // namespace zyvo::models
