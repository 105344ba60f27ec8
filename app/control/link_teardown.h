#pragma once

#include "app/frame/change_notifier.h"

#include <QString>

namespace zyvo::control {
class FamilyController;
}

namespace zyvo::links {
class ConnectionManager;
class DeviceEventDispatcher;
class DeviceEventListener;
} // namespace zyvo::links

namespace zyvo::control {

// The identity hash code logs print for an object (stable for its life).
qint64 identityHashCode(const void *object);

// A disposed family controller is no longer the device manager's listener: logs
// "removelistener <hash>" and clears the manager's listener slot, whichever object it held.
void releaseManagerListener(links::ConnectionManager &manager, const void *controller);

// A disposed family controller leaves both member lists of its device-event hub (where it is a member).
void leaveDeviceEventHub(links::DeviceEventDispatcher &hub, links::DeviceEventListener *controller);

// The same for a member kept in the hub's second list by its address.
void leaveDeviceEventHub(links::DeviceEventDispatcher &hub, void *member);

// The base disposal of a controller: disposed from here on, every listener of its change notification
// dropped (later notifications reach nobody).
void disposeController(control::FamilyController &controller);

// The device manager state's disposal (with the root view): every device-data listener of its link manager's
// protocol link removed, the app-wide link manager forgotten (the next use gets a new one with empty member
// lists), the manager out of its link manager's member list, then its own base disposal.
void disposeDeviceManager(links::ConnectionManager &manager);

// The end of the run: the device manager state (when it was created) and the network status monitor.
void disposeRunServices();

} // namespace zyvo::control
