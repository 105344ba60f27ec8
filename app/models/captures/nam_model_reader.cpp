/*
 * Turns a NAM model file into a channel count and a flat list of weights. readNamModelFile loads
 * the whole file and hands the bytes to the binary or the JSON parser. Both accept a model only
 * when its number of weights fits liteWeightCount, but they get the channel count differently: the
 * JSON parser reads it from the layer configuration, the binary parser works it out from the
 * weight count. Failed checks in the JSON path travel as Reject exceptions, which parseNamJson
 * turns into a status.
 */
#include "app/models/captures/nam_model_reader.h"

#include <QFile>
#include <QFileInfo>

#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace zyvo::models {

namespace {

using nlohmann::json;

// Carries a failure reason up through the nested checks. parseNamJson catches it, but
// checkLiteLayerConfig can also be called directly, and then the caller has to catch it.
struct Reject : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Read this together with kDilationPattern, index by index: the two kernels of 15 stand at indexes
// 14 and 15, beside dilations 1 and 13. A change to one table needs the matching change in the
// other.
constexpr std::array<int, 23> kKernelPattern = {6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 15, 15, 6, 6, 6, 6, 6, 6, 6};
constexpr std::array<int, 23> kDilationPattern = {1,   3, 7, 17, 41, 101, 239, 1, 3,  7,  17, 41,
                                                  101, 239, 1, 13, 1, 3,   7,   17, 41, 101, 239};

// A fresh NamLoadResult has status ok, so a failure has to set its status explicitly; the model
// stays empty with 0 channels.
NamLoadResult rejected(NamLoaderStatus status, QString reason) {
    NamLoadResult r;
    r.status = status;
    r.reason = std::move(reason);
    return r;
}

// Reads four bytes, lowest first: 01 02 00 00 gives 513. There is no bounds check, so the caller
// must know that at + 3 lies inside the array. The cast to uint8_t keeps bytes above 0x7F from
// being sign-extended into the higher bits.
std::uint32_t u32(const QByteArray &b, int at) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= std::uint32_t(std::uint8_t(b[at + i])) << (8 * i);
    return v;
}

// A JSON number as an integer, fraction dropped; anything else is a failure of the caller's check.
std::optional<qint64> integerOf(const json &v) {
    if (v.is_number_integer()) return v.get<qint64>();
    if (v.is_number_float()) {
        const double d = v.get<double>();
        // The bound lies just below 2^53, well inside qint64, so the cast cannot overflow. Both
        // 16.0 and 16.9 give 16.
        if (std::isfinite(d) && std::abs(d) < 9e15) return qint64(d);
    }
    return std::nullopt;
}

template <size_t N>
bool equalsPattern(const std::vector<qint64> &values, const std::array<int, N> &pattern) {
    if (values.size() != N) return false;
    for (size_t i = 0; i < N; ++i)
        if (values[i] != pattern[i]) return false;
    return true;
}

std::vector<qint64> integerList(const json &v, const char *what) {
    if (!v.is_array()) throw Reject(std::string(what) + " is not a list");
    std::vector<qint64> out;
    for (const auto &e : v) {
        const auto i = integerOf(e);
        if (!i) throw Reject(std::string(what) + " holds a non-integer");
        out.push_back(*i);
    }
    return out;
}

// Returns a reference into obj, or to a static null, so lookups can be chained without testing
// each level. A missing key, an explicit null and a parent that is not an object all look the same
// to the caller. The reference is valid only as long as obj lives.
const json &member(const json &obj, const char *key) {
    static const json null;
    if (!obj.is_object() || !obj.contains(key)) return null;
    return obj[key];
}

bool isActivationLeaky(const json &a) {
    if (!a.is_object()) return false;
    const json &type = member(a, "type");
    const json &slope = member(a, "negative_slope");
    return type.is_string() && type.get<std::string>() == "LeakyReLU" && slope.is_number() &&
           slope.get<double>() == 0.01;
}

} // namespace

// The first failed check decides the reason, so the order below shapes what the log says.
int checkLiteLayerConfig(const json &layer) {
    if (!layer.is_object()) throw Reject("layer config is not an object");
    const json &dilationsValue = member(layer, "dilations");
    std::vector<qint64> kernels;
    if (!member(layer, "kernel_sizes").is_null()) {
        kernels = integerList(member(layer, "kernel_sizes"), "kernel_sizes");
    } else if (!member(layer, "kernel_size").is_null()) {
        const auto k = integerOf(member(layer, "kernel_size"));
        if (!k) throw Reject("kernel_size is not an integer");
        // A single size is repeated once per dilation and goes through the same comparison as a
        // list. Without a dilation list the result is empty, so the reason given is the kernel
        // pattern, not the dilations.
        kernels.assign(dilationsValue.is_array() ? dilationsValue.size() : 0, *k);
    } else {
        throw Reject("layer config has neither kernel_sizes nor kernel_size");
    }
    if (!equalsPattern(kernels, kKernelPattern)) throw Reject("kernel pattern mismatch");
    if (dilationsValue.is_null() || !equalsPattern(integerList(dilationsValue, "dilations"), kDilationPattern))
        throw Reject("dilation pattern mismatch");

    const json &head = member(layer, "head");
    const auto headKernel = integerOf(member(head, "kernel_size"));
    if (!headKernel || *headKernel != 16) throw Reject("head kernel_size != 16");
    const auto outChannels = integerOf(member(head, "out_channels"));
    if (!outChannels || *outChannels != 1) throw Reject("head out_channels != 1");
    // Comparing with json(true) demands a real boolean: a missing value, 1 or "true" is rejected.
    if (member(head, "bias") != json(true)) throw Reject("head bias must be true");
    if (member(member(layer, "layer1x1"), "active") != json(true)) throw Reject("layer1x1.active must be true");
    const json &head1x1 = member(layer, "head1x1");
    // Unlike layer1x1, this block may be absent; an explicit active true is what gets rejected.
    if (head1x1.is_object() && member(head1x1, "active") == json(true)) throw Reject("head1x1.active must be false");

    const json &activation = member(layer, "activation");
    bool leaky = true;
    if (activation.is_array()) {
        for (const auto &a : activation) leaky = leaky && isActivationLeaky(a);
    } else {
        leaky = isActivationLeaky(activation);
    }
    if (!leaky) throw Reject("activation must be LeakyReLU(0.01)");

    const auto channels = integerOf(member(layer, "channels"));
    // The upper limit keeps the cast to int lossless and the weight count, about 3.0e9 at 4096
    // channels, far inside qint64.
    if (!channels || *channels < 1 || *channels > 4096) throw Reject("channels missing or out of range");
    const json &bottleneckValue = member(layer, "bottleneck");
    // An absent bottleneck counts as equal to the channels.
    qint64 bottleneck = *channels;
    if (!bottleneckValue.is_null()) {
        const auto b = integerOf(bottleneckValue);
        if (!b) throw Reject("bottleneck is not an integer");
        bottleneck = *b;
    }
    if (bottleneck != *channels) throw Reject("bottleneck != channels");
    return int(*channels);
}

NamLoadResult parseNambBinary(const QByteArray &bytes) {
    // The fixed fields read below end at byte 19, so this length check covers them.
    if (bytes.size() < 32) return rejected(NamLoaderStatus::invalidFormat, QStringLiteral("namb file shorter than 32 bytes"));
    const unsigned version = unsigned(std::uint8_t(bytes[4])) | (unsigned(std::uint8_t(bytes[5])) << 8);
    if (version != 1)
        return rejected(NamLoaderStatus::unsupportedTopology, QStringLiteral("Unsupported namb version: %1").arg(version));
    const std::uint32_t offset = u32(bytes, 12);
    const std::uint32_t count = u32(bytes, 16);
    NamLoadResult r;
    // The count alone identifies the channels, because liteWeightCount grows with every step of c:
    // 1 channel gives 267 weights, 8 give 8 * (179 * 8 + 86) + 2 = 12146. A count between two such
    // values matches nothing.
    for (int c = 1; c <= 128; ++c) {
        if (liteWeightCount(c) == qint64(count)) {
            r.model.channels = c;
            break;
        }
    }
    if (r.model.channels == 0)
        return rejected(NamLoaderStatus::weightCountMismatch,
                        QStringLiteral("Binary num_weights (%1) does not match any lite-family architecture").arg(count));
    // The sum is formed in 64 bits; in 32 bits a large offset could wrap around and pass the test.
    if (quint64(offset) + 4ull * count > quint64(bytes.size())) {
        r.status = NamLoaderStatus::invalidFormat;
        r.reason = QStringLiteral("namb weights run past the end of the file");
        return r;
    }
    r.model.weights.resize(qsizetype(count));
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t bits = u32(bytes, int(offset + 4 * i));
        float f;
        // Copies the bit pattern into the float without breaking aliasing rules; a plain
        // conversion would turn the integer's value into a float instead.
        std::memcpy(&f, &bits, 4);
        r.model.weights[qsizetype(i)] = double(f);
    }
    return r;
}

// Text that is not JSON, or whose root is not an object, gives invalidFormat; valid JSON
// describing another kind of model gives unsupportedTopology.
NamLoadResult parseNamJson(const QByteArray &bytes) {
    json root;
    try {
        root = json::parse(bytes.constData(), bytes.constData() + bytes.size());
    } catch (const std::exception &e) {
        return rejected(NamLoaderStatus::invalidFormat, QStringLiteral("JSON parse failed: ") + QString::fromUtf8(e.what()));
    }
    if (!root.is_object()) return rejected(NamLoaderStatus::invalidFormat, QStringLiteral("JSON root is not an object"));
    NamLoadResult r;
    // Points into root, as layer does below, so root must stay alive and unchanged until the
    // weights are copied.
    const json *weights = nullptr;
    try {
        const json &arch = member(root, "architecture");
        const std::string architecture = arch.is_string() ? arch.get<std::string>() : std::string();
        const json *layer = nullptr;
        // The explicit reference return type matters: without it the lambda would return a copy,
        // and layer could not point into root.
        auto firstLayer = [](const json &model) -> const json & {
            const json &layers = member(member(model, "config"), "layers");
            if (!layers.is_array() || layers.empty()) throw Reject("config.layers missing or empty");
            return layers[0];
        };
        if (architecture == "WaveNet") {
            layer = &firstLayer(root);
            weights = &member(root, "weights");
        } else if (architecture == "SlimmableContainer") {
            // Of a container, just the first submodel is read; its own weights are used, not any
            // at the root.
            const json &submodels = member(member(root, "config"), "submodels");
            if (!submodels.is_array() || submodels.empty()) throw Reject("submodel index out of range");
            const json &model = member(submodels[0], "model");
            const json &subArch = member(model, "architecture");
            if (!subArch.is_string() || subArch.get<std::string>() != "WaveNet") throw Reject("expected WaveNet submodel");
            layer = &firstLayer(model);
            weights = &member(model, "weights");
        } else {
            throw Reject("Unsupported root architecture: " + architecture);
        }
        if (!weights->is_array()) throw Reject("weights missing");
        // Checked inside the try block because the get<double> calls at the end run outside it,
        // where an exception would escape to the caller.
        for (const auto &w : *weights)
            if (!w.is_number()) throw Reject("weight is not a number");
        r.model.channels = checkLiteLayerConfig(*layer);
    } catch (const std::exception &e) {
        return rejected(NamLoaderStatus::unsupportedTopology, QString::fromUtf8(e.what()));
    }
    const qint64 expected = liteWeightCount(r.model.channels);
    if (qint64(weights->size()) != expected) {
        r.status = NamLoaderStatus::weightCountMismatch;
        r.reason = QStringLiteral("Weight count mismatch for CHANNELS=%1: expected %2, got %3")
                       .arg(r.model.channels)
                       .arg(expected)
                       .arg(weights->size());
        return r;
    }
    r.model.weights.reserve(qsizetype(weights->size()));
    for (const auto &w : *weights) r.model.weights.push_back(w.get<double>());
    return r;
}

NamLoadResult readNamModelFile(const QString &path) {
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists() || !info.isFile())
        return rejected(NamLoaderStatus::fileOpenFailed, QStringLiteral("Cannot open file: ") + path);
    if (info.size() > kMaxNamModelFileBytes)
        return rejected(NamLoaderStatus::fileOpenFailed,
                        QStringLiteral("Cannot read file: %1 (larger than %2 bytes)").arg(path).arg(kMaxNamModelFileBytes));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return rejected(NamLoaderStatus::fileOpenFailed,
                        QStringLiteral("Cannot read file: %1 (%2)").arg(path, file.errorString()));
    const QByteArray bytes = file.readAll();
    // readAll returns whatever it could read without reporting an error, so the length comparison
    // is what catches an incomplete read.
    if (bytes.size() != info.size())
        return rejected(NamLoaderStatus::fileOpenFailed, QStringLiteral("Cannot read file: %1 (short read)").arg(path));
    if (path.toLower().endsWith(QLatin1String(".namb"))) return parseNambBinary(bytes);
    return parseNamJson(bytes);
}

} // namespace zyvo::models
