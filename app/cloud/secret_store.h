#pragma once

#include <QByteArray>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <map>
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

// One operation on the system keyring, done by the keyring library (libzyvo_keyring, over QtKeychain), which
// the first operation loads: the keyring and what it links are not needed before the first sign-in. `done`
// runs once, on this thread, with the answer and, for a read, the secret.
enum class KeyringOp { Read, Write, Remove };
enum class KeyringAnswer { Done, NotFound, NoKeyring, Failed };
using KeyringDone = std::function<void(KeyringAnswer answer, const QByteArray &data)>;
using StartKeyringJob = void (*)(KeyringOp op, const QString &service, const QString &key, const QByteArray &value,
                                 KeyringDone done);
inline constexpr const char *kKeyringLibrary = "zyvo_keyring";
inline constexpr const char *kStartKeyringJobEntry = "zyvo_start_keyring_job";

// The system keyring through QtKeychain, with a fallback store for systems without one. The first
// operation that finds no usable keyring (no backend, no session bus, or no answer within the time limit)
// stops asking the keyring for reads and writes for the rest of the run, so later calls never wait again.
// Without a keyring nothing goes to the fallback file unless the user agreed to it: the user is told once,
// and the secrets are kept in memory for this run only. A removal counts only when nothing can be left:
// a keyring that did not answer may still hold the entry.
class KeyringSecretStore final : public SecretStore {
public:
    KeyringSecretStore(QString service, std::shared_ptr<SecretStore> fallback, qint64 timeoutMs = 3000);

    QCoro::Task<std::optional<QByteArray>> read(QString key) override;
    QCoro::Task<bool> write(QString key, QByteArray value) override;
    QCoro::Task<bool> remove(QString key) override;

    // Whether the user agreed to keep secrets in the fallback file when there is no keyring; asked at most
    // once per run, the first time a secret has to be kept without a keyring. Unset: not agreed.
    using FileConsent = std::function<QCoro::Task<bool>()>;
    void setFileConsent(FileConsent consent) { m_consent = std::move(consent); }
    // Told (once per run) that secrets are kept for this run only, with the text to show the user.
    using Notice = std::function<void(const QString &text)>;
    void setNotice(Notice notice) { m_notice = std::move(notice); }
    static QString sessionOnlyNotice();

    // On Linux the keyring is reached over the D-Bus session bus; without one, asking would only fail or,
    // worse, try to autolaunch a bus. True where a keyring may answer.
    static bool systemKeyringLikely();

private:
    enum class Outcome { Done, NotFound, Unusable, Failed };
    struct JobResult {
        Outcome outcome = Outcome::Failed;
        bool timedOut = false;
        QByteArray data;
    };
    using Op = KeyringOp;
    QCoro::Task<JobResult> runJob(Op op, QString key, QByteArray value);
    QCoro::Task<bool> fileAgreed();

    QString m_service;
    std::shared_ptr<SecretStore> m_fallback;
    qint64 m_timeoutMs;
    bool m_usable;
    // The keyring once timed out: it exists but did not answer, so it may still hold entries.
    bool m_unanswered = false;
    FileConsent m_consent;
    Notice m_notice;
    std::optional<bool> m_agreed;
    bool m_noticeGiven = false;
    std::map<QString, QByteArray> m_session;
};

// The app's store: the system keyring; without one, the 0600 file store under the application support
// folder once the user agreed to it (the kSecretFileAgreedKey preference), otherwise memory for the run.
inline constexpr const char *kSecretFileAgreedKey = "secretFileStoreAgreed";
std::shared_ptr<SecretStore> makeDefaultSecretStore();

} // namespace zyvo::cloud
