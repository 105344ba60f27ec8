/*
 * Answers questions about the device connection by asking the connection manager afresh on each
 * call, so no reading is cached here and copies of an object agree. The only state is a guarded
 * pointer that turns null when the manager is destroyed. Each reading and action therefore
 * resolves it first and ends as false or as no action without a manager. The two static link
 * checks ask a link manager directly and need no connection manager.
 */
#include "app/control/device_connection.h"

#include "app/control/controller_teardown.h"
#include "app/frame/service_registry.h"
#include "app/links/connection_manager.h"
#include "app/links/device_events.h"

namespace zyvo::control {

DeviceConnection::DeviceConnection(links::ConnectionManager *manager) : m_manager(manager) {}

DeviceConnection DeviceConnection::ofRootView() { return DeviceConnection(appTeardownPeers().manager); }

DeviceConnection DeviceConnection::ofServices(frame::ServiceRegistry &registry) {
    if (!registry.has<links::ConnectionManager>()) return {};
    return DeviceConnection(&registry.lookup<links::ConnectionManager>());
}

bool DeviceConnection::deviceLinked(frame::ServiceRegistry &registry) {
    auto *manager = registry.find<links::LinkManager>();
    return manager && manager->currentLinkDevice().has_value();
}

// Asks the shared link manager, whereas deviceLinked() asks the one in the given registry; the two
// answers can differ if that registry holds another.
bool DeviceConnection::appDeviceLinked() { return links::LinkManager::shared().currentLinkDevice().has_value(); }

// The pointer is stored as QObject so that the header manages with a forward declaration. The
// downcast holds because the constructor, which takes a ConnectionManager, is what fills it; null
// stays null.
links::ConnectionManager *DeviceConnection::manager() const {
    return static_cast<links::ConnectionManager *>(m_manager.data());
}

bool DeviceConnection::isValid() const { return manager() != nullptr; }

bool DeviceConnection::connected() const {
    const auto *m = manager();
    return m && m->connected();
}

bool DeviceConnection::linked() const {
    const auto *m = manager();
    return m && (m->linked() || m->connected());
}

bool DeviceConnection::initialised() const {
    const auto *m = manager();
    // A failed background read leaves the device connected, but its page must not count as loaded.
    return m && m->connected() && m->initResult() && !m->loadFailureReported();
}

bool DeviceConnection::failed() const {
    const auto *m = manager();
    return m && m->failed();
}

bool DeviceConnection::connecting() const {
    const auto *m = manager();
    return m && m->busy();
}

bool DeviceConnection::anyDeviceFound() const {
    const auto *m = manager();
    return m && !(m->usbDevices().isEmpty() && m->bleDevices().isEmpty());
}

bool DeviceConnection::usbCableConnected() const {
    const auto *m = manager();
    return m && m->otgStatus();
}

// Const because the manager changes, not this object.
void DeviceConnection::retry() const {
    auto *m = manager();
    if (!m) return;
    m->retryFailedAttempt();
}

void DeviceConnection::markLoadFailed() const {
    if (auto *m = manager()) m->markLoadFailed();
}

bool DeviceConnection::loadFailureReported() const {
    const auto *m = manager();
    return m && m->loadFailureReported();
}

// `context` is the receiver of both connections, so Qt removes them when it is destroyed. Nothing
// is called for the present state, which the caller has to read itself, and each further call adds
// another pair of connections.
void DeviceConnection::followAttempt(QObject *context, std::function<void()> onChange) const {
    auto *m = manager();
    if (!m || !context) return;
    // Copied here because the next connect still needs the function. An event that emits both
    // signals calls it twice, so it must bear repeats.
    QObject::connect(m, &links::ConnectionManager::attemptChanged, context, onChange);
    QObject::connect(m, &links::ConnectionManager::devicesChanged, context, std::move(onChange));
}

void DeviceConnection::followUsbCable(QObject *context, std::function<void(bool)> onChange) const {
    auto *m = manager();
    if (!m || !context) return;
    QObject::connect(m, &links::ConnectionManager::otgStatusChanged, context, std::move(onChange));
}

} // namespace zyvo::control
