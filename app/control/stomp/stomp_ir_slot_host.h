#pragma once

#include "app/control/controller_ir_slot_host.h"
#include "engine/timers.h"

namespace zyvo::control {

class StompCommands;

// The third family's side of the IR import and export, over one StompController.
//
// The ZVK-5A/5M has a left and a right IR in its preset's IR group: the left side's slot is byte 9 (its
// cabinet variant byte 10), the right side's byte 2 (variant byte 3). The slot is handed to the import as the
// preset holds it, with its real side: the import itself numbers the transfer (a left IR goes to the device
// as slot - 60, a right one as the slot).
class StompIrSlotHost : public ControllerIrSlotHost {
public:
    // How long a side stays busy after its IR changed, while the device takes it in.
    static constexpr qint64 kIrBusyMs = 3600;

    explicit StompIrSlotHost(StompCommands &controller);
    ~StompIrSlotHost() override;

    // The busy flags of both sides: raised when a side's IR changes, lowered 3.6 s after the last change.
    bool leftIrBusy() const { return m_busy[0]; }
    bool rightIrBusy() const { return m_busy[1]; }
    void setLeftIrBusy() { setIrBusy(0); }
    void setRightIrBusy() { setIrBusy(1); }

    std::function<bool()> isLinkConnected = [] { return true; };

    // ---- ir::IrSlotHost ----
    ir::IrFamily family() const override { return ir::IrFamily::Stomp; }
    bool isLinkActive() const override;
    std::optional<int> selectedIrSlot(ir::IrSide side) const override;
    void markIrChanging(ir::IrSide side) override;
    void refreshCabIrTextField() override;
    std::pair<int, int> cabModelAndVariant(ir::IrSide side) const override;

protected:
    links::ProtocolLink *deviceLink() const override;
    bool slotListsRead() const override;
    SlotList factoryList() const override;
    SlotList userList() const override;
    void storeLists(SlotList factory, SlotList user) override;
    void notifyListeners() override;
    QCoro::Task<std::optional<IrSlotListEntry>> readSlotRecord(int slot) override;
    QCoro::Task<std::optional<QString>> irCacheFolder() override;

private:
    void setIrBusy(int side);

    StompCommands &m_controller;
    bool m_busy[2] = {false, false};
    engine::TimerHandle m_busyTimer[2];
};

} // namespace zyvo::control
