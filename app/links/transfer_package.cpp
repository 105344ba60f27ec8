#include "app/links/packaged_transfer.h"

#include "app/codec/byte_utils.h"
#include "engine/logger.h"

// The package record and the reply check: pure functions over received bytes, kept apart from the
// transfer coroutines so that they can be built and fuzzed on their own.

namespace zyvo::links {

namespace {

QByteArray fourParams(const QByteArray &params) {
    QByteArray p = params.left(4);
    if (p.size() < 4) p.append(QByteArray(4 - p.size(), '\0'));
    return p;
}

} // namespace

TransferPackage::TransferPackage(const QByteArray &p, quint32 off, quint32 tot, const QByteArray &data)
    : m_data(std::make_unique<codec::ByteBlockField>(int(data.size()), data)) {
    params.setData(fourParams(p));
    offset.setValue(off);
    total.setValue(tot);
    addFields({&params, &offset, &total, m_data.get()});
    computeLayout();
}

std::unique_ptr<TransferPackage> TransferPackage::decode(const QByteArray &unpacked) {
    if (unpacked.size() < kTransferHeaderSize) return nullptr;
    auto p = std::make_unique<TransferPackage>(unpacked.left(4), 0, 0, unpacked.mid(kTransferHeaderSize));
    p->fromBytes(unpacked);
    return p;
}

QVariantMap TransferPackage::toMap() const {
    return {{"params", params.data()}, {"offset", qlonglong(offset.value())}, {"total", qlonglong(total.value())},
            {"data", data()}};
}

std::unique_ptr<TransferPackage> TransferPackage::fromMap(const QVariant &value) {
    if (value.typeId() != QMetaType::QVariantMap) return nullptr;
    const QVariantMap m = value.toMap();
    if (!m.contains(QStringLiteral("total")) || !m.contains(QStringLiteral("offset"))) return nullptr;
    return std::make_unique<TransferPackage>(m.value("params").toByteArray(), quint32(m.value("offset").toLongLong()),
                           quint32(m.value("total").toLongLong()), m.value("data").toByteArray());
}

qint64 maxTransferTotal(int command) {
    switch (command) {
    case 87:
    case 88:
    case 97: return 2 * 1024 * 1024;
    default: return 256 * 1024;
    }
}

ReplyVerdict checkPackageReply(const QByteArray &request, const QByteArray &message, ZyvoSendItem &,
                               const CompleterPtr &completion, const QByteArray &header) {
    try {
        const auto m = parseSysexWithHeaders(message, header);
        const auto q = parseSysexWithHeaders(request, header);
        if (!m || !q || m->msgId != q->msgId || m->vidBytes.size() != q->vidBytes.size()) return ReplyVerdict::noNeed;
        // A device without packaged transfers answers the command's frame with 0x10 in byte 3; any other
        // message with that byte (another maker's, another command's) is not this transfer's business.
        if (message.size() > 3 && byteAt(message, 3) == 0x10 && m->vidBytes == q->vidBytes) {
            completion->complete({{"type", "u8list"},
                                  {"data", kTransferRequestName + " kSYSEX don't support!"},
                                  {"success", false}});
            return ReplyVerdict::ok;
        }
        const QByteArray &payload = m->data;
        const int id = m->msgId;
        if (m->dir == 3) {
            completion->complete({{"type", "u8list"}, {"data", 0}, {"id", id}});
            // The package is complete: end its wait whatever else the reply carries, so it is not re-sent.
            return ReplyVerdict::ok;
        }
        if (m->dir == 2) {
            if (payload.size() >= 2) {
                const auto unpacked = codec::tryUnpack7BitBytes(payload);
                if (unpacked && unpacked->size() > 11) {
                    const auto package = TransferPackage::decode(*unpacked);
                    // A late answer to an earlier (re-sent) request of the same command arrives while the next
                    // package waits: one at another offset, or naming other parameters (another preset, scene
                    // or slot), is not this package's answer.
                    const auto asked = codec::tryUnpack7BitBytes(q->data);
                    const auto request = asked ? TransferPackage::decode(*asked) : nullptr;
                    if (request && q->dir == 0) {
                        const QByteArray named = package->params.data();
                        if (package->offset.value() != request->offset.value() ||
                            (named != request->params.data() && named != QByteArray(4, '\0')))
                            return ReplyVerdict::noNeed;
                    }
                    completion->complete({{"type", "u8list"}, {"data", package->toMap()}, {"id", id}});
                    return ReplyVerdict::ok;
                }
                return ReplyVerdict::noNeed;
            }
            if (payload.size() == 1) {
                completion->complete({{"type", "u8list"}, {"success", byteAt(payload, 0) == 0}, {"id", id}});
                return ReplyVerdict::ok;
            }
        }
        return ReplyVerdict::noNeed;
    } catch (const std::exception &e) {
        engine::zlog(QStringLiteral("MultiPackage error:") + QString::fromStdString(e.what()));
        return ReplyVerdict::noNeed;
    }
}

} // namespace zyvo::links
