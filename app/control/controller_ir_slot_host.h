#pragma once

#include "app/control/ir_slot_entry.h"
#include "app/ir/ir_export.h"
#include "app/ir/ir_import.h"
#include "app/ir/ir_slot_host.h"

#include "app/controls/progress_views.h"

#include <QCoro/QCoroTask>
#include <QList>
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

// What the family IR slot hosts share: the import and export entry points, the working copies of the slot
// entries a flow changes, the kept cabinet samples and the dialogs around a transfer. A family host says
// where its link, its slot lists and its slot bytes are.
//
// Factory slots live in the controller's factory list, user slots (from the family's first user slot, 60 or
// 50) in its user list; the import
// writes into a copy of the slot's entry and puts it back into the controller's lists on every refresh, so
// the page sees the new IR, or after a failed transfer the old one again.
class ControllerIrSlotHost : public ir::IrSlotHost {
public:
    // Puts a picked audio file into the side's selected user slot. While it runs the host reports an IR
    // transfer under way, so a second import or an export is refused.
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
    links::ProtocolLink &link() override;
    int irLoadState() const override;
    ir::IrSlotEntry *irSlotEntry(int slot) override;
    void setCabSamples(ir::IrSide side, std::optional<std::vector<double>> samples, bool notify) override;
    bool hasCabSamples(ir::IrSide side) const override;
    const std::optional<std::vector<double>> &cabSamples(ir::IrSide side) const;
    ir::IrTextLanguage textLanguage() const override;
    void showToast(const QString &text) override;
    void showProgress(ir::IrLoadProgress p) override;
    void closeProgress() override;
    void showTransferProgress(int done, int total) override;
    QCoro::Task<std::optional<QString>> chooseExportPath(QString suggestedFileName) override;
    QCoro::Task<bool> readIrSlotBack(int slot) override;
    QCoro::Task<void> cacheConfirmedIr(int slot) override;

protected:
    // The slot's checksum-and-name record as the device reports it now; none when it did not answer.
    virtual QCoro::Task<std::optional<IrSlotListEntry>> readSlotRecord(int slot) {
        (void)slot;
        co_return std::nullopt;
    }
    // The family's IR cache folder (its hook when set, else the family's folder below the storage root).
    virtual QCoro::Task<std::optional<QString>> irCacheFolder();
    // The slot as the device holds it now (record and samples from the device); none when it did not answer.
    virtual QCoro::Task<std::optional<IrSlotListEntry>> readSlotFromDevice(int slot) {
        (void)slot;
        co_return std::nullopt;
    }
    // The slot's checksum-and-name record read over deviceLink(); none when there is no link, the device did
    // not answer or `owner` (the controller whose link it is) went meanwhile.
    QCoro::Task<std::optional<IrSlotListEntry>> readCrcAndNameRecord(QObject &owner, int slot);
    using SlotList = QList<std::optional<IrSlotListEntry>>;
    virtual links::ProtocolLink *deviceLink() const = 0;
    // Whether the controller has read its slot lists (a slot can only be replaced or read back then).
    virtual bool slotListsRead() const = 0;
    virtual SlotList factoryList() const = 0;
    virtual SlotList userList() const = 0;
    virtual void storeLists(SlotList factory, SlotList user) = 0;
    virtual void notifyListeners() = 0;
    // Puts the working copies back into the controller's slot lists.
    void writeBackEntries();

private:
    std::map<int, ir::IrSlotEntry> m_working;
    std::optional<std::vector<double>> m_cabSamples[2];
    bool m_importRunning = false;
    bool m_exportRunning = false;
    QPointer<controls::ProgressState> m_progressState;
};

// The interface language from a locale: Chinese in traditional script, other Chinese, anything else.
ir::IrTextLanguage irTextLanguageOf(const QLocale &locale);

} // namespace zyvo::control
