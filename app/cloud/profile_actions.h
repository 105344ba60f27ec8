#pragma once

#include "app/cloud/account_holder.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace zyvo::cloud {

class CloudLibraryController;
class UploadService;

inline const QString kProfileRoute = QStringLiteral("cloudUserInfo");
inline const QString kAccountSecurityRoute = QStringLiteral("cloudUserAccountSecurity");
inline const QString kNameEditDialogTag = QStringLiteral("ZyvoNameEdit");
inline const QString kCommentEditDialogTag = QStringLiteral("ZyvoCommentEdit");

// What the profile page and its dialogs use of their surroundings; the defaults are the app's.
struct ProfileHooks {
    std::function<void(QString)> toast;
    std::function<void()> showLoading;
    std::function<void()> hideLoading;
    // Closes the top dialog.
    std::function<void()> dismissDialog;
    // One picture file chosen by the user, its bytes (none: cancelled).
    std::function<QCoro::Task<std::optional<QByteArray>>()> pickImage;
    // The square crop of the picked picture (none: cancelled).
    std::function<QCoro::Task<std::optional<QByteArray>>(QByteArray)> crop;
    UploadService *uploads = nullptr;
    // The warning question of the account deletion (true: delete).
    std::function<QCoro::Task<bool>(QString message, QString confirm, QString cancel)> confirmDelete;
    // Where the app goes after the account is gone.
    std::function<void()> goToIndex;
};

// The profile page's own model: the avatar picked (and cropped) but not yet saved, and the address the
// upload of it returned.
class ProfileEditModel : public QObject {
    Q_OBJECT
public:
    static constexpr int kAvatarSize = 1000;
    explicit ProfileEditModel(CloudAccountModel &account, ProfileHooks hooks = {}, QObject *parent = nullptr);

    CloudAccountModel *account() const { return m_account; }
    ProfileHooks &hooks() { return m_hooks; }
    const std::optional<QByteArray> &pickedAvatar() const { return m_picked; }
    const std::optional<QString> &uploadedAvatarUrl() const { return m_uploaded; }
    void setPickedAvatar(std::optional<QByteArray> bytes);

    // The texts the rows show: the value, or none when there is no user or it is empty.
    std::optional<QString> nameText() const;
    std::optional<QString> commentText() const;
    std::optional<QString> avatarKey() const;

    // Under the loading overlay: a picked file, cropped, becomes the picked avatar. A cancelled pick or
    // crop changes nothing.
    QCoro::Task<void> pickAvatarPicture();
    // Uploads the picked avatar and makes it the user's; without one only the top dialog closes. A failed
    // upload keeps the picked avatar so Save can be tried again.
    QCoro::Task<bool> saveAvatar();
    // The name request ("/user/info/set/name"); on success the user info takes the name and is saved.
    QCoro::Task<bool> saveName(QString name);
    // After the comment dialog stored a comment in the kept user record: the user info takes it too.
    void takeCommentFromRecord();

signals:
    void changed();

private:
    QPointer<CloudAccountModel> m_account;
    ProfileHooks m_hooks;
    std::optional<QByteArray> m_picked;
    std::optional<QString> m_uploaded;
};

// The name dialog's rules: the trimmed text; nothing for an empty one, the minimum-length toast below 4.
constexpr int kProfileNameMin = 4;
constexpr int kProfileNameMax = 16;
constexpr int kProfileCommentMax = 400;
// True when the counter shows the name's length in the warning colour (3 or less, or above 16).
bool nameLengthWarns(int length);

// Clears the signed-in state of the cloud: the empty user record (no token sent any more), the signed-in
// mark, the library's tab, its lists and its user, the stored sign-in and the analytics identity; 300 ms
// later the listeners hear of it. Never fails.
QCoro::Task<bool> clearCloudSignIn(CloudAccountModel &account, CloudLibraryController *library, bool showLoading = true,
                                   ProfileHooks hooks = {});

// The account security page's delete action: one at a time, asked first, then "/user/delete"; on success
// the sign-in is cleared, the account-deleted toast shows and 300 ms later the app goes to "index".
class AccountSecurityState : public QObject {
    Q_OBJECT
public:
    explicit AccountSecurityState(CloudAccountModel &account, ProfileHooks hooks = {}, QObject *parent = nullptr);
    bool running() const { return m_running; }
    ProfileHooks &hooks() { return m_hooks; }
    // True when the account was deleted.
    QCoro::Task<bool> deleteCloudAccount();

private:
    QPointer<CloudAccountModel> m_account;
    ProfileHooks m_hooks;
    bool m_running = false;
};

// Pushes the account security page unless it is open already.
void openAccountSecurityPage();

// The localised texts of the profile screens.
QString profileText(const char *key);

} // namespace zyvo::cloud
