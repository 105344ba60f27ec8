// Neural model files: reading the standard WaveNet file until it is ready to play, running models in
// live-sized and analysis-sized blocks, and how fast hostile files are refused.
#include "host/core/nam/model.h"
#include "tests/support/nam_model_files.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <stdexcept>

namespace {

// The public model files beside the sources when they are there, else generated ones of the same shape.
std::string sharedModel(const char *name) {
    const QString shared = QStringLiteral(ZYVO_SOURCE_DIR "/../shared/data/models/") + QString::fromLatin1(name);
    if (QFileInfo::exists(shared)) return shared.toStdString();
    static QTemporaryDir dir;
    const QString p = dir.filePath(QString::fromLatin1(name));
    if (!QFileInfo::exists(p)) {
        const bool lstm = QString::fromLatin1(name).contains("lstm");
        zyvo::testkit::writeJsonFile(
            p, lstm ? zyvo::testkit::namFile("LSTM", {{"input_size", 1}, {"hidden_size", 3}, {"num_layers", 1}},
                                             std::vector<float>(4 * 3 * 4 + 4 * 3 + 6 + 4, 0.1f))
                    : zyvo::testkit::standardWaveNet());
    }
    return p.toStdString();
}

std::unique_ptr<zyvo::host::nam::Model> load(const std::string &path) {
    std::string error;
    auto m = zyvo::host::nam::loadModelFile(path, &error);
    if (!m) throw std::runtime_error(error);
    return m;
}

// What the capture loader does before the model can be played: read, build, size for its largest
// block, settle on silence.
void BM_NamStandardWaveNetReadyToPlay(benchmark::State &state) {
    const std::string path = sharedModel("standard-wavenet.nam");
    for (auto _ : state) {
        auto m = load(path);
        m->reset(m->expectedSampleRate(), 10240);
        m->prewarm();
        benchmark::DoNotOptimize(m.get());
    }
}
BENCHMARK(BM_NamStandardWaveNetReadyToPlay)->Unit(benchmark::kMillisecond);

// The small LSTM until it is ready to play, beside the same load settled by running all of its half
// second of silence (what its prewarm amounts to, and what it did before it skipped the repeating states).
void BM_NamSmallLstmReadyToPlay(benchmark::State &state) {
    const std::string path = sharedModel("small-lstm.nam");
    for (auto _ : state) {
        auto m = load(path);
        m->reset(m->expectedSampleRate(), 10240);
        m->prewarm();
        benchmark::DoNotOptimize(m.get());
    }
}
BENCHMARK(BM_NamSmallLstmReadyToPlay)->Unit(benchmark::kMicrosecond);

void BM_NamSmallLstmReadyToPlayRunningTheSilence(benchmark::State &state) {
    const std::string path = sharedModel("small-lstm.nam");
    std::vector<float> zeros, out;
    for (auto _ : state) {
        auto m = load(path);
        m->reset(m->expectedSampleRate(), 10240);
        zeros.assign(size_t(m->expectedSampleRate() * 0.5), 0.0f);
        out.resize(zeros.size());
        for (size_t done = 0; done < zeros.size(); done += 4096) {
            const int n = int(std::min<size_t>(4096, zeros.size() - done));
            m->process(zeros.data() + done, out.data() + done, n);
        }
        benchmark::DoNotOptimize(m.get());
    }
}
BENCHMARK(BM_NamSmallLstmReadyToPlayRunningTheSilence)->Unit(benchmark::kMicrosecond);

void BM_NamStandardWaveNetParseAndBuild(benchmark::State &state) {
    const std::string path = sharedModel("standard-wavenet.nam");
    for (auto _ : state) benchmark::DoNotOptimize(load(path).get());
}
BENCHMARK(BM_NamStandardWaveNetParseAndBuild)->Unit(benchmark::kMillisecond);

void processBlocks(benchmark::State &state, const char *file) {
    auto m = load(sharedModel(file));
    const int block = int(state.range(0));
    m->reset(48000, block);
    m->prewarm();
    std::vector<float> in(static_cast<size_t>(block)), out(static_cast<size_t>(block));
    for (int i = 0; i < block; ++i) in[size_t(i)] = 0.3f * float((i * 7919) % 200 - 100) / 100.0f;
    for (auto _ : state) {
        m->process(in.data(), out.data(), block);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * block);
}

void BM_NamStandardWaveNetProcess(benchmark::State &state) {
    processBlocks(state, "standard-wavenet.nam");
}
BENCHMARK(BM_NamStandardWaveNetProcess)->Arg(64)->Arg(10240)->Unit(benchmark::kMicrosecond);

void BM_NamSmallLstmProcess(benchmark::State &state) {
    processBlocks(state, "small-lstm.nam");
}
BENCHMARK(BM_NamSmallLstmProcess)->Arg(64)->Unit(benchmark::kMicrosecond);

// Hostile files: the time until the loader says no.
void refuse(benchmark::State &state, const std::string &text) {
    QTemporaryDir dir;
    const QString p = dir.filePath(QStringLiteral("hostile.nam"));
    zyvo::testkit::writeTextFile(p, text);
    const std::string path = p.toStdString();
    for (auto _ : state) {
        std::string error;
        auto m = zyvo::host::nam::loadModelFile(path, &error);
        if (m) state.SkipWithError("a hostile file was accepted");
        benchmark::DoNotOptimize(error.data());
    }
}

void BM_NamRefuseDeepNesting(benchmark::State &state) {
    refuse(state, zyvo::testkit::deeplyNestedModelText());
}
BENCHMARK(BM_NamRefuseDeepNesting)->Unit(benchmark::kMillisecond);

void BM_NamRefuseHugeLinear(benchmark::State &state) {
    refuse(state, zyvo::testkit::hugeLinearModelText());
}
BENCHMARK(BM_NamRefuseHugeLinear)->Unit(benchmark::kMillisecond);

void BM_NamRefuseHugeWaveNet(benchmark::State &state) {
    refuse(state, zyvo::testkit::hugeWaveNetModelText());
}
BENCHMARK(BM_NamRefuseHugeWaveNet)->Unit(benchmark::kMillisecond);

} // namespace
