#pragma once

#include "app/codec/device_records.h"
#include "app/codec/ir_records.h"
#include "app/codec/legacy_presets.h"

#include <memory>
#include <vector>

namespace zyvo::catalog {

// The third family's first preset file. Its scene (129 bytes) and its preset with IRs (16838 bytes) are
// the codec's old records; this file adds the preset without IRs and the bundles that identify a file.
using LegacyStompScene = codec::LegacyPresetRecordVk5a;
using LegacyStompIrPreset = codec::LegacyPresetGroupVk5a;

// A legacy preset without IRs (388 bytes): its number and three scenes.
class LegacyStompPreset : public codec::StructNode {
public:
    LegacyStompPreset();
    codec::Uint8Field number{0};
    codec::StructArray scenes;
    LegacyStompScene *scene(int i) const { return scenes.structArrayAt<LegacyStompScene>(i); }
    QString typeName() const override { return QStringLiteral("LegacyStompPreset"); }
};

// A legacy file: three header bytes, a 32-byte block, then N presets (with or without IRs).
class LegacyStompBundle : public codec::StructNode {
public:
    LegacyStompBundle(int presets, bool withIrs);
    codec::Uint8Field h0{0};
    codec::Uint8Field h1{0};
    codec::Uint8Field h2{0};
    codec::ByteBlockField block{32};
    codec::StructArray presets;
    const bool withIrs;
    int presetCount() const { return presets.count(); }
    QString typeName() const override { return QStringLiteral("LegacyStompBundle"); }
};

std::unique_ptr<LegacyStompScene> newLegacyScene();
std::unique_ptr<LegacyStompPreset> newLegacyPreset();
std::unique_ptr<LegacyStompIrPreset> newLegacyIrPreset();
std::unique_ptr<LegacyStompBundle> newLegacyBundleSingle();
std::unique_ptr<LegacyStompBundle> newLegacyBundleAll();
std::unique_ptr<LegacyStompBundle> newLegacyIrBundleSingle();
std::unique_ptr<LegacyStompBundle> newLegacyIrBundleAll();

enum class LegacyLayout { None, BundleSingle, BundleAll, IrBundleSingle, IrBundleAll };
// The layout whose encoded length equals the file length (423, 10511, 16873, 454661), checked in that order.
LegacyLayout recognizeLegacyLength(qsizetype length);
// Decodes a legacy file (checked decode); none when its length is no legacy length.
std::unique_ptr<LegacyStompBundle> decodeLegacyFile(const QByteArray &bytes, QString *error = nullptr);

// The model-list lengths the conversion keeps model numbers within, from the current product's tables.
codec::LegacyModelListSizes legacyModelListSizes();

// Element step of the importer: preset i of a decoded legacy file as a current preset group.
std::unique_ptr<codec::PresetGroupRecord> convertLegacyPresetAt(const LegacyStompBundle &bundle, int i);
// Element i of a list the importer collected.
template <class T>
const T &capturedListElement(const std::vector<T> &list, int i) {
    return list.at(std::size_t(i));
}

// Element steps over a loaded current bundle: a new preset group, or a new captured-model record with the
// given body, holding the values of element i; none when i is outside the bundle or the element does not
// decode into that record.
std::unique_ptr<codec::PresetGroupRecord> presetStructAt(const codec::PresetBundleRecord &bundle, int i);
std::unique_ptr<codec::BlackboxData> blackboxRecordAt(const codec::PresetBundleRecord &bundle, int i,
                                                      std::unique_ptr<codec::StructNode> body);

// The IRs of a legacy IR file's left (or right) parts as current IR slots (left 0..59, right 60..119).
// Numbers that fall outside their side's 60 slots even after the reduction by 60 (legacy 120..127) are
// skipped rather than written into the other side's slots.
std::vector<std::unique_ptr<codec::IrSlot>> legacyIrRecords(const LegacyStompBundle &bundle, bool left);

// "R-IR: <name> / 42%", "L-IR: <name> / 42%", "<model> 42%" (the share sent, cut to a whole percent).
int uploadPercent(qint64 sent, qint64 total);
QString rightIrUploadProgressText(const QString &name, qint64 sent, qint64 total);
QString leftIrUploadProgressText(const QString &name, qint64 sent, qint64 total);
QString modelUploadProgressText(const QString &name, qint64 sent, qint64 total);

} // namespace zyvo::catalog
