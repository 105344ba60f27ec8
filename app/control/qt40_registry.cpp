/*
 * Looks the controller up by its concrete type and returns it as its commands base.
 */
#include "app/control/qt40_registry.h"

#include "app/control/qt40_controller.h"
#include "app/frame/service_registry.h"

namespace zyvo::control {

// Null stays null through the upcast.
Qt40Commands *qt40CommandsIn(frame::ServiceRegistry &registry) { return registry.find<Qt40Controller>(); }

Qt40Commands *createdQt40CommandsIn(const frame::ServiceRegistry &registry) {
    return registry.findCreated<Qt40Controller>();
}

} // namespace zyvo::control
