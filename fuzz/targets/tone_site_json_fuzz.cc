// The tone site's JSON replies: a page of tones and one tone with its models. The callers catch what the
// readers throw, so an exception is an answer here; a crash, a hang or a leak is not.
#include "app/models/site/tone_records.h"
#include "fuzz/fuzz_input.h"

#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    using namespace zyvo::models;
    const Json reply = Json::parse(data, data + size, nullptr, false);
    if (reply.is_discarded()) return 0;
    try {
        (void)TonePage::fromJson(reply, 1);
    } catch (const std::exception &) {
    }
    try {
        if (reply.is_object()) (void)ToneSummary::fromJson(reply);
    } catch (const std::exception &) {
    }
    try {
        if (reply.is_object()) (void)ToneModel::fromJson(reply).modelKey();
    } catch (const std::exception &) {
    }
    return 0;
}
