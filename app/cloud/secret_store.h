#pragma once

#include <QByteArray>
#include <QString>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace zyvo::cloud {

// Where secrets (the cloud token pair) are kept. Every operation completes: a store that cannot answer
// reports failure instead of waiting.
class SecretStore {
public:
    virtual ~SecretStore() = default;
    // Nothing when there is no entry or it cannot be read.
    virtual QCoro::Task<std::optional<QByteArray>> read(QString key) = 0;
    virtual QCoro::Task<bool> write(QString key, QByteArray value) = 0;
    // True when no entry is left under the key.
    virtual QCoro::Task<bool> remove(QString key) = 0;
};

// One file per key in a folder only the user may enter (0700), each file readable only by the user
// (0600), written atomically. The fallback when the system offers no keyring.
class FileSecretStore final : public SecretStore {
public:
    explicit FileSecretStore(QString folder);
    // <application support>/secure
    static QString defaultFolder();

    QCoro::Task<std::optional<QByteArray>> read(QString key) override;
    QCoro::Task<bool> write(QString key, QByteArray value) override;
    QCoro::Task<bool> remove(QString key) override;

    // The synchronous forms the tasks wrap.
    std::optional<QByteArray> readNow(const QString &key) const;
    bool writeNow(const QString &key, const QByteArray &value);
    bool removeNow(const QString &key);

    QString filePathFor(const QString &key) const;
    QString folder() const { return m_folder; }

private:
    bool ensureFolder();
    QString m_folder;
};

// The system keyring through QtKeychain, with a fallback store for systems without one. The first
// operation that finds no usable keyring (no backend, no session bus, or no answer within the time limit)
// switches the store to the fallback for the rest of the run, so later calls never wait again.
class KeyringSecretStore final : public SecretStore {
public:
    KeyringSecretStore(QString service, std::shared_ptr<SecretStore> fallback, qint64 timeoutMs = 3000);

    QCoro::Task<std::optional<QByteArray>> read(QString key) override;
    QCoro::Task<bool> write(QString key, QByteArray value) override;
    QCoro::Task<bool> remove(QString key) override;

    // False once the keyring was found unusable (or when it is known beforehand that there is none).
    bool keyringUsable() const { return m_usable; }

    // On Linux the keyring is reached over the D-Bus session bus; without one, asking would only fail or,
    // worse, try to autolaunch a bus. True where a keyring may answer.
    static bool systemKeyringLikely();

private:
    enum class Outcome { Done, NotFound, Unusable, Failed };
    struct JobResult {
        Outcome outcome = Outcome::Failed;
        QByteArray data;
    };
    enum class Op { Read, Write, Remove };
    QCoro::Task<JobResult> runJob(Op op, QString key, QByteArray value);

    QString m_service;
    std::shared_ptr<SecretStore> m_fallback;
    qint64 m_timeoutMs;
    bool m_usable;
};

// The app's store: the system keyring with the 0600 file store under the application support folder.
std::shared_ptr<SecretStore> makeDefaultSecretStore();

} // namespace zyvo::cloud
