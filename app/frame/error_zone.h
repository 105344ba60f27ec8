#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <exception>
#include <functional>

namespace zyvo::frame {

// The dialog layer (control library) answers these for the error zone and the Escape key; until it
// installs them they do nothing.
struct OverlayHooks {
    std::function<void()> dismissLoadingOverlay;
    std::function<bool()> isLoadingOverlayShown;
    std::function<bool(const QString &tag)> isDialogShown;
    std::function<void(const QString &tag)> dismissDialog;
    std::function<bool()> hasOpenDialog;     // a custom or attached dialog is shown
    std::function<void()> dismissTopDialog;
};
OverlayHooks &overlayHooks();

// The text of the current call stack (one frame a line).
QString currentStackText();

// The handler of the error zone: writes "全局错误 <error> == <stack>", has the crash reporter record it as
// fatal when the platform is up, and closes anything that could keep blocking the screen.
void onZoneError(const QString &error, const QString &stack);
void onZoneError(const std::exception_ptr &error, const QString &stack);

// Runs fn; anything it throws goes to the zone's handler. Returns false when it threw.
bool runInZone(const std::function<void()> &fn);
// Awaits a task inside the zone: an exception becomes a zone error and the task completes normally.
QCoro::Task<bool> awaitInZone(QCoro::Task<void> task);

} // namespace zyvo::frame
