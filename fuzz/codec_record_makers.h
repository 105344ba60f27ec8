/*
 * Keeps one table of factories, each returning a fresh, default-valued record behind the common
 * StructNode base. The codec_records target takes the input's first byte modulo the table's size,
 * calls that maker and decodes the remaining bytes into the result, so nothing decoded from one
 * input is left in the record for the next. An entry's position is therefore part of the seed
 * format.
 */
#pragma once

// Every record the codec_records fuzz target decodes, in the order of its selector byte (the input's
// first byte). The tests check that the target's input limit (fuzz/max_len) leaves room for the largest.

#include "app/codec/device_records.h"
#include "app/codec/ir_records.h"
#include "app/codec/legacy_presets.h"
#include "app/codec/tool_records.h"
#include "app/control/rb7k/rb7k_controller.h"
#include "app/ir/ir_names.h"
#include "app/ir/ir_wav_record.h"
#include "app/links/packaged_transfer.h"
#include "app/presets/qt40_bundle_record.h"
#include "app/presets/stomp_preset_files.h"

#include <functional>
#include <memory>
#include <vector>

namespace zyvo::fuzz {

using RecordMaker = std::function<std::unique_ptr<codec::StructNode>()>;

// T needs a default constructor and must derive from StructNode, as the unique_ptr<T> is converted
// to the base pointer on return. A record whose constructor wants a body gets its own lambda in
// the table instead.
template <class T> RecordMaker recordMaker() {
    return [] { return std::make_unique<T>(); };
}

inline const std::vector<RecordMaker> &codecRecordMakers() {
    using namespace zyvo::codec;
    // Add new records at the end: the seed maker writes selectors 0 to 4 and 15 as plain numbers,
    // so an insertion further up makes its seeds decode as other records. With these 35 entries
    // byte 15 gives IrRecord, and byte 35 wraps round to the first entry.
    static const std::vector<RecordMaker> all = {
        recordMaker<TenBlockPresetRecord>(), recordMaker<Preset288Record>(), recordMaker<PresetRecord343>(),
        recordMaker<BlockPresetRecord>(), recordMaker<PresetGroupRecord>(), recordMaker<PresetGroupRecord342>(),
        recordMaker<PresetGroupRecord288>(), recordMaker<SystemSettingsQt40>(), recordMaker<SystemSettingsVk5a>(),
        recordMaker<SystemSettingsRb7k>(), recordMaker<DelayTimeRecord>(), recordMaker<MidiParamRecordVk5a>(),
        recordMaker<ParamIndexMapRb7k>(), recordMaker<CabCrcNameRecord>(), recordMaker<GeneralDataHeader>(),
        recordMaker<IrRecord>(), recordMaker<IrRecordQt40>(), recordMaker<IrRecordRb7k>(), recordMaker<IrWavHeader>(),
        recordMaker<BlackboxInfoT>(), recordMaker<LegacyPresetRecordVk5a>(), recordMaker<LegacyPresetGroupVk5a>(),
        recordMaker<TunerState>(), recordMaker<LoopState>(), recordMaker<DrumState>(),
        [] { return std::make_unique<IrSlot>(std::make_unique<IrRecord>()); },
        [] { return std::make_unique<BlackboxData>(std::make_unique<BlackboxModelBody>()); },
        [] { return std::make_unique<BlackboxData>(std::make_unique<BlackboxModelBodyQt40>()); },
        [] { return std::make_unique<BlackboxData>(std::make_unique<BlackboxModelBodyRb7k>()); },
        recordMaker<zyvo::control::ChainPresetRecord>(), recordMaker<zyvo::presets::Qt40BundlePreset>(),
        recordMaker<zyvo::presets::StompBundlePreset>(), recordMaker<zyvo::ir::IrCrcNameRecord>(),
        recordMaker<zyvo::ir::IrWavRecord>(), recordMaker<zyvo::links::TransferPackage>(),
    };
    return all;
}

} // namespace zyvo::fuzz
