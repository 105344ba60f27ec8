#include "host/core/nam/model.h"

#include <Eigen/Dense>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <iterator>
#include <cmath>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <utility>
#include <variant>
#include <vector>

namespace zyvo::host::nam {

namespace {

using Eigen::MatrixXf;
using Eigen::VectorXf;
using json = nlohmann::json;
using RowMajorMatrix = Eigen::Matrix<float, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;

// A file that is not a model we can run; the message becomes the load error.
struct ModelError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Bounds that keep a hostile file from asking for absurd allocations; real models stay far below them.
constexpr int kMaxChannels = 512;
constexpr int kMaxKernel = 64;
constexpr int kMaxDilation = 1 << 16;
constexpr int kMaxLayers = 256;
constexpr int kMaxArrays = 16;
constexpr int kMaxReceptiveField = 1 << 20;
constexpr std::uintmax_t kMaxFileBytes = 256ull * 1024 * 1024;
// A model file nests five or six levels; metadata a few more.
constexpr int kMaxJsonDepth = 64;

// One budget over the whole model, checked before its weights are read: each size being in range is
// not enough, since their product is what costs. The standard WaveNet needs about 1 MB and 13,000
// multiply-adds a sample; the limits leave room for models twenty times heavier than that, and refuse
// what no player could run (a kernel-16 dilation-65536 layer of 512 channels wants 2 GB of history; a
// Linear model of a million taps a million products a sample).
constexpr double kMaxModelBytes = 256.0 * 1024 * 1024;
constexpr double kMaxOpsPerSample = 250'000;
// Running silence through a recurrent model to settle it.
constexpr double kMaxPrewarmOps = 2e9;
constexpr size_t kMaxWeights = size_t(kMaxModelBytes / sizeof(float));

// The runners work in blocks of at most this many samples: it bounds the work buffers whatever block
// size the host announces, and keeps the matrix products' scratch space on the stack.
constexpr int kChunk = 1024;

// Columns of a history buffer: the kept history plus room for blocks to be appended before the history
// has to be moved back to the front. At least the history again (up to 16 blocks), so the move costs no
// more than writing the blocks did.
int historyColumns(int history, int chunk) {
    return history + std::max(chunk, std::min(history, 16 * chunk));
}

enum class Activation { Tanh, HardTanh, ReLU, LeakyReLU, Sigmoid, SiLU };

Activation parseActivation(const json &j) {
    std::string name;
    if (j.is_string()) {
        name = j.get<std::string>();
    } else if (j.is_object()) {
        for (const char *key : {"type", "name"}) {
            if (j.contains(key) && j[key].is_string()) name = j[key].get<std::string>();
        }
    }
    // Fasttanh is a cheaper approximation of tanh; the exact function is at least as good here.
    if (name == "Tanh" || name == "Fasttanh") return Activation::Tanh;
    if (name == "Hardtanh") return Activation::HardTanh;
    if (name == "ReLU") return Activation::ReLU;
    if (name == "LeakyReLU") return Activation::LeakyReLU;
    if (name == "Sigmoid") return Activation::Sigmoid;
    if (name == "SiLU" || name == "Swish") return Activation::SiLU;
    // The value itself is not echoed: it is outside input of any size.
    throw ModelError(name.empty() ? std::string("activation is not a name") : "unsupported activation " + name.substr(0, 64));
}

Activation activationOf(const json &config) {
    return config.contains("activation") ? parseActivation(config["activation"]) : Activation::Tanh;
}

template <typename M>
void applySigmoid(M &&m) {
    m = (1.0f + (-m.array()).exp()).inverse().matrix();
}

void applyActivation(Activation a, Eigen::Ref<MatrixXf> m) {
    switch (a) {
    case Activation::Tanh: m = m.array().tanh().matrix(); break;
    case Activation::HardTanh: m = m.array().max(-1.0f).min(1.0f).matrix(); break;
    case Activation::ReLU: m = m.array().max(0.0f).matrix(); break;
    case Activation::LeakyReLU: m = m.array().max(0.01f * m.array()).matrix(); break;
    case Activation::Sigmoid: applySigmoid(m); break;
    case Activation::SiLU: m = (m.array() * (1.0f + (-m.array()).exp()).inverse()).matrix(); break;
    }
}

// Activations for the recurrent step, which runs one sample at a time over a handful of values and
// whose time is the chain of operations from one sample's state to the next: four values at once in
// the compiler's portable vector type, branch-free, and short. tanh is its [7/6] Padé approximant, exact
// in slope and curvature at 0 and within 1e-4 of tanh everywhere (the input clamped at ±4.97, where it
// reaches 1); the sigmoid is 1/2 + tanh(x/2)/2. That keeps a model's output some 100 dB above the
// difference from exact math. A NaN stays NaN (the clamps compare and select), so a model that
// overflows is still seen to.
using Float4 = float __attribute__((vector_size(16)));
using Int4 = std::int32_t __attribute__((vector_size(16)));

inline Float4 splat(float v) {
    return Float4{v, v, v, v};
}
inline Float4 select(Int4 mask, Float4 yes, Float4 no) {
    return Float4((Int4(yes) & mask) | (Int4(no) & ~mask));
}
inline Float4 clampKeepingNaN(Float4 x, float lo, float hi) {
    x = select(x < splat(lo), splat(lo), x);
    return select(x > splat(hi), splat(hi), x);
}
inline Float4 load4(const float *p) {
    Float4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline void store4(float *p, Float4 v) {
    std::memcpy(p, &v, sizeof v);
}

inline Float4 tanhFast4(Float4 x) {
    x = clampKeepingNaN(x, -4.97f, 4.97f);
    const Float4 x2 = x * x, x4 = x2 * x2;
    // x(135135 + 17325x² + 378x⁴ + x⁶) / (135135 + 62370x² + 3150x⁴ + 28x⁶), in pairs for a short chain.
    const Float4 num = x * ((splat(135135.0f) + x2 * splat(17325.0f)) + x4 * (splat(378.0f) + x2));
    const Float4 den = (splat(135135.0f) + x2 * splat(62370.0f)) + x4 * (splat(3150.0f) + x2 * splat(28.0f));
    return num / den;
}

inline Float4 sigmoidFast4(Float4 x) {
    return splat(0.5f) + splat(0.5f) * tanhFast4(splat(0.5f) * x);
}

int intIn(const json &config, const char *key, int lo, int hi) {
    if (!config.is_object() || !config.contains(key) || !config[key].is_number_integer())
        throw ModelError(std::string("config.") + key + " missing or not an integer");
    const auto v = config[key].get<long long>();
    if (v < lo || v > hi) throw ModelError(std::string("config.") + key + " out of range");
    return int(v);
}

bool boolOr(const json &config, const char *key, bool fallback) {
    if (!config.is_object() || !config.contains(key) || config[key].is_null()) return fallback;
    if (!config[key].is_boolean()) throw ModelError(std::string("config.") + key + " is not a truth value");
    return config[key].get<bool>();
}

std::vector<int> dilationsOf(const json &config) {
    if (!config.contains("dilations") || !config["dilations"].is_array() || config["dilations"].empty())
        throw ModelError("config.dilations missing");
    if (config["dilations"].size() > size_t(kMaxLayers)) throw ModelError("too many dilations");
    std::vector<int> out;
    for (const auto &d : config["dilations"]) {
        if (!d.is_number_integer()) throw ModelError("dilation is not an integer");
        const auto v = d.get<long long>();
        if (v < 1 || v > kMaxDilation) throw ModelError("dilation out of range");
        out.push_back(int(v));
    }
    return out;
}

// What a model will cost, known from its configuration alone.
struct Cost {
    double weights = 0;      // floats in the file
    double stateFloats = 0;  // history and work buffers, at the largest block
    double opsPerSample = 0; // multiply-adds
};

std::string megabytes(double bytes) {
    std::ostringstream s;
    s.precision(bytes < 10e6 ? 2 : 0);
    s << std::fixed << bytes / (1024.0 * 1024.0) << " MB";
    return s.str();
}

void checkBudget(const Cost &c, double prewarmSamples) {
    const double bytes = (c.weights + c.stateFloats) * sizeof(float);
    if (bytes > kMaxModelBytes)
        throw ModelError("model too large: it needs " + megabytes(bytes) + " of weights and state, at most " +
                         megabytes(kMaxModelBytes) + " are allowed");
    if (c.opsPerSample > kMaxOpsPerSample)
        throw ModelError("model too large: it needs " + std::to_string((long long)c.opsPerSample) +
                         " multiply-adds a sample, at most " + std::to_string((long long)kMaxOpsPerSample) +
                         " are allowed");
    if (c.opsPerSample * prewarmSamples > kMaxPrewarmOps)
        throw ModelError("model too large: settling it takes " +
                         std::to_string((long long)(c.opsPerSample * prewarmSamples)) + " multiply-adds, at most " +
                         std::to_string((long long)kMaxPrewarmOps) + " are allowed");
}

// Hands out the flat weight list in file order; the count was checked against the configuration first.
class WeightReader {
public:
    explicit WeightReader(const std::vector<float> &w) : m_w(w) {}
    const float *take(size_t n) {
        if (n > m_w.size() - m_pos) throw ModelError("too few weights");
        const float *p = m_w.data() + m_pos;
        m_pos += n;
        return p;
    }
    float next() { return *take(1); }
    MatrixXf matrix(int rows, int cols) {
        return Eigen::Map<const RowMajorMatrix>(take(size_t(rows) * size_t(cols)), rows, cols);
    }
    VectorXf vector(int n) { return Eigen::Map<const VectorXf>(take(size_t(n)), n); }
    // [out][in][k] into one (out × in) matrix per tap.
    std::vector<MatrixXf> kernel(int out, int in, int k) {
        const float *p = take(size_t(out) * size_t(in) * size_t(k));
        std::vector<MatrixXf> taps(size_t(k), MatrixXf(out, in));
        for (int o = 0; o < out; ++o)
            for (int i = 0; i < in; ++i)
                for (int t = 0; t < k; ++t) taps[size_t(t)](o, i) = *p++;
        return taps;
    }
    void finish() const {
        if (m_pos != m_w.size()) throw ModelError("too many weights");
    }

private:
    const std::vector<float> &m_w;
    size_t m_pos = 0;
};

// The last `history` columns of a signal kept across blocks, followed by room for blocks to come, so a
// dilated tap is a plain column range. Blocks are appended at a moving position; only when the room is
// used up is the history moved back to the front.
class History {
public:
    void size(int rows, int history, int chunk) {
        const int cols = historyColumns(history, chunk);
        if (m_buf.rows() != rows || m_buf.cols() != cols) m_buf.resize(rows, cols);
        m_history = history;
        clear();
    }
    // Only the kept history is ever read before it is written, so only it is set: the room after it is
    // left as allocated (a large buffer's untouched pages cost neither time nor memory).
    void clear() {
        m_buf.leftCols(m_history).setZero();
        m_pos = m_history;
    }
    // Every kept column set to one value: the state a constant input leaves.
    void fill(const VectorXf &column) {
        m_buf.leftCols(m_history).colwise() = column;
        m_pos = m_history;
    }
    // Makes room for n columns at the position (n at most the chunk the buffer was sized for).
    void prepare(int n) {
        if (m_pos + n <= m_buf.cols()) return;
        if (m_history > 0) {
            const auto rows = size_t(m_buf.rows());
            std::memmove(m_buf.data(), m_buf.data() + size_t(m_pos - m_history) * rows,
                         size_t(m_history) * rows * sizeof(float));
        }
        m_pos = m_history;
    }
    auto current(int n) { return m_buf.middleCols(m_pos, n); }
    auto lagged(int lag, int n) { return m_buf.middleCols(m_pos - lag, n); }
    void advance(int n) { m_pos += n; }

private:
    MatrixXf m_buf;
    int m_history = 0;
    int m_pos = 0;
};

int chunkFor(int maxBlock) {
    return std::clamp(maxBlock, 1, kChunk);
}

// Runs blockwise models in chunks no larger than the buffers were sized for.
template <typename Fn>
void chunked(const float *input, float *output, int n, int chunk, Fn &&fn) {
    for (int done = 0; done < n;) {
        const int len = std::min(chunk, n - done);
        fn(input + done, output + done, len);
        done += len;
    }
}

// ---- Linear ------------------------------------------------------------------------------------------

struct LinearShape {
    int taps = 1;
    bool bias = false;
};

LinearShape linearShape(const json &config) {
    return {intIn(config, "receptive_field", 1, kMaxReceptiveField), boolOr(config, "bias", false)};
}

Cost costOf(const LinearShape &s) {
    return {double(s.taps) + (s.bias ? 1 : 0), double(historyColumns(s.taps - 1, kChunk)), double(s.taps)};
}

class LinearModel final : public Model {
public:
    LinearModel(const LinearShape &s, WeightReader &r) : m_taps(s.taps) {
        m_w = r.vector(m_taps).transpose();
        if (s.bias) m_b = r.next();
    }
    void reset(double, int maxBlockSize) override {
        setMaxBlock(maxBlockSize);
        m_chunk = chunkFor(maxBlockSize);
        m_hist.size(1, m_taps - 1, m_chunk);
    }
    int receptiveField() const override { return m_taps; }
    void process(const float *input, float *output, int n) override {
        chunked(input, output, n, m_chunk, [this](const float *in, float *out, int len) {
            m_hist.prepare(len);
            m_hist.current(len) = Eigen::Map<const Eigen::RowVectorXf>(in, len);
            for (int t = 0; t < len; ++t) {
                // Tap k reads taps-1-k samples back: a dot product over the window ending at t.
                out[t] = m_b + m_hist.lagged(m_taps - 1 - t, m_taps).row(0).dot(m_w);
            }
            m_hist.advance(len);
        });
    }

protected:
    // Silence leaves nothing but zeros in the window.
    void settle() override { m_hist.clear(); }
    bool settleOnConstant(float level) override {
        m_hist.fill(VectorXf::Constant(1, level));
        return true;
    }

private:
    int m_taps = 1;
    int m_chunk = kChunk;
    Eigen::RowVectorXf m_w;
    float m_b = 0.0f;
    History m_hist;
};

// ---- WaveNet -----------------------------------------------------------------------------------------

struct WaveNetArrayShape {
    int inputSize = 1, conditionSize = 1, headSize = 1, channels = 1, kernel = 1;
    bool gated = false, headBias = false;
    Activation activation = Activation::Tanh;
    std::vector<int> dilations;
    int mid() const { return gated ? 2 * channels : channels; }
};

struct WaveNetShape {
    std::vector<WaveNetArrayShape> arrays;
    int field = 1;
};

WaveNetShape waveNetShape(const json &config) {
    if (!config.contains("layers") || !config["layers"].is_array() || config["layers"].empty())
        throw ModelError("config.layers missing");
    if (config["layers"].size() > size_t(kMaxArrays)) throw ModelError("too many layer arrays");
    if (config.contains("head") && !config["head"].is_null()) throw ModelError("WaveNet head is not supported");
    WaveNetShape s;
    long long field = 1;
    int prevChannels = 0, prevHead = 0;
    for (const auto &lc : config["layers"]) {
        WaveNetArrayShape a;
        a.inputSize = intIn(lc, "input_size", 1, kMaxChannels);
        a.conditionSize = intIn(lc, "condition_size", 1, 1);
        a.headSize = intIn(lc, "head_size", 1, kMaxChannels);
        a.channels = intIn(lc, "channels", 1, kMaxChannels);
        a.kernel = intIn(lc, "kernel_size", 1, kMaxKernel);
        a.gated = boolOr(lc, "gated", false);
        a.headBias = boolOr(lc, "head_bias", false);
        a.activation = activationOf(lc);
        if (s.arrays.empty() ? a.inputSize != 1 : (a.inputSize != prevChannels || a.channels != prevHead))
            throw ModelError("layer arrays do not chain");
        a.dilations = dilationsOf(lc);
        for (int d : a.dilations) field += (long long)(a.kernel - 1) * d;
        prevChannels = a.channels;
        prevHead = a.headSize;
        s.arrays.push_back(std::move(a));
    }
    if (prevHead != 1) throw ModelError("last head size must be 1");
    if (field > kMaxReceptiveField) throw ModelError("receptive field too large");
    s.field = int(field);
    return s;
}

Cost costOf(const WaveNetShape &s) {
    Cost c;
    for (const auto &a : s.arrays) {
        const double C = a.channels, mid = a.mid(), layers = double(a.dilations.size());
        c.weights += C * a.inputSize + a.headSize * C + (a.headBias ? a.headSize : 0);
        c.weights += layers * (mid * C * a.kernel + mid + mid * a.conditionSize + C * C + C);
        c.opsPerSample += C * a.inputSize + a.headSize * C;
        c.opsPerSample += layers * (mid * C * a.kernel + mid * a.conditionSize + C * C + mid + 2 * C);
        for (int d : a.dilations) c.stateFloats += C * historyColumns((a.kernel - 1) * d, kChunk);
        c.stateFloats += (mid + (a.gated ? C : 0) + 2 * C + a.headSize) * kChunk;
    }
    c.weights += 1; // head_scale
    return c;
}

struct WaveNetLayer {
    int dilation = 1;
    std::vector<MatrixXf> conv; // one (mid × channels) matrix per tap
    VectorXf convBias;
    MatrixXf mixin; // mid × condition
    MatrixXf w1x1;  // channels × channels
    VectorXf b1x1;
    History hist; // the layer's input
};

struct WaveNetArray {
    WaveNetArrayShape shape;
    MatrixXf rechannel;
    std::vector<WaveNetLayer> layers;
    MatrixXf headW;
    VectorXf headB;
    // Work buffers, one chunk wide.
    MatrixXf z, act, headSum, head, out;
};

class WaveNetModel final : public Model {
public:
    WaveNetModel(const WaveNetShape &s, WeightReader &r) : m_field(s.field) {
        for (const auto &shape : s.arrays) {
            WaveNetArray a;
            a.shape = shape;
            const int mid = shape.mid();
            a.rechannel = r.matrix(shape.channels, shape.inputSize);
            for (int d : shape.dilations) {
                WaveNetLayer l;
                l.dilation = d;
                l.conv = r.kernel(mid, shape.channels, shape.kernel);
                l.convBias = r.vector(mid);
                l.mixin = r.matrix(mid, shape.conditionSize);
                l.w1x1 = r.matrix(shape.channels, shape.channels);
                l.b1x1 = r.vector(shape.channels);
                a.layers.push_back(std::move(l));
            }
            a.headW = r.matrix(shape.headSize, shape.channels);
            if (shape.headBias) a.headB = r.vector(shape.headSize);
            m_arrays.push_back(std::move(a));
        }
        m_headScale = r.next();
    }

    void reset(double, int maxBlockSize) override {
        setMaxBlock(maxBlockSize);
        m_chunk = chunkFor(maxBlockSize);
        const auto sized = [this](MatrixXf &m, int rows) {
            if (m.rows() != rows || m.cols() != m_chunk) m.resize(rows, m_chunk);
        };
        for (auto &a : m_arrays) {
            const int C = a.shape.channels;
            for (auto &l : a.layers) l.hist.size(C, (a.shape.kernel - 1) * l.dilation, m_chunk);
            sized(a.z, a.shape.mid());
            sized(a.act, a.shape.gated ? C : 0);
            sized(a.headSum, C);
            sized(a.head, a.shape.headSize);
            sized(a.out, C);
        }
    }
    int receptiveField() const override { return m_field; }

    void process(const float *input, float *output, int n) override {
        chunked(input, output, n, m_chunk, [this](const float *in, float *out, int len) { block(in, out, len); });
    }

protected:
    // A silence as long as the receptive field leaves every layer's window holding one constant column:
    // the model's answer to a constant zero input. It is computed here directly, one column per layer,
    // with the same arithmetic the blocks use.
    void settle() override { settleOnConstant(0.0f); }
    bool settleOnConstant(float level) override {
        const VectorXf cond = VectorXf::Constant(1, level);
        VectorXf x = cond, head;
        for (size_t ai = 0; ai < m_arrays.size(); ++ai) {
            auto &a = m_arrays[ai];
            const int C = a.shape.channels;
            VectorXf xc = a.rechannel * x;
            VectorXf headSum = ai == 0 ? VectorXf(VectorXf::Zero(C)) : head;
            for (auto &l : a.layers) {
                l.hist.fill(xc);
                VectorXf z = l.mixin * cond;
                z += l.convBias;
                for (int k = 0; k < a.shape.kernel; ++k) z.noalias() += l.conv[size_t(k)] * xc;
                VectorXf act;
                if (a.shape.gated) {
                    act = z.head(C);
                    applyActivation(a.shape.activation, act);
                    auto gate = z.tail(C);
                    applySigmoid(gate);
                    act.array() *= gate.array();
                } else {
                    applyActivation(a.shape.activation, z);
                    act = z;
                }
                headSum += act;
                VectorXf next = l.w1x1 * act;
                next += xc;
                next += l.b1x1;
                xc = std::move(next);
            }
            head = a.headW * headSum;
            if (a.shape.headBias) head += a.headB;
            x = std::move(xc);
        }
        return true;
    }

private:
    void block(const float *in, float *out, int n) {
        const Eigen::Map<const Eigen::RowVectorXf> cond(in, n);
        for (size_t ai = 0; ai < m_arrays.size(); ++ai) {
            auto &a = m_arrays[ai];
            const int C = a.shape.channels, K = a.shape.kernel;
            for (auto &l : a.layers) l.hist.prepare(n);
            // Each layer writes its residual output straight into the next layer's history.
            if (ai == 0) a.layers.front().hist.current(n).noalias() = a.rechannel * cond;
            else a.layers.front().hist.current(n).noalias() = a.rechannel * m_arrays[ai - 1].out.leftCols(n);
            auto headSum = a.headSum.leftCols(n);
            if (ai == 0) headSum.setZero();
            else headSum = m_arrays[ai - 1].head.leftCols(n);
            for (size_t li = 0; li < a.layers.size(); ++li) {
                auto &l = a.layers[li];
                auto x = l.hist.current(n);
                auto z = a.z.leftCols(n);
                z.noalias() = l.mixin * cond;
                z.colwise() += l.convBias;
                for (int k = 0; k < K; ++k)
                    z.noalias() += l.conv[size_t(k)] * l.hist.lagged((K - 1 - k) * l.dilation, n);
                auto act = a.shape.gated ? a.act.leftCols(n) : a.z.leftCols(n);
                if (a.shape.gated) {
                    act = z.topRows(C);
                    applyActivation(a.shape.activation, act);
                    auto gate = z.bottomRows(C);
                    applySigmoid(gate);
                    act.array() *= gate.array();
                } else {
                    applyActivation(a.shape.activation, act);
                }
                headSum += act;
                auto next = li + 1 < a.layers.size() ? a.layers[li + 1].hist.current(n) : a.out.leftCols(n);
                next.noalias() = l.w1x1 * act;
                next += x;
                next.colwise() += l.b1x1;
                l.hist.advance(n);
            }
            auto head = a.head.leftCols(n);
            head.noalias() = a.headW * headSum;
            if (a.shape.headBias) head.colwise() += a.headB;
        }
        Eigen::Map<Eigen::RowVectorXf>(out, n) = m_headScale * m_arrays.back().head.leftCols(n).row(0);
    }

    std::vector<WaveNetArray> m_arrays;
    float m_headScale = 1.0f;
    int m_field = 1;
    int m_chunk = kChunk;
};

// ---- LSTM --------------------------------------------------------------------------------------------

struct LstmShape {
    int inputSize = 1, hidden = 1, layers = 1;
};

LstmShape lstmShape(const json &config) {
    return {intIn(config, "input_size", 1, 1), intIn(config, "hidden_size", 1, kMaxChannels),
            intIn(config, "num_layers", 1, 16)};
}

Cost costOf(const LstmShape &s) {
    Cost c;
    const double H = s.hidden;
    for (int i = 0; i < s.layers; ++i) {
        const double in = i == 0 ? s.inputSize : H;
        c.weights += 4 * H * (in + H) + 4 * H + 2 * H;
        c.opsPerSample += 4 * H * (in + H) + 8 * H;
        c.stateFloats += in + H + 5 * H;
    }
    c.weights += H + 1;
    c.opsPerSample += H;
    return c;
}

// A recurrent model has no finite field; half a second of silence settles its state.
int lstmPrewarmSamples(double sampleRate) {
    return int(std::clamp(sampleRate, 1.0, 384000.0) * 0.5);
}

int roundUpTo4(int n) {
    return (n + 3) & ~3;
}

// The step's layout: the gate rows in groups of four, the three sigmoid gates first (input, forget,
// output, then zero rows up to a multiple of four), then the cell gate's tanh rows (with their zero
// rows); the matrix column by column over [input, hidden].
struct LstmLayer {
    int sigmoidRows = 0, rows = 0, cols = 0;
    std::vector<float> w; // rows × cols, column by column
    std::vector<float> b; // rows
    VectorXf h0, c0;
    VectorXf xh; // [input, hidden]: the matrix's right-hand side, the hidden state in its tail
    VectorXf c;
    std::vector<float> gates;   // rows
    std::vector<float> cellTanh; // the cell values' tanh, rounded up to four
};

class LstmModel final : public Model {
public:
    LstmModel(const LstmShape &s, WeightReader &r) : m_hidden(s.hidden) {
        const int H = m_hidden;
        for (int i = 0; i < s.layers; ++i) {
            const int in = i == 0 ? s.inputSize : H;
            LstmLayer l;
            const MatrixXf w = r.matrix(4 * H, in + H);
            const VectorXf b = r.vector(4 * H);
            l.sigmoidRows = roundUpTo4(3 * H);
            l.rows = l.sigmoidRows + roundUpTo4(H);
            l.cols = in + H;
            l.w.assign(size_t(l.rows) * size_t(l.cols), 0.0f);
            l.b.assign(size_t(l.rows), 0.0f);
            // The file's gate order is input, forget, cell, output.
            const int from[4] = {0, H, 3 * H, 2 * H};
            const int to[4] = {0, H, 2 * H, l.sigmoidRows};
            for (int g = 0; g < 4; ++g) {
                for (int j = 0; j < H; ++j) {
                    l.b[size_t(to[g] + j)] = b(from[g] + j);
                    for (int k = 0; k < l.cols; ++k) l.w[size_t(k) * size_t(l.rows) + size_t(to[g] + j)] = w(from[g] + j, k);
                }
            }
            l.h0 = r.vector(H);
            l.c0 = r.vector(H);
            l.xh = VectorXf::Zero(l.cols);
            l.gates.assign(size_t(l.rows), 0.0f);
            l.cellTanh.assign(size_t(roundUpTo4(H)), 0.0f);
            m_layers.push_back(std::move(l));
        }
        m_headW = r.vector(H);
        m_headB = r.next();
        restart();
    }
    void reset(double sampleRate, int maxBlockSize) override {
        setMaxBlock(maxBlockSize);
        m_prewarm = lstmPrewarmSamples(sampleRate);
        restart();
    }
    int receptiveField() const override { return 1; }
    int prewarmSamples() const override { return m_prewarm; }

    void process(const float *input, float *output, int n) override {
        for (int t = 0; t < n; ++t) output[t] = step(input[t]);
    }

protected:
    // On silence the state runs into a fixed point or a short cycle of the step within a few thousand
    // samples, and there it stays, bit for bit. Once a state recurs exactly, every later state is known
    // (the step is a function of the state alone), so the rest of the silence is skipped: the model ends in
    // the very state that running all of it would leave, whatever its weights.
    void settle() override {
        const int total = prewarmSamples();
        if (total <= 0) return;
        const std::size_t size = stateSize();
        std::vector<float> ring(size * kSettleCycle);
        std::vector<float> now(size);
        for (int done = 1; done <= total; ++done) {
            step(0.0f);
            saveState(now.data());
            // ring holds the states after steps done-1, done-2, ... (slot of step k: k % kSettleCycle).
            for (int period = 1; period <= kSettleCycle && period < done; ++period) {
                const float *earlier = ring.data() + size * std::size_t((done - period) % kSettleCycle);
                if (std::memcmp(earlier, now.data(), size * sizeof(float)) != 0) continue;
                // From here the states repeat with this period; the last one of the silence is among them.
                const int left = (total - done) % period;
                loadState(left == 0 ? now.data() : ring.data() + size * std::size_t((done - period + left) % kSettleCycle));
                return;
            }
            std::copy(now.begin(), now.end(), ring.begin() + std::ptrdiff_t(size * std::size_t(done % kSettleCycle)));
        }
    }

private:
    static constexpr int kSettleCycle = 8;

    float step(float x) {
        const int H = m_hidden;
        m_layers.front().xh(0) = x;
        for (size_t i = 0; i < m_layers.size(); ++i) {
            auto &l = m_layers[i];
            // The matrix is small (a few rows of four over in + H columns): a plain pass down its columns
            // costs far less than a general matrix-vector product's set-up.
            float *g = l.gates.data();
            const float *w = l.w.data();
            const float *xh = l.xh.data();
            for (int r = 0; r < l.rows; r += 4) {
                Float4 sum = load4(l.b.data() + r);
                for (int k = 0; k < l.cols; ++k) sum += load4(w + size_t(k) * size_t(l.rows) + size_t(r)) * splat(xh[k]);
                store4(g + r, r < l.sigmoidRows ? sigmoidFast4(sum) : tanhFast4(sum));
            }
            const float *gi = g, *gf = g + H, *go = g + 2 * H, *gc = g + l.sigmoidRows;
            float *c = l.c.data();
            float *t = l.cellTanh.data();
            for (int j = 0; j < H; ++j) t[j] = c[j] = gf[j] * c[j] + gi[j] * gc[j];
            for (int j = 0; j < H; j += 4) store4(t + j, tanhFast4(load4(t + j)));
            float *h = l.xh.data() + (l.cols - H);
            for (int j = 0; j < H; ++j) h[j] = go[j] * t[j];
            if (i + 1 < m_layers.size()) std::copy_n(h, H, m_layers[i + 1].xh.data());
        }
        return m_headW.dot(m_layers.back().xh.tail(H)) + m_headB;
    }

    // Everything the next step reads: each layer's [input, hidden] vector and its cell values.
    std::size_t stateSize() const {
        std::size_t n = 0;
        for (const auto &l : m_layers) n += std::size_t(l.xh.size() + l.c.size());
        return n;
    }
    void saveState(float *out) const {
        for (const auto &l : m_layers) {
            out = std::copy_n(l.xh.data(), l.xh.size(), out);
            out = std::copy_n(l.c.data(), l.c.size(), out);
        }
    }
    void loadState(const float *in) {
        for (auto &l : m_layers) {
            std::copy_n(in, l.xh.size(), l.xh.data());
            in += l.xh.size();
            std::copy_n(in, l.c.size(), l.c.data());
            in += l.c.size();
        }
    }

    void restart() {
        for (auto &l : m_layers) {
            l.xh.tail(m_hidden) = l.h0;
            l.c = l.c0;
        }
    }

    int m_hidden = 1;
    int m_prewarm = 24000;
    std::vector<LstmLayer> m_layers;
    VectorXf m_headW;
    float m_headB = 0.0f;
};

// ---- ConvNet -----------------------------------------------------------------------------------------

struct ConvNetShape {
    int channels = 1;
    bool batchnorm = false;
    Activation activation = Activation::Tanh;
    std::vector<int> dilations;
    int field = 1;
};

ConvNetShape convNetShape(const json &config) {
    ConvNetShape s;
    s.channels = intIn(config, "channels", 1, kMaxChannels);
    s.batchnorm = boolOr(config, "batchnorm", false);
    s.activation = activationOf(config);
    s.dilations = dilationsOf(config);
    long long field = 1;
    for (int d : s.dilations) field += d;
    if (field > kMaxReceptiveField) throw ModelError("receptive field too large");
    s.field = int(field);
    return s;
}

Cost costOf(const ConvNetShape &s) {
    Cost c;
    const double C = s.channels;
    double in = 1;
    for (int d : s.dilations) {
        c.weights += 2 * C * in + (s.batchnorm ? 4 * C + 1 : C);
        c.opsPerSample += 2 * C * in + 3 * C;
        c.stateFloats += in * historyColumns(d, kChunk) + 2 * C;
        in = C;
    }
    c.weights += C + 1;
    c.opsPerSample += C;
    c.stateFloats += C * kChunk;
    return c;
}

struct ConvBlock {
    int dilation = 1;
    MatrixXf w0, w1; // tap reading d samples back, tap reading the present
    VectorXf bias;   // folded convolution bias and batch norm shift
    VectorXf scale;  // batch norm scale (ones without batch norm)
    History hist;    // the block's input
};

class ConvNetModel final : public Model {
public:
    ConvNetModel(const ConvNetShape &s, WeightReader &r)
        : m_channels(s.channels), m_activation(s.activation), m_field(s.field) {
        int in = 1;
        for (int d : s.dilations) {
            ConvBlock b;
            b.dilation = d;
            auto taps = r.kernel(m_channels, in, 2);
            b.w0 = std::move(taps[0]);
            b.w1 = std::move(taps[1]);
            b.bias = s.batchnorm ? VectorXf::Zero(m_channels) : r.vector(m_channels);
            b.scale = VectorXf::Ones(m_channels);
            if (s.batchnorm) {
                const VectorXf mean = r.vector(m_channels), var = r.vector(m_channels);
                const VectorXf weight = r.vector(m_channels), shift = r.vector(m_channels);
                const float eps = r.next();
                for (int c = 0; c < m_channels; ++c) {
                    const float denom = std::sqrt(std::max(var(c) + eps, 1e-12f));
                    b.scale(c) = weight(c) / denom;
                    b.bias(c) = shift(c) - mean(c) * b.scale(c);
                }
            }
            in = m_channels;
            m_blocks.push_back(std::move(b));
        }
        m_headW = r.vector(m_channels);
        m_headB = r.next();
    }
    void reset(double, int maxBlockSize) override {
        setMaxBlock(maxBlockSize);
        m_chunk = chunkFor(maxBlockSize);
        int in = 1;
        for (auto &b : m_blocks) {
            b.hist.size(in, b.dilation, m_chunk);
            in = m_channels;
        }
        if (m_last.rows() != m_channels || m_last.cols() != m_chunk) m_last.resize(m_channels, m_chunk);
    }
    int receptiveField() const override { return m_field; }
    void process(const float *input, float *output, int n) override {
        chunked(input, output, n, m_chunk, [this](const float *in, float *out, int len) {
            for (auto &b : m_blocks) b.hist.prepare(len);
            m_blocks.front().hist.current(len) = Eigen::Map<const Eigen::RowVectorXf>(in, len);
            for (size_t i = 0; i < m_blocks.size(); ++i) {
                auto &b = m_blocks[i];
                // Each block writes its output straight into the next block's history.
                auto y = i + 1 < m_blocks.size() ? m_blocks[i + 1].hist.current(len) : m_last.leftCols(len);
                y.noalias() = b.w1 * b.hist.current(len);
                y.noalias() += b.w0 * b.hist.lagged(b.dilation, len);
                y.array().colwise() *= b.scale.array();
                y.colwise() += b.bias;
                applyActivation(m_activation, y);
                b.hist.advance(len);
            }
            auto o = Eigen::Map<Eigen::RowVectorXf>(out, len);
            o.noalias() = m_headW.transpose() * m_last.leftCols(len);
            o.array() += m_headB;
        });
    }

protected:
    // As for the WaveNet: after a long silence each block's window holds one constant column.
    void settle() override { settleOnConstant(0.0f); }
    bool settleOnConstant(float level) override {
        VectorXf x = VectorXf::Constant(1, level);
        for (auto &b : m_blocks) {
            b.hist.fill(x);
            VectorXf y = b.w1 * x;
            y.noalias() += b.w0 * x;
            y.array() *= b.scale.array();
            y += b.bias;
            applyActivation(m_activation, y);
            x = std::move(y);
        }
        return true;
    }

private:
    int m_channels = 1;
    Activation m_activation = Activation::Tanh;
    std::vector<ConvBlock> m_blocks;
    VectorXf m_headW;
    float m_headB = 0.0f;
    int m_field = 1;
    int m_chunk = kChunk;
    MatrixXf m_last;
};

// ---- Files -------------------------------------------------------------------------------------------

using Shape = std::variant<LinearShape, WaveNetShape, LstmShape, ConvNetShape>;

Shape shapeOf(const std::string &arch, const json &config) {
    if (arch == "Linear") return linearShape(config);
    if (arch == "WaveNet") return waveNetShape(config);
    if (arch == "LSTM") return lstmShape(config);
    if (arch == "ConvNet") return convNetShape(config);
    throw ModelError("unsupported architecture " + arch.substr(0, 64));
}

// The budget is checked for the rate the file was trained at, which is what the loaders settle it for.
Cost checkedCost(const Shape &shape, double sampleRate) {
    const Cost cost = std::visit([](const auto &s) { return costOf(s); }, shape);
    const double prewarm = std::holds_alternative<LstmShape>(shape) ? lstmPrewarmSamples(sampleRate) : 1;
    checkBudget(cost, prewarm);
    return cost;
}

void checkVersion(const json &version) {
    if (!version.is_string()) throw ModelError("version missing");
    const std::string &text = version.get_ref<const std::string &>();
    std::istringstream in(text);
    int major = -1, minor = -1;
    char dot = 0;
    in >> major >> dot >> minor;
    if (!in || dot != '.' || major != 0 || minor < 5) throw ModelError("unsupported version " + text.substr(0, 32));
}

const json &nullJson() {
    static const json null;
    return null;
}

// The parts of a model file that make the model, however the file was read. The values are views
// (never copies: a copy of a hostile value would recurse as deep as it nests) of what the reader holds,
// a null value when the file has none.
struct ModelParts {
    const json *version = &nullJson(), *architecture = &nullJson(), *config = &nullJson(), *sampleRate = &nullJson();
    bool weightsGiven = false;
    std::vector<float> weights;
};

double sampleRateOf(const json &sr) {
    if (!sr.is_number()) return 48000.0;
    const double v = sr.get<double>();
    return std::isfinite(v) && v >= 8000.0 && v <= 384000.0 ? v : 48000.0;
}

// The configuration checks that need no weights: the version, the architecture and its sizes, the budget.
Shape plan(const ModelParts &p) {
    checkVersion(*p.version);
    if (!p.architecture->is_string()) throw ModelError("architecture missing");
    if (!p.config->is_object()) throw ModelError("config missing");
    Shape shape = shapeOf(p.architecture->get<std::string>(), *p.config);
    checkedCost(shape, sampleRateOf(*p.sampleRate));
    return shape;
}

size_t weightCountOf(const Shape &shape, double sampleRate) {
    return size_t(checkedCost(shape, sampleRate).weights);
}

} // namespace

struct ModelAccess {
    static std::unique_ptr<Model> build(const ModelParts &p) {
        const Shape shape = plan(p);
        if (!p.weightsGiven) throw ModelError("weights missing");
        const double sampleRate = sampleRateOf(*p.sampleRate);
        const size_t expected = weightCountOf(shape, sampleRate);
        if (p.weights.size() < expected) throw ModelError("too few weights");
        if (p.weights.size() > expected) throw ModelError("too many weights");
        WeightReader r(p.weights);
        std::unique_ptr<Model> model = std::visit(
            [&r](const auto &s) -> std::unique_ptr<Model> {
                using S = std::decay_t<decltype(s)>;
                if constexpr (std::is_same_v<S, LinearShape>) return std::make_unique<LinearModel>(s, r);
                else if constexpr (std::is_same_v<S, WaveNetShape>) return std::make_unique<WaveNetModel>(s, r);
                else if constexpr (std::is_same_v<S, LstmShape>) return std::make_unique<LstmModel>(s, r);
                else return std::make_unique<ConvNetModel>(s, r);
            },
            shape);
        r.finish();
        model->m_architecture = p.architecture->get<std::string>();
        model->m_sampleRate = sampleRate;
        model->reset(model->m_sampleRate, model->m_maxBlock);
        refuseNonFiniteOutput(*model);
        return model;
    }

    // Weights that are each finite can still overflow in their sums (1e38 everywhere gives nothing but
    // NaN), and such a model would play silence or noise and draw a flat curve. A short full-scale swing
    // through it tells before anything else uses it; the state it leaves is cleared again. A model with a
    // receptive field starts it from the state a full-scale constant over the whole field leaves (computed
    // directly, as its prewarm is), once from each sign, so that every tap of the field carries signal and
    // the check costs a few dozen samples whatever the field. A recurrent model's state stays bounded
    // (its gates and hidden values lie in [-1, 1]), so its sums are as large in the first steps as ever.
    static void refuseNonFiniteOutput(Model &model) {
        constexpr int kTestSamples = 32;
        float signal[kTestSamples], out[kTestSamples];
        const auto refuseIfNotFinite = [&out] {
            for (float v : out) {
                if (!std::isfinite(v)) throw ModelError("model output is not finite on a test signal");
            }
        };
        for (const float level : {1.0f, -1.0f}) {
            const bool settled = model.settleOnConstant(level);
            // From the level down through the opposite one (997 Hz: half a cycle in 24 samples at 48 kHz).
            for (int i = 0; i < kTestSamples; ++i)
                signal[i] = level * float(std::cos(2.0 * 3.14159265358979323846 * 997.0 * i / model.m_sampleRate));
            if (!settled) {
                // Rising from silence instead: the sine, full scale within its first quarter cycle.
                for (int i = 0; i < kTestSamples; ++i)
                    signal[i] = level * float(std::sin(2.0 * 3.14159265358979323846 * 997.0 * i / model.m_sampleRate));
            }
            model.process(signal, out, kTestSamples);
            refuseIfNotFinite();
            if (!settled) break;
        }
        model.reset(model.m_sampleRate, model.m_maxBlock);
    }
};

namespace {

std::unique_ptr<Model> buildFromParts(const ModelParts &parts, std::string *error) {
    try {
        return ModelAccess::build(parts);
    } catch (const std::exception &e) {
        // nlohmann's type errors land here too: a wrong-typed field is a bad file, not a crash.
        if (error) *error = e.what();
        return nullptr;
    }
}

// Streams a model file: "version", "architecture", "config" and "sample_rate" become small JSON values,
// "weights" goes straight into floats, everything else ("metadata") is passed over. Once the
// architecture and configuration are known the model is planned, so an oversized model or a wrong
// weight count stops the reading early.
class ModelFileReader {
public:
    using number_integer_t = json::number_integer_t;
    using number_unsigned_t = json::number_unsigned_t;
    using number_float_t = json::number_float_t;
    using string_t = json::string_t;
    using binary_t = json::binary_t;

    ModelFileReader() {
        parts.version = &m_version;
        parts.architecture = &m_architecture;
        parts.config = &m_config;
        parts.sampleRate = &m_sampleRate;
    }
    ModelFileReader(const ModelFileReader &) = delete;
    ModelFileReader &operator=(const ModelFileReader &) = delete;

    ModelParts parts;
    std::string error;
    // How many weights the planned model takes (the overall bound until it is planned).
    size_t weightLimit() const { return m_weightLimit; }

    bool null() { return scalar(json(nullptr)); }
    bool boolean(bool v) { return scalar(json(v)); }
    bool number_integer(number_integer_t v) { return m_mode == Mode::Weights ? weight(double(v)) : scalar(json(v)); }
    bool number_unsigned(number_unsigned_t v) { return m_mode == Mode::Weights ? weight(double(v)) : scalar(json(v)); }
    bool number_float(number_float_t v, const string_t &) { return m_mode == Mode::Weights ? weight(v) : scalar(json(v)); }
    bool string(string_t &v) { return scalar(json(std::move(v))); }
    bool binary(binary_t &) { return fail("not a model file"); }
    bool start_object(std::size_t) { return open(json::value_t::object); }
    bool start_array(std::size_t) { return open(json::value_t::array); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }
    bool key(string_t &k) {
        if (m_depth == 1) m_topKey = std::move(k);
        else if (m_mode == Mode::Capture) m_key = std::move(k);
        return true;
    }
    bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &) {
        syntaxError = true;
        return fail("model file is not JSON");
    }
    bool syntaxError = false;

private:
    enum class Mode { Top, Capture, Weights, Skip };

    bool fail(const std::string &why) {
        if (error.empty()) error = why;
        return false;
    }

    json *slotFor(const std::string &key) {
        if (key == "version") return &m_version;
        if (key == "architecture") return &m_architecture;
        if (key == "config") return &m_config;
        if (key == "sample_rate") return &m_sampleRate;
        return nullptr;
    }

    json *insert(json value) {
        json &parent = *m_stack.back();
        if (parent.is_array()) {
            parent.push_back(std::move(value));
            return &parent.back();
        }
        json &slot = parent[m_key];
        slot = std::move(value);
        return &slot;
    }

    bool open(json::value_t type) {
        if (++m_depth > kMaxJsonDepth) return fail("model file nests deeper than " + std::to_string(kMaxJsonDepth) + " levels");
        if (m_depth == 1) return type == json::value_t::object || fail("not a model file");
        if (m_depth == 2) {
            if (m_topKey == "weights") {
                if (type != json::value_t::array) {
                    m_mode = Mode::Skip;
                    return true;
                }
                if (parts.weightsGiven) return fail("weights given twice");
                parts.weightsGiven = true;
                m_mode = Mode::Weights;
                return true;
            }
            if (json *slot = slotFor(m_topKey)) {
                *slot = json(type);
                m_stack.assign(1, slot);
                m_mode = Mode::Capture;
            } else {
                m_mode = Mode::Skip;
            }
            return true;
        }
        if (m_mode == Mode::Weights) return fail("weight is not a number");
        if (m_mode == Mode::Capture) m_stack.push_back(insert(json(type)));
        return true;
    }

    bool close() {
        const int depth = m_depth--;
        if (depth == 2) {
            const Mode was = std::exchange(m_mode, Mode::Top);
            m_stack.clear();
            if (was == Mode::Capture) return topValueDone();
            return true;
        }
        if (m_mode == Mode::Capture) m_stack.pop_back();
        return true;
    }

    bool scalar(json value) {
        if (m_depth == 0) return fail("not a model file");
        if (m_depth == 1) {
            if (m_topKey == "weights") return true; // not a list: "weights missing" at the end
            if (json *slot = slotFor(m_topKey)) {
                *slot = std::move(value);
                return topValueDone();
            }
            return true;
        }
        if (m_mode == Mode::Weights) return fail("weight is not a number");
        if (m_mode == Mode::Capture) insert(std::move(value));
        return true;
    }

    bool weight(double v) {
        if (!std::isfinite(v)) return fail("weight is not finite");
        if (parts.weights.size() >= m_weightLimit) return fail("too many weights");
        parts.weights.push_back(float(v));
        return true;
    }

    // Plans the model as soon as what it takes is there; a model that cannot be built stops the reading.
    bool topValueDone() {
        if (m_planned || m_version.is_null() || m_architecture.is_null() || m_config.is_null()) return true;
        m_planned = true;
        try {
            m_weightLimit = weightCountOf(plan(parts), sampleRateOf(m_sampleRate));
            if (parts.weights.size() > m_weightLimit) return fail("too many weights");
            parts.weights.reserve(m_weightLimit);
        } catch (const std::exception &e) {
            return fail(e.what());
        }
        return true;
    }

    json m_version, m_architecture, m_config, m_sampleRate;
    int m_depth = 0;
    Mode m_mode = Mode::Top;
    std::string m_topKey, m_key;
    std::vector<json *> m_stack;
    bool m_planned = false;
    size_t m_weightLimit = kMaxWeights;
};


// ---- The weight list, read fast ------------------------------------------------------------------------

// Where the top-level "weights" list's elements are: between its brackets.
struct WeightList {
    const char *begin; // just after '['
    const char *end;   // at the matching ']'
};

bool isSpace(char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

// A structural scan up to the list (strings skipped, depth counted, no recursion). The list's end is
// the first ']' after it: a plain number list holds no other; if it holds something else, the number
// scanner refuses it and the whole file goes to the full reader.
std::optional<WeightList> findWeightList(std::string_view text) {
    const char *p = text.data(), *e = p + text.size();
    int depth = 0;
    while (p < e) {
        const char c = *p++;
        if (c == '{' || c == '[') {
            ++depth;
        } else if (c == '}' || c == ']') {
            --depth;
        } else if (c == '"') {
            const char *start = p;
            while (p < e && *p != '"') p += *p == '\\' ? 2 : 1;
            if (p >= e) return std::nullopt;
            const std::string_view name(start, size_t(p - start));
            ++p;
            if (depth != 1 || name != "weights") continue;
            const char *q = p;
            while (q < e && isSpace(*q)) ++q;
            if (q >= e || *q != ':') continue;
            ++q;
            while (q < e && isSpace(*q)) ++q;
            if (q >= e || *q != '[') return std::nullopt;
            const void *close = std::memchr(q + 1, ']', size_t(e - (q + 1)));
            if (!close) return std::nullopt;
            return WeightList{q + 1, static_cast<const char *>(close)};
        }
    }
    return std::nullopt;
}

// The file's text with the weight list's elements left out, as nlohmann's reader takes it: an iterator
// that jumps over them.
struct SkippingIterator {
    using iterator_category = std::forward_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char *;
    using reference = const char &;

    const char *p;
    const char *gapBegin;
    const char *gapEnd;

    reference operator*() const { return *p; }
    SkippingIterator &operator++() {
        if (++p == gapBegin) p = gapEnd;
        return *this;
    }
    SkippingIterator operator++(int) {
        SkippingIterator was = *this;
        ++*this;
        return was;
    }
    bool operator==(const SkippingIterator &o) const { return p == o.p; }
    bool operator!=(const SkippingIterator &o) const { return p != o.p; }
};

enum class ScanResult { Read, Refused, NotPlain };

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// A list of JSON numbers, each turned into a float as the full reader would (through double). More
// numbers than the model takes stop the scan: the model is refused.
ScanResult scanWeights(std::string_view list, size_t limit, std::vector<float> &out, std::string &why) {
    const char *p = list.data(), *e = p + list.size();
    bool first = true;
    while (true) {
        while (p < e && isSpace(*p)) ++p;
        if (p == e) return ScanResult::Read;
        if (!first) {
            if (*p != ',') return ScanResult::NotPlain;
            ++p;
            while (p < e && isSpace(*p)) ++p;
        }
        first = false;
        // The JSON number grammar, which is stricter than from_chars.
        const char *start = p;
        if (p < e && *p == '-') ++p;
        if (p < e && *p == '0') ++p;
        else if (p < e && *p >= '1' && *p <= '9') while (p < e && isDigit(*p)) ++p;
        else return ScanResult::NotPlain;
        if (p < e && *p == '.') {
            ++p;
            if (p == e || !isDigit(*p)) return ScanResult::NotPlain;
            while (p < e && isDigit(*p)) ++p;
        }
        if (p < e && (*p == 'e' || *p == 'E')) {
            ++p;
            if (p < e && (*p == '+' || *p == '-')) ++p;
            if (p == e || !isDigit(*p)) return ScanResult::NotPlain;
            while (p < e && isDigit(*p)) ++p;
        }
        double v = 0;
        const auto r = std::from_chars(start, p, v);
        if (r.ec != std::errc() || r.ptr != p || !std::isfinite(v)) return ScanResult::NotPlain;
        if (out.size() >= limit) {
            why = "too many weights";
            return ScanResult::Refused;
        }
        out.push_back(float(v));
    }
}

} // namespace

void Model::settle() {
    const int total = prewarmSamples();
    if (total <= 0) return;
    const int chunk = std::min(total, 4096);
    std::vector<float> zeros(size_t(chunk), 0.0f), out(static_cast<size_t>(chunk));
    for (int done = 0; done < total; done += chunk) process(zeros.data(), out.data(), std::min(chunk, total - done));
}

void Model::prewarm() {
    settle();
}

std::unique_ptr<Model> buildModel(const json &file, std::string *error) {
    try {
        if (!file.is_object()) throw ModelError("not a model file");
        ModelParts parts;
        const auto take = [&file](const char *key, const json *&view) {
            if (file.contains(key)) view = &file[key];
        };
        take("version", parts.version);
        take("architecture", parts.architecture);
        take("config", parts.config);
        take("sample_rate", parts.sampleRate);
        if (file.contains("weights") && file["weights"].is_array()) {
            const auto &w = file["weights"];
            if (w.size() > kMaxWeights) throw ModelError("too many weights");
            parts.weightsGiven = true;
            parts.weights.reserve(w.size());
            for (const auto &v : w) {
                if (!v.is_number()) throw ModelError("weight is not a number");
                const double d = v.get<double>();
                if (!std::isfinite(d)) throw ModelError("weight is not finite");
                parts.weights.push_back(float(d));
            }
        }
        return buildFromParts(parts, error);
    } catch (const std::exception &e) {
        if (error) *error = e.what();
        return nullptr;
    }
}

std::unique_ptr<Model> parseModel(std::string_view text, std::string *error) {
    // The weights are nearly all of a model file. nlohmann's reader goes through the rest with the
    // weight list shown to it as empty, the configuration is planned and checked, and only then are the
    // weights read, by a scanner of plain numbers. Anything that scanner does not take as a plain list
    // of numbers is read again by nlohmann's reader as a whole, which gives the precise error.
    if (const auto list = findWeightList(text)) {
        ModelFileReader reader;
        const SkippingIterator first{text.data(), list->begin, list->end};
        const SkippingIterator last{text.data() + text.size(), list->begin, list->end};
        const bool read = json::sax_parse(first, last, &reader);
        // A syntax error may come from where the list was cut; the full reader tells.
        if (!read && !reader.syntaxError) {
            if (error) *error = reader.error;
            return nullptr;
        }
        if (read && reader.parts.weightsGiven && reader.parts.weights.empty()) {
            std::string why;
            switch (scanWeights(std::string_view(list->begin, size_t(list->end - list->begin)), reader.weightLimit(),
                                reader.parts.weights, why)) {
            case ScanResult::Read: return buildFromParts(reader.parts, error);
            case ScanResult::Refused:
                if (error) *error = why;
                return nullptr;
            case ScanResult::NotPlain: break;
            }
        }
    }
    ModelFileReader reader;
    if (!json::sax_parse(text.begin(), text.end(), &reader)) {
        if (error) *error = reader.error.empty() ? std::string("model file is not JSON") : reader.error;
        return nullptr;
    }
    return buildFromParts(reader.parts, error);
}

std::unique_ptr<Model> loadModelFile(const std::string &utf8Path, std::string *error) {
    std::ifstream in(utf8Path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot open " + utf8Path;
        return nullptr;
    }
    in.seekg(0, std::ios::end);
    const auto size = std::uintmax_t(std::max<std::streamoff>(in.tellg(), 0));
    if (size == 0 || size > kMaxFileBytes) {
        if (error) *error = "model file is empty or too large";
        return nullptr;
    }
    in.seekg(0);
    std::string text(size_t(size), '\0');
    in.read(text.data(), std::streamsize(size));
    if (!in) {
        if (error) *error = "cannot read " + utf8Path;
        return nullptr;
    }
    return parseModel(text, error);
}

} // namespace zyvo::host::nam
