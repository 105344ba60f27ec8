#pragma once

// The second family's IR slot panel on the home page: the shared panel over the ZRB-7K controller's ir
// block (one side, captioned "IR:").

#include "app/home/ir_slot_panel.h"

namespace zyvo::control {
class Rb7kCommands;
}

namespace zyvo::families::rb7k {


home::IrSideState rb7kIrSideState(control::Rb7kCommands &controller);
home::IrPanelActions rb7kIrPanelActions(control::Rb7kCommands &controller);
home::IrSlotPanel *buildRb7kIrSlotPanel(control::Rb7kCommands &controller, QWidget *parent = nullptr);

} // namespace zyvo::families::rb7k
