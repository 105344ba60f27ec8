#pragma once

#include "app/codec/fields.h"
#include "app/codec/int_field.h"
#include "app/codec/ir_records.h"
#include "app/codec/struct_node.h"
#include "app/frame/operation_result.h"
#include "app/presets/general_data_file.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zyvo::control {
class StompCommands;
}

#include "app/links/packaged_transfer.h"

namespace zyvo::presets {

// The third family (ZVK-5A, ZVK-5M): preset groups of three presets (one per variant), user IRs from slot 60
// on each side, user amps from amp model 98.
constexpr int kStompPresetFormatVersion = 3;
constexpr int kStompAllBundleCapacity = 162;
constexpr int kStompFirstUserIr = 60;
constexpr int kStompLastIr = 119;
constexpr int kStompFirstUserAmp = 98;
constexpr int kStompUserAmpWeights = 112640;
constexpr qint64 kStompMaxBundleBytes = 64ll * 1024 * 1024;

// The connected model's product code and file suffixes.
QString stompProductCode();
QString stompPresetSuffix();    // "ampvk5aPreset" / "ampvk5mPreset"
QString stompAllPresetSuffix(); // "ampvk5aAllPreset" / "ampvk5mAllPreset"

// One preset entry of a bundle: the group number and its three presets (142 bytes each); 430 bytes.
class StompBundlePreset : public codec::StructNode {
public:
    StompBundlePreset();
    codec::Uint16Field groupNumber{0};
    codec::Uint16Field reserved{0};
    codec::StructArray presets{3, [](int) { return std::make_unique<codec::ByteBlockField>(142); }};
    codec::ByteBlockField &preset(int i) const { return *presets.structArrayAt<codec::ByteBlockField>(i); }
    static constexpr int kSize = 430;
    QString typeName() const override { return QStringLiteral("StompBundlePreset"); }
};

// The family's bundle record (PresetExportData): the four lists and the version fields.
struct StompExportData {
    int capacity = 1;
    int versionMajor = 0, versionMinor = 0, versionPatch = 0, formatVersion = 0;
    std::vector<std::shared_ptr<StompBundlePreset>> presets;
    std::vector<std::shared_ptr<codec::IrSlot>> leftIrs, rightIrs;
    std::vector<std::shared_ptr<codec::BlackboxData>> userAmps;
};
StompExportData newStompExportData(bool singleGroup);
// The version fields from the controller's firmware text ("v"s removed, three integer parts); the format is
// always 3.
void fillExportFirmwareVersionStomp(StompExportData &record, const std::optional<QString> &firmware);

// "U" + bank + letter + " " + name ("------" without one): group 4 named Clean is "U2B Clean".
QString stompExportFileName(int group, const QString &presetName);

// Fetches a user amp's model weights from the device; the device's model download is handed in where the
// app has one.
using StompUserAmpDownload = std::function<QCoro::Task<std::optional<std::vector<float>>>(int ampSlot)>;
// The device's own download: user amp `slot`'s values read back over the block transfer (at most 112640)
// and kept in the controller's user-amp entry; none on failure.
QCoro::Task<std::optional<std::vector<float>>> downloadStompUserAmp(control::StompCommands &controller, int slot,
                                                                    links::ProgressCallback progress = {});

// The record for the given groups; none when a group or a used IR/amp is missing or could not be fetched.
// Throws "Error: Ir is loading" for a used left IR slot that is not read yet.
QCoro::Task<std::optional<StompExportData>> buildStompExportData(control::StompCommands &controller, QList<int> groups,
                                                                 bool singleGroup = true,
                                                                 StompUserAmpDownload download = {});
// Writes the record as <folder>/<name>.<kind>; its path or none.
std::optional<QString> writeStompBundle(const StompExportData &record, const QString &folder, const QString &fileName,
                                        const QString &kind);

struct StompExportOptions {
    std::optional<QString> folder;
    std::function<void()> onDone;
    StompUserAmpDownload download;
};
// One file per chosen group, 200 ms apart, then the summary toast.
QCoro::Task<void> exportStompPresetsToFiles(control::StompCommands &controller, QList<int> groups,
                                            StompExportOptions options = {});
// Every group in one file.
QCoro::Task<std::optional<QString>> exportAllStompPresets(control::StompCommands &controller,
                                                          StompExportOptions options = {});
// The export button: checks the choice and the device, then one of the two exports.
QCoro::Task<void> onStompExportPressed(control::StompCommands &controller, QList<int> groups, bool allPresets,
                                       StompExportOptions options = {});

// ---- reading and import ----
struct StompBundle {
    QVariantMap info;
    std::vector<std::shared_ptr<StompBundlePreset>> presets;
    std::vector<std::shared_ptr<codec::IrSlot>> leftIrs, rightIrs;
    std::vector<std::shared_ptr<codec::BlackboxData>> userAmps;
};
// Every chunk must have its record's size and every index the device's range; none (and why) otherwise. A
// bundle of another product than the connected one is refused too.
std::optional<StompBundle> readStompBundle(const QByteArray &bytes, QString *error = nullptr);
// A file of the family's first plain record layout (known by its length) as a current bundle: each old
// preset a group of three presets, each old IR a user IR of its side, numbered as current bundles number
// them (60..119 on both sides). None (and why) when the length is no old layout or a record does not
// convert. The import of the file then goes on with that bundle as with any current one.
std::optional<StompBundle> importStompPresetV1(const QByteArray &bytes, QString *error = nullptr);

struct StompImportChoice {
    bool isPreset = true, isLeftIR = true, isRightIR = true, isImage = true;
    std::optional<int> presetIndex; // the entry chosen from a bundle of several
    std::optional<int> targetGroup; // where it goes (none: the entry's own group)
};
struct StompImportOptions {
    // The overwrite questions, the preset choice and the slot picker; without it everything is taken and a
    // preset goes to its own group.
    std::function<QCoro::Task<std::optional<StompImportChoice>>(const StompBundle &)> choose;
};
QCoro::Task<bool> importStompBundle(control::StompCommands &controller, StompBundle bundle, StompImportChoice choice);
// The picked-file flow: extension, existence, size, check value, product; refusals toast and send nothing.
QCoro::Task<bool> importStompPresetFile(control::StompCommands &controller, QString path, StompImportOptions options = {});

QString stompInvalidFileText(bool chinese);
QString stompDamagedFileText(bool chinese);

} // namespace zyvo::presets
