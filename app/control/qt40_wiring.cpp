#include "app/control/qt40_wiring.h"

#include "app/control/qt40_cc_handler.h"
#include "app/control/qt40_controller.h"
#include "app/frame/service_registry.h"

namespace zyvo::control {

void provideQt40Controller(frame::ServiceRegistry &registry, Qt40ControllerOptions options) {
    registry.provideLazy<Qt40Controller>([options] { return newQt40Controller(options); });
}

Qt40Commands *findQt40Commands(frame::ServiceRegistry &registry) { return registry.find<Qt40Controller>(); }

Qt40Commands *findCreatedQt40Commands(const frame::ServiceRegistry &registry) {
    return registry.findCreated<Qt40Controller>();
}

Qt40Controller *findQt40Controller(frame::ServiceRegistry &registry) { return registry.find<Qt40Controller>(); }

// Every first-family model is a controller: only the controller can be built.
Qt40Controller *wholeQt40Controller(Qt40Commands *commands) { return static_cast<Qt40Controller *>(commands); }
Qt40Controller &wholeQt40Controller(Qt40Commands &commands) { return static_cast<Qt40Controller &>(commands); }
const Qt40Controller &wholeQt40Controller(const Qt40StateModel &model) { return static_cast<const Qt40Controller &>(model); }
Qt40Commands *qt40CommandsOf(Qt40Controller *controller) { return controller; }

Qt40CcViews &qt40CcViewsOf(Qt40Commands &controller) { return wholeQt40Controller(controller).deviceCcHandler().views; }

void disposeCreatedQt40Controller(const frame::ServiceRegistry &registry, TeardownPeers peers) {
    if (auto *c = registry.findCreated<Qt40Controller>()) disposeQt40Controller(*c, peers);
}

} // namespace zyvo::control
