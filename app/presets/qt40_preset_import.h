#pragma once

#include "app/codec/ir_records.h"
#include "app/controls/ir_cover_dialog.h"
#include "app/frame/operation_result.h"
#include "app/presets/qt40_bundle_record.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zyvo::control {
class Qt40Commands;
class Qt40StateModel;
}

namespace zyvo::presets {

// The largest first-family bundle a user could make (297 presets, 120 IRs, a set of user amps) is far
// below this; anything bigger is refused unread.
constexpr qint64 kQt40MaxBundleBytes = 64ll * 1024 * 1024;
constexpr int kQt40LastIrSlot = 119;
constexpr int kQt40UserAmpSlots = 128;

// A first-family bundle read from a file and checked: every chunk has its record's exact size and every
// index lies in the device's range.
struct Qt40Bundle {
    QVariantMap info;
    std::vector<std::shared_ptr<Qt40BundlePreset>> presets;
    std::vector<std::shared_ptr<codec::IrSlot>> leftIrs, rightIrs;
    std::vector<std::shared_ptr<codec::BlackboxData>> images;
    std::optional<QByteArray> globalSettings;
    // Presets read from the older layout and converted; such files predate the version keys.
    bool convertedFromOlder = false;
    int presetVersion() const; // "presetV", -1 when missing
};

// Reads and checks a bundle's bytes; none (and why in error) when it is damaged, belongs to another
// product or holds anything out of range.
// Bundles below format 3 carry older preset entries (with their IRs inside); they are converted, and an
// entry that does not decode is left out with a log line.
std::optional<Qt40Bundle> readQt40Bundle(const QByteArray &bytes, QString *error = nullptr);
// A whole file of the older record layout (known by its length) as a bundle; none when it is no such file.
std::optional<Qt40Bundle> qt40BundleFromOlderFile(const QByteArray &bytes);

// What to take over from a bundle.
struct Qt40ImportSelection {
    bool isPreset = true, isLeftIR = true, isRightIR = true, isImage = true, isGlobalSettingData = false;
    // Target slot per bundle preset (in bundle order); an absent entry keeps the preset's own slot.
    QList<int> presetIndex;
};

struct Qt40ImportOptions {
    QString fileName;
    // All-presets bundles: the user's choice (none: cancelled).
    std::function<QCoro::Task<std::optional<Qt40ImportSelection>>(const Qt40Bundle &)> choose;
    // Single-preset bundles: where the preset goes (the slot picker; none: cancelled). Without it the
    // preset goes back to the slot it was exported from.
    std::function<QCoro::Task<std::optional<int>>(int suggestedSlot)> chooseSlot;
    // Single-preset bundles whose IRs would replace an IR of its own in a user slot: which positions to write
    // (none: the import is cancelled). Without it the bundle's IRs are written as they are.
    std::function<QCoro::Task<std::optional<controls::IrCoverChoice>>(controls::IrCoverSettings)> confirmIrCover;
    // Global settings record to the device; without it a chosen settings chunk fails the import.
    std::function<QCoro::Task<bool>(QByteArray)> sendGlobalSettings;
    int presetPauseMs = 300;
};

// Sends the chosen parts of a checked bundle: global settings, user amps, left IRs, right IRs, presets.
QCoro::Task<frame::OperationResult<>> importQt40Bundle(control::Qt40Commands &controller, Qt40Bundle bundle,
                                                       Qt40ImportSelection selection, Qt40ImportOptions options = {});

// The file flow: extension, size, check value, product and ranges are tested before anything is sent;
// a refused file gives a failure whose message is shown as a toast.
QCoro::Task<frame::OperationResult<>> importQt40PresetFile(control::Qt40Commands &controller, QString path,
                                                           Qt40ImportOptions options = {});
// The same from bytes already read (a cloud bundle).
QCoro::Task<frame::OperationResult<>> importQt40PresetBytes(control::Qt40Commands &controller, QByteArray bytes,
                                                            Qt40ImportOptions options = {});

// Writes a bundle preset into a preset number: the three bodies replace the block areas of the preset held
// there (its name, tempo and level stay), the device stores the three scenes, the controller keeps the
// result. False without a preset, without a link or when the device refuses; when it took only some of the
// scenes, the controller keeps the preset as read back from the device (nothing when that read fails too).
QCoro::Task<bool> savePresetToSlotQt40(control::Qt40Commands &controller, std::shared_ptr<Qt40BundlePreset> preset,
                                       int slot, bool showBusy = true);

// The question a single-preset bundle asks before its IRs go into user slots: a position is offered when one
// of its IRs would replace a different IR of the slot's own; the rows name the bundle's IR and the slot's.
controls::IrCoverSettings qt40PresetIrCoverSettings(const control::Qt40StateModel &controller, const Qt40Bundle &bundle);

// The toast texts of a refused file.
QString invalidPresetFileText();

} // namespace zyvo::presets
