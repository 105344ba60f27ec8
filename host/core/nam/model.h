#pragma once

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <string_view>

namespace zyvo::host::nam {

// A neural amp model built from a model file: a causal, streaming mono processor. The file is JSON with
// "version", "architecture", "config", "weights" (one flat list of floats), "metadata" and an optional
// "sample_rate". Supported architectures: "Linear", "ConvNet", "LSTM" and "WaveNet".
//
// Weight order and arithmetic (all convolutions are causal; a kernel tap k of a kernel of size K with
// dilation d reads the input d·(K-1-k) samples back, so the last tap reads the present sample):
//  - Linear {receptive_field R, bias}: R taps, then the bias when set. y = b + Σ w[k]·x[t-(R-1-k)].
//  - Convolution weights are stored output channel by output channel, then input channel, then tap
//    ([out][in][k]), followed by one bias per output channel when the convolution has one; a 1×1
//    convolution is [out][in] followed by its bias.
//  - WaveNet {layers: [...], head: null, head_scale}: for each layer array: the rechannel 1×1
//    (input_size → channels, no bias); per dilation: the dilated convolution (channels → channels, or
//    2·channels when gated; with bias), the input mixin 1×1 (condition_size → same rows, no bias) and the
//    1×1 (channels → channels, with bias); then the head rechannel 1×1 (channels → head_size, bias when
//    head_bias). Last comes head_scale. A layer computes z = conv(x) + mixin(input), a = act(z) (gated:
//    act(top half)·sigmoid(bottom half)); a is added to the array's head sum and x becomes x + 1×1(a). The
//    head sum of an array starts from the previous array's head output; the model's output is head_scale
//    times the last array's head output.
//  - LSTM {input_size, hidden_size, num_layers}: per layer a (4H × (in+H)) matrix over [input, hidden]
//    (gates input, forget, cell, output), 4H biases, H initial hidden and H initial cell values; then the
//    head's H weights and its bias.
//  - ConvNet {channels, dilations, batchnorm, activation}: per dilation a kernel-2 convolution (with a
//    bias unless batchnorm), then when batchnorm its running mean, running variance, weight, bias (C each)
//    and eps; the head's C weights and its bias.
class Model {
public:
    virtual ~Model() = default;

    // Processes n samples; any n (larger blocks than announced at reset are split internally). Never
    // allocates: every work buffer is sized at reset.
    virtual void process(const float *input, float *output, int n) = 0;

    // Clears all state and sizes the work buffers for blocks of up to maxBlockSize samples.
    virtual void reset(double sampleRate, int maxBlockSize) = 0;

    // Brings the state to where a silence of prewarmSamples() samples leaves it.
    void prewarm();

    // The sample rate the model was trained at (48000 when the file does not say).
    double expectedSampleRate() const { return m_sampleRate; }
    const std::string &architecture() const { return m_architecture; }
    // How many input samples reach one output sample.
    virtual int receptiveField() const = 0;

protected:
    virtual int prewarmSamples() const { return receptiveField(); }
    // Runs silence through the model, in blocks; a model whose settled state it can compute directly
    // does so instead.
    virtual void settle();
    // Brings the state to where a constant input of level held over the whole receptive field leaves it,
    // computed directly; false for a model that cannot (its state is then unchanged).
    virtual bool settleOnConstant(float) { return false; }
    int maxBlock() const { return m_maxBlock; }
    void setMaxBlock(int n) { m_maxBlock = n > 0 ? n : 1; }

private:
    friend struct ModelAccess;
    double m_sampleRate = 48000.0;
    std::string m_architecture;
    int m_maxBlock = 4096;
};

// Builds a model from the parsed file; nullptr with a reason in *error when the file is not a model this
// layer can run (unknown architecture, weights of the wrong count, sizes out of range, a model whose
// memory or work per sample is beyond what a player can afford, ...).
std::unique_ptr<Model> buildModel(const nlohmann::json &file, std::string *error = nullptr);

// Reads a model from the text of a model file, streaming: the weights go straight into the model and
// no tree of the whole file is built. The sizes are checked as soon as the configuration is known, so
// an oversized model is refused before its weights are read; nesting deeper than a model file needs
// is refused too.
std::unique_ptr<Model> parseModel(std::string_view text, std::string *error = nullptr);

// Reads and builds a model file; nullptr with a reason when it is missing, too large, not JSON or not a
// model.
std::unique_ptr<Model> loadModelFile(const std::string &utf8Path, std::string *error = nullptr);

} // namespace zyvo::host::nam
