#pragma once

// The shared IR slot panel over the first family's IR actions: the panel the QT-40 pages no longer show, kept
// here as the place where those actions (slot choice, microphone, knobs, rename, delete) are driven by taps.
#include "app/control/qt40/qt40_controller.h"
#include "app/families/qt_40/qt40_ir_panel.h"
#include "app/home/ir_slot_panel.h"

namespace zyvo::testkit {

inline home::IrSlotPanel *buildQt40IrSlotPanel(control::Qt40Controller &controller, bool leftSide, QWidget *parent = nullptr) {
    const home::IrPanelStyle style = home::irPanelStyleOf(home::IrPanelForm::paged);
    auto *panel = new home::IrSlotPanel(&controller, families::qt40::qt40IrPanelActions(controller.commands(), leftSide), style, parent);
    panel->setObjectName(leftSide ? QStringLiteral("irPanelLeft") : QStringLiteral("irPanelRight"));
    return panel;
}

} // namespace zyvo::testkit
