/*
 * Drives the BLE scanning around a device restart. Construction switches automatic reconnecting
 * off before the first scan step and arms one timer for a second step. Destruction cancels that
 * timer, then stops the scan.
 */
#include "app/control/reset_connection_watch.h"

#include "app/frame/service_registry.h"
#include "app/links/connection_manager.h"
#include "app/links/device_transports.h"
#include "engine/logger.h"

namespace zyvo::control {

ResetDialogConnectionWatch::ResetDialogConnectionWatch(links::ConnectionManager *manager, QObject *parent)
    : QObject(parent), m_manager(manager) {
    // Without a manager no timer is armed and scanSteps() stays 0.
    if (!manager) return;
    auto &ble = manager->linkManager().transports().ble();
    // The restarting device must come back as a fresh connection, not be taken over by the reconnect.
    if (ble.options) ble.options->autoReconnect = false;
    manager->forgetDeviceWasConnected();
    scanStep();
    m_rescan = engine::timers().singleShot(kRescanMs, this, [this] { scanStep(); });
}

ResetDialogConnectionWatch::~ResetDialogConnectionWatch() {
    m_rescan.cancel();
    // The QPointer turns null if the manager was destroyed first, so the teardown skips it then.
    if (m_manager) m_manager->linkManager().transports().ble().stopScan();
}

void ResetDialogConnectionWatch::scanStep() {
    if (!m_manager) return;
    ++m_steps;
    auto &ble = m_manager->linkManager().transports().ble();
    ble.refreshScanLists(true);
    ble.startScan();
    ble.stopBleScanAfter(kScanMs);
}

// A failed lookup is logged and ends like a missing manager, with nullptr, so callers must check
// the result. With a null context the watch has no parent and the caller must delete it.
ResetDialogConnectionWatch *resetDialogConnectionWatch(QObject *context) {
    if (!frame::isRootViewMounted()) return nullptr;
    links::ConnectionManager *manager = nullptr;
    try {
        manager = frame::rootNavigatorContext().find<links::ConnectionManager>();
    } catch (const std::exception &e) {
        engine::zlog(QStringLiteral("resetDialogConnectionWatch error: ") + QString::fromUtf8(e.what()));
    }
    if (!manager) return nullptr;
    return new ResetDialogConnectionWatch(manager, context);
}

} // namespace zyvo::control
