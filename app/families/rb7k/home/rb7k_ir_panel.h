#pragma once

// The second family's IR slot panel on the home page: the shared panel over the ZRB-7K controller's ir
// block (one side, captioned "IR:").

#include "app/home/ir_slot_panel.h"

namespace zyvo::control {
class Rb7kController;
}

namespace zyvo::families::rb7k {


home::IrSideState rb7kIrSideState(control::Rb7kController &controller);
home::IrPanelActions rb7kIrPanelActions(control::Rb7kController &controller);
home::IrSlotPanel *buildRb7kIrSlotPanel(control::Rb7kController &controller, QWidget *parent = nullptr);

} // namespace zyvo::families::rb7k
