#pragma once

#include "app/codec/fields.h"
#include "app/codec/int_field.h"
#include "app/links/protocol_link.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QVariantMap>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

namespace zyvo::links {

// Data bytes per package, and the bytes of the package header (params, offset, total).
constexpr int kTransferChunkSize = 136;
constexpr int kTransferHeaderSize = 12;
inline const QString kTransferRequestName = QStringLiteral("get_fwMultiPackages");

// One package of a packaged transfer: four parameter bytes, the offset and total of the transfer and
// up to 136 data bytes; little-endian.
class TransferPackage : public codec::StructNode {
public:
    // initTransferPackage: params cut or zero-filled to four bytes.
    TransferPackage(const QByteArray &params = {}, quint32 offset = 0, quint32 total = 0, const QByteArray &data = {});

    codec::ByteBlockField params{4};
    codec::Uint32Field offset{0};
    codec::Uint32Field total{0};
    const QByteArray &data() const { return m_data->data(); }

    // The package of a received, already unpacked payload: data is everything after the 12 header bytes.
    static std::unique_ptr<TransferPackage> decode(const QByteArray &unpacked);
    // As a reply map value: {"params", "offset", "total", "data"}.
    QVariantMap toMap() const;
    static std::unique_ptr<TransferPackage> fromMap(const QVariant &value);

private:
    std::unique_ptr<codec::ByteBlockField> m_data;
};

// The largest transfer a command's reply may announce: captured-model slots (87, 88, 97) carry a header
// and a model body, everything else a few kilobytes. A device announcing more is refused.
qint64 maxTransferTotal(int command);

// The reply check of one package request (bound to the link header and the request's command). For a
// read, a message that is its answer with one byte of the frame's head damaged, or whose package cannot be
// unpacked, or that names another package than none of the `unansweredWrites` asked for (what a damaged
// parameter or offset leaves) is `damaged`. One that names a package an unanswered write asked for is that
// write's late answer: the write is removed from the list, and the message is not this request's. Without
// the list an answer naming another package is never taken for damaged.
ReplyVerdict checkPackageReply(const QByteArray &request, const QByteArray &message, ZyvoSendItem &item,
                               const CompleterPtr &completion, const QByteArray &header,
                               std::deque<QByteArray> *unansweredWrites = nullptr);

// One packed package as the payload of a frame (uid 0x70, msgId = command, dir = direction) through the
// shared queue; the result map of that package.
QCoro::Task<QVariantMap> sendTransferPackage(ProtocolLink &link, int command, int direction, QByteArray packed,
                                             QString name = kTransferRequestName, bool coalesce = false,
                                             int priority = 5, int timeout = 1000);

using ProgressCallback = std::function<void(int package, int packageCount)>;

struct ChunkedTransfer {
    int command = 0;
    int direction = 0; // 0 read, 1 write
    int count = 0;     // bytes to write; for a read the length the first request's data provider gives
    ProgressCallback onProgress;
    QString name = kTransferRequestName;
    bool coalesce = false;
    QByteArray params;
    int priority = 5;
    // Bytes to send for (offset, length); nothing means an empty package.
    std::function<QByteArray(int offset, int length)> dataProvider;
    int timeout = 1000;
    // The total a read announces; false refuses it (the read fails).
    std::function<bool(qint64 total)> onSize;
    // Every package read, (offset, bytes); false refuses it (the read fails).
    std::function<bool(qint64 offset, const QByteArray &bytes)> onChunk;
    // A read fails when its total is above this (0: maxTransferTotal of the command).
    qint64 maxTotal = 0;
};

// {"type": "u8list", "id": command, "success": flag} plus, for a read, "params" of the first package.
QCoro::Task<QVariantMap> runChunkedTransfer(ProtocolLink &link, ChunkedTransfer transfer);

struct TransferOptions {
    QByteArray params;
    int timeout = 1000;
    int priority = 5;
    bool coalesce = false;
    ProgressCallback onProgress;
    QString name = kTransferRequestName;
};

// The bytes a packaged read returns; empty bytes on any failure.
QCoro::Task<QByteArray> requestDeviceBytes(ProtocolLink &link, int command, TransferOptions options = {});
// Whether the device accepted every package of the data.
QCoro::Task<bool> sendPackagedData(ProtocolLink &link, int command, QByteArray data, TransferOptions options = {});

} // namespace zyvo::links
