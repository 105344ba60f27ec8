/*
 * Answers two questions about the device side: the name of the connected device and the product
 * name behind a model code. Each answer comes from a replaceable function if one is set, and
 * otherwise from the connection manager or the product registry. A missing manager, device or
 * product gives nullopt.
 */
#include "app/cloud/cloud_device_hooks.h"

#include "app/frame/service_registry.h"
#include "app/links/connection_manager.h"
#include "app/links/device_events.h"
#include "app/links/product_registry.h"

namespace zyvo::cloud {

namespace {
std::function<std::optional<QString>()> &deviceSource() {
    static std::function<std::optional<QString>()> source;
    return source;
}
std::function<std::optional<QString>(const QString &)> &productSource() {
    static std::function<std::optional<QString>(const QString &)> source;
    return source;
}
} // namespace

std::optional<QString> connectedDeviceName() {
    // An empty std::function tests false and falls through to the real lookup. An installed source
    // decides alone, even when it returns nullopt.
    if (auto &source = deviceSource()) return source();
    // Only a device manager that exists has a link; asking must not create one.
    auto *manager = frame::appServices().findCreated<links::ConnectionManager>();
    if (!manager) return std::nullopt;
    const links::XDeviceOpt device = manager->linkManager().currentLinkDevice();
    if (!device || !device->connected) return std::nullopt;
    return device->name;
}

std::optional<QString> productNameForCode(const QString &code) {
    if (auto &source = productSource()) return source(code);
    if (code.isEmpty()) return std::nullopt;
    const links::ProductPtr product = links::ProductRegistry::shared().findDescriptorByCode(code);
    if (!product) return std::nullopt;
    return product->name;
}

void setConnectedDeviceNameSource(std::function<std::optional<QString>()> source) { deviceSource() = std::move(source); }
void setProductNameSource(std::function<std::optional<QString>(const QString &)> source) {
    productSource() = std::move(source);
}

} // namespace zyvo::cloud
