// libFuzzer target for the bundle container reader: any bytes must give a content or nothing, never a crash,
// a hang or an allocation driven by the file's own counts.
#include "app/presets/general_data_file.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    (void)zyvo::presets::openBundleFile(bytes);
    (void)zyvo::presets::readGeneralDataFile(bytes);
    return 0;
}
