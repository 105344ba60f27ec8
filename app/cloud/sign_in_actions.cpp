/*
 * Runs a provider sign-in from the log-in dialog to its end. Each handler awaits the model's auth
 * service, gives up with false if there is no result or the model is gone, and otherwise passes
 * through the same closing steps in enterSignedInState. The WeChat handler also lends its error
 * and scan page callbacks to shared slots while it runs.
 */
#include "app/cloud/sign_in_actions.h"

#include "app/cloud/account_holder.h"
#include "app/cloud/account_services.h"
#include "app/cloud/account_texts.h"
#include "app/cloud/cloud_dialogs.h"
#include "engine/logger.h"

namespace zyvo::cloud {

namespace {

// Steps 3 to 7 of a provider sign-in that brought a cloud account.
QCoro::Task<void> enterSignedInState(CloudAccountModel *model, QString successText, std::function<void()> completion) {
    // The user is refreshed before the list reload and the toast, so both come after the signed-in
    // state is in place. The flag is set by hand only if the refresh has not already set it.
    auto refreshing = model->refreshSignedInUser(true);
    co_await refreshing;
    if (!model->signedIn()) model->setSignedIn(true);
    model->reloadFirstCloudList();
    if (cloudUi().toast) cloudUi().toast(successText);
    if (completion) completion();
}

// Emptying the slots in a destructor covers every way out of the coroutine, early returns and
// exceptions included, so no callback outlives its sign-in.
struct WeChatSlotsGuard {
    ~WeChatSlotsGuard() {
        weChatErrorCallback() = nullptr;
        weChatScanPageCallback() = nullptr;
    }
};

} // namespace

QCoro::Task<bool> runGoogleSignIn(QPointer<CloudAccountModel> model, std::function<void()> completion) {
    if (!model) co_return false;
    auto signingIn = model->auth().signInWithGoogle();
    const std::optional<GoogleSignInResult> r = co_await signingIn;
    // An empty result means no sign-in took place; the model is checked again because it may have
    // been destroyed during the wait.
    if (!r || !model) co_return false;
    auto entering = enterSignedInState(model, accountText("Signed in with Google"), std::move(completion));
    co_await entering;
    co_return true;
}

QCoro::Task<bool> runAppleSignIn(QPointer<CloudAccountModel> model, std::function<void()> completion) {
    if (!model) co_return false;
    auto signingIn = model->auth().signInWithApple();
    const std::optional<AppleSignInResult> r = co_await signingIn;
    if (!r || !model) co_return false;
    // A private relay address only adds this log entry; the sign-in goes on as usual.
    if (r->isPrivateRelay) engine::zlog(QStringLiteral("[AppleLogin] 用户使用了 Apple 隐藏邮件地址，不存储该邮箱"));
    auto entering = enterSignedInState(model, accountText("Signed in with Apple"), std::move(completion));
    co_await entering;
    co_return true;
}

QCoro::Task<bool> runWeChatSignIn(QPointer<CloudAccountModel> model, std::function<void()> completion, WeChatScanPageOpener scanPage) {
    if (!model) co_return false;
    WeChatSlotsGuard guard;
    weChatErrorCallback() = [](const QString &text) {
        if (!text.isEmpty() && cloudUi().toastMessage) cloudUi().toastMessage(text);
    };
    // Both slots are filled before signInWithWeChat() is called, because the task starts running
    // at the call. Without a scanPage argument this slot stays empty.
    weChatScanPageCallback() = std::move(scanPage);
    auto signingIn = model->auth().signInWithWeChat();
    const std::optional<WeChatSignInResult> r = co_await signingIn;
    if (!r || !model) co_return false;
    // A redirect without a cloud token signs nobody in: say so rather than report a success.
    if (r->token.isEmpty()) {
        if (cloudUi().toastMessage) cloudUi().toastMessage(accountText("WeChat sign-in failed. Please try again."));
        co_return false;
    }
    auto entering = enterSignedInState(model, accountText("Signed in with WeChat"), std::move(completion));
    co_await entering;
    co_return true;
}

} // namespace zyvo::cloud
