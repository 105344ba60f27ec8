/*
 * Moves block headers and float weights between the program and a device over a protocol link.
 * Each transfer carries four parameter bytes that say what is being moved and where, and weights
 * travel as little-endian floats. sendStompUserAmpsToDevice() ties the parts together: for each
 * record it sends the header, then the weights in two halves, and reports progress through the
 * sink. The other functions can also be used alone and report failure by their return value.
 */
#include "app/presets/block_transfer.h"

#include "engine/logger.h"

#include <QtEndian>

#include <algorithm>
#include <bit>

namespace zyvo::presets {

namespace {

// The parameter bytes are made by narrowing an int to char, so a value outside 0 to 255 would
// silently address something else. The transfer functions check with this first.
bool isByte(int v) {
    return v >= 0 && v <= 255;
}

} // namespace

// The third byte, 5 here and 1 for data, tells the two kinds of transfer apart. First 0 and slot 3
// give 0, 3, 5, 0.
QByteArray blockHeaderTransferHeader(int first, int slot) {
    const char bytes[4] = {char(first), char(slot), char(5), char(0)};
    return QByteArray(bytes, 4);
}

// isLast overrides part: first 0, slot 3 and part 1 give 0, 3, 1, 1, but with isLast the final
// byte is 2 whatever part holds.
QByteArray blockDataTransferHeader(int first, int slot, int part, bool isLast) {
    const char bytes[4] = {char(first), char(slot), char(1), char(isLast ? 2 : part)};
    return QByteArray(bytes, 4);
}

// Fills up with zero bytes to kBlockHeaderSize. A longer header is returned as it is and not cut.
QByteArray paddedBlockHeader(const QByteArray &headerBytes) {
    if (headerBytes.size() >= kBlockHeaderSize) return headerBytes;
    return headerBytes + QByteArray(kBlockHeaderSize - headerBytes.size(), '\0');
}

QByteArray floatPayload(const std::vector<float> &firstHalf, const std::vector<float> &secondHalf) {
    QByteArray out;
    out.reserve(qsizetype(4 * (firstHalf.size() + secondHalf.size())));
    uchar b[4];
    for (const auto *list : {&firstHalf, &secondHalf}) {
        for (float f : *list) {
            // Fixes the byte order whatever the host uses: 1.0f has the bits 0x3F800000 and is
            // written as 00 00 80 3F.
            qToLittleEndian<quint32>(std::bit_cast<quint32>(f), b);
            out.append(reinterpret_cast<const char *>(b), 4);
        }
    }
    return out;
}

QCoro::Task<std::optional<QByteArray>> sendDataHeaderToDevice(links::ProtocolLink &link, QByteArray headerBytes,
                                                              int first, int slot) {
    if (!isByte(first) || !isByte(slot)) co_return std::nullopt;
    const QByteArray payload = paddedBlockHeader(headerBytes);
    links::TransferOptions options;
    options.params = blockHeaderTransferHeader(first, slot);
    const bool ok = co_await links::sendPackagedData(link, kBlockTransferCommand, payload, options);
    if (!ok) co_return std::nullopt;
    // Returns the padded bytes, so the caller can store exactly what was sent.
    co_return payload;
}

QCoro::Task<bool> sendDataBlockToDevice(links::ProtocolLink &link, std::vector<float> firstHalf,
                                        std::vector<float> secondHalf, int part, bool isLast, int first, int slot,
                                        links::ProgressCallback progress) {
    // part is checked only when it is used, as the parameter bytes ignore it for the last block.
    if (!isByte(first) || !isByte(slot) || (!isLast && !isByte(part))) co_return false;
    links::TransferOptions options;
    options.params = blockDataTransferHeader(first, slot, part, isLast);
    options.timeout = kBlockDataTimeoutMs;
    options.onProgress = std::move(progress);
    auto bound1 = links::sendPackagedData(link, kBlockTransferCommand, floatPayload(firstHalf, secondHalf),
                                               options);
    co_return co_await bound1;
}

QCoro::Task<std::optional<std::vector<float>>> downloadDataBlockFromDevice(links::ProtocolLink &link, int first, int slot,
                                                                           bool lastKind, int cap,
                                                                           links::ProgressCallback progress) {
    if (!isByte(first) || !isByte(slot) || cap < 0) co_return std::nullopt;
    links::TransferOptions options;
    // Part is fixed at 0 for a download, so the final parameter byte is either 0 or, with
    // lastKind, 2.
    options.params = blockDataTransferHeader(first, slot, 0, lastKind);
    options.timeout = kBlockDataTimeoutMs;
    options.onProgress = std::move(progress);
    auto reading = links::requestDeviceBytes(link, kBlockTransferCommand, options);
    const QByteArray bytes = co_await reading;
    // An empty reply or one that ends inside a float is a failure, not a short result.
    if (bytes.isEmpty() || bytes.size() % 4 != 0) co_return std::nullopt;
    // cap counts floats, not bytes: 4096 bytes hold 1024 floats, and a cap of 1000 keeps the first
    // 1000. A cap of 0 gives an empty vector, which differs from the failure value.
    const qsizetype count = std::min<qsizetype>(bytes.size() / 4, cap);
    std::vector<float> values(static_cast<std::size_t>(count), 0.0f);
    for (qsizetype i = 0; i < count; ++i) values[std::size_t(i)] = qFromLittleEndian<float>(bytes.constData() + 4 * i);
    co_return values;
}

// Uses at most the weights that exist, and a negative count gives two empty halves. With an odd
// count the second half is longer: 5 weights split into 2 and 3.
std::pair<std::vector<float>, std::vector<float>> splitWeights(const std::vector<float> &weights, qint64 weightCount) {
    const qint64 n = std::clamp<qint64>(weightCount, 0, qint64(weights.size()));
    const auto mid = weights.begin() + n / 2;
    return {std::vector<float>(weights.begin(), mid), std::vector<float>(mid, weights.begin() + n)};
}

// Works through the records in order and stops at the first failure, leaving the earlier ones in
// place on the device and in the sink. Each sink callback may be unset. An empty list succeeds.
QCoro::Task<bool> sendStompUserAmpsToDevice(links::ProtocolLink &link, std::vector<UserAmpUpload> records,
                                            UserAmpUploadSink sink) {
    auto toast = [&sink](const QString &text) {
        if (sink.toast) sink.toast(text);
    };
    for (const UserAmpUpload &r : records) {
        const auto sent = co_await sendDataHeaderToDevice(link, r.headerBytes, 0, r.slot);
        if (!sent) {
            toast(sink.chinese ? QStringLiteral("请稍后再试") : QStringLiteral("Please try again later!"));
            co_return false;
        }
        if (sink.storeHeader) sink.storeHeader(r.slot, *sent);
        // Enters the name with no weights yet. If the weights then fail to send, the entry stays
        // in this form.
        if (sink.setUserAmpModelEntry) sink.setUserAmpModelEntry(r.slot, r.name, {});
        if (sink.notify) sink.notify();

        const std::pair<std::vector<float>, std::vector<float>> halves = splitWeights(r.weights, r.weightCount);
        const std::vector<float> &firstHalf = halves.first;
        const std::vector<float> &secondHalf = halves.second;
        const bool ok = co_await sendDataBlockToDevice(link, firstHalf, secondHalf, r.part, r.isLast, 0, r.slot);
        if (!ok) {
            toast(r.name + ' ' + (sink.chinese ? QStringLiteral("导入失败") : QStringLiteral("Import failed.")));
            co_return false;
        }
        // Joins the halves instead of using r.weights, so the entry holds just the weights that
        // were sent, without any beyond weightCount.
        std::vector<float> joined = firstHalf;
        joined.insert(joined.end(), secondHalf.begin(), secondHalf.end());
        if (sink.setUserAmpModelEntry) sink.setUserAmpModelEntry(r.slot, r.name, joined);
        if (sink.notify) sink.notify();
    }
    co_return true;
}

} // namespace zyvo::presets
