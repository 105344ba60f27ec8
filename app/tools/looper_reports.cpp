/*
 * Turns device reports about the looper, tempo and drum machine into reads, record updates and
 * dialogs that open or close. One listener per family subscribes to its controller's link and
 * routes each report by kind to a handler. The first family's looper view waits for the loop
 * record to be read, while the second family's dialog follows the report bytes and does not wait
 * for the read.
 */
#include "app/tools/looper_reports.h"

#include "app/control/qt40/qt40_commands.h"
#include "app/control/rb7k/rb7k_commands.h"
#include "app/tools/drum_machine.h"
#include "app/tools/looper_commands.h"
#include "app/tools/tempo_commands.h"
#include "app/tools/tool_dialogs.h"

#include <QPointer>

namespace zyvo::tools {

QCoro::Task<void> onLooperReportQt40(control::Qt40Commands &controller, LooperReportView view) {
    // The controller is held by reference across the co_await and may be destroyed while the read
    // is pending, so this guard is tested on resuming. The view is taken by value and lives in the
    // coroutine frame.
    const QPointer<QObject> alive(&controller);
    auto reading = getLooperState(controller);
    const auto record = co_await reading;
    if (!alive) co_return;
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
}

void onLooperReportRb7k(control::Rb7kCommands &controller, const QByteArray &report) {
    getLooperState(controller); // runs on by itself
    applyToolSwitchReport(loopDialogTag(), frame::FamilySlot::Second, report);
}

void handleDrumReportRb7k(control::Rb7kCommands &controller, const QByteArray &report) {
    const auto open = onDrumReport(controller, report);
    if (!open) return;
    if (*open) openToolDialog(drumDialogTag(), frame::FamilySlot::Second);
    else closeToolDialog(drumDialogTag());
}

// The controller is also the QObject parent and deletes this listener with itself. The
// subscription is the last member, so it is set up after, and torn down before, the pointer and
// view its callback uses.
Qt40ToolReports::Qt40ToolReports(control::Qt40Commands &controller, LooperReportView view)
    : QObject(&controller), m_controller(&controller), m_view(std::move(view)),
      m_reports(controller, [this](const control::DeviceReport &report) { onReport(report); }) {}

Qt40ToolReports::~Qt40ToolReports() = default;

void Qt40ToolReports::onReport(const control::DeviceReport &report) {
    if (!m_controller || m_controller->model().isDisposed()) return;
    // The returned task is dropped; a QCoro task starts at once and runs on without its handle.
    if (report.kind == control::DeviceReportKind::loop) onLooperReportQt40(*m_controller, m_view);
    else if (report.kind == control::DeviceReportKind::bpm) onTempoReportQt40(*m_controller, report.data);
}

Rb7kToolReports::Rb7kToolReports(control::Rb7kCommands &controller)
    : QObject(&controller), m_controller(&controller),
      m_reports(controller, [this](const control::DeviceReport &report) { onReport(report); }) {}

Rb7kToolReports::~Rb7kToolReports() = default;

void Rb7kToolReports::onReport(const control::DeviceReport &report) {
    if (!m_controller || m_controller->model().isDisposed()) return;
    if (report.kind == control::DeviceReportKind::loop) onLooperReportRb7k(*m_controller, report.message);
    else if (report.kind == control::DeviceReportKind::drum) handleDrumReportRb7k(*m_controller, report.message);
}

} // namespace zyvo::tools
