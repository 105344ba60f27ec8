#pragma once

// How the second family's home page and its pages hold the controller without its full header: the
// controller is made, kept and let go of here, and a page gets the part it uses.

#include "app/control/controller_teardown.h"
#include "app/control/rb7k/rb7k_start_read.h"

#include <memory>

namespace zyvo::frame {
class ServiceRegistry;
}

namespace zyvo::control {

class Rb7kCommands;
class FamilyController;

// A new, started controller (newRb7kController) with the start host over it, as the home page holds them:
// the controller to keep and its commands to hand to the pages.
struct Rb7kHomeController {
    std::shared_ptr<Rb7kController> controller;
    Rb7kCommands *commands = nullptr;
    std::shared_ptr<catalog::Rb7kStartHost> startHost;
};
Rb7kHomeController newRb7kHomeController(Rb7kControllerOptions options, Rb7kStartHostHooks hooks);

// Keeps the controller in a family registry, under its own type (where rb7kCommandsIn and the tests find it).
void provideRb7kController(frame::ServiceRegistry &registry, const std::shared_ptr<Rb7kController> &controller);
// The registry's controller; null when it has none. The second never makes one from a factory.
Rb7kCommands *rb7kCommandsIn(frame::ServiceRegistry &registry);
Rb7kCommands *createdRb7kCommandsIn(const frame::ServiceRegistry &registry);
// The commands of a family controller that is the ZRB-7K one (a device context the shared pages hold).
Rb7kCommands *rb7kCommandsOf(FamilyController *controller);
// The family's close: the registry's controller, when it was made, leaves its peers (disposeRb7kController).
void disposeRb7kControllerIn(const frame::ServiceRegistry &registry, TeardownPeers peers);

} // namespace zyvo::control
