// Device answers against a request: the standard reply check and the multi-part assembly, fed a run of
// answers as they would arrive on one link (the assembly state carries from one to the next).
#include "app/links/reply_matcher.h"
#include "app/links/nep_frame.h"
#include "app/links/send_queue.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/support/fuzz_timers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    using namespace zyvo::links;
    static zyvo::fuzz::FuzzTimers timers;
    zyvo::fuzz::FuzzInput in(data, size);
    const uint8_t flags = in.byte();
    const QByteArray header = QByteArray::fromHex("00217a");
    const QByteArray request = buildNepFrame(header, kRequestUid, in.byte(), in.byte(), in.take(in.byte() % 8)).encode();
    MultipartState parts;
    ReplyLinkState link;
    link.header = header;
    link.parts = &parts;
    link.usbLinkActive = flags & 1;
    ReplyOptions options;
    options.partLayout = (flags >> 1) % 7;
    options.assembleParts = flags & 0x10;
    options.acceptAnyDir = flags & 0x20;
    ZyvoSendItem item;
    while (!in.empty()) {
        const QByteArray message = in.take(in.byte() % 64);
        const CompleterPtr completion = makeCompleter();
        (void)matchReply(request, message, item, completion, link, options);
        (void)matchRawPrefix(request, message, item, makeCompleter(), 1 + flags % 4);
        MultipartState alone;
        (void)reassembleMultipartReply(alone, message, options.partLayout);
    }
    timers.runAll();
    return 0;
}
