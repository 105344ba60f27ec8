// IR records of the local cache and of exported IR files (slot, name, WAV header block, samples).
#include "app/ir/ir_wav_record.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray bytes = zyvo::fuzz::bytesOf(data, size);
    zyvo::ir::IrWavRecord record;
    if (record.tryFromBytes(bytes)) {
        (void)record.toBytes();
        (void)zyvo::ir::shortIrName(QString::fromUtf8(record.name.data()));
        (void)zyvo::ir::safeIrFileName(QString::fromUtf8(record.name.data()));
    }
    zyvo::codec::IrWavHeader header;
    if (header.tryFromBytes(bytes)) (void)header.toBytes();
    return 0;
}
