/*
 * Creates the app-wide model selection, joins it to the connection manager and runs a product's
 * processor set-up before the product is handed out. A static initialiser at the end registers the
 * provider with the root view, and deviceModelService() runs the same provider if the app's
 * registry still lacks the service. The selection's hooks all act on the shared link manager. The
 * processor set-up is a single function for the whole process.
 */
#include "app/control/device_model_service.h"

#include "app/control/product_pages.h"
#include "app/frame/root_routes.h"
#include "app/frame/service_registry.h"
#include "app/links/device_events.h"
#include "app/links/device_transports.h"
#include "engine/logger.h"

#include <exception>

namespace zyvo::control {

namespace {

// A function-local static is built on first use, so a set-up can be installed from another file's
// static initialiser whatever order these run in.
ProductProcessorSetUp &processorSetUp() {
    static ProductProcessorSetUp setUp;
    return setUp;
}

std::shared_ptr<DeviceModelSelection> makeService() {
    DeviceModelSelection::Hooks hooks;
    hooks.linkedDevice = [] { return links::LinkManager::shared().currentLinkDevice(); };
    // Captures nothing and takes the device by value, so all the coroutine needs lives in its own
    // frame while the connect is pending.
    hooks.connect = [](links::XDeviceInfo device) -> QCoro::Task<bool> {
        auto connecting = links::LinkManager::shared().transports().connectByKind(device);
        const bool ok = co_await connecting;
        co_return ok;
    };
    hooks.registerNames = [](const links::LinkOptions &options) { links::LinkManager::shared().applyOptions(options); };
    return std::make_shared<DeviceModelSelection>(&links::ProductRegistry::shared(), std::move(hooks));
}

} // namespace

void provideDeviceModelService(frame::ServiceRegistry &registry) {
    if (!registry.has<DeviceModelSelection>()) registry.provideLazy<DeviceModelSelection>(&makeService);
    frame::ServiceRegistry *r = &registry;
    // A manager that already exists gets the selection now, which makes the lookup create it.
    // Otherwise the factory below does this when the manager is first needed, and both stay
    // uncreated until then.
    if (auto *manager = registry.findCreated<links::ConnectionManager>()) {
        manager->setProductSelection(&registry.lookup<DeviceModelSelection>());
        return;
    }
    registry.provideLazy<links::ConnectionManager>([r] {
        auto manager = std::make_shared<links::ConnectionManager>(&links::LinkManager::shared(),
                                                                  &links::ProductRegistry::shared());
        manager->setProductSelection(&r->lookup<DeviceModelSelection>());
        return manager;
    });
}

DeviceModelSelection &deviceModelService() {
    auto &services = frame::appServices();
    if (!services.has<DeviceModelSelection>()) provideDeviceModelService(services);
    return services.lookup<DeviceModelSelection>();
}

void setProductProcessorSetUp(ProductProcessorSetUp setUp) { processorSetUp() = std::move(setUp); }
const ProductProcessorSetUp &productProcessorSetUp() { return processorSetUp(); }

bool needsProcessorSetUp(const links::ProductDefinition &product) {
    return !productPages(product).versions.empty() && product.processor.isValid() && !product.processor.isNull();
}

// The product is read once, before the await. If the selection changes during the set-up, the
// answer is still the product the set-up ran for.
QCoro::Task<links::ProductPtr> awaitCurrentProduct(DeviceModelSelection &service) {
    links::ProductPtr product = service.currentProduct();
    if (!product || !needsProcessorSetUp(*product) || !processorSetUp()) co_return product;
    // The try block covers the call that starts the set-up as well as the await, so a
    // std::exception from either is logged and the product still answered.
    try {
        auto setUp = processorSetUp()(product);
        const bool loaded = co_await setUp;
        if (!loaded) engine::zlog(QStringLiteral("product processor not loaded: ") + product->name);
    } catch (const std::exception &e) {
        engine::zlog(QStringLiteral("product processor error: ") + QString::fromUtf8(e.what()));
    }
    co_return product;
}

namespace {
// The root view provides the service with its other app-wide objects.
const bool g_provided = (frame::addRootStateProvider(&provideDeviceModelService), true);
} // namespace

} // namespace zyvo::control
