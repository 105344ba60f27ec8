// The codec's records, and the families' records built on them, over any bytes: the first byte picks the
// record, the rest is what a device or a file would hand it. A checked decode either takes the bytes or refuses them; what it took encodes again.
#include "fuzz/codec_record_makers.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    zyvo::fuzz::FuzzInput in(data, size);
    const auto &all = zyvo::fuzz::codecRecordMakers();
    const auto record = all[in.byte() % all.size()]();
    const QByteArray bytes = in.rest();
    if (record->tryFromBytes(bytes)) {
        const QByteArray again = record->toBytes();
        (void)record->toString();
        if (again.size() != record->byteSize()) __builtin_trap();
    }
    return 0;
}
