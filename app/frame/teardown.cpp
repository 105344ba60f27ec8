/*
 * Detaches a family controller from the objects that may still point at it, then disposes it.
 * disposeFamilyController sets the order: the manager's listener slot first, the hub second, the
 * controller's own dispose third and its changed signal last. The manager and the hub are both
 * optional, and a null one is skipped.
 */
#include "app/frame/teardown.h"

#include "app/control/family_controller.h"
#include "app/links/connection_manager.h"
#include "app/links/device_events.h"
#include "engine/logger.h"

#include <QHash>

#include <algorithm>

namespace zyvo::frame {

qint64 identityHashCode(const void *object) {
    // Thirty bits, as such hash codes usually print.
    return qint64(qHash(quintptr(object)) & 0x3FFFFFFF);
}

void releaseManagerListener(links::ConnectionManager &manager, const void *controller) {
    engine::zlog(QStringLiteral("removelistener ") + QString::number(identityHashCode(controller)));
    manager.listener = nullptr;
}

// Searches both lists because a controller may sit in either one or in both. Each removal follows
// a hit, so a controller in neither list leaves the hub untouched.
void leaveDeviceEventHub(links::DeviceEventDispatcher &hub, links::DeviceEventListener *controller) {
    const auto &listeners = hub.eventListeners();
    if (std::find(listeners.begin(), listeners.end(), controller) != listeners.end()) hub.removeEventListener(controller);
    const auto &others = hub.otherMembers();
    void *asMember = static_cast<void *>(controller);
    if (std::find(others.begin(), others.end(), asMember) != others.end()) hub.removeOtherMember(asMember);
}

void leaveDeviceEventHub(links::DeviceEventDispatcher &hub, void *member) {
    const auto &others = hub.otherMembers();
    if (std::find(others.begin(), others.end(), member) != others.end()) hub.removeOtherMember(member);
}

void disposeFamilyController(ControllerFamily family, control::FamilyController &controller,
                             links::ConnectionManager *manager, links::DeviceEventDispatcher *hub) {
    if (manager) releaseManagerListener(*manager, &controller);
    if (family == ControllerFamily::First) engine::zlog(QStringLiteral("disposedisposedispose "));
    // The cast picks the void pointer overload, so this searches the hub's other members and not
    // its event listeners.
    if (hub) leaveDeviceEventHub(*hub, static_cast<void *>(&controller));
    controller.dispose();
    QObject::disconnect(&controller, &control::FamilyController::changed, nullptr, nullptr);
}

} // namespace zyvo::frame
