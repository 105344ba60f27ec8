#pragma once

#include "app/ir/ir_names.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace zyvo::links {
class ProtocolLink;
}

namespace zyvo::ir {

// The third family has a left and a right IR; the other families use the same flag for their one IR.
enum class IrSide { Left, Right };

enum class IrTextLanguage { English, SimplifiedChinese, TraditionalChinese };

// One IR slot as the family controller keeps it: samples (reverse time order, as the device holds them)
// and the 32-byte name block.
struct IrSlotEntry {
    std::vector<double> samples;
    QByteArray nameBlock;
};

// The stages of an IR import shown by its progress dialog.
enum class IrLoadProgress { Start = 0, Sending = 1, Done = 2, Failed = 3 };

// What the IR import and export need of the family controller that owns the device state, and of the
// dialogs around it. The controller implements it; tests use a fake.
class IrSlotHost {
public:
    virtual ~IrSlotHost() = default;

    virtual IrFamily family() const = 0;
    virtual links::ProtocolLink &link() = 0;
    // The device's IR load state; 2 means no IR transfer is under way.
    virtual int irLoadState() const = 0;
    virtual bool isLinkActive() const = 0;
    virtual std::optional<int> selectedIrSlot(IrSide side) const = 0;
    // The entry of a slot, or nothing when the slot lies outside the controller's list.
    virtual IrSlotEntry *irSlotEntry(int slot) = 0;
    // The side's panel shows it as changing; the host tells the pages.
    virtual void markIrChanging(IrSide side) = 0;
    // The working entries go back into the controller's lists (which tell the pages) and the name texts follow.
    virtual void refreshCabIrTextField() = 0;
    // The model index and variant of the side's factory cabinet (for the cabinet file's slice rule).
    virtual std::pair<int, int> cabModelAndVariant(IrSide side) const = 0;
    // The side's cabinet samples kept on the controller (none for a user IR); listeners are told when
    // `notify` is set.
    virtual void setCabSamples(IrSide side, std::optional<std::vector<double>> samples, bool notify) = 0;
    virtual bool hasCabSamples(IrSide side) const = 0;

    virtual IrTextLanguage textLanguage() const = 0;
    virtual void showToast(const QString &text) = 0;
    virtual void showProgress(IrLoadProgress progress) = 0;
    virtual void closeProgress() = 0;
    // Packages sent of the sample transfer, for the progress dialog's percentage.
    virtual void showTransferProgress(int done, int total) {
        (void)done;
        (void)total;
    }
    // The second family tells the device when an IR transfer starts, fails and ends.
    enum class TransferStatus { Start, Failed, End };
    virtual QCoro::Task<void> sendIrTransferStatus(TransferStatus status) {
        (void)status;
        co_return;
    }
    // Reads a slot back from the device (its record and its samples, never a cached copy) into its entry,
    // after a transfer the device did not confirm; false when the slot could not be read.
    virtual QCoro::Task<bool> readIrSlotBack(int slot) {
        (void)slot;
        co_return false;
    }
    // After the device confirmed a new IR in a slot: the slot's cache file, under the key the slot reader
    // looks under and with the device's checksum of what the slot now holds.
    virtual QCoro::Task<void> cacheConfirmedIr(int slot) {
        (void)slot;
        co_return;
    }
    // The save dialog of an export: the chosen path for the suggested file name, or nothing.
    virtual QCoro::Task<std::optional<QString>> chooseExportPath(QString suggestedFileName) = 0;
};

} // namespace zyvo::ir
