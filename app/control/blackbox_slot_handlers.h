#pragma once

// The captured-model slot reports of a family controller: a slot that announces a change is read again and
// mirrored, a module update disconnects and rescans; the controller's loading overlay closes once the last
// handler is done. Pure controller logic: the slot read is the controller's own.

#include "app/codec/ir_records.h"

#include <QByteArray>
#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <vector>

namespace zyvo::control {

// What a family controller lends the captured-model slot handlers.
struct BlackboxSlotState {
    int busy = 0;
    bool updating = false;
    std::vector<std::shared_ptr<codec::BlackboxInfoT>> models;
    std::function<void()> refreshFlags;
    std::function<void()> closeLoading; // closes the controller's "loading2" overlay
    // The second family mirrors a slot into its model table (entry slot + 50).
    std::function<void(int slot, const codec::BlackboxInfoT *info)> updateModelSlotEntry;
    std::function<QCoro::Task<bool>()> disconnectAndRescan;
    // Reads one slot header; links::getBlackboxInfo with a = 0 unless a test puts its own in.
    std::function<QCoro::Task<std::shared_ptr<codec::BlackboxInfoT>>(int slot)> readSlot;
};

QCoro::Task<void> onBlackboxSlotChanged(BlackboxSlotState &state, QByteArray message, bool changedA, bool changedB);
QCoro::Task<void> onBlackboxModuleUpdated(BlackboxSlotState &state);

} // namespace zyvo::control
