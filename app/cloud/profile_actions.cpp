/*
 * Carries out the profile page's actions: picking, cropping and saving an avatar, renaming the
 * user, signing out and deleting the account. Each action is a coroutine that calls the screen
 * through ProfileHooks and the server through the account's core, then updates CloudAccountModel,
 * whose change signal ProfileEditModel passes on. The objects may be destroyed during a wait, so
 * they watch themselves through a QPointer and check it before touching members again. Account
 * deletion reuses clearCloudSignIn once the server has confirmed.
 */
#include "app/cloud/profile_actions.h"
#include "app/controls/overwrite_dialogs.h"

#include "app/cloud/account_services.h"
#include "app/cloud/cloud_dialogs.h"
#include "app/cloud/cloud_library_controller.h"
#include "app/cloud/cloud_services.h"
#include "app/cloud/object_storage_upload.h"
#include "app/cloud/user_backups.h"
#include "app/controls/file_dialogs.h"
#include "app/controls/picture_crop_dialog.h"
#include "app/controls/toasts.h"
#include "app/frame/l10n.h"
#include "app/frame/route_helpers.h"
#include "app/frame/service_registry.h"
#include "engine/logger.h"
#include "engine/timers.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>

namespace zyvo::cloud {

namespace {

// A picture larger than this is not read (an avatar is cropped to 1000 × 1000 anyway).
constexpr qint64 kMaxPictureBytes = 30ll * 1024 * 1024;

// A cancelled dialog answers nullopt, while a file that is too large or cannot be opened throws a
// CloudError, whose text pickAvatarPicture shows. The two must stay distinct so that cancelling
// shows no error.
QCoro::Task<std::optional<QByteArray>> pickPictureFile() {
    const auto path = controls::fileDialogs().pickFile(profileText("Choose a picture"),
                                                      {QString::fromUtf8("png"), QString::fromUtf8("jpg"),
                                                       QString::fromUtf8("jpeg"), QString::fromUtf8("webp")},
                                                      QString());
    if (!path) co_return std::nullopt;
    QFile f(*path);
    // The size is tested before opening, so an oversized file is not loaded into memory. The limit
    // is 31,457,280 bytes, and a file of exactly that size is still read.
    if (QFileInfo(*path).size() > kMaxPictureBytes || !f.open(QIODevice::ReadOnly)) {
        throw CloudError(profileText("The picture cannot be read"));
    }
    co_return f.readAll();
}

// The account delete asks with the text warning (its "Warning" title and red mark), not the plain confirm.
QCoro::Task<bool> askAccountDeleteWarning(QString message, QString confirmText, QString cancelText) {
    auto future = controls::showTextWarningDialog(message, confirmText, cancelText);
    auto waiting = controls::waitDialog(future);
    const QVariant answer = co_await waiting;
    // Only a real bool true confirms. Without the type test, another kind of dialog result could
    // convert to true and start the deletion.
    co_return answer.typeId() == QMetaType::Bool && answer.toBool();
}

// Fills only empty hooks, so running it again on a filled set changes nothing; deleteCloudAccount
// relies on this when it hands its own hooks to clearCloudSignIn. The uploads pointer is left as
// it is and resolved in saveAvatar.
void fillHooks(ProfileHooks &h) {
    if (!h.toast) h.toast = [](QString t) { controls::showToast(t); };
    if (!h.showLoading) h.showLoading = [] { controls::showLoading(); };
    if (!h.hideLoading) h.hideLoading = [] { controls::dismissLoading(); };
    if (!h.dismissDialog) {
        h.dismissDialog = [] {
            // Looked up when called, not when filled, so a dismiss function set in cloudUi later
            // is still used.
            if (cloudUi().dismissDialog) cloudUi().dismissDialog(QString());
        };
    }
    if (!h.pickImage) h.pickImage = [] { return pickPictureFile(); };
    if (!h.crop) h.crop = [](QByteArray b) { return controls::openPictureEditor(std::move(b), controls::kSquareCropRatio); };
    if (!h.confirmDelete) h.confirmDelete = [](QString m, QString c, QString x) { return askAccountDeleteWarning(m, c, x); };
    if (!h.goToIndex) {
        h.goToIndex = [] {
            if (frame::Router *router = frame::rootRouter()) router->go(router->namedLocation(QString::fromUtf8("index")));
        };
    }
}

// Stricter than toBool: a reply holding 1 or the text "true" does not count as success.
bool isTrue(const QVariant &v) { return v.typeId() == QMetaType::Bool && v.toBool(); }

} // namespace

QString profileText(const char *key) { return frame::l10nOf().text(QString::fromUtf8(key)); }

// A length of 3 still warns and 4 is the first that passes the lower test; kProfileNameMax itself
// does not trip the upper one.
bool nameLengthWarns(int length) { return length <= 3 || length > kProfileNameMax; }

// ---- profile model --------------------------------------------------------------------------------------

ProfileEditModel::ProfileEditModel(CloudAccountModel &account, ProfileHooks hooks, QObject *parent)
    : QObject(parent), m_account(&account), m_hooks(std::move(hooks)) {
    fillHooks(m_hooks);
    // Account changes are passed on as this model's own signal, so a view needs to listen to one
    // object only.
    connect(&account, &CloudAccountModel::changed, this, &ProfileEditModel::changed);
}

void ProfileEditModel::setPickedAvatar(std::optional<QByteArray> bytes) {
    m_picked = std::move(bytes);
    emit changed();
}

// A missing account, missing user info and an empty name all answer nullopt, so the caller has one
// case to handle; commentText and avatarKey follow the same rule.
std::optional<QString> ProfileEditModel::nameText() const {
    if (!m_account || !m_account->userInfo() || m_account->userInfo()->name.isEmpty()) return std::nullopt;
    return m_account->userInfo()->name;
}

std::optional<QString> ProfileEditModel::commentText() const {
    if (!m_account || !m_account->userInfo() || m_account->userInfo()->uCommet.isEmpty()) return std::nullopt;
    return m_account->userInfo()->uCommet;
}

std::optional<QString> ProfileEditModel::avatarKey() const {
    if (!m_account || !m_account->userInfo()) return std::nullopt;
    const auto &a = m_account->userInfo()->avatar;
    if (!a || a->isEmpty()) return std::nullopt;
    return a;
}

// Picks and crops a picture and keeps it locally; nothing is sent until saveAvatar. Cancelling
// either step leaves an earlier pick in place.
QCoro::Task<void> ProfileEditModel::pickAvatarPicture() {
    QPointer<ProfileEditModel> self(this);
    m_hooks.showLoading();
    std::optional<QByteArray> picked;
    try {
        auto picking = m_hooks.pickImage();
        picked = co_await picking;
    } catch (const std::exception &e) {
        engine::zlog(QString::fromUtf8("pickAvatarPicture error ") + QString::fromUtf8(e.what()));
        if (self) {
            m_hooks.hideLoading();
            m_hooks.toast(QString::fromUtf8(e.what()));
        }
        co_return;
    }
    // The hooks belong to this object, so they may be used only after this check. The overlay is
    // taken down before the crop editor opens.
    if (!self) co_return;
    m_hooks.hideLoading();
    if (!picked) co_return;
    auto cropping = m_hooks.crop(*picked);
    const auto cropped = co_await cropping;
    if (!self || !cropped) co_return;
    setPickedAvatar(*cropped);
}

// Saves in two stages: the picture goes to storage, then its URL is set on the account. A refusal
// in either stage shows a toast, leaves the dialog open and keeps the picked bytes, so the user
// can try again. True is returned only when both succeeded.
QCoro::Task<bool> ProfileEditModel::saveAvatar() {
    QPointer<ProfileEditModel> self(this);
    if (!m_picked) {
        m_hooks.dismissDialog();
        co_return false;
    }
    UploadService *uploads = m_hooks.uploads ? m_hooks.uploads : &cloudServices().uploads();
    m_hooks.showLoading();
    try {
        ReplyMap uploaded;
        QString failure;
        try {
            auto uploading = uploads->uploadToObjectStorage(QString(), *m_picked);
            uploaded = co_await uploading;
        } catch (const StorageUploadError &e) {
            failure = e.message();
        }
        if (!self) co_return false;
        const QString url = uploaded.value(QString::fromUtf8("url")).toString();
        // A reply marked successful but without a URL is a failure too, since the URL is what the
        // account stores. An exception text already in failure is not overwritten.
        if (failure.isEmpty() && (!isTrue(uploaded.value(QString::fromUtf8("success"))) || url.isEmpty()))
            failure = uploadFailureText(uploaded);
        if (!failure.isEmpty()) {
            m_hooks.hideLoading();
            m_hooks.toast(failure);
            co_return false;
        }
        m_uploaded = url;
        emit changed();
        if (!m_account) co_return false;
        auto setting = m_account->setAvatarKey(url);
        const AccountResult set = co_await setting;
        if (!self) co_return false;
        if (!set.success) {
            m_hooks.hideLoading();
            m_hooks.toast(set.message.value_or(profileText("Failed")));
            co_return false;
        }
        // The new avatar is the user's now; the picked copy has done its work.
        m_picked.reset();
        emit changed();
    } catch (const std::exception &e) {
        engine::zlog(QString::fromUtf8("onSaveAvatar error ") + QString::fromUtf8(e.what()));
        if (!self) co_return false;
        m_hooks.hideLoading();
        m_hooks.dismissDialog();
        co_return false;
    }
    m_hooks.hideLoading();
    m_hooks.dismissDialog();
    co_return true;
}

QCoro::Task<bool> ProfileEditModel::saveName(QString name) {
    QPointer<ProfileEditModel> self(this);
    if (!m_account) co_return false;
    UserProfileService profile(m_account->core());
    auto sending = profile.setUserName(name);
    const ReplyMap reply = co_await sending;
    // Both pointers are checked again after the wait, and a refused rename leaves the local user
    // info unchanged.
    if (!self || !m_account || !isTrue(reply.value(QString::fromUtf8("success")))) co_return false;
    // The local info is replaced by a copy with the new name, so the change shows without fetching
    // the profile again.
    if (const auto &info = m_account->userInfo()) m_account->setUserInfo(copyUserInfoWithName(*info, name));
    emit changed();
    co_return true;
}

void ProfileEditModel::takeCommentFromRecord() {
    if (!m_account) return;
    // info is a copy, so changing its comment has no effect on the account until setUserInfo hands
    // it back.
    if (auto info = m_account->userInfo()) {
        info->uCommet = m_account->core().user().uCommet;
        m_account->setUserInfo(*info);
    }
    emit changed();
}

// ---- sign-in and account ---------------------------------------------------------------------------------

QCoro::Task<bool> clearCloudSignIn(CloudAccountModel &account, CloudLibraryController *library, bool showLoading,
                                   ProfileHooks hooks) {
    fillHooks(hooks);
    QPointer<CloudLibraryController> lib(library);
    if (showLoading) hooks.showLoading();
    // The library is optional. Its tab and backup list are reset before the log-out wait, so they
    // do not show the old user's state meanwhile.
    if (lib) {
        lib->setCurrentTabIndex(0);
        lib->storeBackupList({});
    }
    // The log-out empties the client's record (no token goes out any more), the stored sign-in, the
    // signed-in mark, the library's lists and the analytics identity, and waits its 300 ms.
    auto out = account.logOut(false);
    co_await out;
    if (showLoading) hooks.hideLoading();
    // The library may have been destroyed during the wait, which the QPointer shows; its listeners
    // are told once the log-out has finished.
    if (lib) lib->notifyUnlessDisposed();
    co_return true;
}

AccountSecurityState::AccountSecurityState(CloudAccountModel &account, ProfileHooks hooks, QObject *parent)
    : QObject(parent), m_account(&account), m_hooks(std::move(hooks)) {
    fillHooks(m_hooks);
}

QCoro::Task<bool> AccountSecurityState::deleteCloudAccount() {
    // A second call while one is running answers false at once, so a double press cannot open two
    // warnings or send two requests.
    if (m_running || !m_account) co_return false;
    m_running = true;
    QPointer<AccountSecurityState> self(this);
    bool deleted = false;
    try {
        auto asking = m_hooks.confirmDelete(
            profileText("Deleting your account removes your cloud presets and backups for good. Delete it?"),
            profileText("Delete"), profileText("Cancel"));
        const bool yes = co_await asking;
        if (yes && self && m_account) {
            m_hooks.showLoading();
            UserProfileService profile(m_account->core());
            auto deleting = profile.deleteAccount();
            const ApiResult<ReplyMap> result = co_await deleting;
            if (self) m_hooks.hideLoading();
            // The sign-in is cleared only after the server confirmed the deletion; a refusal
            // leaves the user signed in.
            if (self && m_account && result.success) {
                auto *library = frame::appServices().findCreated<CloudLibraryController>();
                // False keeps clearCloudSignIn from showing the overlay again, which was just
                // taken down. A null library is accepted there.
                auto clearing = clearCloudSignIn(*m_account, library, false, m_hooks);
                co_await clearing;
                if (self) {
                    m_hooks.toast(profileText("Your account has been deleted"));
                    co_await engine::timers().sleep(300);
                }
                if (self) m_hooks.goToIndex();
                // Set even if this object went away during the clearing, because the account is
                // deleted on the server by then.
                deleted = true;
            } else if (self) {
                // The server's own text is shown when the raw reply has one; without it the
                // refusal ends with no toast.
                const QString content = result.raw ? result.raw->value(QString::fromUtf8("content")).toString() : QString();
                if (!content.isEmpty()) m_hooks.toast(content);
            }
        }
    } catch (...) {
        // The flag must be released before rethrowing, otherwise this object would refuse each
        // later attempt.
        if (self) m_running = false;
        throw;
    }
    if (self) m_running = false;
    co_return deleted;
}

void openAccountSecurityPage() { frame::pushRouteUnlessOpen(kAccountSecurityRoute); }

} // namespace zyvo::cloud
