/*
 * Gives back what a tool view holds when it closes: its timer, its attached dialogs and the device
 * mode it switched on. The view functions share a `disposed` flag in the view's state, which lets
 * the first call through and turns later ones away. The order of closing dialogs and sending to
 * the device differs between views. The page and dialog functions at the end carry no such flag.
 */
#include "app/tools/screen_disposal.h"

#include "app/control/qt40/qt40_commands.h"
#include "app/controls/dialog_layer.h"
#include "app/control/rb7k/rb7k_commands.h"
#include "app/control/stomp/stomp_commands.h"
#include "app/controls/view_helpers.h"
#include "app/tools/drum_machine.h"
#include "app/tools/looper_commands.h"
#include "app/tools/tuner_state.h"

namespace zyvo::tools {

using namespace frame;

namespace {
// Every pop-up the dialog layer attached, topmost first.
void closeAttachedDialogs() {
    // Each pass closes one pop-up and the loop ends when none is left. The limit of 64 keeps it
    // from running on if closing one opens another.
    auto &layer = controls::DialogLayer::instance();
    for (int guard = 0; guard < 64 && layer.dismiss({}, false, controls::CloseKind::Attach); ++guard) {}
}
} // namespace

void Qt40TunerPort::setTunerEnabled(int on) {
    // Sent and left to finish on its own: a closing view does not wait for the device.
    tools::tunerDevice(m_controller)->setTunerEnabled(on);
}

void Qt40TunerPort::resetTunerReading() { tools::clearTunerReading(m_controller); }

void disposeFirstFamilyTunerView(ToolViewState &state, TunerPort *port, bool closeAttachedDialogs) {
    if (state.disposed) return;
    // Set before the port and the dialog layer are called, so a nested call from either returns at
    // the check above.
    state.disposed = true;
    state.timer.cancel();
    state.timer = {};
    state.value = QVariant();
    if (port) {
        port->setTunerEnabled(0);
        port->resetTunerReading();
    }
    // One dismissal with the kind All, unlike the other views, which close attached pop-ups one at
    // a time.
    if (closeAttachedDialogs) controls::DialogLayer::instance().dismiss({}, false, controls::CloseKind::All);
}

void disposeFirstFamilyLooperView(ToolViewState &state, control::Qt40Commands *controller) {
    if (state.disposed) return;
    state.timer.cancel();
    state.timer = {};
    state.disposed = true;
    closeAttachedDialogs();
    if (controller) controller->setLooperParams(0, 0);
}

void disposeSecondFamilyLooperView(ToolViewState &state, control::Rb7kCommands *controller, bool dialogsFirst) {
    if (state.disposed) return;
    state.timer.cancel();
    state.timer = {};
    // Set before either branch closes dialogs, so a close handler that disposes the view again
    // does nothing.
    state.disposed = true;
    if (dialogsFirst) closeAttachedDialogs();
    // Not awaited: the view is going, the request finishes on its own.
    if (controller) controller->setLooperParamsAlt(0);
    if (!dialogsFirst) closeAttachedDialogs();
}

void disposeThirdFamilyLooperView(ToolViewState &state, control::StompCommands *controller, bool closeAttached) {
    if (state.disposed) return;
    state.timer.cancel();
    state.timer = {};
    state.disposed = true;
    // Just the first field of the update carries a value; the two others are passed as unset.
    if (controller) tools::applyLoopFields(*controller, tools::LoopFieldUpdate{0, std::nullopt, std::nullopt});
    if (closeAttached) closeAttachedDialogs();
}

void disposeSecondFamilyDrumView(ToolViewState &state, control::Rb7kCommands *controller) {
    if (state.disposed) return;
    closeAttachedDialogs();
    state.disposed = true;
    state.timer.cancel();
    state.timer = {};
    if (controller) tools::setDrumSettings(*controller, 0, false);
}

void disposeGlobalSwitchPage(control::Qt40Commands *controller) {
    if (!controller) return;
    controller->setGlobalSwitch(false);
}

void disposeCtrlExpDialog(control::Qt40Commands *controller) {
    const QString tag = QStringLiteral("_CtrlExpAttachDialog");
    // The dialog is dismissed just when it is open, while the preset item below is reset either
    // way, as long as there is a controller.
    if (controls::isCustomOrAttachedDialogOpen(tag)) controls::dismissDialog(tag, false, controls::CloseKind::All);
    if (controller) controller->setPresetExtraParam(10, 0);
}

} // namespace zyvo::tools
