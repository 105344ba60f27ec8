#pragma once

#include <QString>

namespace zyvo::links {
class ConnectionManager;
class DeviceEventDispatcher;
class DeviceEventListener;
} // namespace zyvo::links

namespace zyvo::frame {

// The identity hash code logs print for an object (stable for its life).
qint64 identityHashCode(const void *object);

// A disposed family controller is no longer the device manager's listener: logs
// "removelistener <hash>" and clears the manager's listener slot, whichever object it held.
void releaseManagerListener(links::ConnectionManager &manager, const void *controller);

// A disposed family controller leaves both member lists of its device-event hub (where it is a member).
void leaveDeviceEventHub(links::DeviceEventDispatcher &hub, links::DeviceEventListener *controller);

} // namespace zyvo::frame
