#pragma once

#include "app/links/connection_manager.h"

namespace zyvo::links {

// The tests' way to stand a connection manager in a given state without running the router for it; each
// arrangement tells the manager's own signal, as the router would.
struct ConnectionManagerSeam {
    struct Attempt {
        bool connected = false;
        bool busy = false;
        bool failed = false;
        bool initResult = false;
        bool linked = false;
    };
    static void arrangeAttempt(ConnectionManager &m, const Attempt &a) {
        m.m_connected = a.connected;
        m.m_busy = a.busy;
        m.m_failed = a.failed;
        m.m_initResult = a.initResult;
        m.m_linked = a.linked;
        m.tellAttempt();
    }
    static void arrangeDevices(ConnectionManager &m, QList<XDeviceInfo> usb, QList<XDeviceInfo> ble = {}) {
        m.m_usbDevices = std::move(usb);
        m.m_bleDevices = std::move(ble);
        m.tellDevices();
    }
    static void arrangeOtgStatus(ConnectionManager &m, bool status) { m.m_otgStatus = status; }
    static void arrangeDeviceWasConnected(ConnectionManager &m, bool was) { m.m_deviceWasConnected = was; }
};

} // namespace zyvo::links
