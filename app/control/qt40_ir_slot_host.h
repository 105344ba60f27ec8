#pragma once

#include "app/ir/ir_export.h"
#include "app/ir/ir_import.h"
#include "app/ir/ir_slot_host.h"

#include "app/controls/progress_views.h"

#include <QCoro/QCoroTask>
#include <QLocale>
#include <QPointer>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace zyvo::links {
class AudioFilePluginChannel;
}

namespace zyvo::control {

class Qt40Controller;

// The first family's side of the IR import and export: the IR slot lists, the cab block's slot bytes and
// the dialogs around a transfer, over one Qt40Controller.
//
// The QT-40 has one IR per side of its cab block: the left side is the cab byte (3), the right side the
// IR byte (10). Factory slots 0..59 live in the controller's cab list, user slots 60..119 in its user IR
// list; the import writes into a copy of the slot's entry and puts it back into the controller's lists on
// every refresh, so the page sees the new (or, after a failed transfer, the old) IR.
class Qt40IrSlotHost : public ir::IrSlotHost {
public:
    explicit Qt40IrSlotHost(Qt40Controller &controller);

    // Puts a picked audio file into the side's selected user slot (the right side: the IR byte). While it
    // runs the host reports an IR transfer under way, so a second import or an export is refused.
    QCoro::Task<ir::IrLoadProgress> importIr(ir::IrSide side, links::AudioFilePluginChannel &plugin, ir::IrFilePicker picker);
    // Saves the IR of a slot as a WAV file (see ir::exportIRDataActual).
    QCoro::Task<bool> exportIr(ir::IrSide side, links::AudioFilePluginChannel &plugin, ir::IrExportOptions options = {});
    bool importRunning() const { return m_importRunning; }

    // ---- the dialogs; the defaults are the control library's toast and loading overlay and the app's
    // save dialog, tests put their own in ----
    std::function<void(const QString &)> toast;
    std::function<void(ir::IrLoadProgress)> progress;
    std::function<void()> progressClosed;
    std::function<QCoro::Task<std::optional<QString>>(QString suggestedFileName)> exportPathChooser;
    // The interface language of the texts; default from the application's locale.
    std::function<ir::IrTextLanguage()> language;

    // ---- ir::IrSlotHost ----
    ir::IrFamily family() const override { return ir::IrFamily::Qt40; }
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
    // Puts the working copies back into the controller's slot lists.
    void writeBackEntries();

    Qt40Controller &m_controller;
    std::map<int, ir::IrSlotEntry> m_working;
    std::optional<std::vector<double>> m_cabSamples[2];
    bool m_importRunning = false;
    QPointer<controls::ProgressState> m_progressState;
};

// The interface language from a locale: Chinese in traditional script, other Chinese, anything else.
ir::IrTextLanguage irTextLanguageOf(const QLocale &locale);

} // namespace zyvo::control
