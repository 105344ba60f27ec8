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

private:
    QPointer<links::ConnectionManager> m_manager;
    links::ProductRegistry &m_registry;
};

} // namespace zyvo::control
