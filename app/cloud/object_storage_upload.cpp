/*
 * Uploads bytes or a file to the object storage and registers the stored object with the cloud
 * API. The upload service derives a content key from the data, asks the cloud API whether and
 * where it is stored, and hands missing data to the uploader, which runs the put with a controller
 * of its own. The client sends either one form request or a series of blocks. Two tables in the
 * client outlive a single put: the identities now running, which keep a resource from being put
 * twice at once, and the contexts of stored blocks, from which a later put resumes. Registration
 * comes only after a finished put.
 */
#include "app/cloud/object_storage_upload.h"

#include "app/frame/preferences.h"
#include "engine/logger.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkRequest>
#include <QUuid>

#include <deque>
#include <utility>

namespace zyvo::cloud {

using engine::zlog;

namespace {

QByteArray sha1(const QByteArray &data) { return QCryptographicHash::hash(data, QCryptographicHash::Sha1); }

// Qt keeps the trailing "=" padding with this option. The 21 bytes of a content key divide evenly
// by three and give 28 characters without padding, while an object name of another length may end
// in "=".
QString urlSafeBase64(const QByteArray &data) {
    return QString::fromLatin1(data.toBase64(QByteArray::Base64UrlEncoding));
}

// The text form of an error reply of the storage: its "error" field, else the body, else the reason.
QString storageMessageOf(const RawExchange &x) {
    // Without an answer there is no status or body to read, so the text comes from the transport:
    // the timeout first, then its error text.
    if (!x.answered) {
        if (x.timedOut) return QString::fromUtf8("the storage did not answer in time");
        return x.errorText.isEmpty() ? QString::fromUtf8("the connection broke off") : x.errorText;
    }
    const QJsonDocument doc = QJsonDocument::fromJson(x.body);
    if (doc.isObject()) {
        const QJsonValue e = doc.object().value(QString::fromUtf8("error"));
        if (e.isString() && !e.toString().isEmpty()) return e.toString();
    }
    // Only a short body is shown as it stands. One of 200 characters or more, such as an HTML
    // error page, gives way to status and reason, for example "502 Bad Gateway".
    const QString body = QString::fromUtf8(x.body).trimmed();
    if (!body.isEmpty() && body.size() < 200) return body;
    return QString::number(x.status) + QLatin1Char(' ') + QString::fromUtf8(x.reason);
}

// A 3xx or 4xx status is the storage's decision about this request and would come back the same,
// so only a missing answer or a 5xx status is worth another try.
bool retriable(const RawExchange &x) { return !x.answered || x.status >= 500; }

// Call this only after a 2xx status. The "key" must be a string, since the object's address is
// built from it; a missing "hash" merely leaves that field empty.
StoragePutReply putReplyOf(const RawExchange &x) {
    const QJsonDocument doc = QJsonDocument::fromJson(x.body);
    const QJsonObject o = doc.object();
    if (!doc.isObject() || !o.value(QString::fromUtf8("key")).isString()) {
        throw StorageUploadError(StorageUploadError::Kind::badReply,
                                 QString::fromUtf8("Upload failed: the storage's answer cannot be read"));
    }
    return StoragePutReply{o.value(QString::fromUtf8("key")).toString(), o.value(QString::fromUtf8("hash")).toString()};
}

void logUploadStatus(StorageUploadStatus status) {
    switch (status) {
    case StorageUploadStatus::success: zlog(QString::fromUtf8("Upload Success")); break;
    case StorageUploadStatus::error: zlog(QString::fromUtf8("Upload Error")); break;
    case StorageUploadStatus::cancel: zlog(QString::fromUtf8("Upload Cancelled")); break;
    default: break;
    }
}

// Removes a name from the running table however the put ends.
struct RunningEntry {
    QSet<QString> &table;
    QString identity;
    ~RunningEntry() { table.remove(identity); }
};

} // namespace

QString objectContentKey(const QByteArray &bytes) {
    QByteArray out;
    // One prefix byte and the 20 bytes of a SHA-1 digest.
    out.reserve(21);
    if (bytes.size() <= kStorageBlockBytes) {
        out.append(kContentKeySingle);
        out.append(sha1(bytes));
    } else {
        QByteArray digests;
        // Data of 10 MiB is hashed as pieces of 4, 4 and 2 MiB. Their three digests make 60 bytes,
        // and the SHA-1 of those goes behind the prefix. The step is the storage's fixed block
        // size, not the part size of the put settings, so the key does not depend on how the data
        // is sent.
        for (qint64 at = 0; at < bytes.size(); at += kStorageBlockBytes) {
            // fromRawData wraps the piece without copying it; `bytes` stays alive and unchanged
            // for the length of the hash.
            digests.append(sha1(QByteArray::fromRawData(bytes.constData() + at,
                                                        qsizetype(qMin(kStorageBlockBytes, bytes.size() - at)))));
        }
        out.append(kContentKeyBlocks);
        out.append(sha1(digests));
    }
    return urlSafeBase64(out);
}

// ---- put controller -------------------------------------------------------------------------------------

int StoragePutController::addProgressListener(ProgressListener listener) {
    // Both kinds of listener draw from one counter, so an id is unique across the two maps, but it
    // must be given back to the remove method of its own kind.
    const int id = m_nextId++;
    m_progress.emplace(id, std::move(listener));
    return id;
}

void StoragePutController::removeProgressListener(int id) { m_progress.erase(id); }

int StoragePutController::addStatusListener(StatusListener listener) {
    const int id = m_nextId++;
    m_status.emplace(id, std::move(listener));
    return id;
}

void StoragePutController::removeStatusListener(int id) { m_status.erase(id); }

void StoragePutController::reportProgress(double fraction) {
    // Listeners are called from a copy because one may add or remove listeners while it runs,
    // which would upset the loop over the member map. A listener removed during the round is
    // therefore still called in that round.
    auto copy = m_progress;
    for (auto &[id, listener] : copy)
        if (listener) listener(fraction);
}

void StoragePutController::reportStatus(StorageUploadStatus status) {
    auto copy = m_status;
    for (auto &[id, listener] : copy)
        if (listener) listener(status);
}

// ---- client ---------------------------------------------------------------------------------------------

QString ObjectStorageClient::defaultUploadHost() { return QString::fromUtf8("https://upload.qiniup.com"); }

// The default host is set first, so a configured address that setUploadHost refuses leaves the
// default in place.
ObjectStorageClient::ObjectStorageClient(HttpClientCore &core) : m_core(core), m_uploadHost(defaultUploadHost()) {
    if (const auto configured = frame::getStringPref(QString::fromLatin1(kUploadHostKey))) setUploadHost(*configured);
}

bool ObjectStorageClient::setUploadHost(const QString &host) {
    QString h = host.trimmed();
    while (h.endsWith(QLatin1Char('/'))) h.chop(1);
    // The upload token must not travel in the clear.
    if (h.isEmpty() || !isAcceptableCloudAddress(h)) return false;
    m_uploadHost = h;
    return true;
}

QString ObjectStorageClient::bytesIdentity(const QByteArray &bytes) {
    return QString::fromLatin1(sha1(bytes).toHex());
}

// Size and modification time are part of the name, so a file that shows a change in either counts
// as another resource and does not resume from blocks of its former content.
QString ObjectStorageClient::fileIdentity(const QString &path) {
    const QFileInfo info(path);
    return QString::fromUtf8("path_") + path + QString::fromUtf8("_size_") + QString::number(info.size()) +
           QString::fromUtf8("_mtime_") + QString::number(info.lastModified().toSecsSinceEpoch());
}

int ObjectStorageClient::storedBlocks(const QString &identity, const QString &objectName) const {
    // The key must be composed exactly as in put(), or the blocks of an unfinished put are not
    // found.
    const auto it = m_resume.constFind(identity + QLatin1Char('\n') + objectName);
    if (it == m_resume.constEnd()) return 0;
    int n = 0;
    for (const QString &ctx : *it)
        if (!ctx.isEmpty()) ++n;
    return n;
}

QCoro::Task<StoragePutReply> ObjectStorageClient::putBytes(QByteArray bytes, QString token, StoragePutSettings settings) {
    const QString identity = bytesIdentity(bytes);
    co_return co_await put(std::move(bytes), identity, std::move(token), std::move(settings));
}

QCoro::Task<StoragePutReply> ObjectStorageClient::putFile(QString path, QString token, StoragePutSettings settings) {
    // A file that cannot be opened fails here, before put() is entered, so the controller hears no
    // status for it.
    const QString identity = fileIdentity(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw StorageUploadError(StorageUploadError::Kind::file,
                                 QString::fromUtf8("Upload failed: cannot read ") + path);
    }
    QByteArray bytes = file.readAll();
    file.close();
    co_return co_await put(std::move(bytes), identity, std::move(token), std::move(settings));
}

QCoro::Task<StoragePutReply> ObjectStorageClient::put(QByteArray bytes, QString identity, QString token,
                                                      StoragePutSettings settings) {
    // This check must come before the guard below is made. Otherwise the refused second put would,
    // on leaving, remove the entry of the first one that is still running. It also stands outside
    // the try block, so a refused put reports no status.
    if (m_running.contains(identity)) {
        throw StorageUploadError(StorageUploadError::Kind::inProgress, identity + QString::fromUtf8(" is already in upload queue"));
    }
    m_running.insert(identity);
    RunningEntry entry{m_running, identity};
    StoragePutController *controller = settings.controller;
    // A part size below 1 counts as 1 MiB. putBlocks computes the same value, and the two must
    // agree.
    const qint64 blockBytes = qint64(qMax(1, settings.partSizeMiB)) * 1024 * 1024;
    try {
        StoragePutReply reply;
        // Data of exactly one block already goes the block way: with 4 MiB parts, 4194303 bytes
        // are sent as a form and 4194304 bytes as a single block. putBlocks can therefore count on
        // data that is not empty.
        if (bytes.size() < blockBytes) {
            reply = co_await putForm(std::move(bytes), std::move(token), settings);
        } else {
            reply = co_await putBlocks(std::move(bytes), identity + QLatin1Char('\n') + settings.objectName,
                                       std::move(token), settings);
        }
        if (controller) controller->reportStatus(StorageUploadStatus::success);
        co_return reply;
    } catch (...) {
        // The status is told before the exception travels on, while the listeners of the caller
        // are still registered.
        if (controller) controller->reportStatus(StorageUploadStatus::error);
        throw;
    }
}

QCoro::Task<RawExchange> ObjectStorageClient::post(QString path, QByteArray body, QByteArray contentType,
                                                   QByteArray authorization) {
    // The host is read for each request, so a change made during a put applies to the requests
    // that follow. `path` must begin with a slash.
    QNetworkRequest request(QUrl(m_uploadHost + path));
    request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    // The form request passes no authorization because its token travels as a form field.
    if (!authorization.isEmpty()) request.setRawHeader("Authorization", authorization);
    // Redirects are not followed, so the token and data go to the configured host only. A 3xx
    // status comes back as the answer and ends as a refusal.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    co_return co_await m_core.exchange(request, HttpClientCore::Verb::Post, std::move(body), kRequestLimitMs);
}

QCoro::Task<StoragePutReply> ObjectStorageClient::putForm(QByteArray bytes, QString token, StoragePutSettings settings) {
    // A fresh random boundary of 32 hex digits, which for practical purposes cannot occur in the
    // data and cut it short.
    const QByteArray boundary = QUuid::createUuid().toByteArray(QUuid::Id128);
    auto field = [&boundary](const QByteArray &name, const QByteArray &value) {
        return "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value + "\r\n";
    };
    QByteArray body = field("token", token.toUtf8()) + field("key", settings.objectName.toUtf8());
    // Only the last segment of the object name is given as the file name, so "a/b/c.png" becomes
    // "c.png". A double quote would end the quoted header value early and is removed.
    QString fileName = settings.objectName.section(QLatin1Char('/'), -1);
    fileName.remove(QLatin1Char('"'));
    body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"" + fileName.toUtf8() +
            "\"\r\nContent-Type: application/octet-stream\r\n\r\n";
    body += bytes;
    body += "\r\n--" + boundary + "--\r\n";
    const QByteArray contentType = "multipart/form-data; boundary=" + boundary;

    RawExchange x;
    // After the loop `x` holds the last exchange: a success, a refusal that was not repeated, or
    // the outcome of the third try. The checks below tell these apart. The tries follow each other
    // without a pause.
    for (int attempt = 1; attempt <= kBlockTries; ++attempt) {
        x = co_await post(QString::fromUtf8("/"), body, contentType, {});
        if (x.answered && x.status >= 200 && x.status <= 299) break;
        if (!retriable(x)) break;
    }
    if (!x.answered) {
        throw StorageUploadError(StorageUploadError::Kind::network, QString::fromUtf8("Upload failed: ") + storageMessageOf(x));
    }
    if (x.status < 200 || x.status > 299) {
        throw StorageUploadError(StorageUploadError::Kind::refused,
                                 QString::fromUtf8("Upload refused (%1): ").arg(x.status) + storageMessageOf(x));
    }
    // The reply is read before progress is reported, so an unreadable answer does not show as a
    // completed upload.
    StoragePutReply reply = putReplyOf(x);
    if (settings.controller) settings.controller->reportProgress(1.0);
    co_return reply;
}

// Stores one block and returns the context the storage gave for it, which putBlocks needs to
// assemble the object. Its error texts have no "Upload failed" in front, because putBlocks adds
// that along with the block number.
QCoro::Task<QString> ObjectStorageClient::putBlock(QByteArray block, QString token) {
    RawExchange x;
    const QByteArray authorization = "UpToken " + token.toUtf8();
    // The storage is told the block's length in the path; the last block of the data may be
    // shorter than the others.
    const QString path = QString::fromUtf8("/mkblk/") + QString::number(block.size());
    for (int attempt = 1; attempt <= kBlockTries; ++attempt) {
        x = co_await post(path, block, "application/octet-stream", authorization);
        if (x.answered && x.status >= 200 && x.status <= 299) break;
        if (!retriable(x)) break;
    }
    if (!x.answered) throw StorageUploadError(StorageUploadError::Kind::network, storageMessageOf(x));
    if (x.status < 200 || x.status > 299) {
        throw StorageUploadError(StorageUploadError::Kind::refused,
                                 QString::fromUtf8("refused (%1): ").arg(x.status) + storageMessageOf(x));
    }
    // A body that is not a JSON object yields an empty object and so an empty context. That must
    // count as a failure, since an empty context marks a block as not stored.
    const QJsonObject o = QJsonDocument::fromJson(x.body).object();
    const QString ctx = o.value(QString::fromUtf8("ctx")).toString();
    if (ctx.isEmpty()) throw StorageUploadError(StorageUploadError::Kind::badReply, QString::fromUtf8("the storage's answer cannot be read"));
    co_return ctx;
}

QCoro::Task<StoragePutReply> ObjectStorageClient::putBlocks(QByteArray bytes, QString resumeKey, QString token,
                                                            StoragePutSettings settings) {
    const qint64 blockBytes = qint64(qMax(1, settings.partSizeMiB)) * 1024 * 1024;
    const qint64 total = bytes.size();
    // Rounds up: 10 MiB in parts of 4 MiB make 3 blocks, 8 MiB make 2.
    const int blockCount = int((total + blockBytes - 1) / blockBytes);
    // This reference may be used only until the first co_await. Another put can then insert into
    // the hash and move its entries, which is why later steps look the key up again.
    auto &contexts = m_resume[resumeKey];
    // A different count means the data was cut with another part size, so the remembered contexts
    // do not fit and all blocks are sent anew. A new entry is empty and gets its slots here too.
    if (int(contexts.size()) != blockCount) contexts.assign(size_t(blockCount), QString());

    // With 10 MiB in 4 MiB parts, block 2 begins at 8 MiB and has min(4, 10 - 8) = 2 MiB.
    auto blockSize = [&](int i) { return qMin(blockBytes, total - qint64(i) * blockBytes); };
    qint64 stored = 0;
    for (int i = 0; i < blockCount; ++i)
        if (!contexts[size_t(i)].isEmpty()) stored += blockSize(i);
    // A resumed put starts its progress at what is already there: with the first 4 of 10 MiB
    // stored, listeners hear 0.4 before anything is sent.
    if (stored > 0 && settings.controller) settings.controller->reportProgress(double(stored) / double(total));

    const int window = qMax(1, settings.maxConcurrentParts);
    std::deque<std::pair<int, QCoro::Task<QString>>> inFlight;
    std::optional<StorageUploadError> failure;
    int next = 0;
    // Each round fills the window, then waits for the oldest block. With a window of 3, blocks 0
    // to 2 start together and block 3 starts once block 0 has been collected, even if block 1
    // finished sooner. Contexts and progress are thus recorded in block order.
    while (true) {
        while (!failure && int(inFlight.size()) < window && next < blockCount) {
            const int i = next++;
            // A block stored by an earlier put takes no place in the window.
            if (!m_resume[resumeKey][size_t(i)].isEmpty()) continue;
            // A QCoro task starts running when it is called, not when it is awaited, and that is
            // what puts several blocks on the wire at once. The block is a copy of its own, held
            // by the task.
            inFlight.emplace_back(i, putBlock(bytes.mid(qsizetype(qint64(i) * blockBytes), qsizetype(blockSize(i))), token));
        }
        // Nothing in flight after the filling step means that all blocks are stored, or that a
        // failure stopped new ones and the started ones have been collected.
        if (inFlight.empty()) break;
        auto [index, task] = std::move(inFlight.front());
        inFlight.pop_front();
        try {
            const QString ctx = co_await std::move(task);
            // The table may have been rebuilt meanwhile by the map; look the entry up again.
            m_resume[resumeKey][size_t(index)] = ctx;
            stored += blockSize(index);
            if (settings.controller) settings.controller->reportProgress(double(stored) / double(total));
        } catch (const StorageUploadError &e) {
            // The blocks still on the wire are let finish (and kept for a later put); the first failure is told.
            if (!failure) {
                failure = StorageUploadError(e.kind(), QString::fromUtf8("Upload failed at block %1 of %2: %3")
                                                           .arg(index + 1)
                                                           .arg(blockCount)
                                                           .arg(e.message()));
            }
        }
    }
    // The resume entry stays in the table, so a later put of this resource under this name sends
    // only the slots that are still empty.
    if (failure) throw *failure;

    // Each slot holds a context by now, and the list keeps the block order, which decides how the
    // storage puts the object together.
    QStringList ctxList;
    for (const QString &ctx : m_resume[resumeKey]) ctxList.append(ctx);
    const QString path = QString::fromUtf8("/mkfile/") + QString::number(total) + QString::fromUtf8("/key/") +
                         urlSafeBase64(settings.objectName.toUtf8());
    RawExchange x;
    // This request only assembles blocks that are already stored, so repeating it sends their
    // contexts again and not the data.
    for (int attempt = 1; attempt <= kBlockTries; ++attempt) {
        x = co_await post(path, ctxList.join(QLatin1Char(',')).toLatin1(), "text/plain", "UpToken " + token.toUtf8());
        if (x.answered && x.status >= 200 && x.status <= 299) break;
        if (!retriable(x)) break;
    }
    if (!x.answered) {
        throw StorageUploadError(StorageUploadError::Kind::network, QString::fromUtf8("Upload failed: ") + storageMessageOf(x));
    }
    // After a 5xx status, as after no answer above, the contexts are kept, and the next put can go
    // straight to the assembling request.
    if (x.status < 200 || x.status > 299) {
        // Stored blocks the storage no longer knows are of no use to a later put.
        if (x.status < 500) m_resume.remove(resumeKey);
        throw StorageUploadError(StorageUploadError::Kind::refused,
                                 QString::fromUtf8("Upload refused (%1): ").arg(x.status) + storageMessageOf(x));
    }
    // This may throw on an unreadable answer. The entry is removed only afterwards, so that case
    // keeps the stored blocks as well.
    StoragePutReply reply = putReplyOf(x);
    m_resume.remove(resumeKey);
    co_return reply;
}

// ---- uploader -------------------------------------------------------------------------------------------

namespace {

// Listeners on the put's own controller for the length of one put.
struct PutListeners {
    StoragePutController &controller;
    int progressId;
    int statusId;
    PutListeners(StoragePutController &c, std::function<void(double)> onProgress)
        : controller(c), progressId(c.addProgressListener([onProgress](double v) {
              if (onProgress) onProgress(v);
          })),
          statusId(c.addStatusListener(&logUploadStatus)) {}
    ~PutListeners() {
        controller.removeProgressListener(progressId);
        controller.removeStatusListener(statusId);
    }
};

// The settings keep a bare pointer, so the controller must live until the put has ended. The
// callers hold it in their own coroutine frame and await the put there.
StoragePutSettings settingsFor(const QString &objectName, StoragePutController &controller) {
    StoragePutSettings s;
    s.objectName = objectName;
    s.partSizeMiB = 4;
    s.maxConcurrentParts = 3;
    s.controller = &controller;
    return s;
}

void finishPut(const StoragePutReply &reply, const QString &bucketDomain, const std::function<void(QString)> &onComplete) {
    zlog(QString::fromUtf8("hash: ") + reply.hash + QString::fromUtf8(", key: ") + reply.key);
    if (onComplete) onComplete(bucketDomain + QLatin1Char('/') + reply.key);
}

} // namespace

QCoro::Task<void> StorageUploader::uploadBytesToStorage(QByteArray bytes, QString objectName, QString bucketDomain,
                                                        QString token, std::function<void(QString)> onComplete,
                                                        std::function<void(double)> onProgress) {
    zlog(QString::fromUtf8("uploadBytes, length: ") + QString::number(bytes.size()));
    StoragePutController controller;
    StoragePutReply reply;
    {
        // The inner scope takes the listeners off as soon as the put ends, before onComplete runs.
        // When the put throws they are removed too, and finishPut is skipped, so onComplete hears
        // of stored objects only.
        PutListeners listeners(controller, std::move(onProgress));
        reply = co_await m_client.putBytes(std::move(bytes), std::move(token), settingsFor(objectName, controller));
    }
    finishPut(reply, bucketDomain, onComplete);
}

QCoro::Task<void> StorageUploader::uploadFileToStorage(QString path, QString objectName, QString bucketDomain,
                                                       QString token, std::function<void(QString)> onComplete,
                                                       std::function<void(double)> onProgress) {
    zlog(QString::fromUtf8("uploadFile ") + path);
    StoragePutController controller;
    StoragePutReply reply;
    {
        PutListeners listeners(controller, std::move(onProgress));
        reply = co_await m_client.putFile(std::move(path), std::move(token), settingsFor(objectName, controller));
    }
    finishPut(reply, bucketDomain, onComplete);
}

// ---- upload service -------------------------------------------------------------------------------------

StorageUploader &UploadService::uploader() {
    // One uploader serves all calls because its client holds the tables of running puts and stored
    // blocks. A new one for each call would neither notice a parallel put nor resume an unfinished
    // one.
    if (!m_uploader) m_uploader = std::make_unique<StorageUploader>(m_core);
    return *m_uploader;
}

QCoro::Task<ReplyMap> UploadService::uploadToObjectStorage(QString path, std::optional<QByteArray> bytes,
                                                           UploadEventCallback onUploadEvent) {
    const bool asFile = !bytes.has_value();
    QByteArray data;
    QString contentKey;
    ReplyMap pre;
    QString publicUrl;
    QString objectName;
    QString domain;
    QString token;
    // This try block covers only the steps before the put and turns their failures into result
    // maps. The put stands outside it, so that its errors reach the caller as exceptions.
    try {
        if (asFile) {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly)) throw CloudError(QString::fromUtf8("cannot read ") + path);
            // The content serves here for the content key and the length. For a file, putFile
            // reads the path again by itself.
            data = file.readAll();
        } else {
            data = std::move(*bytes);
        }
        contentKey = objectContentKey(data);
        JsonBody preBody;
        preBody.append({QString::fromUtf8("key"), QJsonValue(contentKey)});
        const QUrl preUrl(m_core.cloudApiBase() + QString::fromUtf8("/qiniu/upload/pre"));
        pre = co_await m_core.requestAuthorized(preUrl, preBody);
    } catch (const CloudError &e) {
        co_return ReplyMap{{QString::fromUtf8("success"), false}, {QString::fromUtf8("error"), e.message()}};
    } catch (const std::exception &e) {
        co_return ReplyMap{{QString::fromUtf8("success"), false}, {QString::fromUtf8("error"), QString::fromUtf8(e.what())}};
    }

    const QVariant ok = pre.value(QString::fromUtf8("success"));
    // The type is checked as well, because QVariant would also turn a number such as 1 or the text
    // "true" into true.
    if (ok.typeId() != QMetaType::Bool || !ok.toBool()) {
        ReplyMap refused{{QString::fromUtf8("success"), false}};
        const QString message = replyMessageOf(pre);
        if (!message.isEmpty()) refused.insert(QString::fromUtf8("message"), message);
        co_return refused;
    }
    const QString preKey = pre.value(QString::fromUtf8("key")).toString();
    const QString uploadRoot = pre.value(QString::fromUtf8("uploadRoot")).toString();
    const QVariant domainValue = pre.value(QString::fromUtf8("domain1"));
    publicUrl = domainValue.toString() + QLatin1Char('/') + uploadRoot + preKey;
    const QVariantMap uploadEvent{{QString::fromUtf8("url"), publicUrl}, {QString::fromUtf8("key"), preKey}};
    const QVariant exists = pre.value(QString::fromUtf8("fileExists"));
    // For an object that is stored already, the "upload" event is sent but no "progress" or "end",
    // and no registration request is made.
    if (exists.typeId() == QMetaType::Bool && exists.toBool()) {
        if (onUploadEvent) onUploadEvent(QString::fromUtf8("upload"), uploadEvent);
        // The "key" of the result is the content key computed here, not the key the cloud API
        // named; that one goes into the event.
        co_return ReplyMap{{QString::fromUtf8("key"), contentKey},
                           {QString::fromUtf8("length"), qint64(data.size())},
                           {QString::fromUtf8("success"), true},
                           {QString::fromUtf8("url"), publicUrl}};
    }
    const QVariant tokenValue = pre.value(QString::fromUtf8("token"));
    // Checked only now, since an object already stored needs no token. A missing value would
    // otherwise become an empty string and fail later in the put.
    if (domainValue.typeId() != QMetaType::QString || tokenValue.typeId() != QMetaType::QString) {
        co_return ReplyMap{{QString::fromUtf8("success"), false},
                           {QString::fromUtf8("error"), QString::fromUtf8("the upload reply has no storage address or token")}};
    }
    domain = domainValue.toString();
    token = tokenValue.toString();
    objectName = uploadRoot + preKey;

    // Taken before the put, because the bytes are moved away below and `data` no longer tells
    // their length.
    const qint64 length = data.size();
    std::function<void(double)> onProgress;
    if (onUploadEvent) {
        // The lambda holds its own copy of the callback. Without a callback, onProgress stays
        // empty and is not called.
        onProgress = [onUploadEvent](double v) { onUploadEvent(QString::fromUtf8("progress"), v); };
    }
    // A failing put fails this call with its error; nothing is registered then.
    if (asFile) {
        co_await uploader().uploadFileToStorage(path, objectName, domain, token, {}, onProgress);
    } else {
        co_await uploader().uploadBytesToStorage(std::move(data), objectName, domain, token, {}, onProgress);
    }
    // Sent before the registration, so a listener can hear "upload" and the call can still end
    // with success false. Only "end" tells that the registration went through.
    if (onUploadEvent) onUploadEvent(QString::fromUtf8("upload"), uploadEvent);

    JsonBody postBody;
    // "global" is handed back from the pre-reply without being looked at here.
    postBody.append({QString::fromUtf8("global"), QJsonValue::fromVariant(pre.value(QString::fromUtf8("global")))});
    postBody.append({QString::fromUtf8("key"), QJsonValue(preKey)});
    const QUrl postUrl(m_core.cloudApiBase() + QString::fromUtf8("/qiniu/upload/post"));
    ReplyMap post = co_await m_core.requestAuthorized(postUrl, postBody);
    const QVariant posted = post.value(QString::fromUtf8("success"));
    if (posted.typeId() != QMetaType::Bool || !posted.toBool()) {
        co_return ReplyMap{{QString::fromUtf8("success"), false}, {QString::fromUtf8("error"), QString::fromUtf8("upload fail")}};
    }
    // insert replaces a "key" the reply may carry, so callers get the content key on this path as
    // on the one for stored objects.
    post.insert(QString::fromUtf8("key"), contentKey);
    post.insert(QString::fromUtf8("length"), length);
    if (onUploadEvent) onUploadEvent(QString::fromUtf8("end"), true);
    co_return post;
}

// Takes the first of the three fields that has text: {"success": false, "message": "quota"} gives
// "quota", and a map with success alone gives "upload fail".
QString uploadFailureText(const ReplyMap &result) {
    for (const char *key : {"error", "message", "content"}) {
        const QString text = result.value(QString::fromLatin1(key)).toString();
        if (!text.isEmpty()) return text;
    }
    return QString::fromUtf8("upload fail");
}

} // namespace zyvo::cloud
