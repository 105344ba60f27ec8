#pragma once

#include <QCoro/QCoroTask>

namespace zyvo::links {
class ConnectionManager;
}

namespace zyvo::control {

// What the family controllers do with the scan when no device is linked, over the connection manager's
// BLE side.

// Replaces a pending scan restart by one 500 ms from now.
void restartScanTimer(links::ConnectionManager &manager);
// full: empties the two found-device lists at once. Otherwise the lists are collected afresh: the pending
// collection is dropped and the lists seen over the next 2 s replace them.
void resetScanLists(links::ConnectionManager &manager, bool full = false);

// Disconnects the linked device and resets the connection (restarting the scan when nothing is linked
// afterwards), then closes the tagged loading dialog. The first form uses the root view's connection
// manager. False when nothing was disconnected.
QCoro::Task<bool> disconnectAction();
QCoro::Task<bool> disconnectAction(links::ConnectionManager &manager);

} // namespace zyvo::control
