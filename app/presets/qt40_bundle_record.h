#pragma once

#include "app/codec/fields.h"
#include "app/codec/int_field.h"
#include "app/codec/ir_records.h"
#include "app/codec/struct_node.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace zyvo::presets {

// The first family's preset as it goes into a bundle: slot number, the three 288-byte bodies (16 effect
// blocks of 18 bytes each) and 60 reserved bytes; 928 bytes.
class Qt40BundlePreset : public codec::StructNode {
public:
    static constexpr int kBodySize = 288;
    static constexpr int kSize = 928;
    static constexpr int kAllPresetCount = 297;

    Qt40BundlePreset();
    codec::Uint16Field presetIndex{0};
    codec::Uint16Field reserved{0};
    codec::StructArray bodies{3, [](int) { return std::make_unique<codec::ByteBlockField>(kBodySize); }};
    codec::ByteBlockField reserved2{60};

    codec::ByteBlockField &body(int i) const { return *bodies.structArrayAt<codec::ByteBlockField>(i); }
    // bank = index / 3 + 1, letter A..C = index mod 3
    int bank() const { return int(presetIndex.value()) / 3 + 1; }
    QChar letter() const { return QChar('A' + int(presetIndex.value()) % 3); }
    QString typeName() const override { return QStringLiteral("Qt40BundlePreset"); }
};

// An IR slot of a first-family bundle: the IR struct (index, 32-byte name, 2048 taps, present, side and
// 19 reserved bytes); 8247 bytes. The empty IR is the unit impulse at the last tap.
constexpr int kIrSideLeft = 10;
constexpr int kIrSideRight = 20;
constexpr int kQt40FirstUserIrSlot = 60;
constexpr int kQt40FirstUserAmpSlot = 98;
std::unique_ptr<codec::IrSlot> newQt40IrSlot();
codec::IrRecord &irOf(const codec::IrSlot &slot);
// Fills a slot for export: index, the 32-byte name (LengthMismatchError otherwise), the samples, present = 1.
void fillQt40IrSlot(codec::IrSlot &slot, int irIndex, const QByteArray &name32, const std::vector<float> &samples);
// Sets the side byte (10 left, 20 right) just before the slot is serialised.
void setIrSide(codec::IrSlot &slot, int side);

// A user amp of a first-family bundle: the 128-byte captured-model header and the model data (four bytes
// at 255, weight count, amp index, a reserved word at 65535, four words at 0, 112640 weights, 22528 words).
std::unique_ptr<codec::BlackboxData> newQt40UserAmp();
codec::BlackboxModelBodyQt40 &userAmpBody(const codec::BlackboxData &amp);
// The amp index is the device slot minus 98.
void setUserAmpSlot(codec::BlackboxData &amp, int deviceSlot);
int userAmpIndex(const codec::BlackboxData &amp);
void setUserAmpWeightCount(codec::BlackboxData &amp, qint64 count);
qint64 userAmpWeightCount(const codec::BlackboxData &amp);

// The first family's in-memory bundle (PresetExportData): firmware version bytes, format 3, counts and the
// four arrays. It is never written as one block: each array element becomes one chunk.
class PresetExportDataQt40 : public codec::StructNode {
public:
    PresetExportDataQt40(int userAmpCount, int leftIrCount, int rightIrCount, int presetCapacity);

    codec::Uint8Field versionMajor{0}, versionMinor{0}, versionPatch{0}, versionBuild{0};
    codec::Uint16Field formatVersion{3};
    codec::Uint16Field reserved{0};
    codec::Uint16Field presetCount{0}, leftIrCount{0}, rightIrCount{0}, userAmpCount{0};
    codec::ByteBlockField reserved2{28};
    std::unique_ptr<codec::StructArray> presets, leftIrs, rightIrs, userAmps;
    codec::ByteBlockField trailer{32};

    // Replace an array with built elements; the count fields keep the values given at construction.
    void replacePresets(std::vector<std::unique_ptr<codec::StructNode>> elements);
    void replaceLeftIrs(std::vector<std::unique_ptr<codec::StructNode>> elements);
    void replaceRightIrs(std::vector<std::unique_ptr<codec::StructNode>> elements);
    void replaceUserAmps(std::vector<std::unique_ptr<codec::StructNode>> elements);

    void relayout() override;
    QString typeName() const override { return QStringLiteral("PresetExportDataQt40"); }
};

// newPresetExportDataQt40: capacity 297 (all presets) or 1 (one preset); the version from the firmware
// text of the connected device (nothing: all four bytes 0).
std::unique_ptr<PresetExportDataQt40> newPresetExportDataQt40(int userAmpCount, int leftIrCount, int rightIrCount,
                                                              int capacity,
                                                              const std::optional<QString> &firmwareVersion);
void fillFirmwareVersionQt40(PresetExportDataQt40 &record, const std::optional<QString> &firmwareVersion);

// A preset of the older first-family bundle (before the format reached 3): number, three 288-byte bodies,
// then the left and the right IR each as slot number (-1: none), 32-byte name and 2048 taps starting as a
// unit impulse at tap 0; 17316 bytes.
class Qt40OlderPresetEntry : public codec::StructNode {
public:
    static constexpr int kSize = 17316;
    Qt40OlderPresetEntry();
    codec::Uint16Field number{0};
    codec::StructArray bodies{3, [](int) { return std::make_unique<codec::ByteBlockField>(Qt40BundlePreset::kBodySize); }};
    codec::Int8Field leftIrIndex{-1};
    codec::ByteBlockField leftIrName{32};
    codec::Float32ListField leftIrSamples{codec::kIrSampleCount};
    codec::Int8Field rightIrIndex{-1};
    codec::ByteBlockField rightIrName{32};
    codec::Float32ListField rightIrSamples{codec::kIrSampleCount};
    codec::ByteBlockField &body(int i) const { return *bodies.structArrayAt<codec::ByteBlockField>(i); }
    QString typeName() const override { return QStringLiteral("Qt40OlderPresetEntry"); }
};

// The older whole-file record: three bytes, a 16-bit word, a name block (32 bytes; 30 in the first
// variant) and 297 or 1 preset entries.
class Qt40OlderBundle : public codec::StructNode {
public:
    Qt40OlderBundle(int entryCount, int nameBytes);
    codec::Uint8Field head0{0}, head1{0}, head2{0};
    codec::Uint16Field head3{0};
    codec::ByteBlockField name;
    codec::StructArray entries;
    Qt40OlderPresetEntry *entry(int i) const { return entries.structArrayAt<Qt40OlderPresetEntry>(i); }
    QString typeName() const override { return QStringLiteral("Qt40OlderBundle"); }
};
// The record a file of this length holds, decoded; none when the length is no older layout or it does not
// decode.
std::unique_ptr<Qt40OlderBundle> decodeQt40OlderFile(const QByteArray &bytes);

// File suffixes of the family.
inline const QString kQt40PresetSuffix = QStringLiteral("qt40Preset");
inline const QString kQt40AllPresetSuffix = QStringLiteral("qt40AllPreset");

} // namespace zyvo::presets
