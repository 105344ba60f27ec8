#pragma once

#include "app/control/controller_teardown.h"
#include "app/control/family_app_objects.h"

namespace zyvo::frame {
class ServiceRegistry;
}

namespace zyvo::control {

class Qt40Commands;
class Qt40Controller;
class Qt40StateModel;
class FamilyController;
struct Qt40CcViews;

// What a family view does with its first-family controller, without the controller's whole header: the
// registry creates it (started, on its link) when first read, pages find it as the commands they use, the
// device's own control changes reach the views the page hands over, and closing the view disposes it.
void provideQt40Controller(frame::ServiceRegistry &registry, Qt40ControllerOptions options);
// Creates the controller when it is not yet.
Qt40Commands *findQt40Commands(frame::ServiceRegistry &registry);
// None while nothing has read the controller.
Qt40Commands *findCreatedQt40Commands(const frame::ServiceRegistry &registry);
// The commands of a family controller that is the QT-40 one (a device context the shared pages hold).
Qt40Commands *qt40CommandsOf(FamilyController *controller);
// The controller the commands belong to: what the family's pages hand the shared pages that write to it.
FamilyController *qt40ControllerOf(Qt40Commands &commands);
Qt40CcViews &qt40CcViewsOf(Qt40Commands &controller);
void disposeCreatedQt40Controller(const frame::ServiceRegistry &registry, TeardownPeers peers);

} // namespace zyvo::control
