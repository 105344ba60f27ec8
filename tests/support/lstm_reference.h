#pragma once

// The LSTM of a model file computed the plain way, in double precision with the library's exp and tanh:
// the exact math the model runner's fast float step is measured against. It reads the weights in the
// file's order (per layer the 4H × (in + H) matrix row by row over [input, hidden], gates input, forget,
// cell, output; 4H biases; H initial hidden and H initial cell values; then the head's H weights and its
// bias), settles on the same half second of silence the runner's prewarm stands for, then runs x.

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <random>
#include <stdexcept>
#include <vector>

namespace zyvo::testkit {

inline std::vector<float> exactLstmOutput(const nlohmann::json &file, const std::vector<float> &x) {
    const auto &config = file.at("config");
    const int H = config.at("hidden_size").get<int>();
    const int layers = config.at("num_layers").get<int>();
    const int inputSize = config.at("input_size").get<int>();
    const std::vector<double> w = file.at("weights").get<std::vector<double>>();
    const double rate = file.contains("sample_rate") && file["sample_rate"].is_number() ? file["sample_rate"].get<double>()
                                                                                        : 48000.0;
    size_t at = 0;
    const auto take = [&](size_t n) {
        if (at + n > w.size()) throw std::runtime_error("too few weights");
        std::vector<double> part(w.begin() + std::ptrdiff_t(at), w.begin() + std::ptrdiff_t(at + n));
        at += n;
        return part;
    };
    struct Layer {
        int in;
        std::vector<double> m, b, h, c;
    };
    std::vector<Layer> net;
    for (int i = 0; i < layers; ++i) {
        Layer l;
        l.in = i == 0 ? inputSize : H;
        l.m = take(size_t(4 * H) * size_t(l.in + H));
        l.b = take(size_t(4 * H));
        l.h = take(size_t(H));
        l.c = take(size_t(H));
        net.push_back(std::move(l));
    }
    const std::vector<double> headW = take(size_t(H));
    const double headB = take(1)[0];
    const auto sigmoid = [](double v) { return 1.0 / (1.0 + std::exp(-v)); };
    std::vector<double> gates(size_t(4 * H)), input;
    const auto step = [&](double sample) {
        input.assign(1, sample);
        for (Layer &l : net) {
            const int cols = l.in + H;
            for (int r = 0; r < 4 * H; ++r) {
                double sum = l.b[size_t(r)];
                for (int k = 0; k < l.in; ++k) sum += l.m[size_t(r * cols + k)] * input[size_t(k)];
                for (int k = 0; k < H; ++k) sum += l.m[size_t(r * cols + l.in + k)] * l.h[size_t(k)];
                gates[size_t(r)] = sum;
            }
            for (int j = 0; j < H; ++j) {
                const double gi = sigmoid(gates[size_t(j)]), gf = sigmoid(gates[size_t(H + j)]);
                const double gg = std::tanh(gates[size_t(2 * H + j)]), go = sigmoid(gates[size_t(3 * H + j)]);
                l.c[size_t(j)] = gf * l.c[size_t(j)] + gi * gg;
                l.h[size_t(j)] = go * std::tanh(l.c[size_t(j)]);
            }
            input = l.h;
        }
        double y = headB;
        for (int j = 0; j < H; ++j) y += headW[size_t(j)] * input[size_t(j)];
        return y;
    };
    const int silence = int(std::clamp(rate, 1.0, 384000.0) * 0.5);
    for (int i = 0; i < silence; ++i) step(0.0);
    std::vector<float> out;
    out.reserve(x.size());
    for (float v : x) out.push_back(float(step(double(v))));
    return out;
}

// Signal-to-noise ratio of got against want, in dB.
inline double snrDb(const std::vector<float> &want, const std::vector<float> &got) {
    double signal = 0, noise = 0;
    for (size_t i = 0; i < want.size() && i < got.size(); ++i) {
        signal += double(want[i]) * double(want[i]);
        const double d = double(got[i]) - double(want[i]);
        noise += d * d;
    }
    return noise == 0 ? 999.0 : 10.0 * std::log10(signal / noise);
}

// A plucked string: notes of a few decaying harmonics, each struck hard, at the level a guitar's
// pickup gives an amp model (peaks near full scale).
inline std::vector<float> guitarLikeSignal(int n, double rate = 48000.0) {
    std::vector<float> x(size_t(n), 0.0f);
    const double notes[] = {82.41, 110.0, 146.83, 196.0, 246.94, 329.63};
    const int noteLength = int(rate * 0.25);
    for (int start = 0, k = 0; start < n; start += noteLength, ++k) {
        const double f = notes[k % 6];
        for (int i = start; i < n && i < start + 4 * noteLength; ++i) {
            const double t = (i - start) / rate;
            double v = 0;
            for (int h = 1; h <= 6; ++h) v += std::sin(2 * 3.14159265358979 * f * h * t) * std::exp(-t * (2.0 + h)) / h;
            x[size_t(i)] += float(0.45 * v);
        }
    }
    return x;
}

// White noise, uniform in [-level, level].
inline std::vector<float> noiseSignal(int n, float level = 0.8f, unsigned seed = 7) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> d(-level, level);
    std::vector<float> x(static_cast<size_t>(n));
    for (float &v : x) v = d(rng);
    return x;
}

} // namespace zyvo::testkit
