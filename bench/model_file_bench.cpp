// Capture-file loader: loading a model file of the standard WaveNet size, and computing its two filters
// on the worker (the part the user waits for after choosing a model file).
#include "host/core/imagelib/nam_analysis.h"
#include "host/core/nam/model.h"
#include "tests/support/nam_model_files.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

const QString &standardModelPath() {
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString p = dir.filePath("standard.nam");
        zyvo::testkit::writeJsonFile(p, zyvo::testkit::standardWaveNet());
        return p;
    }();
    return path;
}

void BM_StandardWaveNetLoad(benchmark::State &state) {
    const std::string path = standardModelPath().toStdString();
    for (auto _ : state) {
        auto model = zyvo::host::nam::loadModelFile(path);
        model->reset(model->expectedSampleRate(), zyvo::host::imagelib::kToneBlock);
        model->prewarm();
        benchmark::DoNotOptimize(model.get());
    }
}
BENCHMARK(BM_StandardWaveNetLoad)->Unit(benchmark::kMillisecond);

void BM_StandardWaveNetFilters(benchmark::State &state) {
    auto model = zyvo::host::nam::loadModelFile(standardModelPath().toStdString());
    model->reset(model->expectedSampleRate(), zyvo::host::imagelib::kToneBlock);
    model->prewarm();
    for (auto _ : state) {
        auto filters = zyvo::host::imagelib::computeNamFilters(*model);
        benchmark::DoNotOptimize(filters);
    }
    // 8192 excitation samples and 94 tones of 10240 samples go through the model per run.
    state.counters["model_samples_per_s"] =
        benchmark::Counter(double(state.iterations()) * (8192.0 + 94.0 * 10240.0), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_StandardWaveNetFilters)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_StandardWaveNetProcessBlock(benchmark::State &state) {
    auto model = zyvo::host::nam::loadModelFile(standardModelPath().toStdString());
    model->reset(48000, 10240);
    std::vector<float> in(10240, 0.1f), out(10240);
    for (auto _ : state) {
        model->process(in.data(), out.data(), 10240);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * 10240);
}
BENCHMARK(BM_StandardWaveNetProcessBlock)->Unit(benchmark::kMillisecond);

} // namespace
