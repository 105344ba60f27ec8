// The bundle container: header, chunk table and INFO description, as the bytes come and once more sealed
// (so that a mutated file gets past the check value to the chunk walk).
#include "app/presets/general_data_file.h"
#include "fuzz/bundle_seal.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    using namespace zyvo::presets;
    const QByteArray bytes = zyvo::fuzz::bytesOf(data, size);
    if (const auto file = openBundleFile(bytes)) {
        for (const ChunkEntry &e : file->entries) (void)file->range(e.dataOffset, e.dataLength);
        (void)verifyBundleCheck(*file, sealingText(file->header.productCode));
    }
    (void)readGeneralDataFile(bytes);
    (void)readGeneralDataFile(zyvo::fuzz::sealedBundle(bytes));
    return 0;
}
