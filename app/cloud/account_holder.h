#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace zyvo::cloud {

class HttpClientCore;

// The signed-in user as the app-wide account holder keeps it: the public fields of the stored record and the
// token that authorises its requests.
struct SignedInUser {
    QString avatar;
    qint64 level = 0;
    QString name;
    QString token;
    qint64 uid = -1;
    QString email;
    QString uCommet;
    QString userCode;
    QString message;
    bool success = true;
    bool operator==(const SignedInUser &) const = default;
};

// The app-wide account holder: the signed-in mark and user, taken from the cloud client's stored record.
class CloudAccountModel : public QObject {
    Q_OBJECT
public:
    explicit CloudAccountModel(HttpClientCore &core, QObject *parent = nullptr);

    HttpClientCore &core() const { return m_core; }
    bool signedIn() const { return m_signedIn; }
    const std::optional<SignedInUser> &user() const { return m_user; }
    // The crash reports and analytics are tagged with this text: the user id in decimal, "" without a user.
    static QString crashReportIdentifier(const SignedInUser &user);

    // Starts the downloads of cloud presets the holder manages (step 4 of its start); none until the tone
    // library installs one.
    std::function<void()> startPresetDownloads;

    // Takes the user from the client's stored record (present when its id is above 0 and its token is not
    // empty) or clears it; listeners hear only a change of the signed-in mark. With withIdentity and a user,
    // the user's identifier goes to the crash reports and the analytics identity, and both are awaited.
    QCoro::Task<void> refreshSignedInUser(bool withIdentity = false);

    // The holder's start, run once when it is created (not awaited by the creator): a refresh from what is
    // stored now, the client's stored session awaited, a refresh that also tags the crash reports, then the
    // preset downloads.
    QCoro::Task<void> start();
    bool started() const { return m_started; }

signals:
    void signedInChanged(bool signedIn);

private:
    HttpClientCore &m_core;
    bool m_signedIn = false;
    bool m_started = false;
    std::optional<SignedInUser> m_user;
};

// Makes the root view provide the account holder: created on first read over the app's cloud client, its
// start begun at once.
void installAccountHolderProvider();

} // namespace zyvo::cloud
