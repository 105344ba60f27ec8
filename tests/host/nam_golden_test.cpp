// The model runner against recorded output: every architecture, prewarmed, fed a fixed signal in small
// and in large blocks. The recording was made before the loader and runner were reworked for speed;
// a rework may change rounding but not the sound, so each run must stay within 120 dB SNR of it.
// ZYVO_RECORD_NAM_GOLDEN=1 rewrites the recording (only when an output change is intended).
#include "host/core/nam/model.h"
#include "tests/support/nam_model_files.h"

#include <QByteArray>
#include <QFile>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>

using namespace zyvo::testkit;
using zyvo::host::nam::buildModel;
using zyvo::host::nam::Model;

namespace {

constexpr int kSamples = 2048;

const char *goldenPath() {
    return ZYVO_SOURCE_DIR "/tests/host/data/nam_golden_output.f32";
}

nlohmann::json waveNetOf(const std::vector<WaveNetArrayShape> &arrays, unsigned seed) {
    auto w = seeded(waveNetWeightCount(arrays), seed, -0.2f, 0.2f);
    w.back() = 0.3f;
    return namFile("WaveNet", waveNetConfig(arrays, 0.3f), w);
}


struct GoldenModel {
    const char *name;
    nlohmann::json file;
};

std::vector<GoldenModel> goldenModels() {
    const std::vector<int> d = {1, 3, 9, 27};
    std::vector<GoldenModel> models;
    models.push_back({"standard WaveNet", standardWaveNet()});
    models.push_back({"gated WaveNet",
                      waveNetOf({{1, 1, 4, 6, 4, d, "SiLU", true, true}, {6, 1, 1, 4, 2, {1, 2}, "ReLU", true, true}}, 11)});
    models.push_back({"sigmoid WaveNet",
                      waveNetOf({{1, 1, 1, 5, 3, d, "Sigmoid", false, true}}, 12)});
    models.push_back({"LSTM", namFile("LSTM", {{"input_size", 1}, {"hidden_size", 8}, {"num_layers", 2}},
                                      seeded(lstmWeightCount(8, 2), 13, -0.5f, 0.5f))});
    const std::vector<int> cd = {1, 2, 4, 8, 16};
    models.push_back({"ConvNet", namFile("ConvNet", {{"channels", 6}, {"dilations", cd}, {"batchnorm", false},
                                                     {"activation", "Hardtanh"}},
                                         seeded(6 * 2 + 6 + 4 * (6 * 6 * 2 + 6) + 7, 14, -0.4f, 0.4f))});
    // Batch norm wants positive variances: every weight is drawn positive.
    models.push_back({"ConvNet with batch norm",
                      namFile("ConvNet", {{"channels", 3}, {"dilations", {1, 2}}, {"batchnorm", true},
                                          {"activation", "LeakyReLU"}},
                              seeded(3 * 2 + 13 + (3 * 3 * 2 + 13) + 4, 15, 0.2f, 1.0f))});
    models.push_back({"Linear", namFile("Linear", {{"receptive_field", 300}, {"bias", true}},
                                        seeded(301, 16, -0.05f, 0.05f))});
    return models;
}

std::vector<float> testSignal() {
    std::vector<float> x(kSamples);
    const auto noise = seeded(kSamples, 17, -0.1f, 0.1f);
    for (int n = 0; n < kSamples; ++n) {
        const double env = std::min(1.0, n / 400.0);
        x[size_t(n)] = float(0.6 * env * std::sin(2 * 3.14159265358979 * 220.0 * n / 48000.0)) + noise[size_t(n)];
    }
    return x;
}

// The model prewarmed for blocks of up to maxBlock samples, then the signal in blocks of `block`.
std::vector<float> runModel(Model &m, int maxBlock, int block) {
    const auto x = testSignal();
    m.reset(48000, maxBlock);
    m.prewarm();
    std::vector<float> y(x.size());
    for (int done = 0; done < kSamples;) {
        const int len = std::min(block, kSamples - done);
        m.process(x.data() + done, y.data() + done, len);
        done += len;
    }
    return y;
}

double snrDb(const float *ref, const float *out, int n) {
    double sig = 0, err = 0;
    for (int i = 0; i < n; ++i) {
        sig += double(ref[i]) * ref[i];
        err += (double(ref[i]) - out[i]) * (double(ref[i]) - out[i]);
    }
    return err == 0 ? 1000.0 : 10 * std::log10(sig / err);
}

} // namespace

TEST(NamGolden, everyArchitectureStaysWithin120dBOfTheRecordedOutput) {
    // Small blocks as a live chain runs them, then one large block as the filter analysis does.
    const struct {
        int maxBlock, block;
    } runs[] = {{64, 64}, {10240, kSamples}};
    std::vector<float> all;
    std::vector<std::string> labels;
    for (const auto &gm : goldenModels()) {
        std::string error;
        auto m = buildModel(gm.file, &error);
        ASSERT_TRUE(m) << gm.name << ": " << error;
        for (const auto &r : runs) {
            const auto y = runModel(*m, r.maxBlock, r.block);
            all.insert(all.end(), y.begin(), y.end());
            labels.push_back(std::string(gm.name) + " in blocks of " + std::to_string(r.block));
        }
    }
    const QByteArray bytes(reinterpret_cast<const char *>(all.data()), qsizetype(all.size() * sizeof(float)));
    if (std::getenv("ZYVO_RECORD_NAM_GOLDEN")) {
        QFile f(goldenPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(bytes), bytes.size());
        GTEST_SKIP() << "recorded " << goldenPath();
    }
    QFile f(goldenPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << goldenPath();
    const QByteArray golden = f.readAll();
    ASSERT_EQ(golden.size(), bytes.size());
    std::vector<float> ref(all.size());
    std::memcpy(ref.data(), golden.data(), size_t(golden.size()));
    for (size_t i = 0; i < labels.size(); ++i) {
        const size_t at = i * kSamples;
        double level = 0;
        for (int n = 0; n < kSamples; ++n) level = std::max(level, double(std::abs(ref[at + size_t(n)])));
        EXPECT_GT(level, 1e-3) << labels[i] << ": the recording is silent";
        EXPECT_GE(snrDb(ref.data() + at, all.data() + at, kSamples), 120.0) << labels[i];
    }
}
