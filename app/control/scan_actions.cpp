/*
 * Carries out scan and disconnect requests on a links::ConnectionManager and its BLE transport.
 * The disconnect without an argument looks the manager up in the root navigator context and hands
 * over to the form that takes one. A disconnect that returns normally, or that finds no manager,
 * also dismisses the "loading2" overlay.
 */
#include "app/control/scan_actions.h"

#include "app/control/ui_port.h"
#include "app/frame/service_registry.h"
#include "app/links/connection_manager.h"
#include "app/links/device_transports.h"
#include "engine/logger.h"

namespace zyvo::control {

void restartScanTimer(links::ConnectionManager &manager) { manager.linkManager().transports().ble().startScanSoon(); }

void resetScanLists(links::ConnectionManager &manager, bool full) {
    manager.linkManager().transports().ble().refreshScanLists(full);
}

QCoro::Task<bool> disconnectAction(links::ConnectionManager &manager) {
    auto disconnecting = manager.disconnectAndReset();
    const bool ok = co_await disconnecting;
    uiPort().dismissLoading(QStringLiteral("loading2"));
    co_return ok;
}

QCoro::Task<bool> disconnectAction() {
    links::ConnectionManager *manager = nullptr;
    // A lookup that throws is logged and leaves the pointer null, so it ends in the same branch as
    // a lookup that gave null.
    try {
        manager = frame::rootNavigatorContext().find<links::ConnectionManager>();
    } catch (const std::exception &e) {
        engine::zlog(QStringLiteral("disconnectAction error: ") + QString::fromUtf8(e.what()));
    }
    if (!manager) {
        // Nothing to disconnect through, but the overlay that asked for it must not stay up.
        uiPort().dismissLoading(QStringLiteral("loading2"));
        co_return false;
    }
    auto disconnecting = disconnectAction(*manager);
    const bool ok = co_await disconnecting;
    co_return ok;
}

} // namespace zyvo::control
