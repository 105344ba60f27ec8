#pragma once

#include "app/presets/general_data_file.h"
#include "app/presets/qt40_bundle_record.h"

#include <QList>
#include <QString>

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

// The first family's product code (the bundle header names the product the file belongs to) and the
// bundle format number written as "presetV"; the importer refuses presets of a lower number.
inline const QString kQt40ProductCode = QStringLiteral("ZQT-40");
constexpr int kQt40PresetFormatVersion = 3;
// A captured model's weights as a bundle carries them.
constexpr int kQt40UserAmpWeights = 112640;

// "U" + bank + A..C, as the device shows a preset slot (0 -> U1A, 5 -> U2C, 34 -> U12B).
QString qt40SlotLabel(int presetIndex);
// The exported file's name: the slot label, a blank and the preset name ("------" without one).
QString qt40ExportFileName(int presetIndex, const QString &presetName);

// What the build reports while it fetches IR samples and user amps from the device.
struct Qt40ExportProgress {
    std::function<void(const QString &text, int value)> update; // value 0..200
};

// Fetches a user amp's model weights from the device; none when it cannot. The device's model download
// is not part of this module: the app hands one in where it has it.
using Qt40UserAmpDownload = std::function<QCoro::Task<std::optional<std::vector<float>>>(int ampSlot)>;
// The device's own download: user amp `slot` (0-based)'s values read back over the block transfer (at
// most 112640) and kept in the controller's user-amp entry; none on failure.
QCoro::Task<std::optional<std::vector<float>>> downloadQt40UserAmp(control::Qt40Commands &controller, int slot);

// The amp, left-IR and right-IR indexes a set of presets uses (first use first, no repeats), user
// items only (IR slots from 60, amps from 98).
struct Qt40UsedItems {
    QList<int> amps, leftIrs, rightIrs;
};
Qt40UsedItems qt40UsedItems(const control::Qt40StateModel &controller, const QList<int> &presetIndexes);

// One bundle record for the given presets; null when a preset, IR or user amp is missing or could not be
// fetched. Throws "Error: Ir is loading" when a used user IR slot has not been read yet.
QCoro::Task<std::unique_ptr<PresetExportDataQt40>> buildExportDataQt40(control::Qt40Commands &controller,
                                                                       QList<int> presetIndexes,
                                                                       Qt40ExportProgress progress,
                                                                       bool withoutSamples, bool singlePreset,
                                                                       Qt40UserAmpDownload downloadAmp = {});

struct Qt40BundleWriteOptions {
    bool includeGlobalSettings = false;
    bool inCache = false;
    std::function<void(bool has3rdPartyIR)> onHas3rdPartyIR;
};
// The chunks and header map of one bundle file; none (with a toast for an empty named user amp) when the
// record cannot be written.
struct Qt40BundleChunks {
    QList<QByteArray> presets, irs, images;
    std::optional<QList<QByteArray>> globalSettings;
    InfoMap info;
};
std::optional<Qt40BundleChunks> qt40BundleChunks(PresetExportDataQt40 &record, const control::Qt40StateModel &controller,
                                                 const Qt40BundleWriteOptions &options);
// Writes one bundle file <folder>/<file name>.<kind>; its path, or none when the export failed.
std::optional<QString> writePresetBundleQt40(PresetExportDataQt40 &record, const control::Qt40StateModel &controller,
                                             const QString &folder, const QString &fileName,
                                             const QString &kind = kQt40PresetSuffix,
                                             const Qt40BundleWriteOptions &options = {});

struct Qt40ExportOptions {
    bool withoutSamples = false;
    bool singleFile = false;
    bool toCloudFolder = false;
    bool includeGlobalSettings = false;
    QString fileKind = kQt40PresetSuffix;
    // A folder chosen beforehand; otherwise the cloud collection folder or the folder picker.
    std::optional<QString> folder;
    std::function<void(const std::optional<QString> &path)> onFileDone;
    std::function<void()> onAllDone;
    Qt40UserAmpDownload downloadAmp;
};
// One file per preset, in the given order, then the summary toast.
QCoro::Task<void> exportPresetsQt40(control::Qt40Commands &controller, QList<int> presetIndexes,
                                    Qt40ExportOptions options = {});

// The export folder: the remembered folder when it still exists as the picker's start; the choice is
// remembered.
QCoro::Task<std::optional<QString>> pickExportFolderQt40();

// The cloud backup collection folder ("ZYVO/Cloud/Collection/Backup/" below the app's folder), created.
QString cloudCollectionFolder();

} // namespace zyvo::presets
