#pragma once

class QObject;

namespace zyvo::links {
class ConnectionManager;
}

namespace zyvo::shell {

// Shows what the connection manager raises while `context` lives: its loading overlays and toasts through
// the control library. The device-list notice needs nothing more here: the product home host empties
// itself once the device model is left, which brings the device list back.
void showLinkNotices(links::ConnectionManager &manager, QObject *context);

} // namespace zyvo::shell
