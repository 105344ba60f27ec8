#pragma once

// Generated neural-amp-model files for tests and benchmarks: small models whose output is known by
// hand, and a WaveNet of the standard size with seeded random weights.

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QFile>
#include <QString>

#include <random>
#include <string>
#include <vector>

namespace zyvo::testkit {

inline nlohmann::json namFile(const std::string &architecture, nlohmann::json config, std::vector<float> weights,
                              double sampleRate = 48000.0) {
    nlohmann::json j;
    j["version"] = "0.5.4";
    j["architecture"] = architecture;
    j["config"] = std::move(config);
    j["weights"] = std::move(weights);
    j["metadata"] = {{"loudness", -18.0}};
    if (sampleRate > 0) j["sample_rate"] = sampleRate;
    return j;
}

// y = gain · x.
inline nlohmann::json linearGainModel(float gain) {
    return namFile("Linear", {{"receptive_field", 1}, {"bias", false}}, {gain});
}

struct WaveNetArrayShape {
    int inputSize, conditionSize, headSize, channels, kernelSize;
    std::vector<int> dilations;
    std::string activation = "Tanh";
    bool gated = false;
    bool headBias = false;
};

inline nlohmann::json waveNetConfig(const std::vector<WaveNetArrayShape> &arrays, float headScale) {
    nlohmann::json layers = nlohmann::json::array();
    for (const auto &a : arrays) {
        layers.push_back({{"input_size", a.inputSize},
                          {"condition_size", a.conditionSize},
                          {"head_size", a.headSize},
                          {"channels", a.channels},
                          {"kernel_size", a.kernelSize},
                          {"dilations", a.dilations},
                          {"activation", a.activation},
                          {"gated", a.gated},
                          {"head_bias", a.headBias}});
    }
    return {{"layers", layers}, {"head", nullptr}, {"head_scale", headScale}};
}

inline size_t waveNetWeightCount(const std::vector<WaveNetArrayShape> &arrays) {
    size_t n = 0;
    for (const auto &a : arrays) {
        const size_t mid = size_t(a.gated ? 2 : 1) * size_t(a.channels);
        n += size_t(a.channels) * size_t(a.inputSize);
        n += a.dilations.size() * (mid * size_t(a.channels) * size_t(a.kernelSize) + mid +
                                   mid * size_t(a.conditionSize) + size_t(a.channels * a.channels + a.channels));
        n += size_t(a.headSize * a.channels) + (a.headBias ? size_t(a.headSize) : 0);
    }
    return n + 1; // head_scale
}

inline std::vector<WaveNetArrayShape> standardWaveNetArrays() {
    const std::vector<int> d = {1, 2, 4, 8, 16, 32, 64, 128, 256, 512};
    return {{1, 1, 8, 16, 3, d, "Tanh", false, false}, {16, 1, 1, 8, 3, d, "Tanh", false, true}};
}

// The standard WaveNet (two arrays of ten layers, 16 and 8 channels, kernel 3): 13802 weights.
inline nlohmann::json standardWaveNet(unsigned seed = 7) {
    const auto arrays = standardWaveNetArrays();
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> dist(-0.15f, 0.15f);
    std::vector<float> w(waveNetWeightCount(arrays));
    for (auto &v : w) v = dist(rng);
    w.back() = 0.02f;
    return namFile("WaveNet", waveNetConfig(arrays, 0.02f), w);
}

// A small LSTM (one layer of `hidden` cells) with seeded weights small enough to stay well inside the
// loader's checks: 4h(1+h) gate weights, 4h biases, the initial hidden and cell state, the head.
inline nlohmann::json smallLstm(int hidden = 3, unsigned seed = 11) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> dist(-0.4f, 0.4f);
    std::vector<float> w(size_t(4 * hidden * (1 + hidden) + 4 * hidden + 2 * hidden + hidden + 1));
    for (auto &v : w) v = dist(rng);
    return namFile("LSTM", {{"input_size", 1}, {"hidden_size", hidden}, {"num_layers", 1}}, w);
}

// n weights evenly in [lo, hi), the same on every platform for one seed.
inline std::vector<float> seeded(size_t n, unsigned seed, float lo, float hi) {
    std::mt19937 rng(seed);
    std::vector<float> w(n);
    // Drawn from the raw generator so the values do not depend on a distribution's implementation.
    for (auto &v : w) v = lo + (hi - lo) * float(double(rng()) / 4294967296.0);
    return w;
}

// The weight count of an LSTM file with one input.
inline size_t lstmWeightCount(int hidden, int layers) {
    size_t n = 0;
    for (int i = 0; i < layers; ++i) {
        const int in = i == 0 ? 1 : hidden;
        n += size_t(4 * hidden * (in + hidden) + 4 * hidden + 2 * hidden);
    }
    return n + size_t(hidden) + 1;
}

inline bool writeJsonFile(const QString &path, const nlohmann::json &j) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    const std::string text = j.dump();
    return f.write(text.data(), qint64(text.size())) == qint64(text.size());
}

// Hostile model files, as text (a nested tree of this depth could not even be built as a JSON value).
// An "activation" nesting `[` `depth` deep inside an otherwise small WaveNet.
inline std::string deeplyNestedModelText(int depth = 100000) {
    std::string s = R"({"version": "0.5.4", "architecture": "WaveNet", "config": {"layers": [{"input_size": 1, )"
                    R"("condition_size": 1, "head_size": 1, "channels": 1, "kernel_size": 1, "dilations": [1], )"
                    R"("activation": )";
    s.append(size_t(depth), '[');
    s.append(size_t(depth), ']');
    s += R"(}], "head": null, "head_scale": 1}, "weights": [1, 1, 0, 0, 1, 0, 1, 1]})";
    return s;
}

// A Linear model of `taps` taps, every weight given: each output sample costs `taps` products.
inline std::string hugeLinearModelText(int taps = 1 << 20) {
    std::string s = R"({"version": "0.5.4", "architecture": "Linear", "config": {"receptive_field": )" +
                    std::to_string(taps) + R"(, "bias": false}, "weights": [)";
    s.reserve(s.size() + size_t(taps) * 2 + 2);
    for (int i = 0; i < taps; ++i) s += i ? ",0" : "0";
    s += "]}";
    return s;
}

// A WaveNet whose every size is within its own bound: 512 channels, kernel 16, dilation 65536 (about
// 2 GB of history), with all of its 4.5 million weights.
inline std::string hugeWaveNetModelText() {
    const std::vector<WaveNetArrayShape> arrays = {{1, 1, 1, 512, 16, {65536}, "Tanh", false, false}};
    const nlohmann::json config = waveNetConfig(arrays, 1.0f);
    std::string s = R"({"version": "0.5.4", "architecture": "WaveNet", "config": )" + config.dump() + R"(, "weights": [)";
    const size_t n = waveNetWeightCount(arrays);
    s.reserve(s.size() + n * 2 + 2);
    for (size_t i = 0; i < n; ++i) s += i ? ",0" : "0";
    s += "]}";
    return s;
}

inline bool writeTextFile(const QString &path, const std::string &text) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return f.write(text.data(), qint64(text.size())) == qint64(text.size());
}

} // namespace zyvo::testkit
