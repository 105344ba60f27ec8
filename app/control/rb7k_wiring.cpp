/*
 * Builds the controller together with its start host, then registers, finds and disposes it
 * through a service registry, where every call uses Rb7kController as the key type.
 */
#include "app/control/rb7k_wiring.h"

#include "app/control/rb7k_controller.h"
#include "app/frame/service_registry.h"

namespace zyvo::control {

Rb7kHomeController newRb7kHomeController(Rb7kControllerOptions options, Rb7kStartHostHooks hooks) {
    auto controller = newRb7kController(std::move(options));
    return {controller, std::make_shared<Rb7kControllerStartHost>(controller, std::move(hooks))};
}

void provideRb7kController(frame::ServiceRegistry &registry, const std::shared_ptr<Rb7kCommands> &commands) {
    // The cast is unchecked: the object behind commands must really be an Rb7kController, or using
    // the result is undefined behaviour.
    registry.provide<Rb7kController>(std::static_pointer_cast<Rb7kController>(commands));
}

Rb7kCommands *rb7kCommandsIn(frame::ServiceRegistry &registry) { return registry.find<Rb7kController>(); }

Rb7kCommands *createdRb7kCommandsIn(const frame::ServiceRegistry &registry) {
    return registry.findCreated<Rb7kController>();
}

void disposeRb7kControllerIn(const frame::ServiceRegistry &registry, TeardownPeers peers) {
    // A null result means there is nothing to dispose.
    if (auto *c = registry.findCreated<Rb7kController>()) disposeRb7kController(*c, peers);
}

} // namespace zyvo::control
