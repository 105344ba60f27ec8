#pragma once

// The first family's IR slot panels: the shared panel over the QT-40 controller's cabinet block.

#include "app/home/ir_slot_panel.h"

namespace zyvo::control {
class Qt40Commands;
}

namespace zyvo::families::qt40 {

// Microphone list A and the pickup names of the first family's selectors.
QStringList qt40MicPictures();
QStringList qt40PickupNames();
// Which selector a slot shows (named: its name is not "--------"), whether it has the position grid,
// whether the grid is one row, and its cabinet picture.
home::IrSelectorKind qt40SelectorKind(int slot, bool named);
bool qt40HasMicGrid(int slot);
bool qt40OneRowGrid(int slot);
QString qt40CabinetPicture(int slot);

// What one side shows, read from the controller.
home::IrSideState qt40IrSideState(control::Qt40Commands &controller, bool leftSide);
home::IrPanelActions qt40IrPanelActions(control::Qt40Commands &controller, bool leftSide);

} // namespace zyvo::families::qt40
