// The keyring library: one keyring operation over QtKeychain (see app/cloud/secret_store.h).

#include "app/cloud/secret_store.h"

#include <qt6keychain/keychain.h>

namespace {

using zyvo::cloud::KeyringAnswer;
using zyvo::cloud::KeyringOp;

// Sorts the library's errors into four answers: no backend, not implemented and unspecified errors
// all count as NoKeyring, while the rest, such as denied access, become Failed.
KeyringAnswer answerOf(QKeychain::Error error) {
    switch (error) {
    case QKeychain::NoError: return KeyringAnswer::Done;
    case QKeychain::EntryNotFound: return KeyringAnswer::NotFound;
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
    case QKeychain::OtherError: return KeyringAnswer::NoKeyring;
    default: return KeyringAnswer::Failed;
    }
}

} // namespace

// Starts one job and returns; the result arrives through done when the job finishes. The C name
// stays unmangled, so the function can be looked up by it.
extern "C" __attribute__((visibility("default"))) void zyvo_start_keyring_job(KeyringOp op, const QString &service,
                                                                               const QString &key,
                                                                               const QByteArray &value,
                                                                               zyvo::cloud::KeyringDone done) {
    QKeychain::Job *job = nullptr;
    switch (op) {
    case KeyringOp::Read: job = new QKeychain::ReadPasswordJob(service); break;
    case KeyringOp::Write: {
        auto *write = new QKeychain::WritePasswordJob(service);
        write->setBinaryData(value);
        job = write;
        break;
    }
    case KeyringOp::Remove: job = new QKeychain::DeletePasswordJob(service); break;
    }
    job->setKey(key);
    // The job deletes itself after finishing, so nothing here frees it.
    job->setAutoDelete(true);
    // Without a keyring the job fails instead of storing the value in plain text.
    job->setInsecureFallback(false);
    QObject::connect(job, &QKeychain::Job::finished, job, [done = std::move(done), op](QKeychain::Job *finished) {
        QByteArray data;
        // The cast holds for Read alone; other operations and failed reads hand over empty data.
        if (op == KeyringOp::Read && finished->error() == QKeychain::NoError)
            data = static_cast<QKeychain::ReadPasswordJob *>(finished)->binaryData();
        done(answerOf(finished->error()), data);
    });
    job->start();
}
