// The first family's preset files (single preset and whole-device bundles), sealed so that the preset,
// IR, user-amp and settings chunks are read.
#include "app/presets/qt40_preset_import.h"
#include "fuzz/bundle_seal.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray bytes = zyvo::fuzz::bytesOf(data, size);
    QString error;
    if (const auto bundle = zyvo::presets::readQt40Bundle(zyvo::fuzz::sealedBundle(bytes), &error))
        (void)bundle->presetVersion();
    (void)zyvo::presets::readQt40Bundle(bytes, &error);
    return 0;
}
