/*
 * Takes controllers and the device manager out of the objects that could still call them. The
 * release and leave functions each undo one registration, while disposeController and
 * disposeDeviceManager run a whole disposal, and disposeRunServices ends the run with the manager
 * first and the network monitor second.
 */
#include "app/control/link_teardown.h"

#include "app/control/controller_teardown.h"
#include "app/control/family_controller.h"
#include "app/control/qt40/qt40_controller.h"
#include "app/control/rb7k/rb7k_controller.h"
#include "app/control/stomp/stomp_controller.h"
#include "app/frame/network_monitor.h"
#include "app/frame/service_registry.h"
#include "app/links/connection_manager.h"
#include "app/links/device_events.h"
#include "app/links/protocol_link.h"
#include "engine/log_levels.h"
#include "engine/logger.h"

#include <QHash>

#include <algorithm>

namespace zyvo::control {

using namespace frame;

// Meant for log lines and not as a key: different objects can share a value once the hash is
// masked to 0..1073741823.
qint64 identityHashCode(const void *object) {
    // Thirty bits, as such hash codes usually print.
    return qint64(qHash(quintptr(object)) & 0x3FFFFFFF);
}

void releaseManagerListener(links::ConnectionManager &manager, const void *controller) {
    engine::zdebug(QStringLiteral("removelistener ") + QString::number(identityHashCode(controller)));
    manager.storeListener(nullptr);
}

void leaveDeviceEventHub(links::DeviceEventDispatcher &hub, links::DeviceEventListener *controller) {
    const auto &listeners = hub.eventListeners();
    if (std::find(listeners.begin(), listeners.end(), controller) != listeners.end()) hub.removeEventListener(controller);
    const auto &others = hub.otherMembers();
    // The second list compares plain addresses, so this finds the member only if it was added with
    // the address of its DeviceEventListener part. Under multiple inheritance another base of the
    // same object can have another address.
    void *asMember = static_cast<void *>(controller);
    if (std::find(others.begin(), others.end(), asMember) != others.end()) hub.removeOtherMember(asMember);
}

// A pointer to a class derived from DeviceEventListener picks the overload above, because
// conversion to a base ranks before conversion to void pointer.
void leaveDeviceEventHub(links::DeviceEventDispatcher &hub, void *member) {
    const auto &others = hub.otherMembers();
    if (std::find(others.begin(), others.end(), member) != others.end()) hub.removeOtherMember(member);
}

void disposeController(control::FamilyController &controller) {
    controller.dispose();
    using FC = control::FamilyController;
    // The signals are cut one by one, after dispose(), so notifications sent during disposal still
    // arrive and connections to other signals stay. A new notification signal in FamilyController
    // needs its own line here.
    QObject::disconnect(&controller, &FC::changed, nullptr, nullptr);
    QObject::disconnect(&controller, &FC::presetChanged, nullptr, nullptr);
    QObject::disconnect(&controller, &FC::chainChanged, nullptr, nullptr);
    QObject::disconnect(&controller, &FC::blockParamsChanged, nullptr, nullptr);
    QObject::disconnect(&controller, &FC::irListsChanged, nullptr, nullptr);
    QObject::disconnect(&controller, &FC::settingsChanged, nullptr, nullptr);
    QObject::disconnect(&controller, &FC::looperTunerChanged, nullptr, nullptr);
}

void disposeRunServices() {
    if (auto *manager = appServices().findCreated<links::ConnectionManager>()) disposeDeviceManager(*manager);
    NetworkStatusMonitor::instance().dispose();
}

void disposeDeviceManager(links::ConnectionManager &manager) {
    // The later steps work through this reference because asking for the shared link manager after
    // forgetShared() would give a new one.
    links::LinkManager &linkManager = manager.linkManager();
    linkManager.protocolLink().removeAllMessageListeners();
    links::LinkManager::forgetShared();
    const auto &members = linkManager.eventListeners();
    if (std::find(members.begin(), members.end(), &manager) != members.end()) linkManager.removeEventListener(&manager);
    manager.dispose();
}

} // namespace zyvo::control
