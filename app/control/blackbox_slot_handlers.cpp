/*
 * Keeps a controller's slot list in step with captured-model reports, using coroutines that may
 * overlap. Each handler raises busy on entry and lowers it through finishBusy at its end, so the
 * state must outlive them. Errors derived from std::exception are logged and still reach that last
 * step.
 */
#include "app/control/blackbox_slot_handlers.h"

#include "engine/logger.h"

#include <exception>

namespace zyvo::control {

namespace {
void finishBusy(BlackboxSlotState &state) {
    if (state.busy > 0) --state.busy;
    if (state.busy == 0 && state.closeLoading) state.closeLoading();
}
} // namespace

QCoro::Task<void> onBlackboxSlotChanged(BlackboxSlotState &state, QByteArray message, bool changedA, bool changedB) {
    ++state.busy;
    try {
        // The size test comes first because bytes 6 and 8 are read after it.
        if ((changedA || changedB) && message.size() > 8 && quint8(message.at(6)) == 0) {
            const int slot = quint8(message.at(8));
            std::shared_ptr<codec::BlackboxInfoT> info;
            if (state.readSlot) info = co_await state.readSlot(slot);
            // Slot 5 with three models grows the list to six, leaving entries 3 and 4 null.
            if (slot >= int(state.models.size())) state.models.resize(std::size_t(slot) + 1);
            state.models[std::size_t(slot)] = info;
            if (state.updateModelSlotEntry && info) state.updateModelSlotEntry(slot, info.get());
        }
        if (state.refreshFlags) state.refreshFlags();
    } catch (const std::exception &e) {
        engine::zlog(QStringLiteral("_blackBoxModuleUpdate error ") + QString::fromStdString(e.what()));
    }
    finishBusy(state);
}

QCoro::Task<void> onBlackboxModuleUpdated(BlackboxSlotState &state) {
    ++state.busy;
    try {
        if (state.disconnectAndRescan) co_await state.disconnectAndRescan();
    } catch (const std::exception &e) {
        engine::zlog(QStringLiteral("_blackBoxModuleUpdate error ") + QString::fromStdString(e.what()));
    }
    // Cleared before finishBusy, so closeLoading already sees the update as over.
    state.updating = false;
    finishBusy(state);
}

} // namespace zyvo::control
