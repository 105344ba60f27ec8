#pragma once

namespace zyvo::links {
class ConnectionManager;
class DeviceEventDispatcher;
} // namespace zyvo::links

namespace zyvo::catalog {
class StompCatalogueState;
}

namespace zyvo::control {

class Qt40Controller;
class StompController;
class Rb7kController;

// What a family controller leaves when its route closes: the device manager state (the connection manager,
// whose listener slot and request queue it used) and the device-event hub it may be a member of.
struct TeardownPeers {
    links::ConnectionManager *manager = nullptr;
    links::DeviceEventDispatcher *hub = nullptr;
};

// The root navigator's connection manager (none while the root view is not mounted, so a late disposal
// still runs its own steps) and the app-wide device-event hub.
TeardownPeers appTeardownPeers();

// The first family's disposal, in this order: the page's pending record and the pending items, the text
// notifiers, "removelistener ..." on the manager, the manager's request queue emptied (its waiting request
// fails at once), "disposedisposedispose ", the catalogue source and the link listener, the timer, the hub,
// then the base disposal.
void disposeQt40Controller(Qt40Controller &controller, TeardownPeers peers = appTeardownPeers());
// Second and third family: "removelistener ...", the timers, the hub, the base disposal.
void disposeRb7kController(Rb7kController &controller, TeardownPeers peers = appTeardownPeers());
void disposeStompController(StompController &controller, TeardownPeers peers = appTeardownPeers());

// A family app view's close: the device manager's request queue is emptied and its waiting request cancelled (it
// fails at once instead of waiting for its time-out). Nothing without a manager.
void cancelDeviceManagerRequests(links::ConnectionManager *manager);

// The third family's app state at its family's close: the context it holds cleared, then the base disposal.
void disposeStompAppState(catalog::StompCatalogueState &state);

} // namespace zyvo::control
