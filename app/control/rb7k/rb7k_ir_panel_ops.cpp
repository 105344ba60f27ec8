/*
 * Works the IR of the current preset: it reads the IR block into a plain value, writes single
 * bytes back as control changes, and deletes, renames, lists, imports and exports user IRs. One
 * slot number covers both lists, with factory IRs below firstUserSlot and user IRs from there on;
 * deletion converts it to an index into the user list. The delete and the user slot read check
 * after each wait that the commands object still exists, since it can be destroyed while the
 * device answers.
 */
#include "app/control/rb7k/rb7k_ir_side.h"

#include "app/control/ir_slot_reader.h"
#include "app/control/rb7k/rb7k_controller.h"
#include "app/control/rb7k/rb7k_ir_slot_host.h"
#include "app/controls/file_dialogs.h"
#include "app/frame/service_registry.h"
#include "app/links/audio_file_plugin_channel.h"
#include "app/control/ui_port.h"
#include "app/ir/ir_cache.h"
#include "app/ir/ir_transfers.h"
#include "app/ir/ir_wav_record.h"
#include "app/links/device_model_requests.h"
#include "app/links/protocol_link.h"
#include "engine/logger.h"

#include <QPointer>

#include <algorithm>

namespace zyvo::control {

namespace {

const QString kEmptySlotName = QStringLiteral("--------");
const QString kBusyIrText = QStringLiteral("Ir is loading, please wait!");
constexpr int kIdleIrTaskState = 2;
// The device's single IR side reports as the first side of the row pair.
constexpr char kSideCode = 2;

// A block too short to reach the volume byte counts as missing, the same as having no current
// preset.
const codec::ByteBlockField *irBlock(const Rb7kStateModel &c) {
    const auto *p = c.currentChainPreset();
    return p && p->ir.byteSize() > Rb7kIrByte::volume ? &p->ir : nullptr;
}

// The map's "ir" list runs parallel to the block: the entry at a byte's offset is the control
// change number for that byte. Without a map, or past the end of the list, there is no number.
std::optional<int> irCc(const Rb7kStateModel &c, int byte) {
    if (!c.ccMap()) return std::nullopt;
    const auto list = c.ccMap()->block(QStringLiteral("ir"));
    if (!list || byte < 0 || byte >= list->size()) return std::nullopt;
    return int(quint8(list->at(byte)));
}

// The number is looked up before the preset is touched, so a byte that cannot be sent is not
// changed locally either. The message goes out only after setBlockByte accepted the value.
bool writeIrByte(Rb7kCommands &c, int byte, int value) {
    const auto cc = irCc(c.model(), byte);
    if (!irBlock(c.model()) || !cc || !c.setBlockByte(QStringLiteral("ir"), byte, value)) return false;
    c.sendChainCc(*cc, value);
    return true;
}

// When the hook is set its answer is final, even an empty one; the family's default folder is used
// only without a hook.
QCoro::Task<std::optional<QString>> cacheFolder(Rb7kCommands &c) {
    if (c.irCacheDirectory) co_return co_await c.irCacheDirectory();
    co_return co_await ir::irCacheFolder(ir::irFamilyFolders(ir::IrFamily::Rb7k).cache);
}

// The side code comes first, then the index within the user list, not the slot number: user index
// 5 gives the bytes 2 and 5.
QByteArray sideAndIndex(int userIndex) {
    QByteArray data;
    data.append(kSideCode);
    data.append(char(userIndex & 0x7F));
    return data;
}

} // namespace

// Without a usable block only blockPresent is set and the other fields keep their defaults, so
// callers check it first. Bytes go through quint8 so that values above 127 do not turn negative.
Rb7kIrSide rb7kIrSide(const Rb7kStateModel &c) {
    Rb7kIrSide s;
    const auto *block = irBlock(c);
    s.blockPresent = block != nullptr;
    if (!block) return s;
    auto at = [block](int byte) { return int(quint8(block->byteAt(byte))); };
    s.slot = at(Rb7kIrByte::slot);
    s.userSlot = s.slot >= Rb7kIrByte::firstUserSlot;
    s.mic = at(Rb7kIrByte::mic);
    s.position = at(Rb7kIrByte::position);
    s.highPass = at(Rb7kIrByte::highPass);
    s.lowPass = at(Rb7kIrByte::lowPass);
    s.volume = at(Rb7kIrByte::volume);
    return s;
}

// There are two kinds of absence: nullptr means the slot lies outside its list, while a pointer to
// an empty optional means the slot is there but holds no record. The pointer leads into the
// model's list, so it must not be kept across a change of that list.
const std::optional<IrSlotListEntry> *rb7kIrSlotEntry(const Rb7kStateModel &c, int slot) {
    if (slot < 0) return nullptr;
    if (slot < Rb7kIrByte::firstUserSlot) {
        const auto &factory = c.factoryIrEntries();
        return slot < factory.size() ? &factory[slot] : nullptr;
    }
    const int index = slot - Rb7kIrByte::firstUserSlot;
    return index < c.userIrEntries().size() ? &c.userIrEntries()[index] : nullptr;
}

QString rb7kIrSlotNameOf(const Rb7kStateModel &c, int slot) {
    const auto *entry = rb7kIrSlotEntry(c, slot);
    return entry && *entry ? irSlotDisplayName((*entry)->storedName()) : QString();
}

// User entries without a record count too. With no user list the last factory slot is the end, so
// 20 factory entries give 19, and no entries at all give -1.
int rb7kLastIrSlot(const Rb7kStateModel &c) {
    if (!c.userIrEntries().isEmpty()) return Rb7kIrByte::firstUserSlot + int(c.userIrEntries().size()) - 1;
    return int(c.factoryIrEntries().size()) - 1;
}

bool chooseRb7kIrSlot(Rb7kCommands &c, int slot) {
    // Out of range slots are refused rather than clamped, because a clamped number would select a
    // different IR. 127 is the largest value a control change can carry.
    if (slot < 0 || slot > 127) return false;
    if (!writeIrByte(c, Rb7kIrByte::slot, slot)) return false;
    c.refreshIrNameField();
    return true;
}

bool setRb7kIrMic(Rb7kCommands &c, int index) { return index >= 0 && writeIrByte(c, Rb7kIrByte::mic, std::min(index, 127)); }

bool setRb7kIrPosition(Rb7kCommands &c, int position) {
    return position >= 0 && writeIrByte(c, Rb7kIrByte::position, std::min(position, 127));
}

// Only the three knob bytes are accepted. The slot byte has to go through chooseRb7kIrSlot, which
// also refreshes the shown name.
bool setRb7kIrKnob(Rb7kCommands &c, int byte, int value) {
    if (byte != Rb7kIrByte::highPass && byte != Rb7kIrByte::lowPass && byte != Rb7kIrByte::volume) return false;
    return writeIrByte(c, byte, std::clamp(value, 0, 100));
}

// The device is told start, then asked to delete, then told resetSuccess if it agreed, and finally
// end. The user list and the cached file change only after the device confirmed the deletion.
QCoro::Task<bool> deleteRb7kUserIr(Rb7kCommands &controller) {
    const auto side = rb7kIrSide(controller.model());
    if (!side.blockPresent) co_return false;
    // Fixed here for the whole task, so selecting another IR during the waits does not redirect
    // the later steps.
    const int slot = side.slot;
    const int userIndex = slot - Rb7kIrByte::firstUserSlot;
    // Built-in IRs are part of the device; only a user slot is ever deleted.
    if (userIndex < 0 || userIndex >= controller.model().userIrEntries().size()) co_return false;
    if (controller.model().irTaskState() != kIdleIrTaskState) {
        uiPort().showToast(kBusyIrText);
        co_return false;
    }
    links::ProtocolLink *link = controller.link();
    if (!link) co_return false;
    QPointer<Rb7kCommands> c(&controller);
    const bool ble = controller.isBleMidiLink && controller.isBleMidiLink();
    uiPort().showLoading();
    bool deleted = false;
    try {
        co_await links::sendSlotCommand(*link, ble, links::SpecCmdSendType::irModule, links::SpecCmdSendStatus::start);
        if (!c) co_return false;
        deleted = co_await ir::deleteIrSlotPackaged(*link, userIndex);
        if (!c) co_return false;
        if (deleted) {
            co_await links::sendSlotCommand(*link, ble, links::SpecCmdSendType::irModule,
                                            links::SpecCmdSendStatus::resetSuccess, sideAndIndex(userIndex));
            if (!c) co_return false;
            // Taken before the entry is emptied, because the cached file is looked up by this name
            // afterwards.
            const QString oldName = rb7kIrSlotNameOf(c->model(), slot);
            // The list may have been replaced during the waits, so the index is checked again. A
            // copy is changed and handed back whole through setUserIrEntries.
            if (userIndex < c->model().userIrEntries().size()) {
                auto users = c->model().userIrEntries();
                emptyIrSlotEntry(users[userIndex], slot);
                c->setUserIrEntries(users);
            }
            // The cached samples belonged to the IR that is gone.
            const auto folder = co_await cacheFolder(*c);
            if (!c) co_return false;
            if (folder) dropCachedIrFile(*folder, slot, oldName);
        }
    } catch (const std::exception &e) {
        engine::zlog(QStringLiteral("delectIR error ") + QString::fromUtf8(e.what()));
        deleted = false;
    }
    if (!c) co_return deleted;
    // Sent after a refused or failed delete as well, so that the start status above gets its
    // matching end.
    co_await links::sendSlotCommand(*link, ble, links::SpecCmdSendType::irModule, links::SpecCmdSendStatus::end);
    if (!c) co_return deleted;
    uiPort().dismissLoading();
    c->refreshIrNameField();
    co_return deleted;
}

QCoro::Task<bool> renameRb7kUserIr(Rb7kCommands &controller) {
    // The controller's own rename is the one the device takes (its steps are shared with the first family).
    co_return co_await controller.onIRNameSubmitted();
}

namespace {

// An empty result stands for both a missing link and a slot that did not answer; the caller sees a
// slot without a record. The samples are not read here.
QCoro::Task<std::optional<IrSlotListEntry>> fetchSlotRecord(links::ProtocolLink *link, int slot) {
    std::optional<IrSlotListEntry> none;
    if (!link) co_return none;
    auto record = co_await ir::readIrCrcAndName(*link, slot);
    if (!record) co_return none;
    IrSlotListEntry e;
    e.slot = slot;
    e.crc = quint32(record->crc.value());
    e.nameBlock = record->name.data();
    co_return e;
}

QCoro::Task<ir::IrSamplesRead> fetchSlotSamples(links::ProtocolLink *link, int slot) {
    if (!link) co_return ir::IrSamplesRead{};
    const ir::IrProgress noProgress;
    co_return co_await ir::readIrSamples(*link, ir::IrFamily::Rb7k, slot, noProgress);
}

} // namespace

// Only describes the read; nothing is sent until readIrSlotRange runs it. The callbacks hold the
// bare link pointer, so the link must outlive the read.
IrSlotRangeRead rb7kIrSlotRangeRead(Rb7kCommands &controller, int first, int count, bool factory) {
    links::ProtocolLink *link = controller.link();
    IrSlotRangeRead spec;
    spec.first = first;
    spec.count = count;
    spec.factory = factory;
    spec.family = ir::IrFamily::Rb7k;
    // The lambda is no coroutine itself: link and slot are copied into the called task, which
    // therefore does not depend on the lambda staying alive.
    spec.fetchCrcAndName = [link](int slot) { return fetchSlotRecord(link, slot); };
    spec.fetchSamples = [link](int slot) { return fetchSlotSamples(link, slot); };
    spec.bleMidi = controller.isBleMidiLink && controller.isBleMidiLink();
    spec.cacheDirectory = controller.irCacheDirectory;
    return spec;
}

QCoro::Task<void> readRb7kUserIrSlots(Rb7kCommands &controller) {
    if (!controller.link()) co_return;
    QPointer<Rb7kCommands> c(&controller);
    IrSlotRangeRead spec = rb7kIrSlotRangeRead(controller, Rb7kIrByte::firstUserSlot, Rb7kIrByte::userSlotCount, false);
    // A device without user slots answers none: stop asking after a few.
    spec.maxUnanswered = 2;
    // The read ends once the controller is gone.
    spec.alive = &controller;
    auto users = co_await readIrSlotRange(spec);
    if (!c) co_return;
    // A device that answered no user record at all has no user slots.
    const bool any = std::any_of(users.begin(), users.end(), [](const auto &e) { return e.has_value(); });
    // Storing an empty list instead of a row of empty entries makes rb7kLastIrSlot end at the
    // factory slots.
    c->setUserIrEntries(any ? users : QList<std::optional<IrSlotListEntry>>{});
}

namespace {

// One IR host per controller, so that a second import waits for the first.
struct Rb7kIrHostHolder : QObject {
    // The commands object is the parent, so the holder is deleted with it.
    explicit Rb7kIrHostHolder(Rb7kCommands &c) : QObject(&c), host(std::make_shared<Rb7kIrSlotHost>(c)) {
        // irHostOf finds the holder by this name. The struct has no Q_OBJECT, so the type alone
        // would match any QObject child.
        setObjectName(QStringLiteral("rb7kIrHostHolder"));
    }
    // Shared, so an import or export that is still running keeps the host alive after the holder
    // is gone.
    std::shared_ptr<Rb7kIrSlotHost> host;
};

std::shared_ptr<Rb7kIrSlotHost> irHostOf(Rb7kCommands &c) {
    auto *holder = c.findChild<Rb7kIrHostHolder *>(QStringLiteral("rb7kIrHostHolder"), Qt::FindDirectChildrenOnly);
    // Created on first use; later calls find this child and get the same host.
    if (!holder) holder = new Rb7kIrHostHolder(c);
    return holder->host;
}

// pickWavFile answers directly; the wrapper gives it the task form in which importIr is handed its
// file picker.
QCoro::Task<std::optional<QString>> pickIrWavFile() { co_return controls::pickWavFile(); }

} // namespace

QCoro::Task<void> loadIRRb7k(Rb7kCommands &controller) {
    auto *plugin = frame::appServices().find<links::AudioFilePluginChannel>();
    if (!plugin) {
        engine::zlog(QStringLiteral("loadIRRb7k error the audio file plugin is not reachable"));
        co_return;
    }
    // The local copy of the pointer lives in this task's frame and holds the host until the import
    // has ended.
    auto host = irHostOf(controller);
    co_await host->importIr(ir::IrSide::Left, *plugin, &pickIrWavFile);
}

QCoro::Task<void> exportIRDataActualRb7k(Rb7kCommands &controller) {
    // Looked up on each call; without the plugin the export ends with a log entry only.
    auto *plugin = frame::appServices().find<links::AudioFilePluginChannel>();
    if (!plugin) {
        engine::zlog(QStringLiteral("exportIRDataActualRb7k error the audio file plugin is not reachable"));
        co_return;
    }
    auto host = irHostOf(controller);
    co_await host->exportIr(ir::IrSide::Left, *plugin);
}

} // namespace zyvo::control
