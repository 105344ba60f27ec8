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

// The package a frame's 7-bit payload carries; none when it does not unpack to a package header.
std::unique_ptr<TransferPackage> packageIn(const QByteArray &payload) {
    const auto unpacked = codec::tryUnpack7BitBytes(payload);
    if (!unpacked || unpacked->size() < kTransferHeaderSize) return nullptr;
    return TransferPackage::decode(*unpacked);
}

bool samePackage(const TransferPackage &a, const TransferPackage &b) {
    return a.offset.value() == b.offset.value() && a.params.data() == b.params.data();
}

// A message that is the read request's answer but for one byte of its head (identifier, uid, command or dir),
// and whose package is the very one asked for: damage on the way, not another maker's message or another
// command's. The package's own parameters and offset must agree, so a message of any other origin is not
// taken for it.
bool answerWithDamagedHead(const NEPStruct &q, const TransferPackage &asked, const QByteArray &message) {
    const qsizetype h = q.vidBytes.size();
    if (message.size() < h + 5 || byteAt(message, 0) != 0xF0 || byteAt(message, message.size() - 1) != 0xF7) return false;
    QByteArray expected = q.vidBytes;
    expected.append(char(q.uid)).append(char(q.msgId)).append(char(2));
    int differing = 0;
    for (qsizetype i = 0; i < expected.size(); ++i) differing += message.at(i + 1) != expected.at(i) ? 1 : 0;
    if (differing != 1) return false;
    const auto package = packageIn(message.sliced(h + 4, message.size() - h - 5));
    return package && samePackage(*package, asked);
}

// Takes out the oldest unanswered write that read this package (the same command): its answer came late,
// after the request written next. False when none did.
bool takeLateAnswered(std::deque<QByteArray> &unanswered, const QByteArray &header, int msgId,
                      const TransferPackage &named) {
    for (auto it = unanswered.begin(); it != unanswered.end(); ++it) {
        const auto w = parseSysexWithHeaders(*it, header);
        if (!w || w->msgId != msgId || w->dir != 0) continue;
        const auto asked = packageIn(w->data);
        if (asked && samePackage(*asked, named)) {
            unanswered.erase(it);
            return true;
        }
    }
    return false;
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

ReplyVerdict checkPackageReply(const QByteArray &request, const QByteArray &message, ZyvoSendItem &item,
                               const CompleterPtr &completion, const QByteArray &header,
                               std::deque<QByteArray> *unansweredWrites) {
    try {
        const auto m = parseSysexWithHeaders(message, header);
        const auto q = parseSysexWithHeaders(request, header);
        if (!q) return ReplyVerdict::noNeed;
        // What a read asked for: its answer names the same package.
        const auto asked = q->dir == 0 ? packageIn(q->data) : nullptr;
        if (!m || m->msgId != q->msgId || m->vidBytes.size() != q->vidBytes.size())
            return asked && answerWithDamagedHead(*q, *asked, message) ? ReplyVerdict::damaged : ReplyVerdict::noNeed;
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
            // A read's own head with nothing after it (the answer emptied on its way) cannot be a package:
            // asked for again at once, as a damaged one is; a slot that keeps answering so ends the read
            // as unanswered, which the caller counts as missing.
            if (payload.isEmpty()) return asked && m->vidBytes == q->vidBytes ? ReplyVerdict::damaged : ReplyVerdict::noNeed;
            if (payload.size() >= 2) {
                const auto unpacked = codec::tryUnpack7BitBytes(payload);
                if (unpacked && unpacked->size() > 11) {
                    const auto package = TransferPackage::decode(*unpacked);
                    // A late answer to an earlier (re-sent) request of the same command arrives while the next
                    // package waits: one at another offset, or naming other parameters (another preset, scene
                    // or slot), is not this package's answer.
                    // A package that names neither this one nor one still owed an answer was damaged on its
                    // way (a bit of its parameters or offset changed).
                    if (asked) {
                        const QByteArray named = package->params.data();
                        if (package->offset.value() != asked->offset.value() ||
                            (named != asked->params.data() && named != QByteArray(4, '\0'))) {
                            const bool late =
                                !unansweredWrites || takeLateAnswered(*unansweredWrites, header, id, *package);
                            // On a link that lags, this package's own answer is held behind the late one:
                            // the queue asks again soon instead of waiting out the whole time-out.
                            if (late) item.answeredLate = true;
                            return late ? ReplyVerdict::noNeed : ReplyVerdict::damaged;
                        }
                    }
                    completion->complete({{"type", "u8list"}, {"data", package->toMap()}, {"id", id}});
                    return ReplyVerdict::ok;
                }
                // The read's own head, with a package that does not unpack: damaged on the way.
                return asked && m->vidBytes == q->vidBytes ? ReplyVerdict::damaged : ReplyVerdict::noNeed;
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
