#pragma once

#include "app/control/controller_ir_slot_host.h"

namespace zyvo::control {

class Qt40Controller;

// The first family's side of the IR import and export, over one Qt40Controller.
//
// The QT-40 has one IR per side of its cab block: the left side is the cab byte (3), the right side the
// IR byte (10), each followed by its variant. Factory slots 0..59 live in the controller's cab list, user
// slots 60..119 in its user IR list.
class Qt40IrSlotHost : public ControllerIrSlotHost {
public:
    explicit Qt40IrSlotHost(Qt40Controller &controller);

    // ---- ir::IrSlotHost ----
    ir::IrFamily family() const override { return ir::IrFamily::Qt40; }
    bool isLinkActive() const override;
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
    Qt40Controller &m_controller;
};

} // namespace zyvo::control
