#pragma once

#include "app/codec/device_records.h"
#include "app/codec/ir_records.h"

#include <QList>

namespace zyvo::codec {

// The old third-family preset (129 bytes): status byte per old block, parameter blocks, three bytes,
// chain order and name.
class LegacyPresetRecordVk5a : public StructNode {
public:
    LegacyPresetRecordVk5a();
    ByteBlockField status{12};
    ByteBlockField cmp{5}, efx{7}, amp{16}, eq{13}, ng{5}, dly{9}, rvb{5}, ir{15}, sr{4}, rout{2}, pl{5};
    Uint8Field value1{0}, tempoHigh{0}, tempoLow{0};
    ByteBlockField chainOrder{12}, name{16};
    static constexpr int kSize = 129;
    QString typeName() const override { return QStringLiteral("LegacyPresetRecordVk5a"); }
};

// The old group: three presets sharing one left and one right IR.
class LegacyPresetGroupVk5a : public StructNode {
public:
    LegacyPresetGroupVk5a();
    Uint8Field number{0};
    StructArray presets{3, [](int) { return std::make_unique<LegacyPresetRecordVk5a>(); }};
    Int8Field leftIrIndex{-1};
    ByteBlockField leftIrName{32};
    Float32ListField leftIrSamples{kIrSampleCount};
    Int8Field rightIrIndex{-1};
    ByteBlockField rightIrName{32};
    Float32ListField rightIrSamples{kIrSampleCount};
    LegacyPresetRecordVk5a *preset(int i) const { return presets.structArrayAt<LegacyPresetRecordVk5a>(i); }
    static constexpr int kSize = 1 + 3 * 129 + 2 * (1 + 32 + 4 * kIrSampleCount);
    QString typeName() const override { return QStringLiteral("LegacyPresetGroupVk5a"); }
};

// The third family's block types with their device codes (the index into the old status block).
enum class LegacyBlockType { ng = 0, cmp = 1, efx = 2, amp = 3, ir = 4, eq = 5, mod = 6, dly = 7, rvb = 8, sr = 9,
                             rout = 10, PL = 11 };

// The lengths of the catalogue's model lists that the conversion clamps model numbers to.
struct LegacyModelListSizes {
    int ng = 0;
    int cmp = 0;
    int efx = 0;
    int rvb = 0;
    int dly = 0;
    int amp = 0;
};

int legacyModelIndex(LegacyBlockType type, int status, const LegacyModelListSizes &sizes);
QByteArray blockBytesFromLegacy(const LegacyPresetRecordVk5a &old, LegacyBlockType type, const QByteArray &oldBytes,
                                bool isEq, const LegacyModelListSizes &sizes);
QByteArray chainOrderFromLegacy(const QByteArray &oldOrder);
// A new per-block preset; fails with LengthMismatchError when a converted block does not fit.
std::unique_ptr<BlockPresetRecord> presetFromLegacy(const LegacyPresetRecordVk5a &old, const LegacyModelListSizes &sizes);
std::unique_ptr<PresetGroupRecord> presetGroupFromLegacy(int number, const LegacyPresetGroupVk5a &old,
                                                         const LegacyModelListSizes &sizes);
// The bundle's left (left = true) or right IR list from the old groups, each IR index once.
std::vector<std::unique_ptr<IrSlot>> legacyIrSlotsFromPresets(const std::vector<const LegacyPresetGroupVk5a *> &groups,
                                                              bool left);

} // namespace zyvo::codec
