#include "app/frame/screen_disposal.h"

#include "app/control/qt40_controller.h"
#include "app/controls/dialog_layer.h"

namespace zyvo::frame {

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
