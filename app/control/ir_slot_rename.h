#pragma once

#include "app/control/ir_slot_entry.h"
#include "app/ir/ir_names.h"

#include <QPointer>
#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace zyvo::links {
class ProtocolLink;
}

namespace zyvo::control {

// One user IR rename as the device takes it (the first and second families): the IR module's start step,
// the name (command 87) on the slot, the end step and, once the device took the name, the change-success
// step with [side code, user index]; then the slot's cache file moves from the old name to the new one.
struct IrRenameRequest {
    links::ProtocolLink *link = nullptr;
    bool bleMidi = false;
    int slot = 0;
    int userIndex = 0;
    char sideCode = 2;
    IrSlotListEntry renamed;  // the entry with its new name block
    QString oldName, newName; // as the lists show them
    std::function<QCoro::Task<std::optional<QString>>()> cacheFolder;
    QPointer<QObject> alive;
};
// The request for a slot whose entry (none: an empty slot) takes the text as its name (cut to the
// 32-byte field at a character boundary); the cache folder is the given one, else the family's own.
IrRenameRequest irRenameRequest(ir::IrFamily family, links::ProtocolLink *link, bool bleMidi, int slot, int userIndex,
                                char sideCode, const std::optional<IrSlotListEntry> &entry, const QString &text,
                                const QString &oldName, std::function<QCoro::Task<std::optional<QString>>()> cacheFolder,
                                QPointer<QObject> alive);
// Whether the device took the name; false too when the owner went away meanwhile or a step threw (logged
// "onIRNameSubmitted error ").
QCoro::Task<bool> sendIrRename(IrRenameRequest request);

} // namespace zyvo::control
