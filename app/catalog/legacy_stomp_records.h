#pragma once

#include "app/catalog/effect_block_type.h"
#include "app/codec/fields.h"
#include "app/codec/int_field.h"
#include "app/codec/struct_node.h"

#include <QMap>

#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace zyvo::catalog {

// The block data of one scene of the third family's first preset file (129 bytes).
class LegacyStompScene : public codec::StructNode {
public:
    LegacyStompScene();
    // One byte per block code: bit 6 set means off, bits 0..5 the model number plus 1 (0 also model 0).
    codec::ByteBlockField stateTable{12};
    codec::ByteBlockField cmp{5};
    codec::ByteBlockField efx{7};
    codec::ByteBlockField amp{16};
    codec::ByteBlockField eq{13};
    codec::ByteBlockField ng{5};
    codec::ByteBlockField dly{9};
    codec::ByteBlockField rvb{5};
    codec::ByteBlockField ir{15};
    codec::ByteBlockField sr{4};
    codec::ByteBlockField rout{2};
    codec::ByteBlockField pl{5};
    codec::Uint8Field first{0};
    codec::Uint8Field second{0};
    codec::Uint8Field third{0};
    codec::ByteBlockField chainOrder{12};
    codec::ByteBlockField name{16};

    // The parameter block of a block type; none for mod (the first file version had none) and none.
    const codec::ByteBlockField *block(EffectBlockType type) const;
    QString typeName() const override { return QStringLiteral("LegacyStompScene"); }
};

class LegacyStompPreset : public codec::StructNode {
public:
    LegacyStompPreset();
    codec::Uint8Field number{0};
    codec::StructArray scenes;
    LegacyStompScene *scene(int i) const { return scenes.structArrayAt<LegacyStompScene>(i); }
    QString typeName() const override { return QStringLiteral("LegacyStompPreset"); }
};

// One IR part of a legacy IR preset: slot (-1: none), 32-byte name, 2048 samples (a unit impulse at
// the last tap when built).
class LegacyIrPart : public codec::StructNode {
public:
    LegacyIrPart();
    codec::Int8Field slot{-1};
    codec::ByteBlockField name{32};
    codec::Float32ListField samples{2048};
    QString typeName() const override { return QStringLiteral("LegacyIrPart"); }
};

class LegacyStompIrPreset : public codec::StructNode {
public:
    LegacyStompIrPreset();
    codec::Uint8Field number{0};
    codec::StructArray scenes;
    LegacyIrPart left;
    LegacyIrPart right;
    LegacyStompScene *scene(int i) const { return scenes.structArrayAt<LegacyStompScene>(i); }
    QString typeName() const override { return QStringLiteral("LegacyStompIrPreset"); }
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
// Decodes a legacy file; none when its length is no legacy length.
std::unique_ptr<LegacyStompBundle> decodeLegacyFile(const QByteArray &bytes, QString *error = nullptr);

// One converted legacy IR: the current slot number (left 0..59, right 60..119), name and samples.
struct LegacyIrSlot {
    int slot = 0;
    QByteArray name;
    std::vector<float> samples;
    bool right = false;
};
// The IRs of a legacy IR bundle's left (or right) parts: negative slots skipped, repeated slots skipped,
// a left number of 60 or more reduced by 60, right parts moved to 60 and up. Numbers that still fall
// outside their side's 60 slots are skipped rather than written to another slot.
QList<LegacyIrSlot> legacyIrRecords(const LegacyStompBundle &bundle, bool left);

// A legacy scene's blocks as current block bytes: on flag (bit 6 clear), model number, then the legacy
// block after its first byte (EQ: on, 0, model, then the legacy EQ after its first two bytes).
struct LegacySceneConversion {
    QMap<EffectBlockType, QByteArray> blocks;
    QByteArray chainOrder;
    int first = 0, second = 0, third = 0;
    QByteArray name;
};
// chainOrderLength is the current chain-order field's length; the rewritten order is cut to it.
LegacySceneConversion convertLegacyScene(const LegacyStompScene &scene, int chainOrderLength = 11);
// The model of a legacy state byte for a block, kept within the block's current model table.
int legacyModelNumber(EffectBlockType type, int stateByte);
// The chain codes of the first file version in the current numbering (mod was added as code 6).
QByteArray rewriteLegacyChainOrder(const QByteArray &order, int length);

// "R-IR: <name> / 42%", "L-IR: <name> / 42%", "<model> 42%" (the share sent, cut to a whole percent).
int uploadPercent(qint64 sent, qint64 total);
QString rightIrUploadProgressText(const QString &name, qint64 sent, qint64 total);
QString leftIrUploadProgressText(const QString &name, qint64 sent, qint64 total);
QString modelUploadProgressText(const QString &name, qint64 sent, qint64 total);

} // namespace zyvo::catalog
