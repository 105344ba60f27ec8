/*
 * Opens the cloud part's dialogs on the shared DialogLayer: plain app dialogs, awaited modal
 * dialogs, the update page and the settings dialog. The update page is supplied from outside
 * through setAppUpdatePageBuilder, which also installs the action that runs the version check and
 * shows that page. Until a builder is registered, the update functions report false.
 */
#include "app/cloud/app_dialogs.h"

#include "app/cloud/cloud_services.h"
#include "app/cloud/design_size_scope.h"
#include "app/controls/screen_scaler.h"
#include "app/cloud/app_update.h"
#include "app/cloud/app_settings_page.h"
#include "engine/logger.h"

#include <QPointer>

namespace zyvo::cloud {

namespace {

// Created on first use, so a builder can be registered at any point of start-up. Returned by
// reference because setAppUpdatePageBuilder assigns to it.
AppUpdatePageBuilder &pageBuilder() {
    static AppUpdatePageBuilder builder;
    return builder;
}

// The settings dialog's frame: a fixed share of the design area, so the two rows keep their proportions
// whatever the window size.
class SettingsDialogFrame : public QWidget {
public:
    explicit SettingsDialogFrame(QWidget *parent) : QWidget(parent) {
        setObjectName(QStringLiteral("appSettingsDialog"));
        auto *page = new cloud::AppSettingsPage(this);
        m_page = page;
        page->setGeometry(rect());
    }
    cloud::AppSettingsPage *page() const { return m_page; }
    QSize sizeHint() const override { return {controls::wi(1300), qRound(controls::h(1000))}; }

protected:
    void resizeEvent(QResizeEvent *) override {
        if (m_page) m_page->setGeometry(rect());
    }

private:
    // Turns null by itself if the page is destroyed first, which the resize handler tests for.
    QPointer<cloud::AppSettingsPage> m_page;
};

} // namespace

QColor defaultModalBarrier() {
    return QColor(0, 0, 0, 31);
}

QColor appDialogBarrier() {
    // 0.46 * 255 is 117.3, so the alpha is 117.
    return QColor(0, 0, 0, qRound(0.46 * 255));
}

controls::DialogFuturePtr showAppDialog(QWidget *view, const QString &tag) {
    controls::DialogOptions options;
    options.tag = tag;
    // Untagged dialogs may stack, since there is no tag to tell them apart by.
    options.keepSingle = !tag.isEmpty();
    options.maskColour = appDialogBarrier();
    options.closeOnMaskTap = true;
    return controls::DialogLayer::instance().showCustom(view, options);
}

QCoro::Task<QVariant> showModalDialog(QWidget *content, QWidget *context, std::optional<QColor> barrier) {
    Q_UNUSED(context);
    controls::DialogOptions options;
    options.maskColour = barrier.value_or(defaultModalBarrier());
    options.closeOnMaskTap = true;
    options.animationMs = kModalDialogTransitionMs;
    auto future = controls::DialogLayer::instance().showCustom(content, options);
    co_return co_await controls::waitDialog(future);
}

void setAppUpdatePageBuilder(AppUpdatePageBuilder builder) {
    pageBuilder() = std::move(builder);
    if (pageBuilder()) {
        cloud::setUpdateCheckAction([] { openUpdateDialogFromButton(); });
    } else {
        // An empty builder also takes the action away, so the two are set and cleared together.
        cloud::setUpdateCheckAction({});
    }
}

// A failed check, a missing page and a standard exception all come out as false; the last two are
// also logged.
QCoro::Task<bool> openUpdateDialogFromButton(VersionService &service) {
    try {
        auto &state = cloud::appUpdateState();
        const auto reply = co_await state.checkForAppUpdate(service);
        if (!reply) co_return false;
        if (!pageBuilder()) {
            engine::zlog(QStringLiteral("openUpdateDialogFromButton: no app-update page registered"));
            co_return false;
        }
        QWidget *page = pageBuilder()(*reply, true, true, QString());
        if (!page) co_return false;
        // Not awaited: true means that the page was shown, not that the user has finished with it.
        showAppDialog(page, kAppUpdateDialogTag);
        co_return true;
    } catch (const std::exception &e) {
        engine::zlog(QStringLiteral("openUpdateDialogFromButton error ") + QString::fromUtf8(e.what()));
        co_return false;
    }
}

QCoro::Task<bool> openUpdateDialogFromButton() {
    auto bound1 = openUpdateDialogFromButton(cloudServices().versions());
    co_return co_await bound1;
}

QCoro::Task<QVariant> openAppSettingsDialog() {
    // The scope gets a factory instead of a finished frame, so the frame is created with the
    // parent that the scope hands in.
    auto *scope = new DesignSizeScope([](QWidget *parent) -> QWidget * { return new SettingsDialogFrame(parent); });
    scope->setObjectName(kAppSettingsDialogTag);
    auto bound2 = showModalDialog(scope, nullptr, appDialogBarrier());
    co_return co_await bound2;
}

} // namespace zyvo::cloud
