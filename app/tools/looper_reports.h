#pragma once

#include "app/control/device_reports.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

namespace zyvo::control {
class Qt40Commands;
class Rb7kCommands;
}

namespace zyvo::tools {

inline constexpr const char *kQt40LoopRoute = "loopPage_qt_40";

// How the first family shows its looper when the device switches it on: the dialog "LoopDialog" on the
// desktop form factor, else the route "loopPage_qt_40" (and back to the first page when it goes off).
struct LooperReportView {
    bool desktop = true;
    std::function<void(const QString &route)> openRoute;
    std::function<void()> popToFirstPage;
};

// The first family's looper report: the loop record is read; enable 1 shows the looper (never a second
// "LoopDialog"), enable 0 closes it; then the preset-edit flags are recomputed.
QCoro::Task<void> onLooperReportQt40(control::Qt40Commands &controller, LooperReportView view = {});
// The second family's looper report: a loop read is started (not awaited) and the report's byte 7 opens
// (1) or closes (0) "LoopDialog".
void onLooperReportRb7k(control::Rb7kCommands &controller, const QByteArray &report);
// The second family's drum report (its tempo into the drum record; a 17-byte report opens or closes
// "DrumDialog").
void handleDrumReportRb7k(control::Rb7kCommands &controller, const QByteArray &report);

// Listens on a family controller's link for the tool reports and runs the handlers above (the first
// family's tempo report too). Leaves the link when destroyed or when the controller goes.
class Qt40ToolReports : public QObject {
    Q_OBJECT
public:
    explicit Qt40ToolReports(control::Qt40Commands &controller, LooperReportView view = {});
    ~Qt40ToolReports() override;

private:
    void onReport(const control::DeviceReport &report);

    QPointer<control::Qt40Commands> m_controller;
    LooperReportView m_view;
    control::DeviceReportSubscription m_reports;
};

class Rb7kToolReports : public QObject {
    Q_OBJECT
public:
    explicit Rb7kToolReports(control::Rb7kCommands &controller);
    ~Rb7kToolReports() override;

private:
    void onReport(const control::DeviceReport &report);

    QPointer<control::Rb7kCommands> m_controller;
    control::DeviceReportSubscription m_reports;
};

} // namespace zyvo::tools
