/*
 * Downloads model files through a queue with a limited number of running transfers. enqueue() adds
 * a task, pump() starts it when a slot is free, and run() turns the outcome of transfer() into a
 * result and pumps again. transfer() follows redirects itself, resumes a body that was cut short
 * and writes into a ".part" file that replaces the destination only when complete. The shared
 * DownloadTask ties these steps together: its receivedBytes is the offset of the next request, and
 * its cancelRequested flag is checked along the way. Listeners are told of each status change.
 */
#include "app/models/site/model_download_manager.h"

#include "app/models/site/site_addresses.h"
#include "engine/logger.h"
#include "engine/timers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include <algorithm>
#include <filesystem>
#include <system_error>

// Coroutine bodies avoid braced initialiser lists and QStringLiteral (GCC 12 rejects both there).

namespace zyvo::models {

namespace {

QString latin(const char *s) {
    return QString::fromLatin1(s);
}

// What one GET (no redirect followed) came back with.
struct AttemptOutcome {
    // False when the reply ended before any response headers, for example on a failed connection;
    // status means nothing then.
    bool hasStatus = false;
    int status = 0;
    QList<QByteArray> locations;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QString errorText;
    bool timedOut = false;
    // At least one chunk of this attempt reached the part file. Together with rangeMismatch it
    // decides whether transfer() may try again.
    bool bodyWritten = false;
    bool rangeMismatch = false;
    std::optional<qint64> total;
    QString writeError;
};

// A missing, unreadable or non-positive length means "unknown", and the end of the body is then
// judged by the network error alone.
std::optional<qint64> contentLength(QNetworkReply *reply) {
    bool ok = false;
    const qint64 n = reply->rawHeader("content-length").trimmed().toLongLong(&ok);
    if (!ok || n < 1) return std::nullopt;
    return n;
}

// "bytes <first>-<last>/<total>": the first byte and the total when given.
std::pair<std::optional<qint64>, std::optional<qint64>> contentRange(const QByteArray &header) {
    QByteArray h = header.trimmed();
    if (!h.startsWith("bytes ")) return {};
    h = h.mid(6);
    const int dash = h.indexOf('-'), slash = h.indexOf('/');
    if (dash < 0) return {};
    bool ok = false;
    std::optional<qint64> first;
    const qint64 f = h.left(dash).toLongLong(&ok);
    if (ok) first = f;
    std::optional<qint64> total;
    if (slash > dash) {
        const qint64 t = h.mid(slash + 1).toLongLong(&ok);
        if (ok && t > 0) total = t;
    }
    return {first, total};
}

// Starts one GET that streams a 2xx body into the part file from `from` on; the completer gets the
// outcome when the reply ends.
frame::Completer<AttemptOutcome> startAttempt(QNetworkAccessManager *network, const QUrl &url, qint64 from,
                                              const std::shared_ptr<QFile> &part, const DownloadTaskPtr &task,
                                              const std::function<void(const DownloadTask &)> &notify) {
    frame::Completer<AttemptOutcome> done;
    QNetworkRequest request(url);
    // Asks for the bytes as stored. With a compressed transfer the decoded bytes written here
    // would not match the content length or the range offsets.
    request.setRawHeader("accept-encoding", "identity");
    if (from > 0) request.setRawHeader("Range", "bytes=" + QByteArray::number(from) + "-");
    // Redirects are left to transfer(), which checks each target before following it.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply *reply = network->get(request);
    // Lets cancelDownload() and the destructor abort the request in flight.
    task->reply = reply;

    // Shared by the handlers below, which run after this function has returned.
    struct State {
        AttemptOutcome outcome;
        bool writing = false;
        engine::TimerHandle timer;
    };
    auto state = std::make_shared<State>();
    // Restarts the single timer of the attempt. timedOut is set before abort(), because abort()
    // itself makes the reply finish and the finished handler copies the outcome.
    auto arm = [state, reply](qint64 ms) {
        state->timer.cancel();
        state->timer = engine::timers().singleShot(ms, reply, [state, reply] {
            state->outcome.timedOut = true;
            reply->abort();
        });
    };
    arm(ModelDownloadManager::kConnectTimeoutMs);

    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [=] {
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        // The signal can come more than once. Only the first status counts, since handling it
        // again could empty the file in the middle of a body.
        if (!status.isValid() || state->outcome.hasStatus) return;
        state->outcome.hasStatus = true;
        state->outcome.status = status.toInt();
        arm(ModelDownloadManager::kReceiveTimeoutMs);
        const int code = state->outcome.status;
        // For redirects and errors writing stays false, so their bodies are read and dropped and
        // the part file keeps its contents.
        if (code < 200 || code > 299) return;
        if (from > 0 && code == 206) {
            const auto [first, total] = contentRange(reply->rawHeader("content-range"));
            // A missing first byte also compares unequal, so a 206 without a usable content-range
            // is refused rather than appended at the wrong place.
            if (first != from) {
                state->outcome.rangeMismatch = true;
                reply->abort();
                return;
            }
            state->outcome.total = total;
        } else {
            // A whole body: the server ignored the range (or none was asked), so start the file afresh.
            part->resize(0);
            part->seek(0);
            // Reset together with the file, because the next Range request starts at this count.
            task->receivedBytes = 0;
            // Here the content length is the full size. In a 206 it covers just the rest, 1500 for
            // a 2000-byte file resumed at 500, which is why that case takes the total from
            // content-range.
            state->outcome.total = contentLength(reply);
        }
        task->totalBytes = state->outcome.total;
        state->writing = true;
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [=] {
        const QByteArray chunk = reply->readAll();
        if (!state->writing || chunk.isEmpty()) return;
        if (task->cancelRequested) {
            reply->abort();
            return;
        }
        if (part->write(chunk) != chunk.size()) {
            state->outcome.writeError = latin("Cannot write ") + part->fileName() + latin(": ") + part->errorString();
            reply->abort();
            return;
        }
        state->outcome.bodyWritten = true;
        task->receivedBytes += chunk.size();
        // Each chunk restarts the wait, so the limit applies to silence on the line and not to the
        // length of the whole download.
        arm(ModelDownloadManager::kReceiveTimeoutMs);
        const qint64 now = engine::timers().now();
        // Chunks inside the interval are counted but not reported. The final count still reaches
        // the listeners through completeTask().
        if (task->lastProgressMs && now - *task->lastProgressMs < ModelDownloadManager::kProgressIntervalMs) return;
        task->lastProgressMs = now;
        notify(*task);
    });
    QObject::connect(reply, &QNetworkReply::finished, reply, [=]() mutable {
        // Stops the timer first, so it cannot fire on a reply that has ended.
        state->timer.cancel();
        AttemptOutcome o = state->outcome;
        o.error = reply->error();
        o.errorText = reply->errorString();
        // Every location header is kept, so that transfer() can refuse a reply that lists more
        // than one.
        for (const auto &h : reply->rawHeaderPairs())
            if (h.first.compare("location", Qt::CaseInsensitive) == 0) o.locations << h.second;
        reply->deleteLater();
        done.complete(o);
    });
    return done;
}

QString transportErrorText(const AttemptOutcome &o) {
    // Tested first, since the abort after a timeout leaves an error text of its own that would
    // hide the cause.
    if (o.timedOut) return latin("Download failed: the server did not answer in time");
    const QString message = o.errorText.trimmed();
    return latin("Download failed: ") + (message.isEmpty() ? latin("network error") : message);
}

void ensureParentFolder(const QString &destination) {
    const QString folder = QFileInfo(destination).absolutePath();
    if (!QDir().mkpath(folder)) throw DownloadError(latin("Cannot create the folder ") + folder);
}

} // namespace

QString downloadStatusText(int status) {
    if (status == 401) return QStringLiteral("Download rejected (401).");
    if (status == 403) return QStringLiteral("Download forbidden (403).");
    return QStringLiteral("Download failed (%1).").arg(status);
}

ModelDownloadManager::ModelDownloadManager(QObject *parent) : QObject(parent), m_network(new QNetworkAccessManager(this)) {}

ModelDownloadManager::~ModelDownloadManager() {
    for (const auto &t : m_running) {
        t->cancelRequested = true;
        if (t->reply) t->reply->abort();
    }
}

ModelDownloadManager &ModelDownloadManager::instance() {
    static ModelDownloadManager *manager = new ModelDownloadManager();
    return *manager;
}

int ModelDownloadManager::addListener(std::function<void(const DownloadTask &)> listener) {
    const int id = m_nextListener++;
    m_listeners.emplace(id, std::move(listener));
    return id;
}

void ModelDownloadManager::removeListener(int id) {
    m_listeners.erase(id);
}

void ModelDownloadManager::notifyTask(const DownloadTask &task) {
    // An exception from a callback is swallowed, so it neither ends the download nor keeps the
    // other listeners from being told. A listener removed during the walk is still called this
    // once.
    try {
        if (task.progress) task.progress(task);
    } catch (...) {
    }
    // A copy: a listener that adds or removes listeners does not disturb the walk.
    const auto listeners = m_listeners;
    for (const auto &[id, l] : listeners) {
        try {
            l(task);
        } catch (...) {
        }
    }
}

// The same address and destination give back the task that is still queued or downloading, and the
// new progress callback is then not used. A finished task is replaced by a new one. As run()
// starts at once, a task may already have failed on return, for example for an invalid address.
DownloadTaskPtr ModelDownloadManager::enqueue(const QString &address, const QString &destination,
                                              std::function<void(const DownloadTask &)> progress) {
    const QString key = address + QLatin1Char('|') + destination;
    if (auto existing = m_tasks.value(key)) {
        if (existing->status == DownloadStatus::queued || existing->status == DownloadStatus::downloading) return existing;
    }
    auto task = std::make_shared<DownloadTask>();
    task->address = address;
    task->destination = destination;
    task->progress = std::move(progress);
    // Captures the key and not the task: a shared pointer to the task stored inside the task would
    // keep it alive forever.
    task->cancel = [this, key] { cancelDownload(key); };
    m_tasks.insert(key, task);
    m_queue.push_back(task);
    // Sent before pump(), so listeners see the task as queued before it is downloading.
    notifyTask(*task);
    pump();
    return task;
}

void ModelDownloadManager::cancelDownload(const QString &key) {
    const auto task = m_tasks.value(key);
    if (!task || (task->status != DownloadStatus::queued && task->status != DownloadStatus::downloading)) return;
    const bool alreadyRequested = task->cancelRequested;
    task->cancelRequested = true;
    // A task still in the queue has no transfer that could end it, so it is completed here. A
    // running one is only flagged and aborted; its result comes from run().
    const auto waiting = std::find(m_queue.begin(), m_queue.end(), task);
    if (waiting != m_queue.end()) {
        m_queue.erase(waiting);
        DownloadResult r;
        r.status = DownloadStatus::cancelled;
        r.cancelled = true;
        completeTask(task, r);
        return;
    }
    if (!alreadyRequested && task->reply) task->reply->abort();
    notifyTask(*task);
}

void ModelDownloadManager::completeTask(const DownloadTaskPtr &task, DownloadResult result) {
    // The status is set before anyone is told, and listeners hear of the end before code waiting
    // on completion gets the result.
    task->status = result.status;
    notifyTask(*task);
    task->completion.complete(std::move(result));
}

void ModelDownloadManager::pump() {
    // The conditions are read anew on each turn, because run() can finish at once and call pump()
    // again from inside this loop.
    while (int(m_running.size()) < kConcurrency && !m_queue.empty()) {
        DownloadTaskPtr next = m_queue.front();
        m_queue.pop_front();
        // Must come before run(): a task that fails immediately removes itself from the list, and
        // adding it afterwards would occupy a slot for good.
        m_running.push_back(next);
        run(next); // not awaited: it ends by pumping again
    }
}

QCoro::Task<void> ModelDownloadManager::run(DownloadTaskPtr task) {
    task->status = DownloadStatus::downloading;
    notifyTask(*task);
    DownloadResult result;
    try {
        result = co_await transfer(task);
    } catch (const std::exception &e) {
        result = DownloadResult();
        result.success = false;
        result.cancelled = task->cancelRequested;
        result.status = task->cancelRequested ? DownloadStatus::cancelled : DownloadStatus::failed;
        if (!task->cancelRequested) result.error = QString::fromUtf8(e.what());
    }
    // The slot is freed only after the listeners were told, so a download enqueued by one of them
    // may wait for the pump() below.
    completeTask(task, result);
    m_running.erase(std::remove(m_running.begin(), m_running.end(), task), m_running.end());
    pump();
}

QCoro::Task<DownloadResult> ModelDownloadManager::transfer(DownloadTaskPtr task) {
    // Strict parsing makes a malformed address invalid instead of repairing it.
    const QUrl start(task->address, QUrl::StrictMode);
    // Model files are fetched over https only (the test setting lets loopback http through).
    if (!start.isValid() || start.scheme().isEmpty() || !isAcceptedSiteAddress(start))
        throw DownloadError(latin("Invalid download URL."));
    ensureParentFolder(task->destination);
    // Placed next to the destination, so the later rename stays within one folder.
    const QString partPath = task->destination + latin(".part");
    auto part = std::make_shared<QFile>(partPath);
    // Truncating drops what an earlier run left behind; resuming happens only within one transfer.
    if (!part->open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw DownloadError(latin("Cannot write ") + partPath + latin(": ") + part->errorString());
    auto notify = [this](const DownloadTask &t) { notifyTask(t); };

    try {
        int resumes = 0;
        for (;;) {
            // Zero on the first attempt, which then sends no Range header; after a cut it is the
            // number of bytes already in the file.
            const qint64 from = task->receivedBytes;
            // Each resume goes back to the first address and follows the redirects again with a
            // new count.
            QUrl url = start;
            int redirects = 0;
            AttemptOutcome o;
            for (;;) {
                // Named first (GCC 12 destroys a co_await operand's temporaries twice); the attempt lives
                // until its outcome is in, as before.
                auto attempt = startAttempt(m_network, url, from, part, task, notify);
                auto attempting = attempt.task();
                o = co_await attempting;
                // Every 3xx is handled as a redirect, so even a 304 without a location ends as
                // "Invalid redirect."
                if (!o.hasStatus || o.status < 300 || o.status > 399) break;
                if (o.locations.size() > 1) throw DownloadError(latin("Invalid redirect."));
                const QString location = o.locations.isEmpty() ? QString() : QString::fromUtf8(o.locations.first()).trimmed();
                if (location.isEmpty()) throw DownloadError(latin("Invalid redirect."));
                // Exactly kMaxRedirects hops are allowed; the next one fails.
                if (++redirects > kMaxRedirects) throw DownloadError(latin("Too many redirects."));
                // A relative location such as "/files/a" keeps the scheme and host of the current
                // hop.
                const QUrl next = url.resolved(QUrl(location));
                const QString scheme = next.scheme().toLower();
                // Never down to plain http or to a local file.
                if (scheme.isEmpty() || (scheme != latin("http") && scheme != latin("https")) || !isAcceptedSiteAddress(next))
                    throw DownloadError(latin("Unsupported redirect target."));
                url = next;
            }
            // The order matters: cancelling and write errors both abort the reply and would
            // otherwise look like network failures.
            if (task->cancelRequested) throw DownloadError(latin("Cancelled."));
            if (!o.writeError.isEmpty()) throw DownloadError(o.writeError);
            if (o.hasStatus && (o.status < 200 || o.status > 299)) throw DownloadError(downloadStatusText(o.status));
            // A reply that ends without error at 1500 of 2000 bytes is not whole and is resumed at
            // 1500. With no known total, an end without error is enough.
            const bool whole = o.error == QNetworkReply::NoError && (!o.total || task->receivedBytes >= *o.total);
            if (whole) break;
            // An attempt that brought no bytes fails at once instead of being repeated. A timeout
            // in the middle of a body counts as cut short and is resumed.
            const bool cutShort = o.bodyWritten || o.rangeMismatch;
            if (!cutShort) throw DownloadError(transportErrorText(o));
            if (resumes >= kMaxResumes) throw DownloadError(latin("The download was cut short."));
            ++resumes;
            engine::zlog(latin("[TONE3000] download cut short at ") + QString::number(task->receivedBytes) +
                         latin(" bytes, resuming"));
            // The server resumed at another place, so the download starts over from 0, where no
            // Range header is sent and no mismatch can arise.
            if (o.rangeMismatch) {
                part->resize(0);
                part->seek(0);
                task->receivedBytes = 0;
            }
        }
        part->flush();
        // Closed before the rename, so that the buffered data is written out and the file is no
        // longer held open.
        part->close();
        if (task->cancelRequested) throw DownloadError(latin("Cancelled."));
        // Renamed over the old file in one step: until the new one is complete the old one stays.
        std::error_code renameError;
        // Replaces an existing destination, which QFile::rename would refuse to do.
        std::filesystem::rename(QFile::encodeName(partPath).toStdString(),
                                QFile::encodeName(task->destination).toStdString(), renameError);
        if (renameError) throw DownloadError(latin("Cannot move the download to ") + task->destination);
    } catch (...) {
        // A failed or cancelled transfer closes and removes the part file, and run() turns the
        // rethrown exception into the result.
        part->close();
        QFile::remove(partPath);
        throw;
    }
    DownloadResult r;
    r.success = true;
    r.status = DownloadStatus::success;
    r.path = task->destination;
    r.size = task->receivedBytes;
    co_return r;
}

} // namespace zyvo::models
