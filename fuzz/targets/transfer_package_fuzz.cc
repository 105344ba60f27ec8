// Packaged transfers: the package record from unpacked bytes and from a reply map, and the reply check
// of a package request against any answer.
#include "app/links/packaged_transfer.h"
#include "app/links/nep_frame.h"
#include "app/links/send_queue.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/support/fuzz_timers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    using namespace zyvo::links;
    static zyvo::fuzz::FuzzTimers timers;
    zyvo::fuzz::FuzzInput in(data, size);
    const int command = in.byte();
    const QByteArray whole = zyvo::fuzz::bytesOf(data, size);
    if (const auto package = TransferPackage::decode(whole)) {
        const QVariantMap map = package->toMap();
        if (const auto again = TransferPackage::fromMap(map)) (void)again->toBytes();
    }
    const QByteArray header = QByteArray::fromHex("00217a");
    const QByteArray request = buildNepFrame(header, kRequestUid, quint8(command), 1, in.take(4)).encode();
    ZyvoSendItem item;
    while (!in.empty()) {
        const QByteArray message = in.take(in.byte() % 96);
        (void)checkPackageReply(request, message, item, makeCompleter(), header);
    }
    (void)maxTransferTotal(command);
    timers.runAll();
    return 0;
}
