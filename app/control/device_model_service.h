#pragma once

#include "app/control/device_model_selection.h"

#include <QCoro/QCoroTask>

#include <functional>

namespace zyvo::frame {
class ServiceRegistry;
}

namespace zyvo::control {

// The app-wide device-model service: the root view provides it (created on first read) and hands it to the
// connection manager, so a connected device's product becomes the current product the product home host shows.
// Its hooks speak to the shared link manager: the linked device, the connect by kind, the name registration.
DeviceModelSelection &deviceModelService();
// Adds the service to a registry (the root view's state providers run this); the connection manager of that
// registry, when not created yet, is created with the service as its product selection.
void provideDeviceModelService(frame::ServiceRegistry &registry);

// A product's "processor" set-up (product-specific data a product with a processor loads before its pages
// show). Installed by the code that knows the processor; none by default, and then nothing is awaited.
using ProductProcessorSetUp = std::function<QCoro::Task<bool>(links::ProductPtr)>;
void setProductProcessorSetUp(ProductProcessorSetUp setUp);
const ProductProcessorSetUp &productProcessorSetUp();
// Whether a product has a set-up to run before its pages: version entries and a processor.
bool needsProcessorSetUp(const links::ProductDefinition &product);

// The service's current product, after the product's processor set-up when it needs one (a failed set-up is
// logged and the product is still answered: its pages show what they have). None while no product is current.
QCoro::Task<links::ProductPtr> awaitCurrentProduct(DeviceModelSelection &service);

} // namespace zyvo::control
