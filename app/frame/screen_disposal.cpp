#include "app/frame/screen_disposal.h"

#include "app/control/qt40_controller.h"
#include "app/controls/dialog_layer.h"
#include "app/tools/tuner_state.h"

namespace zyvo::frame {

void Qt40TunerPort::setTunerEnabled(int on) {
    // Sent and left to finish on its own: a closing view does not wait for the device.
    tools::tunerDevice(m_controller)->setTunerEnabled(on);
}

void Qt40TunerPort::resetTunerReading() { tools::clearTunerReading(m_controller); }

void disposeFirstFamilyTunerView(ToolViewState &state, TunerPort *port, bool closeAttachedDialogs) {
    if (state.disposed) return;
    state.disposed = true;
    state.timer.cancel();
    state.timer = {};
    state.value = QVariant();
    if (port) {
        port->setTunerEnabled(0);
        port->resetTunerReading();
    }
    if (closeAttachedDialogs) controls::DialogLayer::instance().dismiss({}, false, controls::CloseKind::All);
}

void disposeSecondFamilyTunerPage(ToolViewState &state, control::Rb7kController *controller) {
    if (state.disposed) return;
    auto port = controller ? tools::tunerDevice(*controller) : nullptr;
    disposeFirstFamilyTunerView(state, port.get());
}

void disposeThirdFamilyTunerView(ToolViewState &state, control::StompController *controller, bool closeAttachedDialogs) {
    if (state.disposed) return;
    auto port = controller ? tools::tunerDevice(*controller) : nullptr;
    disposeFirstFamilyTunerView(state, port.get(), closeAttachedDialogs);
}

void disposeFirstFamilyLooperView(ToolViewState &state, control::Qt40Controller *controller) {
    if (state.disposed) return;
    state.timer.cancel();
    state.timer = {};
    state.disposed = true;
    auto &layer = controls::DialogLayer::instance();
    for (int guard = 0; guard < 64 && layer.dismiss({}, false, controls::CloseKind::Attach); ++guard) {}
    if (controller) controller->setLooperParams(0, 0);
}

void disposeGlobalSwitchPage(control::Qt40Controller *controller) {
    if (!controller) return;
    controller->setGlobalSwitch(false);
}

void disposeCtrlExpDialog(control::Qt40Controller *controller) {
    auto &layer = controls::DialogLayer::instance();
    const QString tag = QStringLiteral("_CtrlExpAttachDialog");
    if (layer.isOpen({controls::DialogKind::Custom, controls::DialogKind::Attach}, tag))
        layer.dismiss(tag, false, controls::CloseKind::All);
    if (controller) controller->setPresetExtraParam(10, 0);
}

} // namespace zyvo::frame
