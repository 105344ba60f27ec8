#pragma once

// How a page finds the first family's controller in a family registry without its full header: it gets
// the commands part, which is all a page may use.

namespace zyvo::frame {
class ServiceRegistry;
}

namespace zyvo::control {

class Qt40Commands;

// The registry's controller (made from its factory when it was not yet); null when it has none.
Qt40Commands *qt40CommandsIn(frame::ServiceRegistry &registry);
// The same, only when it was made already.
Qt40Commands *createdQt40CommandsIn(const frame::ServiceRegistry &registry);

} // namespace zyvo::control
