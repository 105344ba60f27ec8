#pragma once

#include "app/cloud/version_check.h"
#include "app/controls/dialog_layer.h"

#include <QColor>
#include <QCoro/QCoroTask>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <optional>

namespace zyvo::cloud {

inline const QString kAppUpdateDialogTag = QStringLiteral("AppUpdateDialog");
inline const QString kAppSettingsDialogTag = QStringLiteral("AppSettingsDialog");
constexpr int kModalDialogTransitionMs = 400;
// The barrier of a modal dialog shown without one: black at 31/255.
QColor defaultModalBarrier();
// The barrier of the app's own dialogs: black at 46 %.
QColor appDialogBarrier();

// Shows a view as an app dialog over the 46 % black barrier; with a tag, at most one such dialog is open
// (a second show returns the open one's future). The future completes with the dialog's result (none
// when dismissed).
controls::DialogFuturePtr showAppDialog(QWidget *view, const QString &tag = {});

// A modal dialog that a tap on the barrier dismisses, faded in over 400 ms; the barrier is black at
// 31/255 when none is given. Yields the value the dialog closes with (none when dismissed). The app has
// one dialog layer over its main window, so `context` only has to belong to that window.
QCoro::Task<QVariant> showModalDialog(QWidget *content, QWidget *context = nullptr,
                                      std::optional<QColor> barrier = std::nullopt);

// The app-update page: given the version-check reply, its two page flags and a text, the view to show.
using AppUpdatePageBuilder =
    std::function<QWidget *(const VersionCheckReply &reply, bool firstFlag, bool secondFlag, const QString &text)>;
// Registers the app-update page and makes it what the header button and the settings row open.
void setAppUpdatePageBuilder(AppUpdatePageBuilder builder);

// The tap action of the header's update button and the settings dialog's update row: a fresh version
// check, then the app-update page with the reply (both page flags set, an empty text). True when the page
// was opened; false when the check gave nothing or no page is registered.
QCoro::Task<bool> openUpdateDialogFromButton(VersionService &service);
QCoro::Task<bool> openUpdateDialogFromButton();

// The app's settings dialog (language and app-update rows) in a design-size scope, as a modal dialog
// over the 46 % black barrier. Yields what the dialog closed with.
QCoro::Task<QVariant> openAppSettingsDialog();

} // namespace zyvo::cloud
