/*
 * Checks the model loader and runner from three sides: outputs of tiny models against values
 * computed by hand or by a plain reference, refusal of bad files with a usable reason, and
 * agreement between the two ways in, buildModel on a parsed tree and parseModel on the file's
 * text. build() turns a refusal into a test failure that shows the reason, and run() feeds a
 * signal in one or two blocks. A model keeps its state between calls, so a second run continues
 * where the first ended unless reset comes between.
 */
#include "host/core/nam/model.h"
#include "tests/support/lstm_reference.h"
#include "tests/support/nam_model_files.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>

using zyvo::host::nam::buildModel;
using zyvo::host::nam::loadModelFile;
using zyvo::host::nam::Model;
using namespace zyvo::testkit;

namespace {

// A negative split sends the signal as one block. Otherwise the first block has split samples and
// the second the rest, so split must not exceed the input's length. The second block depends on
// the history the first one left, which is how the callers test state across blocks.
std::vector<float> run(Model &m, const std::vector<float> &in, int split = -1) {
    std::vector<float> out(in.size());
    if (split < 0) {
        m.process(in.data(), out.data(), int(in.size()));
    } else {
        m.process(in.data(), out.data(), split);
        m.process(in.data() + split, out.data() + split, int(in.size()) - split);
    }
    return out;
}

// The check here does not stop the test and a refused model comes back as null, so callers assert
// the pointer before using it.
std::unique_ptr<Model> build(const nlohmann::json &j) {
    std::string error;
    auto m = buildModel(j, &error);
    EXPECT_TRUE(m) << error;
    return m;
}

float sigmoid(float x) {
    return 1.0f / (1.0f + std::exp(-x));
}

} // namespace

TEST(NamModel, linearModelIsACausalFirWithBiasAndKeepsStateAcrossBlocks) {
    auto m = build(namFile("Linear", {{"receptive_field", 3}, {"bias", true}}, {1, 2, 3, 0.5f}));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->receptiveField(), 3);
    // y = 0.5 + x[t-2] + 2 x[t-1] + 3 x[t]
    const auto y = run(*m, {1, 0, 0, 0, 2}, 1);
    // Taps are stored oldest first, with the bias last. The impulse therefore meets 3, then 2,
    // then 1, each plus 0.5, and the final input of 2 gives 0.5 + 3 · 2 = 6.5. The split after one
    // sample puts the impulse alone in the first block, so 2.5 and 1.5 come out right only if
    // history crosses the boundary.
    const std::vector<float> expected = {3.5f, 2.5f, 1.5f, 0.5f, 6.5f};
    for (size_t i = 0; i < y.size(); ++i) EXPECT_FLOAT_EQ(y[i], expected[i]) << i;
}

TEST(NamModel, waveNetLayerAddsDilatedTapsMixinAndHead) {
    // channels 1, kernel 2, dilation 2: z = 0.5·(2x[t-2]) + 1·(2x[t]) + 0.1 - x[t]; y = 0.5·(2·relu(z) + 0.25)
    WaveNetArrayShape a{1, 1, 1, 1, 2, {2}, "ReLU", false, true};
    const std::vector<float> w = {2, /*conv*/ 0.5f, 1, /*bias*/ 0.1f, /*mixin*/ -1, /*1x1*/ 3, 0, /*head*/ 2, 0.25f,
                                  /*scale*/ 0.5f};
    // Guards the hand-written list: a wrong count would make the loader refuse the file before any
    // arithmetic is tested.
    ASSERT_EQ(w.size(), waveNetWeightCount({a}));
    auto m = build(namFile("WaveNet", waveNetConfig({a}, 0.5f), w));
    ASSERT_TRUE(m);
    // One sample now plus (kernel 2 - 1) · dilation 2 samples back.
    EXPECT_EQ(m->receptiveField(), 3);
    const auto y = run(*m, {1, 0, -3, 0}, 3);
    // At t = 0, z = 2 + 0.1 - 1 = 1.1, so y = 0.5 · (2.2 + 0.25) = 1.225. At t = 2 the delayed tap
    // sees the first input: z = 1 - 6 + 0.1 + 3 = -1.9, ReLU gives 0 and only the head bias is
    // left, 0.125. The 1x1 weight 3 has no effect here, as no later layer takes the residual.
    const std::vector<float> expected = {1.225f, 0.225f, 0.125f, 0.225f};
    for (size_t i = 0; i < y.size(); ++i) EXPECT_NEAR(y[i], expected[i], 1e-6) << i;
}

TEST(NamModel, waveNetArraysPassResidualAndHeadSumOn) {
    WaveNetArrayShape a1{1, 1, 1, 1, 1, {1}, "ReLU", false, false};
    WaveNetArrayShape a2{1, 1, 1, 1, 1, {1}, "ReLU", false, false};
    // Each array lists input gain, convolution, bias, mixin, 1x1 weight and bias, then head
    // weight; neither has a head bias, and the scale ends the list.
    const std::vector<float> w = {1, 2, 0, 0, 1, 0.5f, 3, /*array 2*/ 1, 1, 0, 1, 0, 0, 0.5f, /*scale*/ 2};
    ASSERT_EQ(w.size(), waveNetWeightCount({a1, a2}));
    auto m = build(namFile("WaveNet", waveNetConfig({a1, a2}, 2), w));
    ASSERT_TRUE(m);
    const auto y = run(*m, {1, -1, 0.5f});
    // For input 1, array 1 activates to 2, sends 3 · 2 = 6 to the head sum and passes on the
    // residual 1 + (2 + 0.5) = 3.5. Array 2 activates 3.5 + 1 (mixin) = 4.5, adds it to 6 and
    // applies head 0.5 and scale 2, giving 10.5. Losing either path between the arrays changes
    // this number.
    EXPECT_NEAR(y[0], 10.5f, 1e-5);
    // Both activations are negative before ReLU (-2, then -0.5 - 1 = -1.5), so nothing reaches the
    // head.
    EXPECT_NEAR(y[1], 0.0f, 1e-6);
    EXPECT_NEAR(y[2], 5.5f, 1e-5);
}

TEST(NamModel, gatedWaveNetMultipliesActivationBySigmoidGate) {
    WaveNetArrayShape a{1, 1, 1, 1, 1, {1}, "Tanh", true, false};
    // Gating doubles the rows of convolution, bias and mixin, but not those of the 1x1 or the
    // head. The first row feeds the activation, the second the gate.
    const std::vector<float> w = {1, /*conv rows*/ 1, 2, /*bias*/ 0, 0, /*mixin*/ 0, 0, /*1x1*/ 1, 0, /*head*/ 1, 1};
    ASSERT_EQ(w.size(), waveNetWeightCount({a}));
    auto m = build(namFile("WaveNet", waveNetConfig({a}, 1), w));
    ASSERT_TRUE(m);
    const auto y = run(*m, {0.5f, -0.25f});
    // The gate row has weight 2, so input 0.5 opens the gate by sigmoid(1) while the activation
    // row sees 0.5 itself.
    EXPECT_NEAR(y[0], std::tanh(0.5f) * sigmoid(1.0f), 1e-5);
    EXPECT_NEAR(y[1], std::tanh(-0.25f) * sigmoid(-0.5f), 1e-5);
}

TEST(NamModel, lstmStepsGatesFromInitialStateAndResetRestoresIt) {
    // Four rows of two, one row per gate in the order input, forget, candidate, output; each row
    // holds the weight of the sample, then that of the hidden state.
    const std::vector<float> W = {1, 0.5f, 0.2f, -0.3f, 0.7f, 0.1f, -0.4f, 0.6f};
    const std::vector<float> b = {0.1f, 0.2f, -0.1f, 0.05f};
    std::vector<float> weights = W;
    weights.insert(weights.end(), b.begin(), b.end());
    // The initial hidden and cell state, 0.3 and -0.2, followed by the head's weight 2 and bias
    // 0.5.
    weights.insert(weights.end(), {0.3f, -0.2f, 2.0f, 0.5f});
    auto m = build(namFile("LSTM", {{"input_size", 1}, {"hidden_size", 1}, {"num_layers", 1}}, weights));
    ASSERT_TRUE(m);

    float h = 0.3f, c = -0.2f;
    std::vector<float> expected;
    for (float x : {0.8f, -0.5f}) {
        // All four gates read the hidden state of the previous sample, so they are computed before
        // h is overwritten, and the new c must be ready before h is taken from it. For the first
        // sample the cell becomes about 0.22, h about 0.10 and the output about 0.71.
        const float gi = sigmoid(W[0] * x + W[1] * h + b[0]);
        const float gf = sigmoid(W[2] * x + W[3] * h + b[1]);
        const float gg = std::tanh(W[4] * x + W[5] * h + b[2]);
        const float go = sigmoid(W[6] * x + W[7] * h + b[3]);
        c = gf * c + gi * gg;
        h = go * std::tanh(c);
        expected.push_back(2.0f * h + 0.5f);
    }
    auto y = run(*m, {0.8f, -0.5f});
    EXPECT_NEAR(y[0], expected[0], 1e-5);
    EXPECT_NEAR(y[1], expected[1], 1e-5);
    // Two samples have moved the state by now. The first expected value comes back only if reset
    // restores the initial state from the file rather than zeros or the current values.
    m->reset(48000, 64);
    y = run(*m, {0.8f});
    EXPECT_NEAR(y[0], expected[0], 1e-5);
}

TEST(NamModel, convNetAppliesDilatedConvolutionBatchNormAndHead) {
    // z = x[t-1] + 2x[t]; bn = (z - 0.5)/2·4 - 1; y = 0.5·relu(bn) + 0.1
    const std::vector<float> w = {1, 2, /*mean*/ 0.5f, /*var*/ 3.99f, /*weight*/ 4, /*bias*/ -1, /*eps*/ 0.01f, 0.5f, 0.1f};
    auto m = build(namFile("ConvNet", {{"channels", 1}, {"dilations", {1}}, {"batchnorm", true}, {"activation", "ReLU"}}, w));
    ASSERT_TRUE(m);
    const auto y = run(*m, {1, 1, 0});
    // z is 2, 3 and 1 for the three samples. The deviation is sqrt(3.99 + 0.01) = 2, so the first
    // gives (2 - 0.5) / 2 · 4 - 1 = 2 and y = 1.1. The third normalises to exactly 0, which leaves
    // the head bias 0.1.
    EXPECT_NEAR(y[0], 1.1f, 1e-5);
    EXPECT_NEAR(y[1], 2.1f, 1e-5);
    EXPECT_NEAR(y[2], 0.1f, 1e-5);
}

TEST(NamModel, standardWaveNetHasItsKnownSizeAndField) {
    const auto j = standardWaveNet();
    EXPECT_EQ(j["weights"].size(), 13802u);
    auto m = build(j);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->receptiveField(), 4093);
    // Prewarmed and fed silence, a model's output is constant: the state has settled.
    m->reset(48000, 10240);
    m->prewarm();
    // Each sample is compared with the first instead of with zero, since biases can give a settled
    // model a constant offset.
    const auto y = run(*m, std::vector<float>(64, 0.0f));
    for (float v : y) EXPECT_NEAR(v, y[0], 1e-6);
}

TEST(NamModel, sampleRateComesFromTheFileOrDefaultsTo48k) {
    auto with = build(namFile("Linear", {{"receptive_field", 1}, {"bias", false}}, {1}, 44100));
    // With 0 as the rate, the model must still report a usable one, because callers pass
    // expectedSampleRate() on to reset.
    auto without = build(namFile("Linear", {{"receptive_field", 1}, {"bias", false}}, {1}, 0));
    ASSERT_TRUE(with && without);
    EXPECT_EQ(with->expectedSampleRate(), 44100);
    EXPECT_EQ(without->expectedSampleRate(), 48000);
}

TEST(NamModel, malformedFilesAreRefusedWithAReason) {
    const nlohmann::json linearConfig = {{"receptive_field", 2}, {"bias", false}};
    // These helpers take the tree by value, so each case spoils its own copy. The version is a
    // JSON value and not a string, which lets a number be put there.
    auto withVersion = [](nlohmann::json j, nlohmann::json v) {
        j["version"] = v;
        return j;
    };
    auto withKey = [](nlohmann::json j, const char *key, nlohmann::json v) {
        j[key] = v;
        return j;
    };
    auto without = [](nlohmann::json j, const char *key) {
        j.erase(key);
        return j;
    };
    WaveNetArrayShape a1{1, 1, 4, 2, 1, {1}}, a2{2, 1, 1, 3, 1, {1}}; // head 4 does not feed 3 channels
    // The list has the length both shapes ask for, so the count cannot be what gets the mismatched
    // arrays refused.
    std::vector<float> chainWeights(waveNetWeightCount({a1, a2}), 0.1f);
    auto headed = namFile("WaveNet", waveNetConfig({{1, 1, 1, 1, 1, {1}}}, 1), std::vector<float>(7, 0.1f));
    headed["config"]["head"] = nlohmann::json::object();

    // A row should break one thing at a time. The negative dilation and the unknown activation,
    // for example, come with all five weights their layer needs: two taps, a bias, and the head's
    // weight and bias.
    const struct {
        const char *name;
        nlohmann::json file;
    } cases[] = {
        {"too few weights", namFile("Linear", linearConfig, {1})},
        {"too many weights", namFile("Linear", linearConfig, {1, 2, 3})},
        {"unknown architecture", namFile("Transformer", linearConfig, {1, 2})},
        {"future version", withVersion(namFile("Linear", linearConfig, {1, 2}), "1.0.0")},
        {"version not text", withVersion(namFile("Linear", linearConfig, {1, 2}), 5)},
        {"no version", without(namFile("Linear", linearConfig, {1, 2}), "version")},
        {"no config", without(namFile("Linear", linearConfig, {1, 2}), "config")},
        {"no weights", without(namFile("Linear", linearConfig, {1, 2}), "weights")},
        {"weight not a number", withKey(namFile("Linear", linearConfig, {1, 2}), "weights", {1, "x"})},
        {"huge receptive field", namFile("Linear", {{"receptive_field", 1 << 30}}, {1})},
        {"channels as text", namFile("ConvNet", {{"channels", "16"}, {"dilations", {1}}}, {1})},
        {"negative dilation", namFile("ConvNet", {{"channels", 1}, {"dilations", {-1}}}, {1, 1, 0, 1, 0})},
        {"too many channels", namFile("ConvNet", {{"channels", 100000}, {"dilations", {1}}}, {1})},
        {"unknown activation", namFile("ConvNet", {{"channels", 1}, {"dilations", {1}}, {"activation", "Cube"}}, {1, 1, 0, 1, 0})},
        {"arrays that do not chain", namFile("WaveNet", waveNetConfig({a1, a2}, 1), chainWeights)},
        {"post-head network", headed},
        {"not an object", nlohmann::json::array({1, 2})},
    };
    for (const auto &c : cases) {
        // A fresh string for each case, so a reason left by an earlier refusal cannot pass for
        // this one's.
        std::string error;
        EXPECT_EQ(buildModel(c.file, &error), nullptr) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
}

TEST(NamModel, aModelWhoseOutputOnATestSignalIsNotFiniteIsRefusedWithItsReason) {
    // Finite as a float, whose largest value is about 3.4e38, so the weights themselves are
    // readable and only the arithmetic on them overflows: four taps of this size already exceed
    // the range on a full-scale input.
    constexpr float kHuge = 1e38f;
    const auto arrays = standardWaveNetArrays();
    // The counts fit the shapes, so the weight count is not the cause of refusal: the LSTM takes
    // 80 + 16 + 8 + 5 = 109 and the ConvNet 6 + 10 + 3 = 19. For the long Linear, 3000 · 2e35 =
    // 6e38 overflows, but a constant input of 1 gets there only after about 1700 samples, so a
    // short test signal would let it through.
    const struct {
        const char *name;
        nlohmann::json file;
    } cases[] = {
        {"Linear whose taps add up past the float range",
         namFile("Linear", {{"receptive_field", 16}, {"bias", false}}, std::vector<float>(16, kHuge))},
        {"standard WaveNet of huge weights", namFile("WaveNet", waveNetConfig(arrays, kHuge),
                                                     std::vector<float>(waveNetWeightCount(arrays), kHuge))},
        {"LSTM of huge weights",
         namFile("LSTM", {{"input_size", 1}, {"hidden_size", 4}, {"num_layers", 1}}, std::vector<float>(109, kHuge))},
        // Each tap alone and any few dozen of them stay in range; only the whole field of signal overflows.
        {"Linear of a long field whose sum overflows only once the whole field carries signal",
         namFile("Linear", {{"receptive_field", 3000}, {"bias", false}}, std::vector<float>(3000, 2e35f))},
        {"ConvNet of huge weights",
         namFile("ConvNet", {{"channels", 2}, {"dilations", {1, 2}}, {"activation", "ReLU"}}, std::vector<float>(19, kHuge))},
    };
    for (const auto &c : cases) {
        std::string error;
        EXPECT_EQ(buildModel(c.file, &error), nullptr) << c.name;
        // Looks for the words themselves, as a null result alone could come from some other
        // refusal.
        EXPECT_NE(error.find("not finite"), std::string::npos) << c.name << ": " << error;
        // The streaming reader of the file's text refuses it the same way.
        error.clear();
        EXPECT_EQ(zyvo::host::nam::parseModel(c.file.dump(), &error), nullptr) << c.name;
        EXPECT_NE(error.find("not finite"), std::string::npos) << c.name << ": " << error;
    }
    // Large but finite output is a model like any other, and the check leaves no state behind.
    auto loud = build(namFile("Linear", {{"receptive_field", 2}, {"bias", false}}, {0.0f, 1e30f}));
    ASSERT_TRUE(loud);
    const auto y = run(*loud, {1, 0});
    // The newest tap is 1e30 and the older one 0, so the input 1 gives 1e30 and the silent sample
    // after it gives 0.
    EXPECT_FLOAT_EQ(y[0], 1e30f);
    EXPECT_FLOAT_EQ(y[1], 0.0f);
}

TEST(NamModel, fileLoadingRefusesMissingAndNonJsonFiles) {
    QTemporaryDir dir;
    std::string error;
    EXPECT_EQ(loadModelFile(dir.filePath("missing.nam").toStdString(), &error), nullptr);
    EXPECT_FALSE(error.empty());

    const QString junk = dir.filePath("junk.nam");
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Ends inside the weight list, so the text starts as plausible JSON but never closes.
    f.write("{\"version\": \"0.5.4\", \"weights\": [1, 2");
    f.close();
    EXPECT_EQ(loadModelFile(junk.toStdString(), &error), nullptr);

    const QString good = dir.filePath("good.nam");
    ASSERT_TRUE(writeJsonFile(good, linearGainModel(0.5f)));
    // The control case: a well-formed file in the same directory loads, so the refusals above are
    // not caused by the path.
    auto m = loadModelFile(good.toStdString(), &error);
    ASSERT_TRUE(m) << error;
    EXPECT_EQ(m->architecture(), "Linear");
}

TEST(NamModel, hostileFilesAreRefusedWithAClearReason) {
    const struct {
        const char *name;
        std::string text;
        const char *reason;
    } cases[] = {
        // 100,000 levels of brackets in "activation": no recursion reads or prints them.
        {"deep nesting", deeplyNestedModelText(), "nests deeper than"},
        // Each size in range, their product not: a million products a sample.
        {"huge Linear", hugeLinearModelText(), "model too large"},
        // 512 channels, kernel 16, dilation 65536: about 2 GB of history.
        {"huge WaveNet", hugeWaveNetModelText(), "model too large"},
    };
    for (const auto &c : cases) {
        std::string error;
        EXPECT_EQ(zyvo::host::nam::parseModel(c.text, &error), nullptr) << c.name;
        // The reason is matched as well, since these files could also be refused for something
        // else, such as a wrong weight count.
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    }
    // A parsed tree of the deeply nested file is looked at, never copied or printed.
    std::string error;
    EXPECT_EQ(buildModel(nlohmann::json::parse(deeplyNestedModelText()), &error), nullptr);
    EXPECT_FALSE(error.empty());
    // The same budget holds for a model given as a parsed tree.
    EXPECT_EQ(buildModel(namFile("Linear", {{"receptive_field", 1 << 20}}, std::vector<float>(1 << 20, 0.0f)), &error),
              nullptr);
    // The list is as long as the receptive field, 1,048,576 values, so the size of the model has
    // to be the reason given.
    EXPECT_NE(error.find("model too large"), std::string::npos) << error;
}

TEST(NamModel, fileTextReadsAsItsTreeWhateverTheLayoutOfItsWeights) {
    // The weight list is read by a scanner of its own; every way JSON allows to write it must give
    // the model the tree gives, and everything else the tree reader's refusal.
    const auto model = [](const std::string &weights, const char *order = "config first") {
        const std::string head = R"("version": "0.5.4", "architecture": "Linear", )"
                                 R"("config": {"receptive_field": 3, "bias": true})";
        // The list is pasted in as raw text. Building it through a JSON tree would normalise the
        // spacing and could not express the malformed lists at all.
        const std::string list = R"("weights": )" + weights;
        // With the config first, metadata follows the weights, so reading must resume properly
        // after the list. With the weights first, the list arrives before the receptive field that
        // says how long it should be.
        return std::string(order) == "config first" ? "{" + head + ", " + list + R"(, "metadata": {"a": [1]}})"
                                                    : "{" + list + ", " + head + "}";
    };
    // Reads the weights back out: the output is 0.001, -200, 0.5 (newest tap first), then the bias
    // alone.
    const std::vector<float> impulse = {1, 0, 0, 0};
    const auto outputOf = [&](Model &m) { return run(m, impulse); };
    auto reference = build(namFile("Linear", {{"receptive_field", 3}, {"bias", true}}, {0.5f, -200, 0.001f, -0.0f}));
    ASSERT_TRUE(reference);
    const auto expected = outputOf(*reference);

    // The accepted rows spell the same four values differently. The cut at 100 characters falls
    // inside the key "weights", before its list begins.
    const struct {
        const char *name;
        std::string text;
        bool loads;
    } cases[] = {
        {"plain", model("[0.5, -200, 0.001, -0]"), true},
        {"exponents and spacing", model("[\n 5e-1 ,-2E+2,\t1.0e-3,  -0.0 ]"), true},
        {"weights before config", model("[0.5, -200, 0.001, 0]", "weights first"), true},
        {"a string among them", model(R"([0.5, "x]", 0.001, 0])"), false},
        {"a nested list", model("[[0.5], -200, 0.001, 0]"), false},
        {"a trailing comma", model("[0.5, -200, 0.001, 0,]"), false},
        {"a leading zero", model("[0.5, -200, 00.001, 0]"), false},
        {"a bare point", model("[.5, -200, 0.001, 0]"), false},
        {"not finite", model("[0.5, -200, 0.001, 1e999]"), false},
        {"one too many", model("[0.5, -200, 0.001, 0, 1]"), false},
        {"one too few", model("[0.5, -200, 0.001]"), false},
        {"cut short", model("[0.5, -200, 0.001, 0]").substr(0, 100), false},
    };
    for (const auto &c : cases) {
        std::string error;
        auto m = zyvo::host::nam::parseModel(c.text, &error);
        EXPECT_EQ(m != nullptr, c.loads) << c.name << ": " << error;
        if (!c.loads) {
            EXPECT_FALSE(error.empty()) << c.name;
        }
        if (m) {
            // Compared without tolerance, so every spelling has to round to the same floats.
            EXPECT_EQ(outputOf(*m), expected) << c.name;
        }
    }
}

TEST(NamModel, aStandardWaveNetWrittenAsTrainingToolsWriteItReadsAsItsTree) {
    // Weights as a trainer writes them (doubles to 17 digits, most far beyond a float's precision, some
    // with exponents, spaced and on several lines); the weights must come out bit for bit.
    nlohmann::json j = standardWaveNet(23);
    // A fixed seed gives the same text on every run.
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> jitter(-1e-9, 1e-9);
    std::string weights = "[";
    for (size_t i = 0; i < j["weights"].size(); ++i) {
        char number[40];
        // The jitter adds digits that a float cannot hold: floats near 0.1 are about 7e-9 apart.
        // Reading the text thus has to round correctly and not just copy digits.
        const double v = double(j["weights"][i].get<float>()) + jitter(rng);
        // Both formats give 17 significant digits, enough to identify a double. Every seventh
        // number is written with an exponent, and every eleventh is scaled down by a million to
        // bring in very small values.
        std::snprintf(number, sizeof number, i % 7 == 0 ? "%.16e" : "%.17g", i % 11 == 0 ? v * 1e-6 : v);
        weights += (i ? (i % 8 == 0 ? ",\n    " : ", ") : "") + std::string(number);
    }
    weights += "]";
    // Dropped only after the loop has read the values. The list goes back in as text, because
    // dumping it from the tree would lose its formatting.
    j.erase("weights");
    std::string text = j.dump(4);
    // The last brace closes the root object, so the weights become its final member.
    text.insert(text.rfind('}'), ",\n    \"weights\": " + weights + "\n");
    auto streamed = zyvo::host::nam::parseModel(text);
    auto tree = buildModel(nlohmann::json::parse(text));
    ASSERT_TRUE(streamed && tree);
    std::vector<float> x(3000);
    for (size_t i = 0; i < x.size(); ++i) x[i] = float(std::sin(0.01 * double(i * i % 977)));
    for (Model *m : {streamed.get(), tree.get()}) {
        m->reset(48000, 256);
        m->prewarm();
    }
    // Exact equality: a weight that differs between the two readers can show up here as a
    // different sample.
    EXPECT_EQ(run(*streamed, x), run(*tree, x));
}

TEST(NamModel, anLstmsPrewarmLeavesTheStateThatRunningTheWholeSilenceLeavesBitForBit) {
    // Weights that settle quickly, weights too strong to settle in half a second, several layers; two rates.
    const struct {
        int hidden, layers;
        unsigned seed;
        float range;
        double rate;
    } cases[] = {{8, 2, 13, 0.5f, 48000}, {3, 1, 21, 3.0f, 48000}, {16, 3, 22, 1.0f, 44100}, {1, 1, 23, 4.0f, 8000}};
    std::vector<float> x(2000);
    for (size_t i = 0; i < x.size(); ++i) x[i] = 0.6f * float(std::sin(0.013 * double(i)));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.seed);
        const auto file = namFile("LSTM", {{"input_size", 1}, {"hidden_size", c.hidden}, {"num_layers", c.layers}},
                                  seeded(lstmWeightCount(c.hidden, c.layers), c.seed, -c.range, c.range));
        // Two models from one file, reset alike: one takes the prewarm, the other is fed the
        // silence sample by sample.
        auto warmed = build(file);
        auto ran = build(file);
        ASSERT_TRUE(warmed && ran);
        warmed->reset(c.rate, 256);
        warmed->prewarm();
        ran->reset(c.rate, 256);
        // Half a second of zeros, 24000 samples at 48 kHz but 4000 at 8 kHz. The output is
        // dropped; only the state it leaves matters.
        run(*ran, std::vector<float>(size_t(c.rate * 0.5), 0.0f));
        const auto a = run(*warmed, x);
        const auto b = run(*ran, x);
        ASSERT_EQ(a.size(), b.size());
        // Compares bytes, so even 0 and -0 count as different. A prewarm that stops early must
        // therefore stop only once further silence would change nothing.
        EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
    }
}

TEST(NamModel, anLstmStaysWithin60dBOfExactMathOnAPluckedStringAndOnNoise) {
    // The step's fast activations against double precision with the library's exp and tanh: weights
    // strong enough to drive the gates into saturation, one layer and several.
    const struct {
        int hidden, layers;
        unsigned seed;
        float range;
    } cases[] = {{3, 1, 31, 2.5f}, {8, 2, 32, 1.0f}, {16, 1, 33, 0.6f}};
    const auto guitar = guitarLikeSignal(24000);
    const auto noise = noiseSignal(24000);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.seed);
        const auto file = namFile("LSTM", {{"input_size", 1}, {"hidden_size", c.hidden}, {"num_layers", c.layers}},
                                  seeded(lstmWeightCount(c.hidden, c.layers), c.seed, -c.range, c.range));
        for (const auto *x : {&guitar, &noise}) {
            // A new model for each signal, so the state left by the plucked string does not leak
            // into the noise run.
            auto m = build(file);
            ASSERT_TRUE(m);
            m->reset(48000, 64);
            m->prewarm();
            std::vector<float> y(x->size());
            // Blocks match the 64 samples given to reset; the minimum shortens the last one if the
            // length is not a multiple of 64.
            for (size_t done = 0; done < x->size(); done += 64)
                m->process(x->data() + done, y.data() + done, int(std::min<size_t>(64, x->size() - done)));
            // 60 dB allows an error energy of one millionth of the signal's, or about a thousandth
            // in amplitude.
            EXPECT_GE(snrDb(exactLstmOutput(file, *x), y), 60.0) << (x == &guitar ? "plucked string" : "noise");
        }
    }
}
