// The account pages join the app: the three root routes, the three tagged dialogs and the puzzle.
#include "app/cloud/cloud_dialogs.h"
#include "app/cloud/views/account_form_pages.h"
#include "app/cloud/views/login_dialog.h"
#include "app/cloud/views/slide_captcha_puzzle.h"
#include "app/cloud/views/wechat_scan_page.h"
#include "app/cloud/sign_in_config.h"
#include "app/frame/window_control.h"
#include "app/frame/root_routes.h"

namespace zyvo::cloud {

namespace {

const bool registered = [] {
    frame::setRootPageBuilder(QStringLiteral("cloudSignInPage"), [](const frame::RouteState &) { return newSignInPage(); });
    frame::setRootPageBuilder(QStringLiteral("cloudRegisterPage"), [](const frame::RouteState &) { return newRegistrationPage(); });
    frame::setRootPageBuilder(QStringLiteral("cloudforgetPassPage"), [](const frame::RouteState &) { return newPasswordResetPage(); });
    setCloudDialogBuilder(kLoginDialogTag, []() -> QWidget * { return new LoginDialog(kLoginDialogTag); });
    setCloudDialogBuilder(kRegisterDialogTag, []() -> QWidget * { return newRegistrationDialog(); });
    setCloudDialogBuilder(kForgotPasswordDialogTag, []() -> QWidget * { return newPasswordResetDialog(); });
    installCaptchaPresenter();
    // The WeChat sign-in's own browser window, and the window coming to the front after a browser sign-in.
    installWeChatBrowserWindow();
    frame::setSignInFrontCallbackRegistrar([] { registerSignInCompletedCallbacks(); });
    return true;
}();

} // namespace

} // namespace zyvo::cloud
