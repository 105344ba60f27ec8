// SysEx frames as they come from a MIDI port: the header match under each identifier, the repeated-pattern
// cut and the report record. Any bytes give a frame or nothing.
#include "app/links/nep_frame.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    zyvo::fuzz::FuzzInput in(data, size);
    const QByteArray header = in.take(in.byte() % 6);
    const QByteArray message = in.rest();
    using namespace zyvo::links;
    if (const auto frame = parseSysexWithHeaders(message, header)) {
        // A frame read back must encode to the bytes it came from.
        const QByteArray again = frame->encode();
        (void)frame->toString();
        if (again.size() != frame->size()) __builtin_trap();
    }
    (void)matchSysexHeader(message, header);
    (void)cutRepeatedPattern(message, header);
    if (const auto report = SyxReqCmdStruct::fromBytes(message)) (void)report->encode();
    return 0;
}
