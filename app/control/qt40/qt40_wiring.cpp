/*
 * Links the service registry to the QT-40 controller, so callers reach its commands, CC views and
 * disposal without its full header. The controller is registered as a lazy provider; one lookup
 * may create it, while the others and disposal settle for one that already exists. Closing a view
 * therefore does not build a controller just to tear it down. From commands back to controller the
 * way is the QObject parent.
 */
#include "app/control/qt40/qt40_wiring.h"

#include "app/control/qt40/qt40_cc_handler.h"
#include "app/control/qt40/qt40_controller.h"
#include "app/frame/service_registry.h"

namespace zyvo::control {

void provideQt40Controller(frame::ServiceRegistry &registry, Qt40ControllerOptions options) {
    registry.provideLazy<Qt40Controller>([options] { return newQt40Controller(options); });
}

Qt40Commands *findQt40Commands(frame::ServiceRegistry &registry) {
    auto *c = registry.find<Qt40Controller>();
    return c ? &c->commands() : nullptr;
}

Qt40Commands *findCreatedQt40Commands(const frame::ServiceRegistry &registry) {
    auto *c = registry.findCreated<Qt40Controller>();
    return c ? &c->commands() : nullptr;
}

Qt40Commands *qt40CommandsOf(FamilyController *controller) {
    // A controller of another family, or null, gives null here, because qobject_cast checks the
    // real type.
    auto *c = qobject_cast<Qt40Controller *>(controller);
    return c ? &c->commands() : nullptr;
}

// Every Qt40Commands the app holds is a part of the controller the registry made.
FamilyController *qt40ControllerOf(Qt40Commands &commands) { return static_cast<Qt40Controller *>(commands.parent()); }

Qt40CcViews &qt40CcViewsOf(Qt40Commands &controller) {
    return static_cast<Qt40Controller *>(controller.parent())->deviceCcHandler().views;
}

void disposeCreatedQt40Controller(const frame::ServiceRegistry &registry, TeardownPeers peers) {
    if (auto *c = registry.findCreated<Qt40Controller>()) disposeQt40Controller(*c, peers);
}

} // namespace zyvo::control
