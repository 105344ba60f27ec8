#pragma once

// The family controllers, their commands and state models by name only, for headers that pass them on.

namespace zyvo::control {
class FamilyController;
class Qt40Commands;
class Qt40Controller;
class Qt40StateModel;
class Rb7kCommands;
class Rb7kController;
class Rb7kStateModel;
class StompCommands;
class StompController;
class StompStateModel;
} // namespace zyvo::control
