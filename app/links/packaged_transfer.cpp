/*
 * Moves a record larger than one frame to or from a device as a series of packages of up to 136
 * data bytes, each sent as its own request through the link's queue. requestDeviceBytes and
 * sendPackagedData fill a ChunkedTransfer and hand it to runChunkedTransfer, which picks the read
 * or the write loop; both loops send through sendPackage and sendTransferPackage. A package goes
 * out only after the one before it is answered, so offsets rise in order. Failed requests travel
 * up as result maps with "success" false, which the two byte-level functions turn into empty bytes
 * or false.
 */
#include "app/links/packaged_transfer.h"

#include "app/codec/byte_utils.h"
#include "engine/logger.h"

namespace zyvo::links {

namespace {

// Rounds up: 136 bytes make 1 package, 137 make 2 and 0 make none. The loops also pass an offset,
// which is a multiple of the chunk size, to get the number of packages before it.
int packagesFor(qint64 bytes) { return int((bytes + kTransferChunkSize - 1) / kTransferChunkSize); }

QVariantMap transferResult(int command, bool success) {
    return {{"type", "u8list"}, {"id", command}, {"success", success}};
}

// A map without a "success" key does not count as failed; the key has to be there with a value
// that converts to false.
bool failed(const QVariantMap &result) {
    const auto it = result.constFind(QStringLiteral("success"));
    return it != result.cend() && !it->toBool();
}

} // namespace

QCoro::Task<QVariantMap> sendTransferPackage(ProtocolLink &link, int command, int direction, QByteArray packed,
                                             QString name, bool coalesce, int priority, int timeout) {
    const QByteArray frame = buildNepFrame(link.vidBytes(), kRequestUid, quint8(command), quint8(direction), packed).encode();
    // The completer is shared: the item's check, timeout and failure functions complete it, and
    // the coroutine takes its result from it at the end.
    auto completion = makeCompleter();
    SendItemOptions o;
    o.collapse = coalesce;
    o.priority = priority;
    o.checking = true;
    o.completion = completion;
    // A read's answer may come late (see checkPackageReply): the reads of one command learn the link's lag together.
    if (direction == 0) o.lagKey = QStringLiteral("read %1").arg(command);
    const QByteArray header = link.vidBytes();
    // Only the link's queue runs the check, so the queue is there whenever it runs.
    SendQueue *queue = &link.queue();
    // The header is captured as a copy, so changing the link's id bytes later does not change what
    // this request's reply is compared with.
    o.check = [header, queue](const QByteArray &request, const QByteArray &message, ZyvoSendItem &item,
                              const CompleterPtr &c) {
        return checkPackageReply(request, message, item, c, header, &queue->unansweredWrites());
    };
    // The false makes a timeout or a missing device complete with a result map instead of an
    // error, which is what lets the loops below test it with failed().
    o.onTimeout = [](const CompleterPtr &c) { completeRequestTimeout(kTransferRequestName, c, false); };
    o.onFailure = [](const CompleterPtr &c) { completeRequestNotConnected(kTransferRequestName, c, false); };
    auto item = initSendItem(name.isEmpty() ? kTransferRequestName : name, {frame}, timeout, std::move(o));
    co_await link.queue().enqueueSendItem(item);
    co_return co_await *completion;
}

namespace {

// How often a read asks again for a package that came back damaged.
constexpr int kDamagedPackageRetries = 2;

// Package bytes use all eight bits, while data bytes inside a SysEx must stay below 0x80, so the
// package is packed to 7-bit bytes before it is framed.
QCoro::Task<QVariantMap> sendPackage(ProtocolLink &link, const ChunkedTransfer &t, int direction,
                                     const TransferPackage &package) {
    auto bound1 = sendTransferPackage(link, t.command, direction, codec::pack7BitBytes(package.toBytes()), t.name,
                                           t.coalesce, t.priority, t.timeout);
    co_return co_await bound1;
}

QCoro::Task<QVariantMap> runWrite(ProtocolLink &link, const ChunkedTransfer &t) {
    // With nothing to write, one package with offset 0, total 0 and no data still goes out, so the
    // device receives the command and its params. Progress is not reported in this case.
    if (t.count <= 0) {
        auto bound2 = sendPackage(link, t, 1, TransferPackage(t.params, 0, 0));
        const QVariantMap r = co_await bound2;
        co_return transferResult(t.command, !failed(r));
    }
    const int packages = packagesFor(t.count);
    for (int offset = 0; offset < t.count; offset += kTransferChunkSize) {
        // The last package is cut to what is left: a count of 300 gives offsets 0, 136 and 272
        // with lengths 136, 136 and 28.
        const int length = std::min(kTransferChunkSize, t.count - offset);
        QByteArray bytes = t.dataProvider ? t.dataProvider(offset, length) : QByteArray();
        // A provider never makes a package longer than its chunk.
        bytes.truncate(length);
        auto bound3 = sendPackage(link, t, 1, TransferPackage(t.params, quint32(offset), quint32(t.count), bytes));
        const QVariantMap r = co_await bound3;
        if (failed(r)) co_return transferResult(t.command, false);
        // Reported after the answer, so it counts accepted packages: with 300 bytes, offset 136
        // gives 1 + 1, that is package 2 of 3.
        if (t.onProgress) t.onProgress(packagesFor(offset) + 1, packages);
    }
    co_return transferResult(t.command, true);
}

QCoro::Task<QVariantMap> runRead(ProtocolLink &link, const ChunkedTransfer &t) {
    const qint64 maxTotal = t.maxTotal > 0 ? t.maxTotal : maxTransferTotal(t.command);
    // For a read the provider's bytes travel with the first request only; later requests carry
    // just params, offset and total.
    const QByteArray firstData = t.dataProvider ? t.dataProvider(0, t.count) : QByteArray();
    auto bound4 = sendPackage(link, t, 0, TransferPackage(t.params, 0, 0, firstData));
    const QVariantMap first = co_await bound4;
    const auto p0 = TransferPackage::fromMap(first.value(QStringLiteral("data")));
    // Without a first package there are no params to give back, so this failure lacks the "params"
    // key that the later ones have.
    if (!p0) co_return transferResult(t.command, false);

    QVariantMap fail = transferResult(t.command, false);
    fail.insert(QStringLiteral("params"), p0->params.data());
    const qint64 total = p0->total.value();
    const auto acceptChunk = [&](const TransferPackage &p, qint64 expectedOffset) {
        // Offsets and sizes come from the device: only the asked-for offset, of the total the first package
        // announced, and exactly as long as that part of the total. A package shortened on the way would
        // otherwise leave zeros in the record that look like data.
        if (qint64(p.offset.value()) != expectedOffset) return false;
        if (qint64(p.total.value()) != total) return false;
        // With a total of 300 the package at offset 272 must hold exactly 28 bytes. onChunk comes
        // last, so it sees only packages that passed the other checks.
        return qint64(p.data().size()) == std::min<qint64>(kTransferChunkSize, total - expectedOffset) &&
               (!t.onChunk || t.onChunk(expectedOffset, p.data()));
    };
    // Checked before onSize, so a receiver that allocates its buffer there never does so for a
    // refused total.
    if (total > maxTotal) {
        engine::zlog(QStringLiteral("MultiPackage error:total %1 above %2").arg(total).arg(maxTotal));
        co_return fail;
    }
    if (t.onSize && !t.onSize(total)) co_return fail;
    // The first package is not asked for again: if it is refused the read ends. A total of 0
    // passes with an empty package and needs no further request.
    if (!acceptChunk(*p0, 0)) co_return fail;
    const int packages = packagesFor(total);
    if (t.onProgress) t.onProgress(1, packages);

    for (qint64 offset = kTransferChunkSize; offset < total; offset += kTransferChunkSize) {
        // A package that came back damaged (answered, but not the part asked for) is asked for again: one bad
        // answer does not cost the whole record. One that is not answered at all ends the transfer.
        bool taken = false;
        // One request and up to two repeats. A chunk that onChunk refuses also counts as not
        // taken, so the same offset is asked for again.
        for (int ask = 0; ask <= kDamagedPackageRetries && !taken; ++ask) {
            auto bound5 = sendPackage(link, t, 0, TransferPackage(t.params, quint32(offset), quint32(total)));
            const QVariantMap r = co_await bound5;
            if (failed(r)) co_return fail;
            const auto p = TransferPackage::fromMap(r.value(QStringLiteral("data")));
            taken = p && acceptChunk(*p, offset);
        }
        if (!taken) co_return fail;
        if (t.onProgress) t.onProgress(packagesFor(offset) + 1, packages);
    }
    QVariantMap ok = transferResult(t.command, true);
    ok.insert(QStringLiteral("params"), p0->params.data());
    co_return ok;
}

} // namespace

// The transfer is taken by value and lives in this coroutine's frame, because runWrite and runRead
// hold it by reference while they are suspended. The link is held by reference throughout and must
// outlive the transfer. A direction other than 1 is a read.
QCoro::Task<QVariantMap> runChunkedTransfer(ProtocolLink &link, ChunkedTransfer transfer) {
    if (transfer.direction == 1) co_return co_await runWrite(link, transfer);
    co_return co_await runRead(link, transfer);
}

QCoro::Task<QByteArray> requestDeviceBytes(ProtocolLink &link, int command, TransferOptions options) {
    QByteArray buffer;
    ChunkedTransfer t;
    t.command = command;
    t.direction = 0;
    t.count = 0;
    t.params = options.params;
    t.timeout = options.timeout;
    t.priority = options.priority;
    t.coalesce = options.coalesce;
    t.onProgress = options.onProgress;
    t.name = options.name;
    // Both callbacks refer to the local buffer, which stays valid because this coroutine waits for
    // the transfer to finish. runRead calls onSize before the first onChunk, so the buffer has its
    // full size when bytes arrive.
    t.onSize = [&buffer](qint64 total) {
        buffer = QByteArray(total, '\0');
        return true;
    };
    t.onChunk = [&buffer](qint64 offset, const QByteArray &bytes) {
        if (offset < 0 || offset + bytes.size() > buffer.size()) return false;
        std::memcpy(buffer.data() + offset, bytes.constData(), std::size_t(bytes.size()));
        return true;
    };
    try {
        auto bound6 = runChunkedTransfer(link, std::move(t));
        const QVariantMap r = co_await bound6;
        // The buffer is returned only after a complete read; one that stopped halfway is dropped
        // whole. A record of length 0 and a failed read look the same to the caller.
        if (r.value(QStringLiteral("success")).toBool()) co_return buffer;
    } catch (const std::exception &e) {
        engine::zlog(QStringLiteral("requestDeviceBytes error ") + QString::fromStdString(e.what()));
    }
    co_return QByteArray();
}

QCoro::Task<bool> sendPackagedData(ProtocolLink &link, int command, QByteArray data, TransferOptions options) {
    ChunkedTransfer t;
    t.command = command;
    t.direction = 1;
    t.count = int(data.size());
    t.params = options.params;
    t.timeout = options.timeout;
    t.onProgress = options.onProgress;
    // The lambda keeps its own QByteArray, which shares the bytes without a deep copy, so the data
    // lives as long as the transfer it is moved into.
    t.dataProvider = [data](int offset, int length) { return data.mid(offset, length); };
    try {
        auto bound7 = runChunkedTransfer(link, std::move(t));
        const QVariantMap r = co_await bound7;
        co_return r.value(QStringLiteral("success")).toBool();
    } catch (const std::exception &e) {
        engine::zlog(QStringLiteral("sendPackagedData error ") + QString::fromStdString(e.what()));
    }
    co_return false;
}

} // namespace zyvo::links
