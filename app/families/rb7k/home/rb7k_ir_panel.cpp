/*
 * Adapts the controller's IR block to the shared slot panel. One function takes a snapshot of the
 * model for drawing, and another bundles closures that read that snapshot again or pass the user's
 * edits to the controller. The builder hands the bundle to a new panel together with the
 * single-row style. No state is kept here, so what the panel shows comes from the model at each
 * read.
 */
#include "app/families/rb7k/home/rb7k_ir_panel.h"

#include "app/families/rb7k/edit/rb7k_ir_mic_controls.h"

#include "app/control/rb7k/rb7k_commands.h"
#include "app/control/rb7k/rb7k_ir_side.h"
#include "app/controls/ir_slot_dialog.h"

#include <QPointer>

#include <algorithm>

namespace zyvo::families::rb7k {

using control::Rb7kIrByte;
using home::IrKnob;
using home::IrSelectorKind;

namespace {

const QString kEmptyName = QStringLiteral("--------");

} // namespace


home::IrSideState rb7kIrSideState(control::Rb7kCommands &c) {
    home::IrSideState s;
    s.caption = QStringLiteral("IR:");
    s.left = true;
    const control::Rb7kIrSide side = control::rb7kIrSide(c.model());
    int slot = side.slot;
    // A slot beyond the lists stands at their last place.
    const int last = control::rb7kLastIrSlot(c.model());
    // With an empty list the last slot is -1, so the clamp is skipped rather than turning the slot
    // negative.
    if (last >= 0) slot = std::min(slot, last);
    s.slot = slot;
    s.name = control::rb7kIrSlotNameOf(c.model(), slot);
    s.userSlot = side.userSlot;
    s.greyed = false;
    const bool named = !s.name.isEmpty() && !control::isEmptyIrSlotName(s.name);
    // Only a named factory slot, at index 49 or below, gets the microphone selector; otherwise the
    // selector fields keep their defaults.
    if (!s.userSlot && named && slot <= 49) {
        s.selector = IrSelectorKind::microphone;
        s.selectorEntries = rb7kMicPictures();
        // Caps a microphone number past the pictures at the last one: with 8 pictures, 9 becomes
        // 7.
        s.selectorIndex = std::min(side.mic, int(s.selectorEntries.size()) - 1);
    }
    s.position = side.position;
    s.lowCut = side.highPass;
    s.highCut = side.lowPass;
    s.volume = side.volume;
    return s;
}

home::IrPanelActions rb7kIrPanelActions(control::Rb7kCommands &controller) {
    // The closures may outlive the controller. The QPointer then turns null, so reads give an
    // empty state and edits do nothing.
    QPointer<control::Rb7kCommands> c(&controller);
    home::IrPanelActions a;
    a.read = [c] { return c ? rb7kIrSideState(*c) : home::IrSideState{}; };
    a.slotNames = [c] {
        QStringList names;
        if (!c) return names;
        // Row n is slot n: the built-in IRs, empty rows up to 49, then the user IRs from "51.".
        const int rows = control::rb7kLastIrSlot(c->model()) + 1;
        for (int slot = 0; slot < rows; ++slot) {
            const QString name = control::rb7kIrSlotNameOf(c->model(), slot);
            const bool user = slot >= Rb7kIrByte::firstUserSlot;
            // Numbers shown are one above the slot index: an unnamed slot 0 reads "1. --------",
            // and slot 50 starts with "U51. ".
            names << (user ? QStringLiteral("U") : QString()) + QString::number(slot + 1) + QStringLiteral(". ") +
                         (name.isEmpty() ? kEmptyName : name);
        }
        return names;
    };
    a.chooseSlot = [c](int slot) {
        if (c) control::chooseRb7kIrSlot(*c, slot);
    };
    // This family picks its IR in a dialog of its own, over the whole page, instead of the pop-up the
    // others hang under the name.
    a.showSlotDialog = [names = a.slotNames](int current) {
        // The names are collected when the dialog opens, so it lists the slots as they are then.
        return controls::showIrSlotDialog(current, QStringLiteral("L-IR"), names());
    };
    // A plain address, not covered by the null check that guards the closures.
    a.nameHolder = &controller.irNameEntry();
    a.rename = [c] {
        if (c) control::renameRb7kUserIr(*c);
    };
    a.importIr = [c] {
        if (c) control::loadIRRb7k(*c);
    };
    a.exportIr = [c] {
        if (c) control::exportIRDataActualRb7k(*c);
    };
    a.resetIr = [c] {
        if (c) control::deleteRb7kUserIr(*c);
    };
    a.chooseSelector = [c](int index) {
        if (c) control::setRb7kIrMic(*c, index);
    };
    a.setPosition = [c](int position) {
        if (c) control::setRb7kIrPosition(*c, position);
    };
    a.setKnob = [c](IrKnob knob, int value, bool) {
        if (!c) return;
        // Cutting the lows is a high-pass filter and cutting the highs a low-pass one, hence the
        // crossed names. Any other knob yields -1 and is dropped below.
        const int byte = knob == IrKnob::lowCut    ? Rb7kIrByte::highPass
                         : knob == IrKnob::highCut ? Rb7kIrByte::lowPass
                         : knob == IrKnob::volume  ? Rb7kIrByte::volume
                                                   : -1;
        if (byte >= 0) control::setRb7kIrKnob(*c, byte, value);
    };
    return a;
}

home::IrSlotPanel *buildRb7kIrSlotPanel(control::Rb7kCommands &controller, QWidget *parent) {
    const home::IrPanelStyle style = home::irPanelStyleOf(home::IrPanelForm::singleRow);
    auto *panel = new home::IrSlotPanel(&controller.familyPart(), rb7kIrPanelActions(controller), style, parent);
    panel->setObjectName(QStringLiteral("rb7kIrSlotPanel"));
    return panel;
}

} // namespace zyvo::families::rb7k
