// Neural model files: the application's reader of the device family's models (JSON and the binary form)
// and the host's model loader (the streaming reader a file goes through, and the builder over a parsed
// tree), which then prepares what it built as the player does and runs a short block through it.
#include "app/models/captures/nam_model_reader.h"
#include "host/core/nam/model.h"
#include "fuzz/fuzz_input.h"

#include <nlohmann/json.hpp>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray bytes = zyvo::fuzz::bytesOf(data, size);
    (void)zyvo::models::parseNamJson(bytes);
    (void)zyvo::models::parseNambBinary(bytes);
    auto run = [](zyvo::host::nam::Model &model) {
        float in[64] = {0.5f, -0.25f, 1.0f};
        float out[64] = {};
        model.reset(model.expectedSampleRate(), 64);
        model.prewarm();
        model.process(in, out, 64);
    };
    std::string error;
    if (auto model = zyvo::host::nam::parseModel(std::string_view(reinterpret_cast<const char *>(data), size), &error))
        run(*model);
    const nlohmann::json file = nlohmann::json::parse(data, data + size, nullptr, false);
    if (file.is_discarded()) return 0;
    if (auto model = zyvo::host::nam::buildModel(file, &error)) run(*model);
    return 0;
}
