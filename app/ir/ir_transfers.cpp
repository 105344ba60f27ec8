#include "app/ir/ir_transfers.h"

#include "app/links/packaged_transfer.h"
#include "engine/logger.h"

namespace zyvo::ir {

namespace {
links::TransferOptions transferOptions(const QByteArray &header, IrProgress onProgress = {}) {
    links::TransferOptions o;
    o.params = header;
    o.onProgress = std::move(onProgress);
    return o;
}
} // namespace

QCoro::Task<std::unique_ptr<IrCrcNameRecord>> readIrCrcAndName(links::ProtocolLink &link, int slot) {
    const IrCommand c = irReadCrcNameCommand(slot);
    auto bound1 = links::requestDeviceBytes(link, c.command, transferOptions(c.header));
    const QByteArray reply = co_await bound1;
    co_return decodeIrCrcNameReply(slot, reply);
}

QCoro::Task<bool> sendIrName(links::ProtocolLink &link, int slot, QByteArray nameBlock) {
    QByteArray record;
    try {
        record = irNameRecordBytes(nameBlock);
    } catch (const std::exception &e) {
        engine::zlog(QString::fromLatin1("sendIrName error: ") + QString::fromUtf8(e.what()));
        co_return false;
    }
    const IrCommand c = irWriteNameCommand(slot);
    auto bound2 = links::sendPackagedData(link, c.command, record, transferOptions(c.header));
    co_return co_await bound2;
}

QCoro::Task<IrSamplesRead> readIrSamples(links::ProtocolLink &link, IrFamily family, int slot, IrProgress onProgress) {
    const IrCommand c = irReadSamplesCommand(family, slot);
    auto bound3 = links::requestDeviceBytes(link, c.command, transferOptions(c.header, std::move(onProgress)));
    const QByteArray reply = co_await bound3;
    IrSamplesRead result;
    if (auto samples = decodeIrSamplesReply(reply)) {
        result.success = true;
        result.samples = std::move(*samples);
    }
    co_return result;
}

QCoro::Task<bool> sendIrSamples(links::ProtocolLink &link, IrFamily family, int transferSlot,
                                std::vector<float> samples, IrProgress onProgress) {
    if (samples.empty()) co_return false;
    const IrCommand c = irWriteSamplesCommand(family, transferSlot);
    auto bound4 = links::sendPackagedData(link, c.command, irSamplePayload(samples),
                                               transferOptions(c.header, std::move(onProgress)));
    co_return co_await bound4;
}

} // namespace zyvo::ir
