#pragma once

#include "app/control/controller_ir_slot_host.h"

#include <QPointer>

#include <memory>

namespace zyvo::control {

class Rb7kCommands;

// The second family's side of the IR export, over one Rb7kCommands.
//
// The ZRB-7K holds one IR per preset, chosen by byte 1 of the preset's IR group (byte 2 is the microphone in
// front of a built-in cabinet): its factory IR slots from 0, its user IR slots from 50. An import goes into
// a user slot only; an export reads the chosen slot's samples back from the device: the built-in cabinet
// file holds another family's cabinets, not the IRs this device plays.
class Rb7kIrSlotHost : public ControllerIrSlotHost {
public:
    explicit Rb7kIrSlotHost(Rb7kCommands &controller);
    // The commands the host's imports and exports go through.
    Rb7kCommands &commands() const { return m_controller; }

    std::function<bool()> isLinkConnected = [] { return true; };

    // ---- ir::IrSlotHost ----
    ir::IrFamily family() const override { return ir::IrFamily::Rb7k; }
    bool isLinkActive() const override;
    // The device's single IR is the left side; the right side has none.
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
    Rb7kCommands &m_controller;
};

// The IR panel's buttons: a picked audio file into the current user slot (a factory slot is refused with
// its toast), which on success marks the user IRs changed; and the current slot saved as a WAV file. Both
// refuse while the other runs on the same host.
QCoro::Task<ir::IrLoadProgress> importRb7kUserIr(std::shared_ptr<Rb7kIrSlotHost> host, QPointer<Rb7kCommands> controller,
                                                 ir::IrFilePicker picker = {});
QCoro::Task<bool> exportRb7kIr(std::shared_ptr<Rb7kIrSlotHost> host, QPointer<Rb7kCommands> controller);

} // namespace zyvo::control
