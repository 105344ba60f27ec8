#include "app/control/connection_link_page_model.h"

#include "app/frame/service_registry.h"

namespace zyvo::control {

ConnectionLinkPageModel::ConnectionLinkPageModel(links::ConnectionManager &manager, links::ProductRegistry &registry,
                                                 QObject *parent)
    : LinkPageModel(parent), m_manager(&manager), m_registry(registry) {
    connect(&manager.linkManager().transports().ble(), &links::BleMidiLink::scanningChanged, this,
            &LinkPageModel::scanningChanged);
}

bool ConnectionLinkPageModel::scanning() const {
    return m_manager && m_manager->linkManager().transports().ble().scanning();
}

QCoro::Task<void> ConnectionLinkPageModel::toggleScan() {
    if (!m_manager) co_return;
    auto bound1 = m_manager->toggleScan(scanning());
    co_await bound1;
}

QList<OfferedProduct> ConnectionLinkPageModel::offeredProducts() const {
    QList<OfferedProduct> out;
    for (const auto &p : m_registry.products()) out.append(OfferedProduct{p->name, p->code, p->logo, p->type});
    return out;
}

QCoro::Task<void> ConnectionLinkPageModel::switchToProduct(OfferedProduct product) {
    if (!m_manager) co_return;
    // The tile names its product by name and code: two products may share a code, never both.
    links::ProductPtr chosen;
    for (const auto &p : m_registry.products()) {
        if (p->name == product.name && p->code == product.code) {
            chosen = p;
            break;
        }
    }
    if (chosen) co_await m_manager->switchToDevice(chosen);
}

LinkPageModel &linkPageModel() {
    auto &services = frame::appServices();
    if (auto *model = services.find<LinkPageModel>()) return *model;
    if (!services.has<links::ConnectionManager>()) links::registerLinkServices(services);
    auto &manager = services.lookup<links::ConnectionManager>();
    return *services.provide<LinkPageModel>(
        std::make_shared<ConnectionLinkPageModel>(manager, links::ProductRegistry::shared()));
}

} // namespace zyvo::control
