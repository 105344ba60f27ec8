/*
 * Connects the account code to its dialogs through functions registered at run time. Views put a
 * builder under a tag, and openCloudDialog() later looks the tag up, builds the widget and gives
 * it to the dialog layer. The captcha and USB prompts work the same way with one presenter each.
 * All registrations live in function-local statics, so they can be set before anything else here
 * has run.
 */
#include "app/cloud/cloud_dialogs.h"

#include "app/cloud/app_dialogs.h"
#include "app/controls/toasts.h"
#include "engine/logger.h"
#include "engine/timers.h"

#include <map>

namespace zyvo::cloud {

namespace {

std::map<QString, CloudDialogBuilder> &builders() {
    static std::map<QString, CloudDialogBuilder> b;
    return b;
}

CaptchaPresenter &captchaPresenter() {
    static CaptchaPresenter p;
    return p;
}

UsbSwitchPresenter &usbSwitchPresenter() {
    static UsbSwitchPresenter p;
    return p;
}

CloudUi defaultUi() {
    CloudUi ui;
    ui.toast = [](const QString &text) { controls::showToast(text); };
    ui.toastMessage = [](const QString &text) { controls::showToastMessage(text); };
    ui.showLoading = [] { controls::showLoading(); };
    ui.dismissLoading = [] { controls::dismissLoading(); };
    ui.openDialog = [](const QString &tag) { openCloudDialog(tag); };
    ui.dismissDialog = [](const QString &tag) { controls::DialogLayer::instance().dismiss(tag); };
    ui.showCaptcha = [](const SlideCaptchaData &data, std::function<void(double, QString)> action) -> controls::DialogFuturePtr {
        // The presenter is looked up on each call, so one registered after cloudUi() was first
        // used still takes effect. Without one the caller gets a null future.
        if (!captchaPresenter()) return nullptr;
        return captchaPresenter()(data, std::move(action));
    };
    ui.openPrivacyPage = [] { engine::zlog(QStringLiteral("openPrivacyPage: no web page registered")); };
    ui.openTermsPage = [] { engine::zlog(QStringLiteral("openTermsPage: no web page registered")); };
    return ui;
}

} // namespace

CloudUi &cloudUi() {
    static CloudUi ui = defaultUi();
    return ui;
}

void resetCloudUi() { cloudUi() = defaultUi(); }

void setCaptchaPresenter(CaptchaPresenter presenter) { captchaPresenter() = std::move(presenter); }

void setUsbSwitchPresenter(UsbSwitchPresenter presenter) { usbSwitchPresenter() = std::move(presenter); }

void showUsbSwitchConnectDialog(std::optional<QString> message) {
    if (auto &present = usbSwitchPresenter()) {
        present(std::move(message));
        return;
    }
    engine::zlog(QStringLiteral("UsbSwitchConnectDialog: no prompt registered"));
    if (message && !message->isEmpty()) controls::showToast(*message);
}

void setCloudDialogBuilder(const QString &tag, CloudDialogBuilder builder) { builders()[tag] = std::move(builder); }

bool hasCloudDialogBuilder(const QString &tag) {
    auto it = builders().find(tag);
    return it != builders().end() && it->second;
}

controls::DialogFuturePtr openCloudDialog(const QString &tag) {
    auto it = builders().find(tag);
    // A tag registered with an empty builder counts as not registered, as in
    // hasCloudDialogBuilder().
    if (it == builders().end() || !it->second) {
        engine::zlog(tag + QStringLiteral(": no dialog registered"));
        return nullptr;
    }
    auto &layer = controls::DialogLayer::instance();
    // Checked before the builder runs, so a second open does not create a widget that would never
    // be shown.
    if (layer.isOpen({controls::DialogKind::Custom}, tag)) return showAppDialog(nullptr, tag);
    QWidget *view = it->second();
    if (!view) return nullptr;
    return showAppDialog(view, tag);
}

QCoro::Task<void> switchCloudDialog(QString fromTag, QString toTag) {
    // resetCloudUi() assigns into this same static object, so the reference stays valid across the
    // sleep and the second step uses whatever functions are installed by then.
    auto &ui = cloudUi();
    if (ui.dismissDialog) ui.dismissDialog(fromTag);
    co_await engine::timers().sleep(kDialogHandOverMs);
    if (ui.openDialog) ui.openDialog(toTag);
}

} // namespace zyvo::cloud
