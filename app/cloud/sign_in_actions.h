#pragma once

#include "app/cloud/wechat_sign_in.h"

#include <QCoro/QCoroTask>
#include <QPointer>

#include <functional>

namespace zyvo::cloud {

class CloudAccountModel;

// The log-in dialog's provider handlers: the provider sign-in through the model's AuthService, then the
// app's signed-in state (the user taken from the stored record, the library's first list reloaded), the
// success toast and the completion (the dialog closes). A cancelled or failed sign-in leaves everything
// as it was; the answer says whether the user is signed in now.
QCoro::Task<bool> runGoogleSignIn(QPointer<CloudAccountModel> model, std::function<void()> completion);
QCoro::Task<bool> runAppleSignIn(QPointer<CloudAccountModel> model, std::function<void()> completion);
// The WeChat slots (error toast, scan page) are filled only while it runs.
using WeChatScanPageOpener = std::function<QCoro::Task<std::optional<WeChatSignInResult>>(QUrl)>;
QCoro::Task<bool> runWeChatSignIn(QPointer<CloudAccountModel> model, std::function<void()> completion,
                                  WeChatScanPageOpener scanPage = {});

} // namespace zyvo::cloud
