#include "app/links/reply_matcher.h"

#include "app/links/nep_frame.h"
#include "app/links/send_queue.h"
#include "engine/timers.h"

namespace zyvo::links {

QVariantMap u8listResult(const QVariant &data, int id) {
    // Every answer of every request comes through here: literal keys spare their strings' allocations.
    return {{QStringLiteral("type"), QStringLiteral("u8list")}, {QStringLiteral("data"), data}, {QStringLiteral("id"), id}};
}

static QVariantMap noUseResult(int id) {
    return {{"type", "string"}, {"data", "No USE"}, {"id", id}};
}

PartAssembly reassembleMultipartReply(MultipartState &st, const QByteArray &d, int layout) {
    PartAssembly out;
    int partIndex = -1;
    switch (layout) {
    case 1: partIndex = 3; break;
    case 3: partIndex = 1; break;
    case 6: partIndex = 0; break;
    case 4: partIndex = 2; break;
    case 5: partIndex = 1; break;
    case 2:
        out.kind = PartAssembly::Kind::done;
        out.bytes = d.mid(1);
        return out;
    default: return out;
    }
    // A short answer carries no part byte: it is not part of an assembly.
    if (d.size() <= partIndex) return out;
    const quint8 part = byteAt(d, partIndex);
    const QByteArray rest = d.mid(partIndex + 1);

    // Parts must come in their order, each once, all of one assembly: a repeated, skipped or swapped part
    // (or one of another count) would splice bytes into the record at the wrong place. Such a part drops
    // the whole assembly; the request's re-send then asks for all of it again.
    const auto refuse = [&st, &out] {
        st.phase = MultipartState::Idle{};
        out.kind = PartAssembly::Kind::refused;
        return out;
    };
    using Collecting = MultipartState::Collecting;
    // Layouts 1, 3 and 6 number the part in the low three bits and repeat the count in every part; the
    // counted layouts 4 and 5 number it in the low nibble and announce the count in the first part only.
    const bool countInEveryPart = layout == 1 || layout == 3 || layout == 6;
    const int index = countInEveryPart ? (part & 0x07) : (part & 0x0F);
    const int count = (part >> 4) & 0x0F;
    if (index == 0) {
        if (count == 0) return refuse();
        st.phase = Collecting{countInEveryPart ? d.left(1) : QByteArray(), count, 0};
    } else {
        // Without a first part that announced a count the assembly could only grow; refuse the part.
        const auto *collecting = std::get_if<Collecting>(&st.phase);
        if (!collecting || index != collecting->received || (countInEveryPart && count != collecting->expected))
            return refuse();
    }
    auto &collecting = std::get<Collecting>(st.phase);
    collecting.received += 1;
    collecting.buffer.append(rest);
    if (collecting.received < collecting.expected) {
        out.kind = PartAssembly::Kind::unfinished;
        return out;
    }
    out.kind = PartAssembly::Kind::done;
    out.bytes = std::move(collecting.buffer);
    st.phase = MultipartState::Idle{};
    return out;
}

// An answer of the right command but the wrong kind ends the wait; the caller must not wait for ever,
// so it gets what a time-out would have given it.
static ReplyVerdict endWithoutAnswer(ZyvoSendItem &item, const CompleterPtr &completion) {
    if (completion && !completion->isCompleted()) {
        if (item.onTimeout) {
            item.onTimeout(completion);
        } else {
            completion->complete({{"type", "u8list"}, {"data", item.name + " timeout"}, {"success", false}});
        }
    }
    return ReplyVerdict::ok;
}

static void completeWith(const CompleterPtr &completion, const QVariantMap &result) {
    if (completion) completion->complete(result);
}

ReplyVerdict matchReply(const QByteArray &request, const QByteArray &message, ZyvoSendItem &item,
                        const CompleterPtr &completion, const ReplyLinkState &link, const ReplyOptions &options) {
    const auto req = parseSysexWithHeaders(request, link.header);
    if (!req) return ReplyVerdict::noNeed;
    const auto ans = parseSysexWithHeaders(message, link.header);
    if (!ans) return ReplyVerdict::noNeed;
    if (req->msgId != ans->msgId || req->vidBytes != ans->vidBytes) return ReplyVerdict::noNeed;

    const int code = req->msgId;
    const int d = ans->dir;
    const QByteArray &D = ans->data;

    // The IR checksum-and-name read asks for one slot and its answer starts with that slot. A slot that
    // answers after its time-out answers its re-send too; that surplus answer must not complete the read
    // of the next slot, or names end up stored under the wrong slot.
    if (code == 9 && req->dir == 0 && !req->data.isEmpty() && !D.isEmpty() && (d == 0 || d == 2 || d == 3) &&
        D.at(0) != req->data.at(0))
        return ReplyVerdict::noNeed;

    switch (code) {
    case 3: case 4: case 6: case 9: case 10: case 13: case 16: case 20: case 21: case 22: case 24: case 25:
    case 26: case 27: case 28: case 82: case 83: case 88: case 95: case 96: case 100: case 102: case 111:
    case 116: case 124: case 125:
        completeWith(completion, u8listResult((d == 0 || d == 2 || d == 3) ? QVariant(D) : QVariant(), code));
        return ReplyVerdict::ok;
    case 7: case 123:
        if (d == 3) {
            completeWith(completion, u8listResult(D, code));
            return ReplyVerdict::ok;
        }
        return endWithoutAnswer(item, completion);
    case 11: case 12: case 14: case 15: {
        if (link.usbLinkActive || !options.assembleParts || !link.parts) {
            completeWith(completion, u8listResult(D, code));
            return ReplyVerdict::ok;
        }
        const auto part = reassembleMultipartReply(*link.parts, D, options.partLayout);
        if (part.kind == PartAssembly::Kind::noLayout || part.kind == PartAssembly::Kind::refused)
            return ReplyVerdict::noNeed;
        if (part.kind == PartAssembly::Kind::unfinished) return ReplyVerdict::waitNext;
        completeWith(completion, u8listResult(part.bytes, code));
        return ReplyVerdict::ok;
    }
    case 18:
        completeWith(completion, d == 3 ? u8listResult(D, code) : noUseResult(code));
        return ReplyVerdict::ok;
    case 94: {
        const QByteArray &R = req->data;
        QByteArray pairs;
        const int n = D.isEmpty() ? 0 : byteAt(D, 0);
        for (int i = 1; i <= n && i < R.size() && i < D.size(); ++i) {
            pairs.append(R.at(i));
            pairs.append(D.at(i));
        }
        completeWith(completion, u8listResult(pairs, code));
        return ReplyVerdict::ok;
    }
    case 101:
        if (d == 2 || d == 3) {
            completeWith(completion, u8listResult(D, code));
            return ReplyVerdict::ok;
        }
        return endWithoutAnswer(item, completion);
    case 117:
        if (options.acceptAnyDir) {
            completeWith(completion, u8listResult(D, code));
            return ReplyVerdict::ok;
        }
        if (d != 3) return ReplyVerdict::noNeed;
        if (!D.isEmpty()) {
            const quint8 first = byteAt(D, 0);
            if (first == 0x30 || first == 0x32 || first == 0x33 || first == 0x44) {
                completeWith(completion, u8listResult(D, code));
                return ReplyVerdict::ok;
            }
        }
        return endWithoutAnswer(item, completion);
    case 127:
        completeWith(completion, noUseResult(code));
        return ReplyVerdict::ok;
    default:
        return ReplyVerdict::noNeed;
    }
}

ReplyVerdict matchRawPrefix(const QByteArray &request, const QByteArray &message, ZyvoSendItem &,
                            const CompleterPtr &completion, int prefixLength) {
    const int p = prefixLength;
    if (p < 0 || request.size() < p || message.size() < p || request.left(p) != message.left(p))
        return ReplyVerdict::noNeed;
    // The answer puts its status where the request goes on with its header. A message that goes on echoing
    // the request there is a framed message of the same maker (a late answer to another request), not this
    // one's answer: it must not fail the wait.
    if (message.size() > p && request.size() > p + 1 && byteAt(message, p) == byteAt(request, p))
        return ReplyVerdict::noNeed;
    // An answer that ends right after the echoed prefix carries no status byte: treat it as a wrong one.
    if (message.size() > p && byteAt(message, p) == 16) {
        if (completion) {
            engine::timers().singleShot(1, [completion, message] {
                completion->complete({{"type", "u8list"}, {"data", message}, {"success", true}});
            });
        }
    } else if (completion) {
        completion->complete({{"type", "u8list"},
                              {"data", message},
                              {"error", "SyxTessalID not equals"},
                              {"success", false}});
    }
    return ReplyVerdict::ok;
}

} // namespace zyvo::links
