#include "app/tools/looper_reports.h"

#include "app/control/qt40_controller.h"
#include "app/control/rb7k_controller.h"
#include "app/links/nep_frame.h"
#include "app/links/protocol_link.h"
#include "app/tools/drum_machine.h"
#include "app/tools/looper_commands.h"
#include "app/tools/tempo_commands.h"
#include "app/tools/tool_dialogs.h"

namespace zyvo::tools {

QCoro::Task<void> onLooperReportQt40(control::Qt40Controller &controller, LooperReportView view) {
    const std::weak_ptr<bool> alive = controller.aliveToken();
    auto reading = getLooperState(controller);
    const auto record = co_await reading;
    if (alive.expired()) co_return;
    if (record) {
        const int enable = int(record->enable->value());
        if (enable == 1) {
            if (view.desktop) openToolDialog(loopDialogTag(), frame::FamilySlot::First); // none while one is open
            else if (view.openRoute) view.openRoute(QString::fromLatin1(kQt40LoopRoute));
        } else if (enable == 0) {
            if (view.desktop) closeToolDialog(loopDialogTag());
            else if (view.popToFirstPage) view.popToFirstPage();
        }
    }
    controller.refreshPresetEditFlags();
}

void onLooperReportRb7k(control::Rb7kController &controller, const QByteArray &report) {
    getLooperState(controller); // runs on by itself
    applyToolSwitchReport(loopDialogTag(), frame::FamilySlot::Second, report);
}

void handleDrumReportRb7k(control::Rb7kController &controller, const QByteArray &report) {
    const auto open = onDrumReport(controller, report);
    if (!open) return;
    if (*open) openToolDialog(drumDialogTag(), frame::FamilySlot::Second);
    else closeToolDialog(drumDialogTag());
}

QByteArray reportData(const links::ProtocolLink &link, const QByteArray &message) {
    const auto frame = links::parseSysexWithHeaders(message, link.vidBytes());
    return frame ? frame->data : QByteArray();
}

Qt40ToolReports::Qt40ToolReports(control::Qt40Controller &controller, LooperReportView view)
    : QObject(&controller), m_controller(&controller), m_link(controller.link()), m_view(std::move(view)) {
    if (m_link) m_link->addMessageListener(this);
}

Qt40ToolReports::~Qt40ToolReports() {
    if (m_link) m_link->removeMessageListener(this);
}

void Qt40ToolReports::onLoopMessage(const links::DeviceMessageEvent &) {
    if (m_controller && !m_controller->isDisposed()) onLooperReportQt40(*m_controller, m_view);
}

void Qt40ToolReports::onBpmMessage(const links::DeviceMessageEvent &event) {
    if (!m_controller || m_controller->isDisposed() || !m_link) return;
    onTempoReportQt40(*m_controller, reportData(*m_link, event.message));
}

Rb7kToolReports::Rb7kToolReports(control::Rb7kController &controller)
    : QObject(&controller), m_controller(&controller), m_link(controller.link()) {
    if (m_link) m_link->addMessageListener(this);
}

Rb7kToolReports::~Rb7kToolReports() {
    if (m_link) m_link->removeMessageListener(this);
}

void Rb7kToolReports::onLoopMessage(const links::DeviceMessageEvent &event) {
    if (m_controller && !m_controller->isDisposed()) onLooperReportRb7k(*m_controller, event.message);
}

void Rb7kToolReports::onDrumMessage(const links::DeviceMessageEvent &event) {
    if (m_controller && !m_controller->isDisposed()) handleDrumReportRb7k(*m_controller, event.message);
}

} // namespace zyvo::tools
