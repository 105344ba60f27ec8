#pragma once

// The third family's IR slot panels on the device page: the shared panel over the ZVK-5A / ZVK-5M
// controller's IR block, one per side, with the response area over the selector and knobs row.

#include "app/home/ir_slot_panel.h"

namespace zyvo::control {
class StompCommands;
}

namespace zyvo::families::vantor_stomp {

// Which selector a side shows: the microphones for a named slot 0..46, the pickups for 57..59.
home::IrSelectorKind stompIrSelectorKind(int slot, bool named);
// Whether a slot has the position grid in its upper area (a named factory slot, and slot 59 always).
bool stompIrHasGrid(int slot, bool named);

home::IrSideState stompIrSideState(control::StompCommands &controller, bool leftSide);
home::IrPanelActions stompIrPanelActions(control::StompCommands &controller, bool leftSide);
home::IrSlotPanel *buildStompIrSlotPanel(control::StompCommands &controller, bool leftSide, QWidget *parent = nullptr);
// The two panels side by side with a 4-unit black gap: the IR area of the family's device page.
QWidget *buildStompIrArea(control::StompCommands &controller, QWidget *parent = nullptr);

} // namespace zyvo::families::vantor_stomp
