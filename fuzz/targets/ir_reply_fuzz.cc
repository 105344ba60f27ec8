// The device's answers to IR reads: the CRC-and-name record of a slot and the sample block.
#include "app/ir/ir_names.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    zyvo::fuzz::FuzzInput in(data, size);
    const int slot = int(in.byte()) - 8;
    const QByteArray reply = in.rest();
    if (const auto record = zyvo::ir::decodeIrCrcNameReply(slot, reply)) (void)record->toBytes();
    if (const auto samples = zyvo::ir::decodeIrSamplesReply(reply)) (void)zyvo::ir::irSamplePayload(*samples);
    return 0;
}
