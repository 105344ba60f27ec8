#include "host/core/nam/model.h"

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace zyvo::host::nam {

namespace {

using Eigen::MatrixXf;
using Eigen::VectorXf;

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
constexpr size_t kMaxWeights = 50'000'000;
constexpr std::uintmax_t kMaxFileBytes = 256ull * 1024 * 1024;

enum class Activation { Tanh, HardTanh, ReLU, LeakyReLU, Sigmoid, SiLU };

Activation parseActivation(const nlohmann::json &j) {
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
    throw ModelError("unsupported activation " + (name.empty() ? j.dump() : name));
}

void applySigmoid(Eigen::Ref<MatrixXf> m) {
    m = (1.0f + (-m.array()).exp()).inverse().matrix();
}

void applyActivation(Activation a, Eigen::Ref<MatrixXf> m) {
    switch (a) {
    case Activation::Tanh: m = m.array().tanh().matrix(); break;
    case Activation::HardTanh: m = m.array().max(-1.0f).min(1.0f).matrix(); break;
    case Activation::ReLU: m = m.array().max(0.0f).matrix(); break;
    case Activation::LeakyReLU: m = m.array().max(0.01f * m.array()).matrix(); break;
    case Activation::Sigmoid: applySigmoid(m); break;
    case Activation::SiLU: {
        MatrixXf s = m;
        applySigmoid(s);
        m = m.cwiseProduct(s);
        break;
    }
    }
}

int intIn(const nlohmann::json &config, const char *key, int lo, int hi) {
    if (!config.is_object() || !config.contains(key) || !config[key].is_number_integer())
        throw ModelError(std::string("config.") + key + " missing or not an integer");
    const auto v = config[key].get<long long>();
    if (v < lo || v > hi) throw ModelError(std::string("config.") + key + " out of range");
    return int(v);
}

bool boolOr(const nlohmann::json &config, const char *key, bool fallback) {
    if (!config.is_object() || !config.contains(key) || config[key].is_null()) return fallback;
    if (!config[key].is_boolean()) throw ModelError(std::string("config.") + key + " is not a truth value");
    return config[key].get<bool>();
}

std::vector<int> dilationsOf(const nlohmann::json &config) {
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

// Hands out the flat weight list in file order; the model is refused unless every weight is used.
class WeightReader {
public:
    explicit WeightReader(const std::vector<float> &w) : m_w(w) {}
    float next() {
        if (m_pos >= m_w.size()) throw ModelError("too few weights");
        return m_w[m_pos++];
    }
    MatrixXf matrix(int rows, int cols) {
        MatrixXf m(rows, cols);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) m(r, c) = next();
        return m;
    }
    VectorXf vector(int n) {
        VectorXf v(n);
        for (int i = 0; i < n; ++i) v(i) = next();
        return v;
    }
    // [out][in][k] into one (out × in) matrix per tap.
    std::vector<MatrixXf> kernel(int out, int in, int k) {
        std::vector<MatrixXf> taps(size_t(k), MatrixXf(out, in));
        for (int o = 0; o < out; ++o)
            for (int i = 0; i < in; ++i)
                for (int t = 0; t < k; ++t) taps[size_t(t)](o, i) = next();
        return taps;
    }
    void finish() const {
        if (m_pos != m_w.size()) throw ModelError("too many weights");
    }

private:
    const std::vector<float> &m_w;
    size_t m_pos = 0;
};

// The last `history` columns of a signal kept across blocks, followed by room for the current block, so
// a dilated tap is a plain column range.
struct History {
    MatrixXf buf;
    int history = 0;

    void size(int channels, int hist, int maxBlock) {
        history = hist;
        buf = MatrixXf::Zero(channels, hist + maxBlock);
    }
    void clear() { buf.setZero(); }
    auto current(int n) { return buf.middleCols(history, n); }
    auto lagged(int lag, int n) { return buf.middleCols(history - lag, n); }
    void advance(int n) {
        if (history > 0) buf.leftCols(history) = buf.middleCols(n, history).eval();
    }
};

// Runs blockwise models in chunks no larger than the buffers were sized for.
template <typename Fn>
void chunked(const float *input, float *output, int n, int maxBlock, Fn &&fn) {
    for (int done = 0; done < n;) {
        const int len = std::min(maxBlock, n - done);
        fn(input + done, output + done, len);
        done += len;
    }
}

// ---- Linear ------------------------------------------------------------------------------------------

class LinearModel final : public Model {
public:
    LinearModel(const nlohmann::json &config, const std::vector<float> &weights) {
        m_taps = intIn(config, "receptive_field", 1, kMaxReceptiveField);
        const bool bias = boolOr(config, "bias", false);
        WeightReader r(weights);
        m_w = r.vector(m_taps);
        if (bias) m_b = r.next();
        r.finish();
    }
    void reset(double, int maxBlockSize) override {
        setMaxBlock(maxBlockSize);
        m_hist.size(1, m_taps - 1, maxBlock());
    }
    int receptiveField() const override { return m_taps; }
    void process(const float *input, float *output, int n) override {
        chunked(input, output, n, maxBlock(), [this](const float *in, float *out, int len) {
            m_hist.current(len) = Eigen::Map<const Eigen::RowVectorXf>(in, len);
            for (int t = 0; t < len; ++t) {
                // Tap k reads taps-1-k samples back: a dot product over the window ending at t.
                out[t] = m_b + m_hist.buf.block(0, t, 1, m_taps).row(0).dot(m_w.transpose());
            }
            m_hist.advance(len);
        });
    }

private:
    int m_taps = 1;
    VectorXf m_w;
    float m_b = 0.0f;
    History m_hist;
};

// ---- WaveNet -----------------------------------------------------------------------------------------

struct WaveNetLayer {
    int dilation = 1;
    std::vector<MatrixXf> conv; // one (mid × channels) matrix per tap
    VectorXf convBias;
    MatrixXf mixin; // mid × condition
    MatrixXf w1x1;  // channels × channels
    VectorXf b1x1;
    History hist;
};

struct WaveNetArray {
    int inputSize = 1, conditionSize = 1, headSize = 1, channels = 1, kernel = 1;
    bool gated = false, headBias = false;
    Activation activation = Activation::Tanh;
    MatrixXf rechannel;
    std::vector<WaveNetLayer> layers;
    MatrixXf headW;
    VectorXf headB;
};

class WaveNetModel final : public Model {
public:
    WaveNetModel(const nlohmann::json &config, const std::vector<float> &weights) {
        if (!config.contains("layers") || !config["layers"].is_array() || config["layers"].empty())
            throw ModelError("config.layers missing");
        if (config["layers"].size() > size_t(kMaxArrays)) throw ModelError("too many layer arrays");
        if (config.contains("head") && !config["head"].is_null()) throw ModelError("WaveNet head is not supported");
        WeightReader r(weights);
        int prevChannels = 0, prevHead = 0;
        long long field = 1;
        for (const auto &lc : config["layers"]) {
            WaveNetArray a;
            a.inputSize = intIn(lc, "input_size", 1, kMaxChannels);
            a.conditionSize = intIn(lc, "condition_size", 1, 1);
            a.headSize = intIn(lc, "head_size", 1, kMaxChannels);
            a.channels = intIn(lc, "channels", 1, kMaxChannels);
            a.kernel = intIn(lc, "kernel_size", 1, kMaxKernel);
            a.gated = boolOr(lc, "gated", false);
            a.headBias = boolOr(lc, "head_bias", false);
            a.activation = parseActivation(lc.contains("activation") ? lc["activation"] : nlohmann::json("Tanh"));
            if (m_arrays.empty() ? a.inputSize != 1 : (a.inputSize != prevChannels || a.channels != prevHead))
                throw ModelError("layer arrays do not chain");
            const int mid = a.gated ? 2 * a.channels : a.channels;
            a.rechannel = r.matrix(a.channels, a.inputSize);
            for (int d : dilationsOf(lc)) {
                WaveNetLayer l;
                l.dilation = d;
                l.conv = r.kernel(mid, a.channels, a.kernel);
                l.convBias = r.vector(mid);
                l.mixin = r.matrix(mid, a.conditionSize);
                l.w1x1 = r.matrix(a.channels, a.channels);
                l.b1x1 = r.vector(a.channels);
                field += (long long)(a.kernel - 1) * d;
                a.layers.push_back(std::move(l));
            }
            a.headW = r.matrix(a.headSize, a.channels);
            if (a.headBias) a.headB = r.vector(a.headSize);
            prevChannels = a.channels;
            prevHead = a.headSize;
            m_arrays.push_back(std::move(a));
        }
        if (prevHead != 1) throw ModelError("last head size must be 1");
        if (field > kMaxReceptiveField) throw ModelError("receptive field too large");
        m_field = int(field);
        m_headScale = r.next();
        r.finish();
    }

    void reset(double, int maxBlockSize) override {
        setMaxBlock(maxBlockSize);
        for (auto &a : m_arrays)
            for (auto &l : a.layers) l.hist.size(a.channels, (a.kernel - 1) * l.dilation, maxBlock());
    }
    int receptiveField() const override { return m_field; }

    void process(const float *input, float *output, int n) override {
        chunked(input, output, n, maxBlock(), [this](const float *in, float *out, int len) { block(in, out, len); });
    }

private:
    void block(const float *in, float *out, int n) {
        const MatrixXf cond = Eigen::Map<const Eigen::RowVectorXf>(in, n);
        MatrixXf x = cond;
        MatrixXf head;
        for (auto &a : m_arrays) {
            MatrixXf xc = a.rechannel * x;
            MatrixXf headSum = head.size() ? head : MatrixXf::Zero(a.channels, n);
            for (auto &l : a.layers) {
                l.hist.current(n) = xc;
                MatrixXf z = l.mixin * cond;
                z.colwise() += l.convBias;
                for (int k = 0; k < a.kernel; ++k)
                    z.noalias() += l.conv[size_t(k)] * l.hist.lagged((a.kernel - 1 - k) * l.dilation, n);
                MatrixXf act;
                if (a.gated) {
                    act = z.topRows(a.channels);
                    applyActivation(a.activation, act);
                    MatrixXf gate = z.bottomRows(a.channels);
                    applySigmoid(gate);
                    act = act.cwiseProduct(gate);
                } else {
                    applyActivation(a.activation, z);
                    act = std::move(z);
                }
                headSum += act;
                xc.noalias() += l.w1x1 * act;
                xc.colwise() += l.b1x1;
                l.hist.advance(n);
            }
            head = a.headW * headSum;
            if (a.headBias) head.colwise() += a.headB;
            x = std::move(xc);
        }
        Eigen::Map<Eigen::RowVectorXf>(out, n) = m_headScale * head.row(0);
    }

    std::vector<WaveNetArray> m_arrays;
    float m_headScale = 1.0f;
    int m_field = 1;
};

// ---- LSTM --------------------------------------------------------------------------------------------

struct LstmLayer {
    MatrixXf w; // 4H × (in + H)
    VectorXf b;
    VectorXf h0, c0, h, c;
};

class LstmModel final : public Model {
public:
    LstmModel(const nlohmann::json &config, const std::vector<float> &weights) {
        const int inputSize = intIn(config, "input_size", 1, 1);
        m_hidden = intIn(config, "hidden_size", 1, kMaxChannels);
        const int layers = intIn(config, "num_layers", 1, 16);
        WeightReader r(weights);
        for (int i = 0; i < layers; ++i) {
            const int in = i == 0 ? inputSize : m_hidden;
            LstmLayer l;
            l.w = r.matrix(4 * m_hidden, in + m_hidden);
            l.b = r.vector(4 * m_hidden);
            l.h0 = r.vector(m_hidden);
            l.c0 = r.vector(m_hidden);
            l.h = l.h0;
            l.c = l.c0;
            m_layers.push_back(std::move(l));
        }
        m_headW = r.vector(m_hidden);
        m_headB = r.next();
        r.finish();
    }
    void reset(double sampleRate, int maxBlockSize) override {
        setMaxBlock(maxBlockSize);
        m_prewarm = int(std::clamp(sampleRate, 1.0, 384000.0) * 0.5);
        for (auto &l : m_layers) {
            l.h = l.h0;
            l.c = l.c0;
        }
    }
    // A recurrent model has no finite field; half a second of silence settles its state.
    int receptiveField() const override { return 1; }
    int prewarmSamples() const override { return m_prewarm; }

    void process(const float *input, float *output, int n) override {
        const int H = m_hidden;
        VectorXf v, g;
        for (int t = 0; t < n; ++t) {
            VectorXf x(1);
            x(0) = input[t];
            for (auto &l : m_layers) {
                v.resize(x.size() + H);
                v << x, l.h;
                g = l.w * v + l.b;
                MatrixXf ifo(H, 3);
                ifo << g.segment(0, H), g.segment(H, H), g.segment(3 * H, H);
                applySigmoid(ifo);
                const VectorXf cell = g.segment(2 * H, H).array().tanh();
                l.c = ifo.col(1).cwiseProduct(l.c) + ifo.col(0).cwiseProduct(cell);
                l.h = ifo.col(2).cwiseProduct(VectorXf(l.c.array().tanh()));
                x = l.h;
            }
            output[t] = m_headW.dot(x) + m_headB;
        }
    }

private:
    int m_hidden = 1;
    int m_prewarm = 24000;
    std::vector<LstmLayer> m_layers;
    VectorXf m_headW;
    float m_headB = 0.0f;
};

// ---- ConvNet -----------------------------------------------------------------------------------------

struct ConvBlock {
    int dilation = 1;
    MatrixXf w0, w1; // tap reading d samples back, tap reading the present
    VectorXf bias;   // folded convolution bias and batch norm shift
    VectorXf scale;  // batch norm scale (ones without batch norm)
    History hist;
};

class ConvNetModel final : public Model {
public:
    ConvNetModel(const nlohmann::json &config, const std::vector<float> &weights) {
        m_channels = intIn(config, "channels", 1, kMaxChannels);
        const bool batchnorm = boolOr(config, "batchnorm", false);
        m_activation = parseActivation(config.contains("activation") ? config["activation"] : nlohmann::json("Tanh"));
        WeightReader r(weights);
        long long field = 1;
        int in = 1;
        for (int d : dilationsOf(config)) {
            ConvBlock b;
            b.dilation = d;
            auto taps = r.kernel(m_channels, in, 2);
            b.w0 = taps[0];
            b.w1 = taps[1];
            b.bias = batchnorm ? VectorXf::Zero(m_channels) : r.vector(m_channels);
            b.scale = VectorXf::Ones(m_channels);
            if (batchnorm) {
                const VectorXf mean = r.vector(m_channels), var = r.vector(m_channels);
                const VectorXf weight = r.vector(m_channels), shift = r.vector(m_channels);
                const float eps = r.next();
                for (int c = 0; c < m_channels; ++c) {
                    const float denom = std::sqrt(std::max(var(c) + eps, 1e-12f));
                    b.scale(c) = weight(c) / denom;
                    b.bias(c) = shift(c) - mean(c) * b.scale(c);
                }
            }
            field += d;
            in = m_channels;
            m_blocks.push_back(std::move(b));
        }
        if (field > kMaxReceptiveField) throw ModelError("receptive field too large");
        m_field = int(field);
        m_headW = r.vector(m_channels);
        m_headB = r.next();
        r.finish();
    }
    void reset(double, int maxBlockSize) override {
        setMaxBlock(maxBlockSize);
        int in = 1;
        for (auto &b : m_blocks) {
            b.hist.size(in, b.dilation, maxBlock());
            in = m_channels;
        }
    }
    int receptiveField() const override { return m_field; }
    void process(const float *input, float *output, int n) override {
        chunked(input, output, n, maxBlock(), [this](const float *in, float *out, int len) {
            MatrixXf x = Eigen::Map<const Eigen::RowVectorXf>(in, len);
            for (auto &b : m_blocks) {
                b.hist.current(len) = x;
                MatrixXf y = b.w1 * b.hist.current(len);
                y.noalias() += b.w0 * b.hist.lagged(b.dilation, len);
                y = b.scale.asDiagonal() * y;
                y.colwise() += b.bias;
                applyActivation(m_activation, y);
                b.hist.advance(len);
                x = std::move(y);
            }
            Eigen::Map<Eigen::RowVectorXf>(out, len) = (m_headW.transpose() * x).array() + m_headB;
        });
    }

private:
    int m_channels = 1;
    Activation m_activation = Activation::Tanh;
    std::vector<ConvBlock> m_blocks;
    VectorXf m_headW;
    float m_headB = 0.0f;
    int m_field = 1;
};

void checkVersion(const nlohmann::json &file) {
    if (!file.contains("version") || !file["version"].is_string()) throw ModelError("version missing");
    std::istringstream in(file["version"].get<std::string>());
    int major = -1, minor = -1;
    char dot = 0;
    in >> major >> dot >> minor;
    if (!in || dot != '.' || major != 0 || minor < 5) throw ModelError("unsupported version " + file["version"].get<std::string>());
}

std::vector<float> weightsOf(const nlohmann::json &file) {
    if (!file.contains("weights") || !file["weights"].is_array()) throw ModelError("weights missing");
    const auto &w = file["weights"];
    if (w.size() > kMaxWeights) throw ModelError("too many weights");
    std::vector<float> out;
    out.reserve(w.size());
    for (const auto &v : w) {
        if (!v.is_number()) throw ModelError("weight is not a number");
        const double d = v.get<double>();
        if (!std::isfinite(d)) throw ModelError("weight is not finite");
        out.push_back(float(d));
    }
    return out;
}

} // namespace

void Model::prewarm() {
    const int total = prewarmSamples();
    if (total <= 0) return;
    const int chunk = std::min(total, m_maxBlock);
    std::vector<float> zeros(size_t(chunk), 0.0f), out(static_cast<size_t>(chunk));
    for (int done = 0; done < total; done += chunk) process(zeros.data(), out.data(), std::min(chunk, total - done));
}

std::unique_ptr<Model> buildModel(const nlohmann::json &file, std::string *error) {
    try {
        if (!file.is_object()) throw ModelError("not a model file");
        checkVersion(file);
        if (!file.contains("architecture") || !file["architecture"].is_string()) throw ModelError("architecture missing");
        if (!file.contains("config") || !file["config"].is_object()) throw ModelError("config missing");
        const std::string arch = file["architecture"].get<std::string>();
        const auto &config = file["config"];
        const std::vector<float> weights = weightsOf(file);
        std::unique_ptr<Model> model;
        if (arch == "Linear") model = std::make_unique<LinearModel>(config, weights);
        else if (arch == "WaveNet") model = std::make_unique<WaveNetModel>(config, weights);
        else if (arch == "LSTM") model = std::make_unique<LstmModel>(config, weights);
        else if (arch == "ConvNet") model = std::make_unique<ConvNetModel>(config, weights);
        else throw ModelError("unsupported architecture " + arch);
        model->m_architecture = arch;
        if (file.contains("sample_rate") && file["sample_rate"].is_number()) {
            const double sr = file["sample_rate"].get<double>();
            if (std::isfinite(sr) && sr >= 8000.0 && sr <= 384000.0) model->m_sampleRate = sr;
        }
        model->reset(model->m_sampleRate, model->m_maxBlock);
        return model;
    } catch (const std::exception &e) {
        // nlohmann's type errors land here too: a wrong-typed field is a bad file, not a crash.
        if (error) *error = e.what();
        return nullptr;
    }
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
    nlohmann::json file = nlohmann::json::parse(text, nullptr, false);
    if (file.is_discarded()) {
        if (error) *error = "model file is not JSON";
        return nullptr;
    }
    return buildModel(file, error);
}

} // namespace zyvo::host::nam
