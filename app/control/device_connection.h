#pragma once

// The app's device connection as the pages read it: whether a device is linked and initialised, whether an
// attempt runs or failed, the devices found, the USB cable state, and a new attempt on demand. Pages hold
// this instead of the connection manager of the links.

#include <QObject>
#include <QPointer>

#include <functional>

namespace zyvo::frame {
class ServiceRegistry;
}
namespace zyvo::links {
class ConnectionManager;
}

namespace zyvo::control {

class DeviceConnection {
public:
    DeviceConnection() = default;
    explicit DeviceConnection(links::ConnectionManager *manager);
    // The root view's connection manager (the one a family's disposal uses); none while it is not mounted.
    static DeviceConnection ofRootView();
    // The registry's connection manager when one is registered; none otherwise (nothing is created).
    static DeviceConnection ofServices(frame::ServiceRegistry &registry);

    // False without a manager, or once it is gone; every reading is then false.
    bool isValid() const;
    bool connected() const;
    // The family controller of the running attempt has its link (its start-up read may still run), or the
    // device is connected.
    bool linked() const;
    // Connected and the family's start-up read succeeded, and none of its background reads failed.
    bool initialised() const;
    bool failed() const;
    // An attempt is under way.
    bool connecting() const;
    // Either device list holds a device.
    bool anyDeviceFound() const;
    // The links' judgement that a USB cable carries a device.
    bool usbCableConnected() const;

    // A new attempt on the current link device (or on the device a failed start-up read disconnected), not
    // awaited: its result arrives as a change.
    void retry() const;
    // A family controller's background read failed twice: marks the attempt failed, once per attempt.
    void markLoadFailed() const;
    bool loadFailureReported() const;
    // Calls `onChange` on every change of the attempt or of the found devices (the readings above) while
    // `context` lives; nothing without a manager.
    void followAttempt(QObject *context, std::function<void()> onChange) const;
    // Calls `onChange` with the new cable state while `context` lives; nothing without a manager.
    void followUsbCable(QObject *context, std::function<void(bool)> onChange) const;

    // Whether the registry's link manager has a device linked; false without one (nothing is created).
    static bool deviceLinked(frame::ServiceRegistry &registry);
    // Whether the app's own link manager has a current device (whichever family shows it).
    static bool appDeviceLinked();

private:
    links::ConnectionManager *manager() const;
    QPointer<QObject> m_manager;
};

} // namespace zyvo::control
