// The third family's preset files, sealed so that the preset-group, IR and user-amp chunks are read.
#include "app/presets/stomp_preset_files.h"
#include "app/presets/stomp_user_amps.h"
#include "fuzz/bundle_seal.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/support/app_environment.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // The family's two products read their own product code; the last byte picks the one in use and is
    // no part of the file, so that a well-formed file with its selector behind it is read whole.
    zyvo::fuzz::setProduct(size && (data[size - 1] & 1) ? zyvo::frame::ProductEnum::ZVK_5M
                                                        : zyvo::frame::ProductEnum::ZVK_5A);
    const QByteArray bytes = zyvo::fuzz::bytesOf(data, size ? size - 1 : 0);
    QString error;
    if (const auto bundle = zyvo::presets::readStompBundle(zyvo::fuzz::sealedBundle(bytes), &error)) {
        for (const auto &amp : bundle->userAmps) (void)zyvo::presets::stompUserAmpUpload(*amp);
    }
    (void)zyvo::presets::readStompBundle(bytes, &error);
    return 0;
}
