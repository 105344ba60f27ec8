#pragma once

#include "app/control/controller_ir_slot_host.h"

namespace zyvo::control {

class Rb7kController;

// The second family's side of the IR export, over one Rb7kController.
//
// The ZRB-7K holds one IR per preset, chosen by byte 1 of the preset's IR group (byte 2 is the cabinet
// index): its 20 built-in IR slots (0..19) and its user slots from 50 on. An import goes into a user slot
// only, and an export reads the chosen slot's samples back from the device: the built-in cabinet file holds
// another family's cabinets, not the IRs this device plays.
class Rb7kIrSlotHost : public ControllerIrSlotHost {
public:
    explicit Rb7kIrSlotHost(Rb7kController &controller);

    std::function<bool()> isLinkConnected = [] { return true; };

    // ---- ir::IrSlotHost ----
    ir::IrFamily family() const override { return ir::IrFamily::Rb7k; }
    bool isLinkActive() const override;
    // The device's single IR is the left side; the right side has none.
    std::optional<int> selectedIrSlot(ir::IrSide side) const override;
    void markIrChanging(ir::IrSide side) override;
    void refreshPresetState() override;
    void refreshCabIrTextField() override;
    std::pair<int, int> cabModelAndVariant(ir::IrSide side) const override;

protected:
    links::ProtocolLink *deviceLink() const override;
    bool slotListsRead() const override;
    SlotList factoryList() const override;
    SlotList userList() const override;
    void storeLists(SlotList factory, SlotList user) override;
    void notifyListeners() override;

private:
    Rb7kController &m_controller;
};

} // namespace zyvo::control
