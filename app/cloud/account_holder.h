#pragma once

#include "app/cloud/cloud_user_info.h"
#include "app/frame/operation_result.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace zyvo::cloud {

class AuthService;
class CloudServices;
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

using AccountResult = frame::OperationResult<QVariant>;

// The app-wide account holder: the signed-in mark and user, taken from the cloud client's stored record, and
// the account actions the log-in, registration and profile screens call.
class CloudAccountModel : public QObject {
    Q_OBJECT
public:
    explicit CloudAccountModel(HttpClientCore &core, QObject *parent = nullptr);
    explicit CloudAccountModel(CloudServices &services, QObject *parent = nullptr);
    ~CloudAccountModel() override;

    HttpClientCore &core() const { return m_core; }
    AuthService &auth() const;
    bool signedIn() const { return m_signedIn; }
    const std::optional<SignedInUser> &user() const { return m_user; }
    const std::optional<CloudUserInfo> &userInfo() const { return m_info; }
    // The crash reports and analytics are tagged with this text: the user id in decimal, "" without a user.
    static QString crashReportIdentifier(const SignedInUser &user);

    // Starts the downloads of cloud presets the holder manages (step 4 of its start); none until the tone
    // library installs one.
    std::function<void()> startPresetDownloads;
    // Reloads the tone library's first list from its first page after a log-in; the default reaches the
    // app's library controller when it has been created.
    std::function<void()> reloadCloudLibrary;

    // Takes the user from the client's stored record (present when its id is above 0 and its token is not
    // empty) or clears it; listeners hear only a change of the signed-in mark. With withIdentity and a user,
    // the user's identifier goes to the crash reports and the analytics identity, and both are awaited.
    QCoro::Task<void> refreshSignedInUser(bool withIdentity = false);

    // The holder's start, run once when it is created (not awaited by the creator): a refresh from what is
    // stored now, the client's stored session awaited, a refresh that also tags the crash reports, then the
    // preset downloads.
    QCoro::Task<void> start();
    bool started() const { return m_started; }

    // ---- signed-in state ----
    void setSignedIn(bool on);
    // Nothing clears the info; otherwise it is merged into the held one (or taken as it is when none is
    // held) and its JSON form saved into the stored user record.
    void setUserInfo(std::optional<CloudUserInfo> info);
    // The user info asked of the service again (nothing while signed out: no request is sent).
    QCoro::Task<std::optional<CloudUserInfo>> fetchUserInfo();
    AccountResult requireSignedIn() const;
    // As requireSignedIn; while signed out it first opens the log-in dialog (one per tag).
    AccountResult requireSignedInOrShowLogin();
    void openLoginDialog();
    // The profile dialog after the sign-in check, with the user info fetched again meanwhile.
    void openEditUserDialog();

    // ---- log-in and log-out ----
    // Refuses an empty account, an empty password and a password shorter than 7 characters before any
    // request; otherwise logs in under the loading overlay. A failure leaves the user signed out.
    QCoro::Task<AccountResult> validateAndLogin(QString account, QString password);
    // validateAndLogin, then the signed-in mark and the library reload; a failure shows its message.
    QCoro::Task<bool> accountLogin(QString account, QString password);
    // Ends the log-in: the stored user removed, the signed-in mark and info cleared, the analytics identity
    // dropped. Always succeeds.
    QCoro::Task<AccountResult> logOut(bool withOverlay = true);
    // The profile's avatar key (the last path part of an address); nothing is sent for the current one.
    QCoro::Task<AccountResult> setAvatarKey(QString value);
    // The profile's log-out: the log-out, then the top dialog closes (a failure is shown instead).
    QCoro::Task<void> logOutAction();
    // The crash reporter's and the analytics' user identity dropped and the analytics data reset.
    QCoro::Task<void> clearAnalyticsIdentity();
    // The tone library's first list from its first page (a reload already running makes this nothing).
    void reloadFirstCloudList() {
        if (reloadCloudLibrary) reloadCloudLibrary();
    }

signals:
    void signedInChanged(bool signedIn);
    // Any change of the signed-in mark or the user info.
    void changed();

private:
    void takeStoredUser();
    HttpClientCore &m_core;
    CloudServices *m_services = nullptr;
    std::unique_ptr<AuthService> m_ownAuth;
    bool m_signedIn = false;
    bool m_started = false;
    std::optional<SignedInUser> m_user;
    std::optional<CloudUserInfo> m_info;
};

// The public info the stored record holds: present when its uid is above 0 and its token is not empty.
std::optional<CloudUserInfo> userInfoFromStoredRecord(const HttpClientCore &core);

// Makes the root view provide the account holder: created on first read over the app's cloud client, its
// start begun at once.
void installAccountHolderProvider();

} // namespace zyvo::cloud
