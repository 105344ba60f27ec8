#pragma once

#include "app/codec/ir_records.h"
#include "app/frame/operation_result.h"
#include "app/presets/general_data_file.h"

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
class Rb7kCommands;
class Rb7kStateModel;
}

namespace zyvo::presets {

// The second family (ZRB-7K): one preset place per slot (99 slotList, labelled P01..P99), one IR per preset
// (20 slotList), captured models in the amp list from model 50 on.
inline const QString kRb7kProductCode = QStringLiteral("ZRB-7K");
inline const QString kRb7kPresetSuffix = QStringLiteral("zrb7kPreset");
inline const QString kRb7kAllPresetSuffix = QStringLiteral("zrb7kAllPreset");
constexpr int kRb7kPresetFormatVersion = 1;
constexpr int kRb7kIrSlots = 20;
// An IR slot a preset may name and a bundle may carry: a factory cabinet the editor reads (0..19) or a user
// IR (50..69).
bool rb7kBundleIrSlot(int slot);
constexpr int kRb7kFirstCaptureModel = 50;
constexpr int kRb7kUserAmpWeights = 90112;
constexpr qint64 kRb7kMaxBundleBytes = 64ll * 1024 * 1024;
// The chunk index that tells a bundle's left IRs from its right ones.
constexpr int kRb7kLeftIrChunk = 0;
constexpr int kRb7kRightIrChunk = 1;

// The family's texts inline in simplified Chinese, traditional Chinese and English, by the current table.
QString rb7kText(const char *simplified, const char *traditional, const char *english);

QString invalidPresetFileTextRb7k();

// "P" + two-digit slot + 1 ("P01").
QString rb7kSlotLabel(int slot);
// "P" + two digits + " " + the preset name.
QString rb7kExportFileName(int slot, const QString &presetName);

// A user amp of the family's bundle: the 128-byte header and the model data (slot, value count, 90112 floats).
std::unique_ptr<codec::BlackboxData> newRb7kUserAmp();
// The model body of a user amp of this family (std::bad_cast for another family's).
codec::BlackboxModelBodyRb7k &rb7kBody(const codec::BlackboxData &amp);
int rb7kUserAmpSlot(const codec::BlackboxData &amp);
void setRb7kUserAmpSlot(codec::BlackboxData &amp, int slot);
qint64 rb7kUserAmpCount(const codec::BlackboxData &amp);
void setRb7kUserAmpCount(codec::BlackboxData &amp, qint64 count);

// The bundle as read from a file (Rb7kBundleContent).
struct Rb7kBundleContent {
    GeneralDataFileHeader header;
    std::vector<std::shared_ptr<codec::IrRecordRb7k>> leftIrs, rightIrs;
    QList<QByteArray> presets;
    QList<int> presetChunkIndexes; // the slot a single exported preset came from
    std::vector<std::shared_ptr<codec::BlackboxData>> images;
    QList<QByteArray> globalSettings;
    std::optional<QVariantMap> info;
};

// The chunk reader. Besides the check value, every chunk must have its record's size and every index the
// device's range; none (and why) otherwise. Logs "getZYVOfileV2 error: ".
std::optional<Rb7kBundleContent> readRb7kBundle(const QByteArray &bytes, QString *error = nullptr);

// The import choice map.
struct Rb7kImportChoice {
    bool isPreset = false, isLeftIR = false, isRightIR = false, isImage = false, isGlobalSettingData = false;
    std::optional<int> presetIndex;
};

struct Rb7kImportOptions {
    // The dialogs (slot chooser, overwrite questions); without them a single preset goes to its own slot
    // and everything in the file is taken.
    std::function<QCoro::Task<std::optional<Rb7kImportChoice>>(const Rb7kBundleContent &)> choose;
    std::function<QCoro::Task<bool>(QByteArray)> sendGlobalSettings;
    int userAmpPauseMs = 3000;
};

// Sends the chosen parts: global settings, user amps, left IRs, presets. Every refusal that depends on the
// file alone is decided before the device hears of the import.
QCoro::Task<frame::OperationResult<>> importRb7kBundle(control::Rb7kCommands &controller, Rb7kImportChoice choice,
                                                       Rb7kBundleContent content, Rb7kImportOptions options = {});
// The file flow: extension, existence, size, then the reader and the choice; a refused file toasts why.
QCoro::Task<frame::OperationResult<>> importRb7kPresetFile(control::Rb7kCommands &controller, QString path,
                                                           Rb7kImportOptions options = {});

// Writes one preset place into a slot (command 11, header [slot lo, slot hi, 0]) and keeps it on the controller.
QCoro::Task<bool> saveRb7kPresetToSlot(control::Rb7kCommands &controller, QByteArray preset, int slot);

// ---- export ----
struct Rb7kExportData {
    QList<QByteArray> presets;
    QList<int> presetSlots;
    std::vector<std::shared_ptr<codec::IrRecordRb7k>> leftIrs, rightIrs;
    std::vector<std::shared_ptr<codec::BlackboxData>> images;
    QList<QByteArray> globalSettings;
};
// The presets of the slotList with the IRs and captured models they use (IR samples the controller does not
// hold are read from the device); none when a slot is not loaded or an IR cannot be had.
QCoro::Task<std::optional<Rb7kExportData>> buildRb7kExportData(control::Rb7kCommands &controller, QList<int> slotList,
                                                               bool includeGlobalSettings = false);
// One bundle file <folder>/<name>.<kind>; its path or none (an empty named user amp toasts and writes nothing).
std::optional<QString> writeRb7kBundle(const Rb7kExportData &data, const control::Rb7kStateModel &controller,
                                       const QString &folder, const QString &fileName, const QString &kind);

struct Rb7kExportOptions {
    std::optional<QString> folder; // else the folder picker
    bool includeGlobalSettings = false;
    std::function<void()> onAllDone;
};
// One file per chosen preset ("P01 Name.zrb7kPreset"), 200 ms apart, then the result toast.
QCoro::Task<void> exportRb7kPresets(control::Rb7kCommands &controller, QList<int> slotList, Rb7kExportOptions options = {});
// Every preset in one file "zrb7kAllPreset".
QCoro::Task<std::optional<QString>> exportAllRb7kPresets(control::Rb7kCommands &controller,
                                                         Rb7kExportOptions options = {});

} // namespace zyvo::presets
