/*
 * Carries out the IR transfers over a protocol link: reading samples and the name record, writing
 * both, and deleting a slot. Most go through the packaged transfer with a command from the name
 * helpers; the third family's name write and one of the deletes are single requests judged by
 * their reply. Local checks that fail end in a false or unsuccessful result before anything is
 * sent.
 */
#include "app/ir/ir_transfers.h"

#include "app/links/packaged_transfer.h"
#include "app/links/protocol_link.h"
#include "engine/logger.h"

namespace zyvo::ir {

namespace {
// The header travels as the transfer's params, apart from the data; without a callback the
// progress function stays empty.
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
    // The slot is passed on because the reply's fields do not carry it; the result is null for a
    // reply under 3 bytes.
    co_return decodeIrCrcNameReply(slot, reply);
}

QCoro::Task<bool> sendIrName(links::ProtocolLink &link, int slot, QByteArray nameBlock) {
    QByteArray record;
    try {
        // A name block that is not 32 bytes throws while the record is built; it is logged and
        // reported as a failed send, so the caller needs no handler for it.
        record = irNameRecordBytes(nameBlock);
    } catch (const std::exception &e) {
        engine::zlog(QString::fromLatin1("sendIrName error: ") + QString::fromUtf8(e.what()));
        co_return false;
    }
    const IrCommand c = irWriteNameCommand(slot);
    auto bound2 = links::sendPackagedData(link, c.command, record, transferOptions(c.header));
    co_return co_await bound2;
}

QCoro::Task<bool> deleteIrSlotPackaged(links::ProtocolLink &link, int userIndex) {
    // The index has to fit the two slot bytes of the header.
    if (userIndex < 0 || userIndex > 0xFFFF) co_return false;
    constexpr int kDeleteSubCode = 12;
    // The slot 0 here only serves to fetch the shared command code; the header that is sent is
    // built from userIndex.
    const IrCommand c{irWriteNameCommand(0).command, irSlotHeader(userIndex, kDeleteSubCode)};
    co_return co_await links::sendPackagedData(link, c.command, QByteArray(), transferOptions(c.header));
}

QCoro::Task<bool> deleteIrSlot(links::ProtocolLink &link, int userIndex) {
    // The index is sent as a single 7-bit data byte, hence the smaller range than in the packaged
    // delete.
    if (userIndex < 0 || userIndex > 0x7F) co_return false;
    constexpr int kDeleteCommand = 22, kDeleteSubCode = 1;
    links::RequestOptions options;
    options.payload = QByteArray(1, char(userIndex));
    options.failAsError = false;
    const QVariantMap reply = co_await link.sendAndWaitReply(QStringLiteral("deleteIR"), kDeleteCommand, kDeleteSubCode, options);
    // With failAsError off a failure is looked for in the reply itself: an "error" type fails, and
    // so does a reply without a byte array under "data".
    if (reply.value(QStringLiteral("type")).toString() == QLatin1String("error")) co_return false;
    co_return reply.value(QStringLiteral("data")).typeId() == QMetaType::QByteArray;
}

QCoro::Task<IrSamplesRead> readIrSamples(links::ProtocolLink &link, IrFamily family, int slot, IrProgress onProgress) {
    const IrCommand c = irReadSamplesCommand(family, slot);
    auto bound3 = links::requestDeviceBytes(link, c.command, transferOptions(c.header, std::move(onProgress)));
    const QByteArray reply = co_await bound3;
    IrSamplesRead result;
    // Success means that the reply could be decoded; the number of samples is left for the caller
    // to check.
    if (auto samples = decodeIrSamplesReply(reply)) {
        result.success = true;
        result.samples = std::move(*samples);
    }
    co_return result;
}

QCoro::Task<bool> sendIrSamples(links::ProtocolLink &link, IrFamily family, int transferSlot,
                                std::vector<float> samples, IrProgress onProgress) {
    // An empty block is refused here, so a slot is never written with no data.
    if (samples.empty()) co_return false;
    const IrCommand c = irWriteSamplesCommand(family, transferSlot);
    auto bound4 = links::sendPackagedData(link, c.command, irSamplePayload(samples),
                                               transferOptions(c.header, std::move(onProgress)));
    co_return co_await bound4;
}

QCoro::Task<IrNameSendResult> setIRCrcAndName(links::ProtocolLink &link, int slot, QByteArray nameBlock) {
    IrNameSendResult result;
    std::optional<QByteArray> payload;
    try {
        // Two kinds of bad input end here in different ways: a wrong name length throws, while a
        // slot outside 0 to 127 gives no payload and is caught by the check below.
        payload = setIrCrcAndNamePayload(slot, nameBlock);
    } catch (const std::exception &e) {
        engine::zlog(QString::fromLatin1("setIRCrcAndName error: ") + QString::fromUtf8(e.what()));
        co_return result;
    }
    if (!payload) {
        engine::zlog(QString::fromLatin1("setIRCrcAndName error: slot out of range ") + QString::number(slot));
        co_return result;
    }
    links::RequestOptions options;
    options.payload = *payload;
    options.failAsError = false;
    result.reply = co_await link.sendAndWaitReply(QString::fromLatin1("setIRCrcAndName"), 9, 1, options);
    const QVariant data = result.reply.value(QString::fromLatin1("data"));
    // Only the type of "data" decides: an empty byte array still counts as success, and its
    // content is handed on unread.
    result.success = data.typeId() == QMetaType::QByteArray;
    if (result.success) result.data = data.toByteArray();
    co_return result;
}

} // namespace zyvo::ir
