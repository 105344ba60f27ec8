#pragma once

#include "app/control/link_page_model.h"
#include "app/links/connection_manager.h"

#include <QPointer>

namespace zyvo::control {

// The device pages' model over the connection manager, the BLE link's scanning notifier and the
// product registry.
class ConnectionLinkPageModel final : public LinkPageModel {
    Q_OBJECT
public:
    ConnectionLinkPageModel(links::ConnectionManager &manager, links::ProductRegistry &registry,
                            QObject *parent = nullptr);

    bool scanning() const override;
    QCoro::Task<void> toggleScan() override;
    QList<OfferedProduct> offeredProducts() const override;
    QCoro::Task<void> switchToProduct(OfferedProduct product) override;
    QList<FoundDevice> foundDevices() const override;
    QCoro::Task<void> tapFoundDevice(FoundDevice device) override;
    QCoro::Task<void> disconnectFoundDevice(FoundDevice device) override;

    // After a tile's connect or disconnect: a connected device's product becomes the current one, with the
    // links set up for that product; a device no product matches gets the toast "No matching product found".
    void afterDeviceConnect(bool connected, const links::XDeviceInfo &device);

private:
    std::optional<links::XDeviceInfo> linkDevice(const FoundDevice &device) const;
    QPointer<links::ConnectionManager> m_manager;
    links::ProductRegistry &m_registry;
};

} // namespace zyvo::control
