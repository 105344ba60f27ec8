#pragma once

#include "app/cloud/api_result.h"
#include "app/cloud/http_client_core.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QVariant>

#include <QCoro/QCoroTask>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace zyvo::cloud {

// The object storage hashes and stores data in blocks of 4 MiB.
constexpr qint64 kStorageBlockBytes = 4 * 1024 * 1024;
// Content-key prefixes: one digest over the whole data, or a digest over the block digests.
constexpr char kContentKeySingle = 0x16;
constexpr char kContentKeyBlocks = char(0x96);

// The storage service's content key (ETag) of the data: URL-safe Base64 of a prefix byte and a SHA-1 digest,
// 28 characters. Data of at most one block: 0x16 + SHA-1 of the data. Larger data: 0x96 + SHA-1 of the
// block digests in order.
QString objectContentKey(const QByteArray &bytes);

// A put that did not store its object. `kind` says why; message() is the text callers show.
class StorageUploadError : public CloudError {
public:
    enum class Kind {
        inProgress, // the same resource is being put right now
        refused,    // the storage answered with an error status (bad token, ...)
        network,    // no answer, a broken connection, or one that timed out, after the retries
        badReply,   // an answer the client cannot read
        file,       // the file to put cannot be read
    };
    StorageUploadError(Kind kind, const QString &message) : CloudError(message), m_kind(kind) {}
    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

enum class StorageUploadStatus { progress, success, error, cancel };

// Per-put listeners. A put reports progress (a fraction of the whole, 0..1) after every stored block and
// one final status.
class StoragePutController {
public:
    using ProgressListener = std::function<void(double)>;
    using StatusListener = std::function<void(StorageUploadStatus)>;
    int addProgressListener(ProgressListener listener);
    void removeProgressListener(int id);
    int addStatusListener(StatusListener listener);
    void removeStatusListener(int id);

    void reportProgress(double fraction);
    void reportStatus(StorageUploadStatus status);
    int listenerCount() const { return int(m_progress.size() + m_status.size()); }

private:
    int m_nextId = 1;
    std::map<int, ProgressListener> m_progress;
    std::map<int, StatusListener> m_status;
};

// What every put is given.
struct StoragePutSettings {
    QString objectName;
    int partSizeMiB = 4;
    int maxConcurrentParts = 3;
    StoragePutController *controller = nullptr;
};

struct StoragePutReply {
    QString key;
    QString hash;
};

// The object-storage client: data below one block goes in one form request, larger data block by block
// (at most maxConcurrentParts blocks on the wire) and is then assembled from the stored blocks. A block
// that fails on the way is tried again (kBlockTries in all); the blocks already stored are remembered for
// the run, so putting the same resource under the same name again sends only what is missing. The table
// of running puts refuses a second put of a resource that is still on its way.
class ObjectStorageClient {
public:
    static constexpr int kBlockTries = 3;
    // One block of 4 MiB on a slow uplink (256 kbit/s) takes over two minutes.
    static constexpr qint64 kRequestLimitMs = 300000;
    // Where the storage takes uploads: a setting, HTTPS (plain HTTP on the loopback host only).
    static constexpr const char *kUploadHostKey = "cloudStorageUploadHost";
    static QString defaultUploadHost();

    explicit ObjectStorageClient(HttpClientCore &core);

    QString uploadHost() const { return m_uploadHost; }
    // False (and nothing changed) for an address that may not carry an upload token.
    bool setUploadHost(const QString &host);

    QCoro::Task<StoragePutReply> putBytes(QByteArray bytes, QString token, StoragePutSettings settings);
    QCoro::Task<StoragePutReply> putFile(QString path, QString token, StoragePutSettings settings);

    // The identity of a resource in the table of running puts and in the resume table.
    static QString bytesIdentity(const QByteArray &bytes);
    static QString fileIdentity(const QString &path);

    bool isRunning(const QString &identity) const { return m_running.contains(identity); }
    // Blocks of an unfinished put of this resource under this object name that are stored already.
    int storedBlocks(const QString &identity, const QString &objectName) const;

private:
    QCoro::Task<StoragePutReply> put(QByteArray bytes, QString identity, QString token, StoragePutSettings settings);
    QCoro::Task<StoragePutReply> putForm(QByteArray bytes, QString token, StoragePutSettings settings);
    QCoro::Task<StoragePutReply> putBlocks(QByteArray bytes, QString resumeKey, QString token,
                                           StoragePutSettings settings);
    QCoro::Task<QString> putBlock(QByteArray block, QString token);
    QCoro::Task<RawExchange> post(QString path, QByteArray body, QByteArray contentType, QByteArray authorization);

    HttpClientCore &m_core;
    QString m_uploadHost;
    QSet<QString> m_running;
    // resource identity + "\n" + object name → the stored block contexts (empty: not stored yet).
    QHash<QString, std::vector<QString>> m_resume;
};

// Puts one resource at a time per call, each with its own put controller and listeners.
class StorageUploader {
public:
    explicit StorageUploader(HttpClientCore &core) : m_client(core) {}
    ObjectStorageClient &client() { return m_client; }

    // Both complete once the object is stored and onComplete has heard bucketDomain + "/" + stored key; a
    // failing put throws StorageUploadError.
    QCoro::Task<void> uploadBytesToStorage(QByteArray bytes, QString objectName, QString bucketDomain, QString token,
                                           std::function<void(QString)> onComplete,
                                           std::function<void(double)> onProgress);
    QCoro::Task<void> uploadFileToStorage(QString path, QString objectName, QString bucketDomain, QString token,
                                          std::function<void(QString)> onComplete,
                                          std::function<void(double)> onProgress);

private:
    ObjectStorageClient m_client;
};

// Events of an upload: "upload" {"url", "key"} when the object is stored, "progress" (fraction) during the
// put, "end" true after the upload was registered.
using UploadEventCallback = std::function<void(const QString &name, const QVariant &value)>;

// The one road for uploads to the object storage: content key, "/qiniu/upload/pre" (is it stored already,
// where and with which token), the put, and "/qiniu/upload/post" to register it.
//
// The result map: {"key": content key, "length", "success": true, "url"} when the object was stored already;
// the post-reply with "key" the content key and "length" the byte count when uploaded and registered;
// {"success": false} when the pre-request was refused; {"success": false, "error": "upload fail"} when the
// registration was refused; {"success": false, "error": text} for a failure before the put started.
// A failing put throws StorageUploadError (nothing was registered): catch it in the awaiting coroutine
// (QCoro::waitFor does not hand an exception back).
//
// Use: cloudServices().uploads().uploadToObjectStorage({}, bytes, onEvent), or with a path and no bytes.
class UploadService {
public:
    explicit UploadService(HttpClientCore &core) : m_core(core) {}

    // With bytes the path is not used; without them the file at the path is read and put as a file.
    QCoro::Task<ReplyMap> uploadToObjectStorage(QString path, std::optional<QByteArray> bytes = std::nullopt,
                                                UploadEventCallback onUploadEvent = {});

    // Made on first use and kept for the service's life.
    StorageUploader &uploader();

private:
    HttpClientCore &m_core;
    std::unique_ptr<StorageUploader> m_uploader;
};

// The text callers show for a failed upload: the error of the result map, or of the put.
QString uploadFailureText(const ReplyMap &result);

} // namespace zyvo::cloud
