/*
 * Converts the loop record to and from a six-value array, reads it onto a family's controller, and
 * writes edited fields for the third family. A read goes through one template for the three
 * families: it fetches the record, reduces it to copies and stores them if the controller still
 * exists.
 */
#include "app/tools/looper_commands.h"

#include "app/control/qt40/qt40_commands.h"
#include "app/control/rb7k/rb7k_commands.h"
#include "app/control/stomp/stomp_commands.h"
#include "app/tools/tool_commands.h"

#include <QPointer>

namespace zyvo::tools {

LoopValues loopValuesOf(const codec::LoopState &r) {
    // This order fixes the indexes used elsewhere: 0 enable, 1 loopVol, 2 loopState, 3 loopArnr, 4
    // loopType, 5 position. loopStateOf must list the fields the same way.
    return {int(r.enable->value()),    int(r.loopVol->value()),  int(r.loopState->value()),
            int(r.loopArnr->value()),  int(r.loopType->value()), int(r.position->value())};
}

std::unique_ptr<codec::LoopState> loopStateOf(const LoopValues &v) {
    auto r = std::make_unique<codec::LoopState>();
    codec::Uint8Field *fields[] = {r->enable, r->loopVol, r->loopState, r->loopArnr, r->loopType, r->position};
    // The mask keeps the low byte, so 256 would become 0.
    for (int i = 0; i < 6; ++i) fields[i]->setValue(v[std::size_t(i)] & 0xFF);
    return r;
}

namespace {

struct LooperCopies {
    std::optional<LoopValues> record;
    int level = 0;
    int state = 0;
};
LooperCopies copiesOf(const codec::LoopState *record) {
    LooperCopies c;
    if (!record) return c;
    c.record = loopValuesOf(*record);
    c.level = int(record->loopVol->value());
    c.state = int(record->loopState->value());
    return c;
}

// Each family's commands keep the looper's copies under their own name.
void storeCopies(control::Qt40Commands &c, const LooperCopies &l) { c.storeLooperState(l.record, l.level, l.state); }
// The exact overload above wins for Qt40Commands. Both must stand before readLooperInto, because
// these file-local names are looked up where that template is defined.
template <class Commands> void storeCopies(Commands &c, const LooperCopies &l) { c.storeLoopRecord(l.record, l.level, l.state); }

template <class Commands>
QCoro::Task<std::unique_ptr<codec::LoopState>> readLooperInto(Commands &controller) {
    QPointer<Commands> guard(&controller);
    auto reading = getLoop(controller);
    auto record = co_await reading;
    if (guard) storeCopies(controller, copiesOf(record.get()));
    co_return record;
}

} // namespace

QCoro::Task<std::unique_ptr<codec::LoopState>> getLooperState(control::Qt40Commands &controller) { return readLooperInto(controller); }
QCoro::Task<std::unique_ptr<codec::LoopState>> getLooperState(control::Rb7kCommands &controller) { return readLooperInto(controller); }
QCoro::Task<std::unique_ptr<codec::LoopState>> getLooperState(control::StompCommands &controller) { return readLooperInto(controller); }

QCoro::Task<bool> applyLoopFields(control::StompCommands &controller, LoopFieldUpdate u) {
    // Built on the last record sent while one is still on its way, so a quick second option keeps the first.
    auto held = controller.loopRecordToEdit();
    if (!held) co_return false;
    auto r = *held;
    // State and level come from the model's own values, so an option write doesn't send back older
    // ones held in the record.
    r[2] = controller.model().looperValue().value_or(0);
    r[1] = controller.model().looperLevel();
    if (u.enable) r[0] = *u.enable;
    if (u.recordMode) r[3] = *u.recordMode;
    if (u.position) r[5] = *u.position;
    auto sending = controller.writeLoopRecord(r, loopStateOf(r)->toBytes());
    co_return co_await sending;
}

} // namespace zyvo::tools
