#pragma once

#include "app/cloud/account_services.h"
#include "app/controls/dialog_layer.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace zyvo::cloud {

// The account dialogs, one open dialog per tag.
inline const QString kLoginDialogTag = QStringLiteral("ZyvoCloudLogin");
inline const QString kRegisterDialogTag = QStringLiteral("ZyvoCloudRegister");
inline const QString kForgotPasswordDialogTag = QStringLiteral("ZyvoCloudForgotPassword");
inline const QString kEditUserDialogTag = QStringLiteral("ZyvoEditUserMsg");
// A switch from one account dialog to another closes the first and opens the next this much later.
constexpr int kDialogHandOverMs = 300;

// What the account actions use of the dialog and toast layer; each has a working default, and tests put
// recorders in their place (restore with resetCloudUi()).
struct CloudUi {
    std::function<void(const QString &)> toast;        // the plain toast (success texts)
    std::function<void(const QString &)> toastMessage; // the failure toast
    std::function<void()> showLoading;
    std::function<void()> dismissLoading;
    // Opens the dialog registered for the tag (nothing when none is or one with the tag is open).
    std::function<void(const QString &tag)> openDialog;
    // Closes the dialog with the tag; the topmost dialog when the tag is empty.
    std::function<void(const QString &tag)> dismissDialog;
    // Shows the slide puzzle as an untagged dialog over the 46 % mask; the future completes when it
    // closes. The callback hears the slider fraction with "finish" or "refresh".
    std::function<controls::DialogFuturePtr(const SlideCaptchaData &, std::function<void(double, QString)>)> showCaptcha;
    // The maker's privacy and terms pages in the system browser (the in-app web pages install them).
    std::function<void()> openPrivacyPage;
    std::function<void()> openTermsPage;
};
CloudUi &cloudUi();
void resetCloudUi();

// The account views register their dialogs by tag; the models open them by tag and never include a view.
using CloudDialogBuilder = std::function<QWidget *()>;
void setCloudDialogBuilder(const QString &tag, CloudDialogBuilder builder);
bool hasCloudDialogBuilder(const QString &tag);
// Shows the registered view as an app dialog under its tag; a second open while one is shown returns the
// open one's future. Null when no view is registered for the tag.
controls::DialogFuturePtr openCloudDialog(const QString &tag);

// The puzzle view registers how it is shown; the default showCaptcha uses it.
using CaptchaPresenter =
    std::function<controls::DialogFuturePtr(const SlideCaptchaData &, std::function<void(double, QString)>)>;
void setCaptchaPresenter(CaptchaPresenter presenter);

// The prompt to move the device's link to USB (tag "UsbSwitchConnectDialog"): the home page's prompt registers
// itself here, so the library's actions show it without including the pages. The message (none: the prompt's own
// text for a Bluetooth link) is shown in it; without a registered prompt a non-empty message is toasted.
using UsbSwitchPresenter = std::function<void(std::optional<QString> message)>;
void setUsbSwitchPresenter(UsbSwitchPresenter presenter);
void showUsbSwitchConnectDialog(std::optional<QString> message = std::nullopt);

// Closes the dialog `fromTag` (the topmost when empty), waits 300 ms and opens `toTag`.
QCoro::Task<void> switchCloudDialog(QString fromTag, QString toTag);

} // namespace zyvo::cloud
