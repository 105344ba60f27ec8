/*
 * Stores secrets by key, either in one private file per key or in the system keyring with a
 * fallback behind it. A keyring store's read tries memory first, then the keyring, then the
 * fallback. Its keyring operations go through runJob, which races the library's callback against a
 * timer and marks the keyring unusable when it is absent or silent. From then on a write goes to
 * the fallback if the user agreed, otherwise to memory. makeDefaultSecretStore joins the two
 * stores and connects them to the preference and the toast.
 */
#include "app/cloud/secret_store.h"
#include "app/frame/file_writes.h"
#include "app/frame/optional_library.h"

#include "app/controls/toasts.h"
#include "app/frame/paths.h"
#include "app/frame/preferences.h"
#include "engine/logger.h"
#include "engine/timers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <coroutine>

namespace zyvo::cloud {

namespace {

constexpr QFile::Permissions kFileMode = QFile::ReadOwner | QFile::WriteOwner;
// The execute bit on a folder is what lets its owner reach the files inside.
constexpr QFile::Permissions kFolderMode = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

// Keys become file names: keep them to a safe alphabet.
QString fileNameFor(const QString &key) {
    // Letters outside ASCII are replaced as well: "user/é" becomes "user__.secret", and an empty
    // key or ".." becomes "_.secret".
    QString name;
    for (const QChar c : key) {
        name += (c.isLetterOrNumber() && c.unicode() < 128) || c == '.' || c == '-' || c == '_' ? c : QChar('_');
    }
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) name = QStringLiteral("_");
    return name + QStringLiteral(".secret");
}

} // namespace

FileSecretStore::FileSecretStore(QString folder) : m_folder(std::move(folder)) {}

QString FileSecretStore::defaultFolder() {
    return frame::AppDirectories::applicationSupportDir() + QStringLiteral("/secure");
}

QString FileSecretStore::filePathFor(const QString &key) const {
    return m_folder + '/' + fileNameFor(key);
}

bool FileSecretStore::ensureFolder() {
    // With an empty folder, filePathFor would point at the file system root, so a write stops
    // here. mkpath also succeeds on an existing folder, and the mode is set again on each write,
    // which narrows a folder whose permissions were widened.
    if (m_folder.isEmpty()) return false;
    if (!QDir().mkpath(m_folder)) return false;
    return QFile::setPermissions(m_folder, kFolderMode);
}

// An empty file gives an empty array, which is not the same as nothing. Qt reports the current
// user's rights next to the owner's, so the mask leaves out both: mode 0600 leaves no bits over,
// while 0644 leaves the group and other read bits and is reset to 0600.
std::optional<QByteArray> FileSecretStore::readNow(const QString &key) const {
    QFile file(filePathFor(key));
    if (!file.exists()) return std::nullopt;
    // A secret file that others can read was not written by us; tighten it before trusting it again.
    if (file.permissions() & ~(kFileMode | QFile::ReadUser | QFile::WriteUser)) file.setPermissions(kFileMode);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return file.readAll();
}

bool FileSecretStore::writeNow(const QString &key, const QByteArray &value) {
    if (!ensureFolder()) return false;
    // The temporary file is created 0600 already; set it explicitly so the committed file is too.
    if (!frame::replaceFileContents(filePathFor(key), value, nullptr, kFileMode)) return false;
    return QFile::setPermissions(filePathFor(key), kFileMode);
}

// A missing file counts as removed, so repeating a removal still succeeds.
bool FileSecretStore::removeNow(const QString &key) {
    const QString path = filePathFor(key);
    return !QFile::exists(path) || QFile::remove(path);
}

// The file work runs on the calling thread, and the task is already complete when the caller
// awaits it.
QCoro::Task<std::optional<QByteArray>> FileSecretStore::read(QString key) {
    co_return readNow(key);
}

QCoro::Task<bool> FileSecretStore::write(QString key, QByteArray value) {
    co_return writeNow(key, value);
}

QCoro::Task<bool> FileSecretStore::remove(QString key) {
    co_return removeNow(key);
}

namespace {

QCoro::Task<bool> agreedInPreferences() {
    const auto *prefs = frame::preferences();
    // No preferences object or no stored answer means no agreement.
    co_return prefs && prefs->getBool(QString::fromLatin1(kSecretFileAgreedKey)).value_or(false);
}

} // namespace

KeyringSecretStore::KeyringSecretStore(QString service, std::shared_ptr<SecretStore> fallback, qint64 timeoutMs)
    : m_service(std::move(service)), m_fallback(std::move(fallback)), m_timeoutMs(timeoutMs),
      m_usable(systemKeyringLikely()) {}

bool KeyringSecretStore::systemKeyringLikely() {
#if defined(Q_OS_LINUX) || defined(Q_OS_FREEBSD)
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) return true;
    // A bus socket in the runtime folder counts too, for example /run/user/1000/bus when
    // XDG_RUNTIME_DIR is /run/user/1000.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/bus"));
#else
    return true;
#endif
}

namespace {

// Completes once, with the first of: the job's answer or the time limit.
struct JobWait {
    // Shared by the waiting coroutine, the timer and the job's callback, so a callback that comes
    // after the time limit still finds valid memory.
    struct State {
        bool done = false;
        bool timedOut = false;
        KeyringAnswer answer = KeyringAnswer::Failed;
        QByteArray data;
        std::coroutine_handle<> waiter;
    };
    std::shared_ptr<State> state = std::make_shared<State>();

    void finish() {
        if (state->done) return;
        state->done = true;
        // The handle is taken out before resuming, because the coroutine continues inside this
        // call and may have ended when it returns. There is no waiter yet if the answer came
        // before the co_await.
        if (auto h = std::exchange(state->waiter, {})) h.resume();
    }
    // True when the library answered inside start(); the coroutine then goes on without
    // suspending.
    bool await_ready() const noexcept { return state->done; }
    void await_suspend(std::coroutine_handle<> h) { state->waiter = h; }
    void await_resume() const noexcept {}
};

} // namespace

QCoro::Task<KeyringSecretStore::JobResult> KeyringSecretStore::runJob(Op op, QString key, QByteArray value) {
    // Looked up once per process, and a failed lookup is remembered as well.
    static const auto start = frame::optionalLibraryFunction<StartKeyringJob>(kKeyringLibrary, kStartKeyringJobEntry);
    if (!start) {
        JobResult none;
        none.outcome = Outcome::Unusable;
        m_usable = false;
        co_return none;
    }
    JobWait wait;
    auto state = wait.state;
    engine::TimerHandle limit = engine::timers().singleShot(m_timeoutMs, [wait, state]() mutable {
        state->timedOut = true;
        wait.finish();
    });
    start(op, m_service, key, value, [wait, state](KeyringAnswer answer, const QByteArray &data) mutable {
        // An answer after the time limit is dropped here, before it can alter a result that was
        // already decided.
        if (state->done) return;
        state->answer = answer;
        state->data = data;
        wait.finish();
    });
    co_await wait;
    limit.cancel();

    JobResult result;
    if (state->timedOut) {
        engine::zlog(QStringLiteral("[SecretStore] keyring did not answer"));
        result.outcome = Outcome::Unusable;
        result.timedOut = true;
        m_unanswered = true;
    } else {
        switch (state->answer) {
        case KeyringAnswer::Done:
            result.outcome = Outcome::Done;
            result.data = state->data;
            break;
        case KeyringAnswer::NotFound: result.outcome = Outcome::NotFound; break;
        case KeyringAnswer::NoKeyring:
            engine::zlog(QStringLiteral("[SecretStore] no usable keyring"));
            result.outcome = Outcome::Unusable;
            break;
        case KeyringAnswer::Failed: result.outcome = Outcome::Failed; break;
        }
    }
    if (result.outcome == Outcome::Unusable) m_usable = false;
    co_return result;
}

QString KeyringSecretStore::sessionOnlyNotice() {
    return QStringLiteral("No system keyring is available, so your sign-in is kept only until Zyvo Audio closes.");
}

QCoro::Task<bool> KeyringSecretStore::fileAgreed() {
    // The optional tells "not asked yet" from "refused", so a refusal is remembered too.
    if (!m_agreed) {
        bool agreed = false;
        if (m_consent) {
            auto asking = m_consent();
            agreed = co_await asking;
        }
        m_agreed = agreed;
    }
    co_return *m_agreed;
}

QCoro::Task<std::optional<QByteArray>> KeyringSecretStore::read(QString key) {
    // A value in memory was written after the keyring became unusable, so it is newer than what
    // the other places hold and must be looked up first.
    if (const auto held = m_session.find(key); held != m_session.end()) co_return held->second;
    if (m_usable) {
        auto reading = runJob(Op::Read, key, {});
        const JobResult r = co_await reading;
        if (r.outcome == Outcome::Done) co_return r.data;
        // A failed read ends here, while NotFound and Unusable go on to the fallback.
        if (r.outcome == Outcome::Failed) co_return std::nullopt;
    }
    // Not in the keyring (or no keyring): the entry may have been written to the fallback earlier.
    if (!m_fallback) co_return std::nullopt;
    auto fromFile = m_fallback->read(key);
    co_return co_await fromFile;
}

QCoro::Task<bool> KeyringSecretStore::write(QString key, QByteArray value) {
    if (m_usable) {
        auto writing = runJob(Op::Write, key, value);
        const JobResult r = co_await writing;
        if (r.outcome == Outcome::Done) {
            m_session.erase(key);
            // Leave no copy in the clear once the keyring holds it.
            if (m_fallback) {
                auto clearing = m_fallback->remove(key);
                co_await clearing;
            }
            co_return true;
        }
        // An ordinary failure is reported to the caller. Only an unusable keyring leads on to the
        // file or memory, even when this very call was the one that found it unusable.
        if (r.outcome != Outcome::Unusable) co_return false;
    }
    // No keyring: the file only with the user's agreement, otherwise memory for this run.
    auto asking = fileAgreed();
    if (m_fallback && co_await asking) {
        auto toFile = m_fallback->write(key, value);
        const bool written = co_await toFile;
        // A memory copy left behind would hide the file's newer value from read().
        if (written) m_session.erase(key);
        co_return written;
    }
    m_session[key] = value;
    if (!m_noticeGiven) {
        // Set before the callback runs, so a write started from the notice does not show it again.
        m_noticeGiven = true;
        engine::zlog(QStringLiteral("[SecretStore] no keyring: secrets kept for this run only"));
        if (m_notice) m_notice(sessionOnlyNotice());
    }
    co_return true;
}

QCoro::Task<bool> KeyringSecretStore::remove(QString key) {
    m_session.erase(key);
    bool removed = true;
    // A keyring that once did not answer is asked again: it may still hold the entry.
    if (m_usable || m_unanswered) {
        auto removing = runJob(Op::Remove, key, {});
        const JobResult r = co_await removing;
        // No answer in time is not a removal; a keyring that is not there holds nothing.
        removed = r.outcome == Outcome::Done || r.outcome == Outcome::NotFound ||
                  (r.outcome == Outcome::Unusable && !r.timedOut);
    }
    if (m_fallback) {
        auto fromFile = m_fallback->remove(key);
        // The await stands on the left so that the fallback's removal is waited for even when the
        // keyring's has failed. Both must succeed for a true answer.
        removed = (co_await fromFile) && removed;
    }
    co_return removed;
}

std::shared_ptr<SecretStore> makeDefaultSecretStore() {
    auto file = std::make_shared<FileSecretStore>(FileSecretStore::defaultFolder());
    auto store = std::make_shared<KeyringSecretStore>(QStringLiteral("Zyvo Audio"), file);
    store->setFileConsent(&agreedInPreferences);
    store->setNotice([](const QString &text) { controls::showToast(text); });
    return store;
}

} // namespace zyvo::cloud
