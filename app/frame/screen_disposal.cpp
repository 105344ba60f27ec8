#include "app/frame/screen_disposal.h"

#include "app/control/qt40_controller.h"
#include "app/controls/dialog_layer.h"
#include "app/links/protocol_link.h"

namespace zyvo::frame {

void Qt40TunerPort::setTunerEnabled(int on) {
    m_controller.tunerRecord[0] = on;
    links::ProtocolLink *link = m_controller.link();
    if (!link) return;
    links::RequestOptions options;
    for (int field : m_controller.tunerRecord) options.payload.append(char(field & 0x7F));
    options.failAsError = false;
    // Sent and left to finish on its own: a closing view does not wait for the device.
    auto send = [](links::ProtocolLink *l, links::RequestOptions o) -> QCoro::Task<void> {
        co_await l->sendAndWaitReply(QStringLiteral("setTuner"), 111, 1, o);
    };
    send(link, options);
}

void Qt40TunerPort::resetTunerReading() {
    // The live reading is shown by the tuner view itself; the controller keeps only the settings record.
}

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
