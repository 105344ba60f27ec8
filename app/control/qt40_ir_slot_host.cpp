/*
 * Adapts one Qt40Controller to the interface that the shared IR import and export work with.
 * Questions about the link, the slot lists and the selected slots are answered straight from the
 * controller, and changes are passed back to it. The host keeps only a reference, so the
 * controller must outlive its use.
 */
#include "app/control/qt40_ir_slot_host.h"

#include "app/control/qt40_controller.h"

namespace zyvo::control {

namespace {

// Byte of the cab block that holds the side's slot; the variant follows it.
int slotByteOf(ir::IrSide side) { return side == ir::IrSide::Left ? 3 : 10; }

} // namespace

Qt40IrSlotHost::Qt40IrSlotHost(Qt40Controller &controller) : m_controller(controller) {}

links::ProtocolLink *Qt40IrSlotHost::deviceLink() const { return m_controller.link(); }
bool Qt40IrSlotHost::slotListsRead() const { return m_controller.irTaskState == 2; }
Qt40IrSlotHost::SlotList Qt40IrSlotHost::factoryList() const { return m_controller.cabModelEntriesQt40(); }
Qt40IrSlotHost::SlotList Qt40IrSlotHost::userList() const { return m_controller.userIrEntriesQt40(); }
void Qt40IrSlotHost::storeLists(SlotList factory, SlotList user) { m_controller.setIrLists(std::move(factory), std::move(user)); }
void Qt40IrSlotHost::notifyListeners() { m_controller.notifyUnlessDisposed(); }

bool Qt40IrSlotHost::isLinkActive() const { return m_controller.link() && m_controller.isLinkConnected(); }

// No value means that the preset has no cabinet block bytes, which differs from slot 0, a real
// factory slot.
std::optional<int> Qt40IrSlotHost::selectedIrSlot(ir::IrSide side) const {
    const auto bytes = m_controller.cabBlockParamBytes();
    if (!bytes) return std::nullopt;
    return m_controller.cabIrSlotIndex(side == ir::IrSide::Left, bytes);
}

void Qt40IrSlotHost::markIrChanging(ir::IrSide side) {
    // The side's panel shows it as changing for a while, as after a choice from its list.
    if (side == ir::IrSide::Left) m_controller.raiseCabListFlag();
    else m_controller.raiseIrListFlag();
    m_controller.notifyUnlessDisposed();
}

void Qt40IrSlotHost::refreshPresetState() {
    // Entries are written back before the controller is refreshed, so the refresh works on the
    // updated lists.
    writeBackEntries();
    m_controller.refreshPresetEditFlags();
    m_controller.notifyUnlessDisposed();
}

void Qt40IrSlotHost::refreshCabIrTextField() {
    writeBackEntries();
    m_controller.refreshCabIrTextFieldQt40(true, std::nullopt, false);
    m_controller.refreshCabIrTextFieldQt40(false);
}

std::pair<int, int> Qt40IrSlotHost::cabModelAndVariant(ir::IrSide side) const {
    const auto bytes = m_controller.cabBlockParamBytes();
    const int at = slotByteOf(side);
    // Both the slot and the variant must fit: the right side reads bytes 10 and 11, so a block of
    // 11 bytes gives {0, 0}.
    if (!bytes || bytes->size() <= at + 1) return {0, 0};
    return {quint8(bytes->at(at)), quint8(bytes->at(at + 1))};
}

} // namespace zyvo::control
