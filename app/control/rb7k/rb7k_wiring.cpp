/*
 * Builds the controller bundle for the home page and turns a registry or a FamilyController into
 * the commands behind it. Creation goes through newRb7kController, lookups give null on a miss,
 * and closing acts just on a controller the registry has already made.
 */
#include "app/control/rb7k/rb7k_wiring.h"

#include "app/control/rb7k/rb7k_controller.h"
#include "app/frame/service_registry.h"

namespace zyvo::control {

Rb7kHomeController newRb7kHomeController(Rb7kControllerOptions options, Rb7kStartHostHooks hooks) {
    auto controller = newRb7kController(std::move(options));
    // The commands pointer owns nothing: it stays valid as long as some holder keeps the
    // controller's shared pointer.
    return {controller, &controller->commands(), std::make_shared<Rb7kControllerStartHost>(controller, std::move(hooks))};
}

void provideRb7kController(frame::ServiceRegistry &registry, const std::shared_ptr<Rb7kController> &controller) {
    registry.provide<Rb7kController>(controller);
}

Rb7kCommands *rb7kCommandsIn(frame::ServiceRegistry &registry) {
    auto *c = registry.find<Rb7kController>();
    return c ? &c->commands() : nullptr;
}

Rb7kCommands *createdRb7kCommandsIn(const frame::ServiceRegistry &registry) {
    auto *c = registry.findCreated<Rb7kController>();
    return c ? &c->commands() : nullptr;
}

Rb7kCommands *rb7kCommandsOf(FamilyController *controller) {
    auto *c = qobject_cast<Rb7kController *>(controller);
    return c ? &c->commands() : nullptr;
}

void disposeRb7kControllerIn(const frame::ServiceRegistry &registry, TeardownPeers peers) {
    if (auto *c = registry.findCreated<Rb7kController>()) disposeRb7kController(*c, peers);
}

} // namespace zyvo::control
