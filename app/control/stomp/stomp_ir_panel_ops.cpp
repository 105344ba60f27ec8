/*
 * Does the work behind the IR panels: reads one side of the IR block, changes its microphone,
 * position and knobs, and imports, deletes or renames the user IR in its slot. Parameter changes
 * write one block byte; the microphone and slot paths also load a cabinet response. Delete and
 * rename ask the device first and update the controller's IR lists and the cached file only on
 * success. Both hold the controller by a QPointer, since it may be destroyed while they wait.
 */
#include "app/control/stomp/stomp_ir_panel_ops.h"

#include "app/catalog/effect_block_type.h"
#include "app/control/ir_slot_reader.h"
#include "app/control/stomp/stomp_block_params.h"
#include "app/control/stomp/stomp_controller.h"
#include "app/control/stomp/stomp_ir_edits.h"
#include "app/control/stomp/stomp_ir_slot_host.h"
#include "app/control/ui_port.h"
#include "app/controls/file_dialogs.h"
#include "app/frame/service_registry.h"
#include "app/links/audio_file_plugin_channel.h"
#include "app/ir/ir_cache.h"
#include "app/ir/ir_names.h"
#include "app/ir/ir_transfers.h"
#include "app/ir/ir_wav_record.h"
#include "engine/logger.h"

#include <QPointer>

#include <algorithm>

namespace zyvo::control {

namespace {

using B = StompIrLayout;
const QString kEmptySlotName = QStringLiteral("--------");
const QString kBusyIrText = QStringLiteral("Ir is loading, please wait!");
constexpr int kIdleIrLoadState = 2;

int byteOf(const StompStateModel &c, int position) { return stompIrByte(c, position); }

// Returns false before any write when the preset, the CC map or its "ir" list is missing.
bool writeIr(StompCommands &c, int position, int value) {
    if (!c.model().currentPreset() || !c.model().ccMap() || !c.model().ccMap()->block(QStringLiteral("ir"))) return false;
    StompBlockParams params(c);
    return params.write(StompBlockParams::address(catalog::EffectBlockType::ir, position), value);
}

void markChanging(StompCommands &c, bool leftSide) {
    auto &host = c.irSlotHost();
    if (leftSide) host.setLeftIrBusy();
    else host.setRightIrBusy();
}

// A folder function set on the controller takes precedence over the family's default cache folder.
// Callers must accept none, which means no cache file is touched.
QCoro::Task<std::optional<QString>> cacheFolder(StompCommands &c) {
    if (c.irCacheDirectory) co_return co_await c.irCacheDirectory();
    co_return co_await ir::irCacheFolder(ir::irFamilyFolders(ir::IrFamily::Stomp).cache);
}

// Slot 63 is user entry 3; a slot outside the list gives null. The pointer leads into the caller's
// own list, so an edit takes effect only once that list is handed to storeIrLists, and resizing
// the list first would invalidate it.
std::optional<IrSlotListEntry> *userEntry(StompCommands &c, int slot, QList<std::optional<IrSlotListEntry>> &users) {
    const int index = slot - B::firstUserSlot;
    return index >= 0 && index < users.size() ? &users[index] : nullptr;
}

} // namespace

ir::IrSide stompHostIrSide(bool leftPanel) {
    // The panels name a side by the slot byte they show (2 the left panel, 9 the right one); the IR slot host
    // names its sides after the device's side flag, under which byte 9 is the left IR. An import must replace
    // the slot the pressed panel shows.
    return leftPanel ? ir::IrSide::Right : ir::IrSide::Left;
}

StompIrPanelSide stompIrPanelSide(StompCommands &c, bool leftSide) {
    StompIrPanelSide s;
    const auto *p = c.model().currentPreset();
    // More than 15 bytes are required, so the reads below stay inside the block for both sides.
    // With a shorter block or no preset, only the changing flag is filled in and the other fields
    // keep their defaults.
    s.blockPresent = p && p->ir.byteSize() > B::lastByte;
    auto &host = c.irSlotHost();
    s.changing = leftSide ? host.leftIrBusy() : host.rightIrBusy();
    if (!s.blockPresent) return s;
    auto at = [&c, leftSide](int sideByte) { return byteOf(c.model(), B::at(leftSide, sideByte)); };
    s.stereo = byteOf(c.model(), B::stereo) != 0;
    s.slot = at(B::slot);
    s.userSlot = s.slot >= B::firstUserSlot;
    s.mic = at(B::mic);
    s.position = at(B::position);
    s.level = at(B::level);
    s.lowCut = at(B::lowCut);
    s.highCut = at(B::highCut);
    s.pan = at(B::pan);
    return s;
}

// Slot 59 is looked up among the factory cabinets and slot 60 is user entry 0. QList::value
// returns an empty optional past the end, so an unknown slot gives none.
std::optional<IrSlotListEntry> stompIrSlotEntry(const StompStateModel &c, int slot) {
    if (slot < 0) return std::nullopt;
    if (slot < B::firstUserSlot) return c.cabModelEntries().value(slot);
    return c.userIrEntries().value(slot - B::firstUserSlot);
}

QString stompIrSlotNameOf(const StompStateModel &c, int slot) {
    const auto entry = stompIrSlotEntry(c, slot);
    return entry ? irSlotDisplayName(entry->storedName()) : QString();
}

// Three user entries give 60 + 3 - 1 = 62. Without user entries it is the last factory cabinet,
// and -1 when both lists are empty.
int stompLastIrSlot(const StompStateModel &c) {
    const int users = int(c.userIrEntries().size());
    if (users > 0) return B::firstUserSlot + users - 1;
    return int(c.cabModelEntries().size()) - 1;
}

std::vector<double> stompIrSideSamples(StompCommands &c, bool leftSide) {
    const auto side = stompIrPanelSide(c, leftSide);
    // Samples stored with the slot's entry win. Otherwise the side's cabinet curve is used, A for
    // left and B for right, and without one the result is empty.
    if (const auto entry = stompIrSlotEntry(c.model(), side.slot); entry && !entry->samples.empty()) return {entry->samples.begin(), entry->samples.end()};
    const auto &curve = leftSide ? c.model().cabCurveA() : c.model().cabCurveB();
    return curve ? *curve : std::vector<double>{};
}

bool setStompIrMicChoice(StompCommands &c, bool leftSide, int index) {
    if (index < 0) return false;
    const auto side = stompIrPanelSide(c, leftSide);
    // The write comes first, so a refusal leaves both the side's mark and its loaded response
    // untouched.
    if (!writeIr(c, B::at(leftSide, B::mic), std::min(index, 127))) return false;
    markChanging(c, leftSide);
    c.loadCabResponse(side.slot, index, leftSide);
    return true;
}

bool setStompIrPanelPosition(StompCommands &c, bool leftSide, int position) {
    if (position < 0 || position > 127) return false;
    return writeIr(c, B::at(leftSide, B::position), position);
}

// Knobs 0 to 3 are LEVEL, LOW CUT, HIGH CUT and PAN, in layout order. Knob 2 on the right side is
// 9 + 3 + 2 = position 14. A knob outside the range is refused, while a value is clamped, 130
// becoming 100.
bool setStompIrPanelKnob(StompCommands &c, bool leftSide, int knob, int value) {
    if (knob < 0 || knob > 3) return false;
    // writeIr makes the same checks, but they are needed here too: the side is marked before the
    // write, and must not be marked when nothing can be sent.
    if (!c.model().currentPreset() || !c.model().ccMap() || !c.model().ccMap()->block(QStringLiteral("ir"))) return false;
    markChanging(c, leftSide);
    return writeIr(c, B::at(leftSide, B::level + knob), std::clamp(value, 0, 100));
}

// Expects the slot byte to be written already. The microphone is read back from the block, so the
// new slot is loaded with the side's current microphone.
void afterStompIrSlotChoice(StompCommands &c, bool leftSide, int slot) {
    c.loadCabResponse(slot, stompIrPanelSide(c, leftSide).mic, leftSide);
    markChanging(c, leftSide);
}

namespace {
// Wraps the plain file picker in a task, the form in which it is handed to importIr.
QCoro::Task<std::optional<QString>> pickIrWavFile() { co_return controls::pickWavFile(); }
} // namespace

QCoro::Task<void> importStompSideIr(StompCommands &controller, bool leftSide) {
    auto *plugin = frame::appServices().find<links::AudioFilePluginChannel>();
    if (!plugin) {
        engine::zlog(QStringLiteral("loadIRVantor error the audio file plugin is not reachable"));
        co_return;
    }
    co_await controller.irSlotHost().importIr(stompHostIrSide(leftSide), *plugin, &pickIrWavFile);
}

QCoro::Task<bool> deleteStompUserIr(StompCommands &controller, bool leftSide) {
    const auto side = stompIrPanelSide(controller, leftSide);
    if (!side.blockPresent) co_return false;
    const int slot = side.slot;
    const int userIndex = slot - B::firstUserSlot;
    // Factory cabinets are part of the device; only a user slot is ever deleted.
    if (userIndex < 0 || userIndex >= controller.model().userIrEntries().size()) co_return false;
    // Deletion starts only when the slot host reports its idle load state; otherwise the user gets
    // a message and nothing is sent.
    if (controller.irSlotHost().irLoadState() != kIdleIrLoadState) {
        uiPort().showToast(kBusyIrText);
        co_return false;
    }
    links::ProtocolLink *link = controller.link();
    if (!link) co_return false;
    QPointer<StompCommands> c(&controller);
    uiPort().showLoading();
    bool deleted = false;
    try {
        // The device call takes the index within the user IRs, so slot 63 is passed as 3.
        deleted = co_await ir::deleteIrSlot(*link, userIndex);
        if (!c) co_return false;
        if (deleted) {
            // The name has to be read before the entry is emptied, because the cached file is
            // dropped by its old name.
            const QString oldName = stompIrSlotNameOf(c->model(), slot);
            auto factory = c->model().cabModelEntries();
            auto users = c->model().userIrEntries();
            if (auto *entry = userEntry(*c, slot, users)) emptyIrSlotEntry(*entry, slot);
            // The copies are taken, edited and stored without a wait in between, so they cannot
            // overwrite a list change made meanwhile.
            c->storeIrLists(std::move(factory), std::move(users));
            const auto folder = co_await cacheFolder(*c);
            if (!c) co_return false;
            if (folder) dropCachedIrFile(*folder, slot, oldName);
        }
    } catch (const std::exception &e) {
        engine::zlog(QStringLiteral("delectIR error ") + QString::fromUtf8(e.what()));
        deleted = false;
    }
    if (!c) co_return deleted;
    uiPort().dismissLoading();
    // Both sides are refreshed, whichever one was pressed, because both may play the deleted slot.
    c->refreshCabIrTextField(true, false);
    c->refreshCabIrTextField(false, false);
    c->refreshPresetState();
    co_return deleted;
}

QCoro::Task<bool> renameStompUserIr(StompCommands &controller, bool leftSide, QString text) {
    const auto side = stompIrPanelSide(controller, leftSide);
    if (!side.blockPresent) co_return false;
    const int slot = side.slot;
    const QString oldName = stompIrSlotNameOf(controller.model(), slot);
    // An unchanged name returns false without contacting the device.
    if (text == oldName) co_return false;
    const int userIndex = slot - B::firstUserSlot;
    links::ProtocolLink *link = controller.link();
    if (userIndex < 0 || userIndex >= controller.model().userIrEntries().size() || !link) co_return false;
    // The slot's name field holds 32 bytes; a longer name keeps its first whole characters.
    const QByteArray block = ir::irNameBlockCut(text);
    // A slot with no entry starts from a blank one, so it can be named as well.
    IrSlotListEntry renamed = controller.model().userIrEntries()[userIndex].value_or(IrSlotListEntry{});
    renamed.slot = slot;
    renamed.nameBlock = block;
    // The new name is taken from the cut block, not from the typed text, so the cached file is
    // named after what the device was sent.
    const QString newName = irSlotDisplayName(renamed.storedName());

    QPointer<StompCommands> c(&controller);
    uiPort().showLoading();
    bool sent = false;
    try {
        // Unlike the delete call, this one is passed the full slot number, 60 and up.
        const auto result = co_await ir::setIRCrcAndName(*link, slot, block);
        if (!c) co_return false;
        sent = result.success;
        if (sent) {
            // The cache follows the device only once the device took the name.
            const auto folder = co_await cacheFolder(*c);
            if (!c) co_return false;
            // The lists are copied after the last wait. Copies taken before it could be out of
            // date, and storing them would undo changes made in the meantime.
            auto factory = c->model().cabModelEntries();
            auto users = c->model().userIrEntries();
            if (auto *entry = userEntry(*c, slot, users)) *entry = renamed;
            c->storeIrLists(std::move(factory), std::move(users));
            // Without a cache folder the rename still counts; only the file step is skipped.
            if (folder) renameCachedIrFile(*folder, renamed, oldName, newName);
        }
    } catch (const std::exception &e) {
        engine::zlog(QStringLiteral("onIRNameSubmitted error ") + QString::fromUtf8(e.what()));
        sent = false;
    }
    if (!c) co_return sent;
    uiPort().dismissLoading();
    c->refreshCabIrTextField(true, false);
    c->refreshCabIrTextField(false, false);
    c->refreshPresetState();
    co_return sent;
}

} // namespace zyvo::control
