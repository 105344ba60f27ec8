#pragma once

namespace zyvo::testkit {

// The commands of a family controller, for rigs written once for several families: the controller's own
// commands where it holds them apart from its model, else the controller itself.
template <class Controller> auto &commandsOf(Controller &c) {
    if constexpr (requires { c.commands(); }) return c.commands();
    else return c;
}

} // namespace zyvo::testkit
