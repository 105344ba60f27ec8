/*
 * Connects the shared IR import and export to one QT-40 controller: link, slot lists and cab block
 * are asked from it at each call, and no copy is kept here. Reading a slot suspends on the device,
 * so it checks that the controller still exists before using it again. A confirmed import picks
 * the file, looks up the side's slot, asks if that slot holds a named user IR, checks that the
 * selection has not moved, and then runs the inherited import with the file already chosen.
 */
#include "app/control/qt40/qt40_ir_slot_host.h"

#include "app/control/qt40/qt40_controller.h"
#include "app/controls/dialog_layer.h"
#include "app/ir/ir_names.h"
#include "app/ir/ir_transfers.h"
#include "engine/logger.h"

#include <QFileInfo>

namespace zyvo::control {

namespace {

// Byte of the cab block that holds the side's slot; the variant follows it.
int slotByteOf(ir::IrSide side) { return side == ir::IrSide::Left ? 3 : 10; }

const QString kCoverTitle = QStringLiteral("Overwrite IR");

// Stands in when confirmCover is unset. The dialog's raw result goes through irCoverChoice, so the
// import gets the same optional answer from either source.
QCoro::Task<std::optional<controls::IrCoverChoice>> askWithCoverDialog(controls::IrCoverSettings settings) {
    auto waiting = controls::waitDialog(controls::showIrCoverDialog(std::move(settings)));
    const QVariant result = co_await waiting;
    co_return controls::irCoverChoice(result);
}

// Takes the path by value so that the coroutine frame owns it; a reference could outlive its
// string.
QCoro::Task<std::optional<QString>> alreadyPicked(QString path) { co_return path; }

} // namespace

Qt40IrSlotHost::Qt40IrSlotHost(Qt40Controller &controller) : m_controller(controller) {}

links::ProtocolLink *Qt40IrSlotHost::deviceLink() const { return m_controller.link(); }

// Builds the entry in two stages, the CRC and name record and then the samples. If either fails
// the answer is none, so a named entry whose sample read failed is not passed on.
QCoro::Task<std::optional<IrSlotListEntry>> Qt40IrSlotHost::readSlotFromDevice(int slot) {
    std::optional<IrSlotListEntry> none;
    links::ProtocolLink *link = m_controller.link();
    if (!link) co_return none;
    const QPointer<QObject> alive(&m_controller);
    auto naming = readCrcAndNameRecord(m_controller, slot);
    std::optional<IrSlotListEntry> e = co_await naming;
    // The alive test comes before any further use of m_controller, a reference that cannot itself
    // show that its object is gone.
    if (!alive || !e) co_return none;
    // Over BLE MIDI no samples move; the name is what the slot list shows there.
    if (!m_controller.isBleMidiLink()) {
        auto reading = ir::readIrSamples(*link, ir::IrFamily::Qt40, slot, ir::IrProgress());
        const ir::IrSamplesRead samples = co_await reading;
        if (!alive || !samples.success) co_return none;
        e->samples.assign(samples.samples.begin(), samples.samples.end());
    }
    co_return e;
}
QCoro::Task<std::optional<IrSlotListEntry>> Qt40IrSlotHost::readSlotRecord(int slot) {
    return readCrcAndNameRecord(m_controller, slot);
}

QCoro::Task<std::optional<QString>> Qt40IrSlotHost::irCacheFolder() {
    // A directory callback set on the commands object takes precedence over the base class's
    // folder.
    if (m_controller.commands().irCacheDirectory) co_return co_await m_controller.commands().irCacheDirectory();
    co_return co_await ControllerIrSlotHost::irCacheFolder();
}

// State 2 is set when no slot is missing, so a partly read list does not count as read.
bool Qt40IrSlotHost::slotListsRead() const { return m_controller.irTaskState() == 2; }
Qt40IrSlotHost::SlotList Qt40IrSlotHost::factoryList() const { return m_controller.cabModelEntriesQt40(); }
Qt40IrSlotHost::SlotList Qt40IrSlotHost::userList() const { return m_controller.userIrEntriesQt40(); }
void Qt40IrSlotHost::storeLists(SlotList factory, SlotList user) { m_controller.setIrLists(std::move(factory), std::move(user)); }
void Qt40IrSlotHost::notifyListeners() { m_controller.notifyPart(StatePart::IrLists); }

bool Qt40IrSlotHost::isLinkActive() const { return m_controller.link() && m_controller.isLinkConnected(); }

std::optional<int> Qt40IrSlotHost::selectedIrSlot(ir::IrSide side) const {
    const auto bytes = m_controller.cabBlockParamBytes();
    // None means that no cab block is held, which differs from slot 0, a real factory slot.
    if (!bytes) return std::nullopt;
    return m_controller.cabIrSlotIndex(side == ir::IrSide::Left, bytes);
}

void Qt40IrSlotHost::markIrChanging(ir::IrSide side) {
    // The side's panel shows it as changing for a while, as after a choice from its list.
    if (side == ir::IrSide::Left) m_controller.raiseCabListFlag();
    else m_controller.raiseIrListFlag();
    m_controller.notifyPart(StatePart::IrLists);
}

void Qt40IrSlotHost::refreshCabIrTextField() {
    // The entries go back before the texts are refreshed. Both fields follow, because the call
    // does not say which side changed.
    writeBackEntries();
    m_controller.refreshCabIrTextFieldQt40(true, std::nullopt, false);
    m_controller.refreshCabIrTextFieldQt40(false);
}

std::pair<int, int> Qt40IrSlotHost::cabModelAndVariant(ir::IrSide side) const {
    const auto bytes = m_controller.cabBlockParamBytes();
    const int at = slotByteOf(side);
    // The variant sits at the byte after the slot, so the left side needs at least 5 bytes and the
    // right side 12. A shorter block gives {0, 0}, which looks the same as model 0 with variant 0.
    if (!bytes || bytes->size() <= at + 1) return {0, 0};
    // The cast keeps values above 127 positive: a stored 0xC8 reads as 200, not -56.
    return {quint8(bytes->at(at)), quint8(bytes->at(at + 1))};
}

std::optional<QString> Qt40IrSlotHost::usedUserSlotName(int slot) const {
    // Slot 59 is still a factory slot and gives none; slot 60 is the first whose name is looked
    // up.
    if (slot < Qt40CabByte::firstUserSlot) return std::nullopt;
    const QString name = m_controller.irSlotNameQt40(slot);
    if (name.isEmpty() || isEmptyIrSlotName(name)) return std::nullopt;
    return name;
}

controls::IrCoverSettings Qt40IrSlotHost::coverSettings(ir::IrSide side, const QString &sourceName) const {
    controls::IrCoverSettings s;
    s.title = kCoverTitle;
    s.sourceName = sourceName;
    const bool left = side == ir::IrSide::Left;
    s.showLeft = left;
    s.showRight = !left;
    const auto slot = selectedIrSlot(side);
    // The name stays none when no slot is known or the slot holds no named user IR.
    const std::optional<QString> current = slot ? usedUserSlotName(*slot) : std::nullopt;
    (left ? s.leftName : s.rightName) = current;
    return s;
}

QCoro::Task<ir::IrLoadProgress> Qt40IrSlotHost::importIrConfirmed(ir::IrSide side, links::AudioFilePluginChannel &plugin,
                                                                  ir::IrFilePicker picker) {
    // Without a link or the slot lists there is nothing to compare against; the import refuses on its own.
    if (!isLinkActive() || !slotListsRead() || irLoadState() != 2) {
        auto refused = importIr(side, plugin, std::move(picker));
        co_return co_await refused;
    }
    auto picking = picker();
    const std::optional<QString> path = co_await picking;
    if (!path) co_return ir::IrLoadProgress::Failed;
    const auto slot = selectedIrSlot(side);
    // A factory, empty or unknown slot skips the question and goes straight to the import.
    if (slot && usedUserSlotName(*slot)) {
        std::function<QCoro::Task<std::optional<controls::IrCoverChoice>>(controls::IrCoverSettings)> ask = confirmCover;
        if (!ask) ask = askWithCoverDialog;
        // Only the last suffix is dropped: "room.v2.wav" is shown as "room.v2".
        auto asking = ask(coverSettings(side, QFileInfo(*path).completeBaseName()));
        const std::optional<controls::IrCoverChoice> choice = co_await asking;
        // A cancelled dialog leaves choice empty, so it counts as not ticked and ends like a file
        // picker closed without a file.
        const bool ticked = choice && (side == ir::IrSide::Left ? choice->left : choice->right);
        if (!ticked) co_return ir::IrLoadProgress::Failed;
        // The answer was about the slot shown; a slot changed on the device meanwhile is not overwritten.
        if (selectedIrSlot(side) != slot) {
            engine::zlog(QStringLiteral("IR import dropped: the slot changed while the overwrite was asked"));
            co_return ir::IrLoadProgress::Failed;
        }
    }
    // importIr expects a picker, so the known path is wrapped in one; passing the original picker
    // on would ask for the file a second time.
    ir::IrFilePicker picked = [p = *path] { return alreadyPicked(p); };
    auto importing = importIr(side, plugin, std::move(picked));
    co_return co_await importing;
}

} // namespace zyvo::control
