#pragma once

// The preset pick of the cloud upload ("share another preset"): the first family's preset selection in its
// choose-only form, as a dialog. The cloud folder only knows the hook; the shell builds the dialog.

#include <QPointer>
#include <QString>
#include <QVariant>

#include <QCoro/QCoroTask>

namespace zyvo::control {
class Qt40Commands;
}

namespace zyvo::shell {

inline const QString kUploadPresetPickTag = QStringLiteral("UploadPresetSelectionDialog");

// Shows the selection with the device's current preset chosen; answers {"indexList", "isSelectAll",
// "itemList"} on confirm, nothing when closed.
QCoro::Task<QVariant> pickUploadPreset(QPointer<control::Qt40Commands> controller, QString confirmText);
// Hands the pick to the cloud upload.
void installUploadPresetPicker();

} // namespace zyvo::shell
