/*
 * Keeps the app-wide signed-in state in step with the user record held by HttpClientCore.
 * takeStoredUser derives the user, the info and the signed-in mark from that record; start and the
 * log-in reach it through refreshSignedInUser, while logOut empties the record and clears the
 * state itself. Changes to the info travel the other way, from setUserInfo into the record.
 * Coroutines that use members after a wait hold a QPointer to the model and test it first, since
 * the model can be destroyed meanwhile. Screens follow the state through changed and
 * signedInChanged.
 */
#include "app/cloud/account_holder.h"

#include "app/cloud/account_services.h"
#include "app/cloud/account_texts.h"
#include "app/cloud/cloud_dialogs.h"
#include "app/cloud/cloud_library_controller.h"
#include "app/cloud/cloud_services.h"
#include "app/cloud/http_client_core.h"
#include "app/frame/analytics.h"
#include "app/frame/root_routes.h"
#include "app/frame/service_registry.h"
#include "engine/logger.h"
#include "engine/timers.h"

#include <QPointer>

#include <exception>

namespace zyvo::cloud {

namespace {

// Must not exceed the constant of the same name in account_forms.cpp: submitRegistration logs in
// through validateAndLogin with the password it has just registered.
constexpr int kMinimumPasswordLength = 7;

// findCreated gives null when the library controller has not been built yet, so a log-in does not
// create it just to reload a list.
void defaultLibraryReload() {
    auto *library = frame::appServices().findCreated<CloudLibraryController>();
    if (!library) return;
    ListRefreshOptions options;
    options.reset = true;
    library->publicList().refreshPresetList(options);
}

} // namespace

// Lays the record out as a JSON-like map so that userInfoFromJson parses it like a service answer.
// The record has no message or success of its own, so these are filled with an empty text and
// true. A uid of 5 with an empty token gives nothing, as does a uid of 0.
std::optional<CloudUserInfo> userInfoFromStoredRecord(const HttpClientCore &core) {
    const UserRecord &stored = core.user();
    if (stored.uid <= 0 || stored.token.isEmpty()) return std::nullopt;
    QVariantMap map;
    map.insert(QStringLiteral("avatar"), stored.avatar);
    map.insert(QStringLiteral("level"), stored.level);
    map.insert(QStringLiteral("message"), QString());
    map.insert(QStringLiteral("name"), stored.name);
    map.insert(QStringLiteral("success"), true);
    map.insert(QStringLiteral("token"), stored.token);
    map.insert(QStringLiteral("uid"), stored.uid);
    map.insert(QStringLiteral("email"), stored.email);
    map.insert(QStringLiteral("uCommet"), stored.uCommet);
    map.insert(QStringLiteral("userCode"), stored.userCode);
    return userInfoFromJson(map);
}

// This form owns its AuthService and leaves m_services null; the other constructor borrows the one
// of the services, which must outlive the model.
CloudAccountModel::CloudAccountModel(HttpClientCore &core, QObject *parent)
    : QObject(parent), m_core(core), m_ownAuth(std::make_unique<AuthService>(core)) {
    reloadCloudLibrary = &defaultLibraryReload;
}

CloudAccountModel::CloudAccountModel(CloudServices &services, QObject *parent)
    : QObject(parent), m_core(services.core()), m_services(&services) {
    reloadCloudLibrary = &defaultLibraryReload;
}

// Defined here because the header only forward-declares AuthService, and unique_ptr needs the
// complete type to delete it.
CloudAccountModel::~CloudAccountModel() = default;

// Each constructor sets exactly one of the two sources, so the dereference of m_ownAuth always has
// an object behind it.
AuthService &CloudAccountModel::auth() const { return m_services ? m_services->auth() : *m_ownAuth; }

QString CloudAccountModel::crashReportIdentifier(const SignedInUser &user) {
    return user.uid > 0 ? QString::number(user.uid) : QString();
}

void CloudAccountModel::takeStoredUser() {
    const UserRecord &stored = m_core.user();
    // The same test as in userInfoFromStoredRecord; keep the two alike, or the user and the info
    // could disagree about who is signed in.
    const bool present = stored.uid > 0 && !stored.token.isEmpty();
    if (present) {
        SignedInUser u;
        u.avatar = stored.avatar;
        u.level = stored.level;
        u.name = stored.name;
        u.token = stored.token;
        u.uid = stored.uid;
        u.email = stored.email;
        u.uCommet = stored.uCommet;
        u.userCode = stored.userCode;
        m_user = u;
    } else {
        m_user.reset();
    }
    // The info is rebuilt from the record itself, so there is nothing new to save back into it.
    m_info = userInfoFromStoredRecord(m_core);
    // Runs on every call, with the user and info already replaced but the mark still the former
    // one; if the mark flips, setSignedIn emits changed once more.
    emit changed();
    setSignedIn(present);
}

// Without a user the identities are left as they were; removing them is the work of
// clearAnalyticsIdentity. Both identity calls are made before either is awaited, so the second
// need not wait for the first to finish.
QCoro::Task<void> CloudAccountModel::refreshSignedInUser(bool withIdentity) {
    takeStoredUser();
    if (!withIdentity || !m_user) co_return;
    const QString id = crashReportIdentifier(*m_user);
    auto crash = frame::setCrashReportUser(id);
    auto analytics = frame::setAnalyticsUser(id);
    co_await crash;
    co_await analytics;
}

QCoro::Task<void> CloudAccountModel::start() {
    if (m_started) co_return;
    // Set before the first wait, so a second call made while the stored session is loading returns
    // at once.
    m_started = true;
    QPointer<CloudAccountModel> self(this);
    auto first = refreshSignedInUser(false);
    co_await first;
    if (!self) co_return;
    auto loading = m_core.loadStoredUserRecords();
    co_await loading;
    if (!self) co_return;
    auto second = refreshSignedInUser(true);
    co_await second;
    if (!self) co_return;
    if (startPresetDownloads) startPresetDownloads();
}

// Setting the same value again emits nothing, so callers need not know whether takeStoredUser has
// already set the mark.
void CloudAccountModel::setSignedIn(bool on) {
    if (on == m_signedIn) return;
    m_signedIn = on;
    emit signedInChanged(on);
    emit changed();
}

// An empty info clears only the held copy: the stored record is not written, but changed is still
// emitted.
void CloudAccountModel::setUserInfo(std::optional<CloudUserInfo> info) {
    if (!info) {
        m_info.reset();
    } else if (!m_info) {
        m_info = *info;
    } else {
        CloudUserInfo merged = *m_info;
        mergeUserInfo(merged, *info);
        m_info = merged;
    }
    if (m_info) {
        // The token pair belongs to the sign-in and its refresh: an info read before a refresh must not
        // put the old token back into the stored record.
        QVariantMap json = userInfoToJson(*m_info);
        json.remove(QStringLiteral("token"));
        m_core.saveUserRecordFromMap(json);
        // If the info was read with token A and a refresh has since stored B, the held info must
        // end up with B as well.
        m_info->token = m_core.user().token;
    }
    emit changed();
}

QCoro::Task<std::optional<CloudUserInfo>> CloudAccountModel::fetchUserInfo() {
    if (!m_signedIn || !m_info) co_return std::nullopt;
    QPointer<CloudAccountModel> self(this);
    // The service object lives in the coroutine's frame, so it stays alive until the reply has
    // arrived.
    UserProfileService profile(m_core);
    auto asking = profile.getUserInfo();
    const ReplyMap reply = co_await asking;
    if (!self) co_return std::nullopt;
    const QVariant success = reply.value(QStringLiteral("success"));
    // Only a real boolean true counts; the text "true" or the number 1 is refused. The sign-in is
    // tested again because a log-out during the request must not be followed by the old user's
    // info coming back.
    if (success.typeId() != QMetaType::Bool || !success.toBool() || !m_signedIn || !m_info) co_return std::nullopt;
    const QVariantList list = reply.value(QStringLiteral("list")).toList();
    if (list.isEmpty()) co_return std::nullopt;
    const auto info = userInfoFromJson(list.first().toMap());
    if (!info) co_return std::nullopt;
    setUserInfo(*info);
    // A copy: the task takes its value by moving from what it is given.
    co_return std::optional<CloudUserInfo>(m_info);
}

// The mark alone is not enough: without a held info the user counts as signed out here.
AccountResult CloudAccountModel::requireSignedIn() const {
    if (!m_signedIn || !m_info) return AccountResult::fail(accountText("Please log in first"));
    return AccountResult::ok();
}

AccountResult CloudAccountModel::requireSignedInOrShowLogin() {
    AccountResult r = requireSignedIn();
    if (!r.success) openLoginDialog();
    return r;
}

void CloudAccountModel::openLoginDialog() {
    auto &ui = cloudUi();
    if (ui.openDialog) ui.openDialog(kLoginDialogTag);
}

void CloudAccountModel::openEditUserDialog() {
    if (!requireSignedInOrShowLogin().success) return;
    // Not awaited: the dialog opens on the info already held, and setUserInfo emits changed when
    // the fresh answer arrives.
    fetchUserInfo();
    auto &ui = cloudUi();
    if (ui.openDialog) ui.openDialog(kEditUserDialogTag);
}

// Takes the texts by value, so they stay valid in the coroutine through its waits. It only returns
// the message; accountLogin is what shows it.
QCoro::Task<AccountResult> CloudAccountModel::validateAndLogin(QString account, QString password) {
    if (account.isEmpty()) co_return AccountResult::fail(accountText("Please enter your account"));
    if (password.isEmpty()) co_return AccountResult::fail(accountText("Please enter your password"));
    if (password.size() < kMinimumPasswordLength)
        co_return AccountResult::fail(accountText("Password must be at least 7 characters"));
    QPointer<CloudAccountModel> self(this);
    auto &ui = cloudUi();
    try {
        if (ui.showLoading) ui.showLoading();
        auto login = auth().loginWithPassword(account, password);
        const ApiResult<ReplyMap> result = co_await login;
        // Taken down before the test of self, so the overlay does not stay up when the model is
        // gone.
        if (ui.dismissLoading) ui.dismissLoading();
        if (!self) co_return AccountResult::fail();
        // Signed in means a token pair stored by this log-in; anything less is a failure that leaves
        // the user signed out.
        if (result.success && m_core.user().isSignedIn()) {
            auto refresh = refreshSignedInUser(true);
            co_await refresh;
            if (!self) co_return AccountResult::fail();
            if (m_user) co_return AccountResult::ok();
            // A token without a user (no uid in the answer) would leave the app half signed in.
            m_core.clearLogin();
            // Brings the user, info and mark into line with the record just cleared; no identity
            // is passed on, as there is no user.
            auto again = refreshSignedInUser(false);
            co_await again;
            co_return AccountResult::fail(accountText("Sign-in failed. Please try again."));
        }
        // Also reached when the service reports success but no token pair was stored.
        co_return AccountResult::fail(accountFailureText(result, "Incorrect email or password"));
    } catch (const std::exception &e) {
        if (ui.dismissLoading) ui.dismissLoading();
        co_return AccountResult::fail(QString::fromUtf8(e.what()));
    }
}

QCoro::Task<bool> CloudAccountModel::accountLogin(QString account, QString password) {
    QPointer<CloudAccountModel> self(this);
    auto validating = validateAndLogin(account, password);
    const AccountResult result = co_await validating;
    if (!self) co_return false;
    if (result.success) {
        // The refresh inside validateAndLogin has normally set the mark already, which makes this
        // call silent; the emit below still tells listeners that the log-in is complete.
        setSignedIn(true);
        if (reloadCloudLibrary) reloadCloudLibrary();
        emit changed();
        co_return true;
    }
    auto &ui = cloudUi();
    if (ui.toastMessage) ui.toastMessage(result.message.value_or(QString()));
    co_return false;
}

// The overlay stays up for the 300 ms pause after the clearing. Taking it down does not depend on
// the model, so it happens even if the model was destroyed during the waits.
QCoro::Task<AccountResult> CloudAccountModel::logOut(bool withOverlay) {
    QPointer<CloudAccountModel> self(this);
    auto &ui = cloudUi();
    if (withOverlay && ui.showLoading) ui.showLoading();
    // The stored record (token pair included) leaves the keyring even when the core holds no token.
    m_core.setUser(UserRecord{});
    if (auto *store = m_core.userStore()) store->remove();
    // Listeners of signedInChanged run while m_user and m_info still hold the leaving user; the
    // cleared state is announced by the emit at the end.
    setSignedIn(false);
    if (auto *library = frame::appServices().findCreated<CloudLibraryController>()) library->resetForClosedFamily();
    m_info.reset();
    m_user.reset();
    auto clearing = clearAnalyticsIdentity();
    co_await clearing;
    co_await engine::timers().sleep(300);
    if (withOverlay && ui.dismissLoading) ui.dismissLoading();
    if (self) emit changed();
    co_return AccountResult::ok();
}

QCoro::Task<AccountResult> CloudAccountModel::setAvatarKey(QString value) {
    if (!m_info) co_return AccountResult::fail(accountText("Please log in first"));
    QPointer<CloudAccountModel> self(this);
    auto &ui = cloudUi();
    if (ui.showLoading) ui.showLoading();
    // An address ending in /a/b.png gives the key b.png, while a bare key such as c.png is kept as
    // it is.
    const QString key = value.startsWith(QLatin1String("http")) ? value.section(QLatin1Char('/'), -1) : value;
    bool failed = false;
    try {
        // Works on a copy that takes the new key only after the service has confirmed it, so a
        // refused change leaves the old avatar in place.
        CloudUserInfo info = *m_info;
        if (info.avatar.value_or(QString()) != key) {
            UserProfileService profile(m_core);
            auto sending = profile.setUserAvatar(key);
            const ReplyMap reply = co_await sending;
            if (!self) co_return AccountResult::fail();
            const QVariant success = reply.value(QStringLiteral("success"));
            if (success.typeId() == QMetaType::Bool && success.toBool()) info.avatar = key;
            else failed = true;
        }
        setUserInfo(info);
    } catch (const std::exception &e) {
        if (ui.dismissLoading) ui.dismissLoading();
        co_return AccountResult::fail(QString::fromUtf8(e.what()));
    }
    if (ui.dismissLoading) ui.dismissLoading();
    if (failed) co_return AccountResult::fail(accountText("Failed to change the avatar"));
    emit changed();
    co_return AccountResult::ok();
}

QCoro::Task<void> CloudAccountModel::clearAnalyticsIdentity() {
    // Each step does nothing while the analytics and crash-report platform is off.
    auto crash = frame::setCrashReportUser(QString());
    auto analytics = frame::setAnalyticsUser(std::nullopt);
    co_await crash;
    co_await analytics;
    frame::resetAnalyticsData();
}

QCoro::Task<void> CloudAccountModel::logOutAction() {
    auto out = logOut(true);
    const AccountResult result = co_await out;
    auto &ui = cloudUi();
    if (result.success) {
        if (ui.dismissDialog) ui.dismissDialog(QString());
    } else if (ui.toastMessage) {
        ui.toastMessage(result.message.value_or(QString()));
    }
}

// Later calls do nothing, so the provider is registered once; the holder itself is built only when
// first read.
void installAccountHolderProvider() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    frame::addRootStateProvider([](frame::ServiceRegistry &registry) {
        registry.provideLazy<CloudAccountModel>([] {
            auto holder = std::make_shared<CloudAccountModel>(cloudServices());
            // QCoro tasks begin running when called, so the first refresh is done before the
            // holder is returned, and the loading of the stored session goes on by itself.
            holder->start();
            return holder;
        });
    });
}

} // namespace zyvo::cloud
