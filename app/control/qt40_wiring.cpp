/*
 * Puts one lazily built Qt40Controller into the service registry and lets callers reach it as
 * Qt40Commands, through its CC views or for teardown.
 */
#include "app/control/qt40_wiring.h"

#include "app/control/qt40_cc_handler.h"
#include "app/control/qt40_controller.h"
#include "app/frame/service_registry.h"

namespace zyvo::control {

void provideQt40Controller(frame::ServiceRegistry &registry, Qt40ControllerOptions options) {
    // The options are captured by value because the factory runs later, when the caller's argument
    // may be gone.
    registry.provideLazy<Qt40Controller>([options] { return newQt40Controller(options); });
}

Qt40Commands *findQt40Commands(frame::ServiceRegistry &registry) { return registry.find<Qt40Controller>(); }

Qt40Commands *findCreatedQt40Commands(const frame::ServiceRegistry &registry) {
    return registry.findCreated<Qt40Controller>();
}

// Every Qt40Commands the app holds is the controller the registry made.
Qt40CcViews &qt40CcViewsOf(Qt40Commands &controller) { return static_cast<Qt40Controller &>(controller).deviceCcHandler().views; }

void disposeCreatedQt40Controller(const frame::ServiceRegistry &registry, TeardownPeers peers) {
    // A null lookup means there is nothing to dispose of.
    if (auto *c = registry.findCreated<Qt40Controller>()) disposeQt40Controller(*c, peers);
}

} // namespace zyvo::control
