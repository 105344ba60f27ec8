#pragma once

// The tool dialogs ("TunerDialog", "LoopDialog", "DrumDialog") that open and close when the device reports
// a tool switched on or off. A dialog's body is built from its family's controller and theme, both found
// in the family's service registry.

#include "app/controls/dialog_layer.h"
#include "app/frame/service_registry.h"

#include <QByteArray>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace zyvo::tools {

QString tunerDialogTag(); // "TunerDialog"
QString loopDialogTag();  // "LoopDialog"
QString drumDialogTag();  // "DrumDialog"

// Builds a tool dialog's body from the family's registry (controller and theme); null when the registry
// lacks what the body needs.
using ToolDialogBody = std::function<QWidget *(frame::ServiceRegistry &registry)>;
// Installs the body of a tag for one family (the tuner's are installed by this module).
void setToolDialogBody(const QString &tag, frame::FamilySlot family, ToolDialogBody body);

// The registry a family's tool dialogs look up from; the family's saved context when none was set.
void setToolDialogRegistry(frame::FamilySlot family, frame::ServiceRegistry *registry);
frame::ServiceRegistry *toolDialogRegistry(frame::FamilySlot family);

// Whether a dialog with the tag is open (custom or attached kind).
bool isToolDialogOpen(const QString &tag);
// Shows the tag's dialog for the family; none when a dialog with the tag is open already (no second one is
// shown), the family has no registry or no body could be built.
controls::DialogFuturePtr openToolDialog(const QString &tag, frame::FamilySlot family);
// Closes the dialog with the tag; whether one was open.
bool closeToolDialog(const QString &tag);

// The on/off byte of a tool report (index 7 of the message); none when the message is shorter.
std::optional<int> reportSwitchByte(const QByteArray &message);
// A tool report: byte 7 = 1 opens the tag's dialog, 0 closes it, anything else does nothing.
void applyToolSwitchReport(const QString &tag, frame::FamilySlot family, const QByteArray &message);

} // namespace zyvo::tools
