#include "app/shell/family_back.h"

#include "app/control/device_model_service.h"
#include "app/control/product_descriptors.h"
#include "app/frame/back_navigation.h"
#include "app/home/app_shell_model.h"
#include "app/frame/root_routes.h"
#include "app/frame/route_helpers.h"
#include "app/frame/service_registry.h"
#include "app/links/connection_manager.h"
#include "app/links/device_events.h"
#include "app/settings/factory_reset.h"

#include <QWidget>

namespace zyvo::shell {

namespace {

bool isFirstFamily(const links::ProductPtr &product) {
    const auto &qt40 = control::qt40Descriptor().definition;
    return product && qt40 && product->sameProduct(*qt40);
}

} // namespace

void familyRootBack() {
    auto &selection = control::deviceModelService();
    const links::ProductPtr product = selection.currentProduct();
    links::ConnectionManager *manager = frame::appServices().find<links::ConnectionManager>();
    settings::FamilyBackHooks hooks;
    hooks.flushPendingNotify = selection.flushPendingNotify;
    hooks.hasActiveLink = [manager] { return manager ? manager->linkManager().hasLinkDevice() : links::LinkManager::shared().hasLinkDevice(); };
    hooks.leavesWhileLinked = isFirstFamily(product);
    // Without a selected model there is nothing to leave.
    if (product) {
        hooks.clearSelectedDeviceModel = [manager, &selection] {
            if (manager) manager->leaveDeviceModel();
            else selection.clearSelectedDeviceModel();
        };
    }
    settings::handleFamilyBack(hooks);
}

bool takeUnhandledBack(QWidget *origin) {
    // A page pushed over the home window (the app settings, the cloud pages) goes back to it; the home window
    // itself sits over the start page, which is never shown again.
    frame::Router *router = frame::rootRouter();
    if (router && router->canPop() && router->topRouteName() != QStringLiteral("index")) {
        router->pop();
        return true;
    }
    // The product's page is up (its family may still be on its splash, before its page tree exists), or a
    // family's page tree shows: the family's root guard has the request.
    const bool productPage = home::appShellModel().visiblePage() == home::AppShellModel::kProductPage &&
                             control::deviceModelService().currentProduct();
    if (!productPage && !frame::shownBackTarget(origin)) return false;
    familyRootBack();
    return true;
}

} // namespace zyvo::shell
