#include "app/models/captures/nam_model_reader.h"

#include <QFile>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cstring>

using namespace zyvo::models;
using nlohmann::json;

namespace {

json liteLayer(int channels) {
    json activation = {{"type", "LeakyReLU"}, {"negative_slope", 0.01}};
    return {{"input_size", 1},
            {"condition_size", 1},
            {"channels", channels},
            {"kernel_sizes", {6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 15, 15, 6, 6, 6, 6, 6, 6, 6}},
            {"dilations", {1, 3, 7, 17, 41, 101, 239, 1, 3, 7, 17, 41, 101, 239, 1, 13, 1, 3, 7, 17, 41, 101, 239}},
            {"activation", activation},
            {"head", {{"kernel_size", 16}, {"out_channels", 1}, {"bias", true}}},
            {"layer1x1", {{"active", true}}}};
}

json liteModel(int channels, qint64 weightCount = -1, json layer = json()) {
    if (layer.is_null()) layer = liteLayer(channels);
    const qint64 n = weightCount < 0 ? liteWeightCount(channels) : weightCount;
    std::vector<double> w(static_cast<size_t>(n));
    for (size_t i = 0; i < w.size(); ++i) w[i] = double(i % 97) / 100.0;
    return {{"version", "0.5.4"}, {"architecture", "WaveNet"}, {"config", {{"layers", {layer}}}}, {"weights", w}};
}

QByteArray jsonBytes(const json &j) {
    const std::string s = j.dump();
    return QByteArray(s.data(), qsizetype(s.size()));
}

QByteArray namb(std::uint32_t count, int version = 1, int dropBytes = 0) {
    QByteArray b(32, '\0');
    b[4] = char(version & 0xFF);
    auto put = [&](int at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = char((v >> (8 * i)) & 0xFF);
    };
    put(12, 32);
    put(16, count);
    for (std::uint32_t i = 0; i < count; ++i) {
        const float f = float(i) * 0.5f;
        std::uint32_t bits;
        std::memcpy(&bits, &f, 4);
        QByteArray v(4, '\0');
        for (int k = 0; k < 4; ++k) v[k] = char((bits >> (8 * k)) & 0xFF);
        b += v;
    }
    b.chop(dropBytes);
    return b;
}

QString writeTo(QTemporaryDir &dir, const QString &name, const QByteArray &bytes) {
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
}

} // namespace

TEST(NamModelReader, liteWeightCountFollowsItsFormula) {
    EXPECT_EQ(liteWeightCount(1), 267);
    EXPECT_EQ(liteWeightCount(2), 890);
    EXPECT_EQ(liteWeightCount(8), 12146);
    EXPECT_EQ(liteWeightCount(16), 47202);
}

TEST(NamModelReader, jsonLiteWaveNetGivesChannelsAndEveryWeight) {
    for (int c : {8, 16}) {
        const auto r = parseNamJson(jsonBytes(liteModel(c)));
        ASSERT_EQ(r.status, NamLoaderStatus::ok) << r.reason.toStdString();
        EXPECT_EQ(r.model.channels, c);
        EXPECT_EQ(r.model.weights.size(), liteWeightCount(c));
        EXPECT_DOUBLE_EQ(r.model.weights[5], 0.05);
    }
    const json slim = {{"architecture", "SlimmableContainer"},
                       {"config", {{"submodels", {{{"max_value", 1}, {"model", liteModel(8)}}}}}}};
    const auto r = parseNamJson(jsonBytes(slim));
    EXPECT_EQ(r.status, NamLoaderStatus::ok) << r.reason.toStdString();
    EXPECT_EQ(r.model.weights.size(), 12146);
}

TEST(NamModelReader, topologyChecksRejectWithTheirReasons) {
    auto layerWith = [](const char *key, json value) {
        json l = liteLayer(8);
        l[key] = value;
        return l;
    };
    auto without = [](const char *key) {
        json l = liteLayer(8);
        l.erase(key);
        return l;
    };
    json leakyList = json::array();
    for (int i = 0; i < 23; ++i) leakyList.push_back({{"type", "LeakyReLU"}, {"negative_slope", 0.01}});
    json badList = leakyList;
    badList[7]["negative_slope"] = 0.02;
    json withKernelSize = without("kernel_sizes");
    withKernelSize["kernel_size"] = 6;

    const struct {
        const char *name;
        json layer;
        NamLoaderStatus status;
        const char *reason;
    } cases[] = {
        {"bottleneck differs", layerWith("bottleneck", 4), NamLoaderStatus::unsupportedTopology, "bottleneck != channels"},
        {"bottleneck null", layerWith("bottleneck", nullptr), NamLoaderStatus::ok, ""},
        {"activation list", layerWith("activation", leakyList), NamLoaderStatus::ok, ""},
        {"one slope off", layerWith("activation", badList), NamLoaderStatus::unsupportedTopology, "activation must be LeakyReLU(0.01)"},
        {"head1x1 inactive", layerWith("head1x1", {{"active", false}}), NamLoaderStatus::ok, ""},
        {"head1x1 null", layerWith("head1x1", {{"active", nullptr}}), NamLoaderStatus::ok, ""},
        {"head1x1 active", layerWith("head1x1", {{"active", true}}), NamLoaderStatus::unsupportedTopology, "head1x1.active must be false"},
        {"single kernel_size", withKernelSize, NamLoaderStatus::unsupportedTopology, "kernel pattern mismatch"},
        {"no kernels", without("kernel_sizes"), NamLoaderStatus::unsupportedTopology, "neither kernel_sizes nor kernel_size"},
        {"dilations", layerWith("dilations", {1, 2, 4}), NamLoaderStatus::unsupportedTopology, "dilation pattern mismatch"},
        {"head kernel", layerWith("head", {{"kernel_size", 8}, {"out_channels", 1}, {"bias", true}}), NamLoaderStatus::unsupportedTopology, "head kernel_size != 16"},
        {"head bias", layerWith("head", {{"kernel_size", 16.0}, {"out_channels", 1}, {"bias", false}}), NamLoaderStatus::unsupportedTopology, "head bias must be true"},
        {"layer1x1", without("layer1x1"), NamLoaderStatus::unsupportedTopology, "layer1x1.active must be true"},
    };
    for (const auto &c : cases) {
        const auto r = parseNamJson(jsonBytes(liteModel(8, -1, c.layer)));
        EXPECT_EQ(r.status, c.status) << c.name << ": " << r.reason.toStdString();
        EXPECT_TRUE(r.reason.contains(c.reason)) << c.name << ": " << r.reason.toStdString();
        if (c.status != NamLoaderStatus::ok) {
            EXPECT_TRUE(r.model.weights.isEmpty());
        }
    }
}

TEST(NamModelReader, otherRootsAndCountsAreRefused) {
    EXPECT_EQ(parseNamJson(jsonBytes(liteModel(8, 12145))).status, NamLoaderStatus::weightCountMismatch);
    EXPECT_TRUE(parseNamJson(jsonBytes(liteModel(8, 12145))).reason.contains("expected 12146, got 12145"));
    EXPECT_EQ(parseNamJson("this is not json").status, NamLoaderStatus::invalidFormat);
    EXPECT_EQ(parseNamJson("[1, 2]").status, NamLoaderStatus::invalidFormat);
    EXPECT_EQ(parseNamJson("{\"architecture\": \"LSTM\"}").status, NamLoaderStatus::unsupportedTopology);
    EXPECT_EQ(parseNamJson("{\"architecture\": \"SlimmableContainer\", \"config\": {\"submodels\": []}}").reason,
              "submodel index out of range");
    json weightText = liteModel(8);
    weightText["weights"][3] = "x";
    EXPECT_EQ(parseNamJson(jsonBytes(weightText)).status, NamLoaderStatus::unsupportedTopology);
    EXPECT_EQ(parseNamJson(QByteArray("{\"a\": \"\xff\"}")).status, NamLoaderStatus::invalidFormat);
}

TEST(NamModelReader, binaryFormIsCheckedBeforeItsWeightsAreRead) {
    const auto ok = parseNambBinary(namb(12146));
    ASSERT_EQ(ok.status, NamLoaderStatus::ok);
    EXPECT_EQ(ok.model.channels, 8);
    EXPECT_DOUBLE_EQ(ok.model.weights[3], 1.5);
    EXPECT_EQ(parseNambBinary(namb(12147)).status, NamLoaderStatus::weightCountMismatch);
    const auto cut = parseNambBinary(namb(12146, 1, 4));
    EXPECT_EQ(cut.status, NamLoaderStatus::invalidFormat);
    EXPECT_EQ(cut.model.channels, 8);
    EXPECT_EQ(parseNambBinary(namb(12146, 2)).status, NamLoaderStatus::unsupportedTopology);
    EXPECT_EQ(parseNambBinary(QByteArray(31, '\0')).status, NamLoaderStatus::invalidFormat);
    // A hostile offset cannot make the reader look outside the file.
    QByteArray hostile = namb(267);
    hostile[12] = char(0xF0);
    hostile[15] = char(0xFF);
    EXPECT_EQ(parseNambBinary(hostile).status, NamLoaderStatus::invalidFormat);
}

TEST(NamModelReader, filesAreReadByTheirNameAndMissingOnesFailToOpen) {
    QTemporaryDir dir;
    EXPECT_EQ(readNamModelFile(dir.filePath("gone.nam")).status, NamLoaderStatus::fileOpenFailed);
    EXPECT_EQ(readNamModelFile(writeTo(dir, "amp.NAMB", namb(890))).status, NamLoaderStatus::ok);
    EXPECT_EQ(readNamModelFile(writeTo(dir, "amp.nam", jsonBytes(liteModel(2)))).model.weights.size(), 890);
    // The binary bytes under a JSON name are not JSON.
    EXPECT_EQ(readNamModelFile(writeTo(dir, "bin.nam", namb(890))).status, NamLoaderStatus::invalidFormat);
}
