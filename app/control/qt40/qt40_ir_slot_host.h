#pragma once

#include "app/control/controller_ir_slot_host.h"
#include "app/controls/ir_cover_dialog.h"

#include <functional>
#include <optional>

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
    void refreshCabIrTextField() override;
    std::pair<int, int> cabModelAndVariant(ir::IrSide side) const override;

    // Picks the file first and, when the side's user slot already holds an IR, asks before replacing it:
    // nothing is written unless that side is ticked and "COVER" pressed while the slot stays selected.
    QCoro::Task<ir::IrLoadProgress> importIrConfirmed(ir::IrSide side, links::AudioFilePluginChannel &plugin,
                                                      ir::IrFilePicker picker);
    // What the confirmation shows for an import of `sourceName` into the side's slot.
    controls::IrCoverSettings coverSettings(ir::IrSide side, const QString &sourceName) const;
    // The name of the IR a slot holds, none for a factory, empty or unknown slot.
    std::optional<QString> usedUserSlotName(int slot) const;
    // Asks the user; none is a cancel. Without it the cover dialog is shown.
    std::function<QCoro::Task<std::optional<controls::IrCoverChoice>>(controls::IrCoverSettings)> confirmCover;

protected:
    QCoro::Task<std::optional<IrSlotListEntry>> readSlotFromDevice(int slot) override;
    QCoro::Task<std::optional<IrSlotListEntry>> readSlotRecord(int slot) override;
    QCoro::Task<std::optional<QString>> irCacheFolder() override;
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
