#pragma once

// The first family's connection watch: while the family is open it follows the connection manager's USB
// device list and, when a device turns up there while the family is linked some other way, offers to move
// the link to USB.

#include <QObject>
#include <QPointer>

#include <functional>

namespace zyvo::links {
class ConnectionManager;
struct DeviceListDiff;
}

namespace zyvo::control {

class Qt40ConnectionWatch : public QObject {
    Q_OBJECT
public:
    using Offer = std::function<void()>;
    // Without a manager nothing is watched; the offer is the view's (the USB switch prompt with its device-list flag).
    Qt40ConnectionWatch(links::ConnectionManager *manager, Offer offer, QObject *parent = nullptr);
    ~Qt40ConnectionWatch() override;
    bool isWatching() const { return m_listenerId != 0; }
    // One change of the USB device list; answers true so that the manager's other listeners hear it too.
    bool onDeviceListDiff(const links::DeviceListDiff &diff);

private:
    QPointer<links::ConnectionManager> m_manager;
    Offer m_offer;
    int m_listenerId = 0;
};

} // namespace zyvo::control
