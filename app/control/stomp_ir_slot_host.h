#pragma once

#include "app/ir/ir_export.h"
#include "app/ir/ir_import.h"
#include "app/ir/ir_slot_host.h"

#include "app/controls/progress_views.h"
#include "engine/timers.h"

#include <QCoro/QCoroTask>
#include <QPointer>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace zyvo::links {
class AudioFilePluginChannel;
}

namespace zyvo::control {

class StompController;

// The third family's side of the IR import and export, over one StompController.
//
// The ZVK-5A/5M has a left and a right IR in its preset's IR group: the left side's slot is byte 9 (its
// cabinet variant byte 10), the right side's byte 2 (variant byte 3). Slots 0..59 are the factory cabinets of
// the controller's cab list, 60..119 the user IRs of its user list. The slot is handed to the import as the
// preset holds it, with its real side: the import itself numbers the transfer (a left IR goes to the device
// as slot - 60, a right one as the slot). The import works on a copy of the slot's entry and puts it back
// into the controller's lists on every refresh, so the page sees the new IR, or the old one again after a
// failed transfer.
class StompIrSlotHost : public ir::IrSlotHost {
public:
    // How long a side stays busy after its IR changed, while the device takes it in.
    static constexpr qint64 kIrBusyMs = 3600;

    explicit StompIrSlotHost(StompController &controller);
    ~StompIrSlotHost() override;

    // Puts a picked audio file into the side's selected user slot. While it runs the host reports an IR
    // transfer under way, so a second import or an export is refused.
    QCoro::Task<ir::IrLoadProgress> importIr(ir::IrSide side, links::AudioFilePluginChannel &plugin, ir::IrFilePicker picker);
    // Saves the IR of a slot as a WAV file (see ir::exportIRDataActual).
    QCoro::Task<bool> exportIr(ir::IrSide side, links::AudioFilePluginChannel &plugin, ir::IrExportOptions options = {});
    bool importRunning() const { return m_importRunning; }

    // The busy flags of both sides: raised when a side's IR changes, lowered 3.6 s after the last change.
    bool leftIrBusy() const { return m_busy[0]; }
    bool rightIrBusy() const { return m_busy[1]; }
    void setLeftIrBusy() { setIrBusy(0); }
    void setRightIrBusy() { setIrBusy(1); }

    // ---- the dialogs and the link state; the defaults are the control library's toast and loading overlay
    // and the app's save dialog, tests put their own in ----
    std::function<void(const QString &)> toast;
    std::function<void(ir::IrLoadProgress)> progress;
    std::function<void()> progressClosed;
    std::function<QCoro::Task<std::optional<QString>>(QString suggestedFileName)> exportPathChooser;
    std::function<ir::IrTextLanguage()> language;
    std::function<bool()> isLinkConnected = [] { return true; };

    // ---- ir::IrSlotHost ----
    ir::IrFamily family() const override { return ir::IrFamily::Stomp; }
    links::ProtocolLink &link() override;
    int irLoadState() const override;
    bool isLinkActive() const override;
    std::optional<int> selectedIrSlot(ir::IrSide side) const override;
    ir::IrSlotEntry *irSlotEntry(int slot) override;
    void markIrChanging(ir::IrSide side) override;
    void refreshPresetState() override;
    void refreshCabIrTextField() override;
    std::pair<int, int> cabModelAndVariant(ir::IrSide side) const override;
    void setCabSamples(ir::IrSide side, std::optional<std::vector<double>> samples, bool notify) override;
    bool hasCabSamples(ir::IrSide side) const override;
    const std::optional<std::vector<double>> &cabSamples(ir::IrSide side) const;
    ir::IrTextLanguage textLanguage() const override;
    void showToast(const QString &text) override;
    void showProgress(ir::IrLoadProgress p) override;
    void closeProgress() override;
    void showTransferProgress(int done, int total) override;
    QCoro::Task<std::optional<QString>> chooseExportPath(QString suggestedFileName) override;

private:
    void setIrBusy(int side);
    void writeBackEntries();

    StompController &m_controller;
    std::map<int, ir::IrSlotEntry> m_working;
    std::optional<std::vector<double>> m_cabSamples[2];
    bool m_busy[2] = {false, false};
    engine::TimerHandle m_busyTimer[2];
    bool m_importRunning = false;
    QPointer<controls::ProgressState> m_progressState;
};

} // namespace zyvo::control
