// The codec's records, and the families' records built on them, over any bytes: the first byte picks the
// record, the rest is what a device or a file would hand it. A checked decode either takes the bytes or refuses them; what it took encodes again.
#include "app/codec/device_records.h"
#include "app/codec/ir_records.h"
#include "app/codec/legacy_presets.h"
#include "app/codec/tool_records.h"
#include "app/control/rb7k_controller.h"
#include "app/ir/ir_names.h"
#include "app/ir/ir_wav_record.h"
#include "app/links/packaged_transfer.h"
#include "app/presets/qt40_bundle_record.h"
#include "app/presets/stomp_preset_files.h"
#include "fuzz/fuzz_input.h"

#include <functional>
#include <memory>
#include <vector>

namespace {

using namespace zyvo::codec;
using Maker = std::function<std::unique_ptr<StructNode>()>;

template <class T> Maker maker() {
    return [] { return std::make_unique<T>(); };
}

const std::vector<Maker> &makers() {
    static const std::vector<Maker> all = {
        maker<TenBlockPresetRecord>(), maker<Preset288Record>(), maker<PresetRecord343>(),
        maker<BlockPresetRecord>(), maker<PresetGroupRecord>(), maker<PresetGroupRecord342>(),
        maker<PresetGroupRecord288>(), maker<SystemSettingsQt40>(), maker<SystemSettingsVk5a>(),
        maker<SystemSettingsRb7k>(), maker<DelayTimeRecord>(), maker<MidiParamRecordVk5a>(),
        maker<ParamIndexMapRb7k>(), maker<CabCrcNameRecord>(), maker<GeneralDataHeader>(),
        maker<IrRecord>(), maker<IrRecordQt40>(), maker<IrRecordRb7k>(), maker<IrWavHeader>(),
        maker<BlackboxInfoT>(), maker<LegacyPresetRecordVk5a>(), maker<LegacyPresetGroupVk5a>(),
        maker<TunerState>(), maker<LoopState>(), maker<DrumState>(),
        [] { return std::make_unique<IrSlot>(std::make_unique<IrRecord>()); },
        [] { return std::make_unique<BlackboxData>(std::make_unique<BlackboxModelBody>()); },
        [] { return std::make_unique<BlackboxData>(std::make_unique<BlackboxModelBodyQt40>()); },
        [] { return std::make_unique<BlackboxData>(std::make_unique<BlackboxModelBodyRb7k>()); },
        maker<zyvo::control::ChainPresetRecord>(), maker<zyvo::presets::Qt40BundlePreset>(),
        maker<zyvo::presets::StompBundlePreset>(), maker<zyvo::ir::IrCrcNameRecord>(),
        maker<zyvo::ir::IrWavRecord>(), maker<zyvo::links::TransferPackage>(),
    };
    return all;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    zyvo::fuzz::FuzzInput in(data, size);
    const auto &all = makers();
    const auto record = all[in.byte() % all.size()]();
    const QByteArray bytes = in.rest();
    if (record->tryFromBytes(bytes)) {
        const QByteArray again = record->toBytes();
        (void)record->toString();
        if (again.size() != record->byteSize()) __builtin_trap();
    }
    return 0;
}
