/*
 * Returns no tuner dialog body, whatever the family or registry.
 */
#include "app/tools/tool_dialogs.h"

namespace zyvo::tools {

QWidget *buildTunerDialogBody(frame::FamilySlot, frame::ServiceRegistry &) { return nullptr; }

} // namespace zyvo::tools
