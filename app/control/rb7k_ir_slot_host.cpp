/*
 * Answers the IR export's questions from one Rb7kController and keeps no slot lists of its own.
 * Queries read the controller's current preset, link and lists at call time. Both refresh hooks
 * write the entries back first and only then have the controller refresh.
 */
#include "app/control/rb7k_ir_slot_host.h"

#include "app/control/rb7k_controller.h"

namespace zyvo::control {

namespace {

// The IR group's bytes: the chosen IR slot (the one whose name the page shows) and the cabinet index.
constexpr int kIrSlotByte = 1;
constexpr int kCabIndexByte = 2;

} // namespace

Rb7kIrSlotHost::Rb7kIrSlotHost(Rb7kController &controller) : m_controller(controller) {}

links::ProtocolLink *Rb7kIrSlotHost::deviceLink() const { return m_controller.link(); }
bool Rb7kIrSlotHost::slotListsRead() const { return m_controller.irTaskState == 2; }
Rb7kIrSlotHost::SlotList Rb7kIrSlotHost::factoryList() const { return m_controller.factoryIrEntries(); }
Rb7kIrSlotHost::SlotList Rb7kIrSlotHost::userList() const { return m_controller.userIrSlots; }
void Rb7kIrSlotHost::storeLists(SlotList factory, SlotList user) {
    m_controller.setIrEntries(std::move(factory));
    m_controller.userIrSlots = std::move(user);
}
void Rb7kIrSlotHost::notifyListeners() { m_controller.notifyUnlessDisposed(); }

// An empty isLinkConnected counts as connected, since calling an empty std::function would throw;
// a null link is inactive either way.
bool Rb7kIrSlotHost::isLinkActive() const { return m_controller.link() && (!isLinkConnected || isLinkConnected()); }

std::optional<int> Rb7kIrSlotHost::selectedIrSlot(ir::IrSide side) const {
    if (side != ir::IrSide::Left) return std::nullopt;
    const auto *preset = m_controller.currentChainPreset();
    // Byte 1 exists only from a size of 2 up. The test just guards that; the index itself comes
    // from the controller's editor.
    if (!preset || preset->ir.byteSize() <= kIrSlotByte) return std::nullopt;
    return m_controller.cabOrIrIndexOfEditor(true);
}

void Rb7kIrSlotHost::markIrChanging(ir::IrSide) { writeBackEntries(); }

void Rb7kIrSlotHost::refreshPresetState() {
    writeBackEntries();
    m_controller.refreshChainState();
}

void Rb7kIrSlotHost::refreshCabIrTextField() {
    writeBackEntries();
    m_controller.refreshIrNameField();
}

std::pair<int, int> Rb7kIrSlotHost::cabModelAndVariant(ir::IrSide side) const {
    const auto *preset = m_controller.currentChainPreset();
    if (side != ir::IrSide::Left || !preset || preset->ir.byteSize() <= kCabIndexByte) return {0, 0};
    // The cast keeps the index in 0..255, so byte 0x90 gives 144. The variant is always 0, and {0,
    // 0} also stands for no cabinet.
    return {quint8(preset->ir.byteAt(kCabIndexByte)), 0};
}

} // namespace zyvo::control
