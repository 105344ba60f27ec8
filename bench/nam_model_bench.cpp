// Neural model files: reading the standard WaveNet file until it is ready to play, running models in
// live-sized and analysis-sized blocks, and how fast hostile files are refused.
#include "host/core/nam/model.h"
#include "tests/support/lstm_reference.h"
#include "tests/support/nam_model_files.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <stdexcept>
#include <vector>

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

// ---- Figures in proportion, measured side by side in one run -----------------------------------------

double secondsSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

double medianOf(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Seconds a sample the model takes in live-sized blocks of 64, over `samples` samples of a busy signal.
double secondsPerSampleAt64(zyvo::host::nam::Model &m, int samples) {
    std::vector<float> in(64), out(64);
    for (int i = 0; i < 64; ++i) in[size_t(i)] = 0.3f * float((i * 7919) % 200 - 100) / 100.0f;
    const auto t0 = std::chrono::steady_clock::now();
    for (int done = 0; done < samples; done += 64) {
        m.process(in.data(), out.data(), 64);
        benchmark::DoNotOptimize(out.data());
    }
    return secondsSince(t0) / samples;
}

// Ready to play (read, build with its finite-output check, size for the largest block, prewarm) in
// proportion to processing: ready_in_samples is how many samples the same model processes, in blocks of
// 64, in the time its load takes. Each iteration times one load and 4,096 samples of processing in turn;
// the counters are the medians.
void readyInSamples(benchmark::State &state, const char *file) {
    const std::string path = sharedModel(file);
    auto playing = load(path);
    playing->reset(playing->expectedSampleRate(), 64);
    playing->prewarm();
    std::vector<double> ready, perSample;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        auto m = load(path);
        m->reset(m->expectedSampleRate(), 10240);
        m->prewarm();
        benchmark::DoNotOptimize(m.get());
        ready.push_back(secondsSince(t0));
        perSample.push_back(secondsPerSampleAt64(*playing, 4096));
    }
    state.counters["ready_us"] = medianOf(ready) * 1e6;
    state.counters["ns_per_sample"] = medianOf(perSample) * 1e9;
    state.counters["ready_in_samples"] = medianOf(ready) / medianOf(perSample);
}

void BM_NamStandardWaveNetReadyInSamples(benchmark::State &state) {
    readyInSamples(state, "standard-wavenet.nam");
}
BENCHMARK(BM_NamStandardWaveNetReadyInSamples)->Iterations(200)->Unit(benchmark::kMicrosecond);

void BM_NamSmallLstmReadyInSamples(benchmark::State &state) {
    readyInSamples(state, "small-lstm.nam");
}
BENCHMARK(BM_NamSmallLstmReadyInSamples)->Iterations(2000)->Unit(benchmark::kMicrosecond);

// The small LSTM's samples a second over the standard WaveNet's, both in blocks of 64, timed in turns
// (so that the machine's load falls on both alike); the counters are the medians of the turns.
void BM_NamLstmOverWaveNetAt64(benchmark::State &state) {
    auto wavenet = load(sharedModel("standard-wavenet.nam"));
    auto lstm = load(sharedModel("small-lstm.nam"));
    for (auto *m : {wavenet.get(), lstm.get()}) {
        m->reset(48000, 64);
        m->prewarm();
    }
    std::vector<double> w, l;
    for (auto _ : state) {
        w.push_back(1.0 / secondsPerSampleAt64(*wavenet, 2048));
        l.push_back(1.0 / secondsPerSampleAt64(*lstm, 65536));
    }
    state.counters["wavenet_Msps"] = medianOf(w) / 1e6;
    state.counters["lstm_Msps"] = medianOf(l) / 1e6;
    state.counters["lstm_over_wavenet"] = medianOf(l) / medianOf(w);
}
BENCHMARK(BM_NamLstmOverWaveNetAt64)->Iterations(300)->Unit(benchmark::kMillisecond);

// The small LSTM's output against the same LSTM in double precision with exact exp and tanh, on two
// seconds of a plucked-string signal and of white noise: the SNR in dB (not a speed; printed beside it).
void BM_NamSmallLstmAccuracy(benchmark::State &state) {
    const std::string path = sharedModel("small-lstm.nam");
    std::ifstream in(path);
    const nlohmann::json file = nlohmann::json::parse(in);
    const auto guitar = zyvo::testkit::guitarLikeSignal(96000);
    const auto noise = zyvo::testkit::noiseSignal(96000);
    double snrGuitar = 0, snrNoise = 0;
    for (auto _ : state) {
        for (const auto *x : {&guitar, &noise}) {
            auto m = load(path);
            m->reset(m->expectedSampleRate(), 64);
            m->prewarm();
            std::vector<float> y(x->size());
            for (size_t done = 0; done < x->size(); done += 64)
                m->process(x->data() + done, y.data() + done, int(std::min<size_t>(64, x->size() - done)));
            (x == &guitar ? snrGuitar : snrNoise) = zyvo::testkit::snrDb(zyvo::testkit::exactLstmOutput(file, *x), y);
        }
    }
    state.counters["snr_guitar_dB"] = snrGuitar;
    state.counters["snr_noise_dB"] = snrNoise;
}
BENCHMARK(BM_NamSmallLstmAccuracy)->Iterations(1)->Unit(benchmark::kMillisecond);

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
