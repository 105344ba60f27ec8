/*
 * Connects the IR import and export to the third family's controller. Slots and lists are read
 * from the controller's model on each call and list changes go back through the controller, while
 * the busy flags and their timers are kept here. A changed IR first has its entries written back,
 * then its side is flagged busy until the timer lowers the flag.
 */
#include "app/control/stomp/stomp_ir_slot_host.h"

#include "app/control/stomp/stomp_controller.h"

namespace zyvo::control {

namespace {

// The IR group's byte of the side's slot; its cabinet variant follows it.
int slotByteOf(ir::IrSide side) { return side == ir::IrSide::Left ? 9 : 2; }

} // namespace

// Made on first use and then kept, so the busy flags last from one call to the next.
StompIrSlotHost &StompCommands::irSlotHost() {
    if (!m_irHost) m_irHost = std::make_shared<StompIrSlotHost>(*this);
    return *m_irHost;
}

StompIrSlotHost::StompIrSlotHost(StompCommands &controller) : m_controller(controller) {}

// The timer callbacks capture this host while their context object is the controller, so a pending
// one must not run once the host is gone.
StompIrSlotHost::~StompIrSlotHost() {
    for (auto &timer : m_busyTimer) timer.cancel();
}

links::ProtocolLink *StompIrSlotHost::deviceLink() const { return m_controller.link(); }
bool StompIrSlotHost::slotListsRead() const { return m_controller.model().irTaskState() == 2; }
StompIrSlotHost::SlotList StompIrSlotHost::factoryList() const { return m_controller.model().cabModelEntries(); }
StompIrSlotHost::SlotList StompIrSlotHost::userList() const { return m_controller.model().userIrEntries(); }
void StompIrSlotHost::storeLists(SlotList factory, SlotList user) { m_controller.storeIrLists(std::move(factory), std::move(user)); }
void StompIrSlotHost::notifyListeners() { m_controller.refreshPart(StatePart::IrLists); }

QCoro::Task<std::optional<IrSlotListEntry>> StompIrSlotHost::readSlotRecord(int slot) {
    try {
        co_return co_await m_controller.fetchIrCrcAndNameAll(slot);
    } catch (const std::exception &) {
        co_return std::nullopt;
    }
}

QCoro::Task<std::optional<QString>> StompIrSlotHost::irCacheFolder() {
    if (m_controller.irCacheDirectory) co_return co_await m_controller.irCacheDirectory();
    co_return co_await ControllerIrSlotHost::irCacheFolder();
}

// An empty isLinkConnected counts as connected.
bool StompIrSlotHost::isLinkActive() const { return m_controller.model().hasLink() && (!isLinkConnected || isLinkConnected()); }

// The byte is read as unsigned, so a stored 200 gives slot 200 and not -56.
std::optional<int> StompIrSlotHost::selectedIrSlot(ir::IrSide side) const {
    const auto *preset = m_controller.model().currentPreset();
    const int at = slotByteOf(side);
    if (!preset || preset->ir.byteSize() <= at) return std::nullopt;
    return int(quint8(preset->ir.byteAt(at)));
}

// Each call restarts the side's timer: changes at 0 ms and 2000 ms keep the side busy until 5600
// ms. A repeat while busy sends no further refresh.
void StompIrSlotHost::setIrBusy(int side) {
    if (!m_busy[side]) m_controller.refreshPart(StatePart::IrLists);
    m_busy[side] = true;
    m_busyTimer[side].cancel();
    m_busyTimer[side] = engine::timers().singleShot(kIrBusyMs, &m_controller, [this, side] {
        m_busy[side] = false;
        m_controller.refreshPart(StatePart::IrLists);
    });
}

void StompIrSlotHost::markIrChanging(ir::IrSide side) {
    writeBackEntries();
    if (side == ir::IrSide::Left) setLeftIrBusy();
    else setRightIrBusy();
}

void StompIrSlotHost::refreshCabIrTextField() {
    writeBackEntries();
    m_controller.refreshCabIrTextField(true, false);
    m_controller.refreshCabIrTextField(false);
}

// Both bytes must be there: the left side needs a group of at least 11 bytes, else the pair is 0,
// 0.
std::pair<int, int> StompIrSlotHost::cabModelAndVariant(ir::IrSide side) const {
    const auto *preset = m_controller.model().currentPreset();
    const int at = slotByteOf(side);
    if (!preset || preset->ir.byteSize() <= at + 1) return {0, 0};
    return {quint8(preset->ir.byteAt(at)), quint8(preset->ir.byteAt(at + 1))};
}

} // namespace zyvo::control
