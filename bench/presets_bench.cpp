// Reading a first-family preset bundle against its number of presets: the import page's wait after a file
// is chosen. Reported per preset, so a read that grows faster than the bundle shows as a rising figure.
#include "app/presets/general_data_file.h"
#include "app/presets/qt40_preset_export.h"
#include "app/presets/qt40_preset_import.h"

#include <benchmark/benchmark.h>

using namespace zyvo;
using namespace zyvo::presets;

namespace {

// A sealed bundle of `presets` preset records (slots 0, 1, ...), as an export of that many writes it.
QByteArray bundleOf(int presets) {
    // The writer wants a path, though only its sealed bytes are used here.
    auto writer = GeneralDataWriter::open(QStringLiteral("bench.zyvo"), packVersion(QStringLiteral("1.1.1")), kQt40ProductCode,
                                          sealingText(kQt40ProductCode));
    for (int i = 0; i < presets; ++i) {
        QByteArray record(928, '\0');
        writer->addChunk(chunk::kPreset, record, QString(), i);
    }
    writer->addChunk(chunk::kInfo, R"({"presetV":3,"firmwareV":"1.1.1"})");
    return writer->sealedBytes();
}

void BM_Qt40BundleRead(benchmark::State &state) {
    const int presets = int(state.range(0));
    const QByteArray bytes = bundleOf(presets);
    for (auto _ : state) {
        QString error;
        const auto bundle = readQt40Bundle(bytes, &error);
        if (!bundle || int(bundle->presets.size()) != presets) {
            state.SkipWithError(qPrintable(QStringLiteral("the bundle was not read whole: ") + error));
            break;
        }
        benchmark::DoNotOptimize(bundle->presets.data());
    }
    state.SetItemsProcessed(state.iterations() * presets);
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_Qt40BundleRead)->Arg(1)->Arg(16)->Arg(64)->Arg(297)->Unit(benchmark::kMicrosecond);

} // namespace
