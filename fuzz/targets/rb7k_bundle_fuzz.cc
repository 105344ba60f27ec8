// The second family's preset files, sealed so that the preset, IR, user-amp and INFO chunks are read.
#include "app/presets/rb7k_preset_files.h"
#include "fuzz/bundle_seal.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray bytes = zyvo::fuzz::bytesOf(data, size);
    QString error;
    if (const auto bundle = zyvo::presets::readRb7kBundle(zyvo::fuzz::sealedBundle(bytes), &error)) {
        for (const auto &amp : bundle->images) (void)zyvo::presets::rb7kUserAmpSlot(*amp);
    }
    (void)zyvo::presets::readRb7kBundle(bytes, &error);
    return 0;
}
