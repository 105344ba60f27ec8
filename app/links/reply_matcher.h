#pragma once

#include "app/links/once_promise.h"

#include <QByteArray>
#include <QVariantMap>

#include <optional>
#include <variant>

namespace zyvo::links {

struct ZyvoSendItem;

// ok: the message answers the request; waitNext: it belongs to it but more parts follow;
// noNeed: not this request's answer, it goes on to the ordinary incoming handling;
// damaged: the request's answer came, but damaged on the way: the request is written again at once
// (it counts as one of its re-sends) and the message goes nowhere else.
enum class ReplyVerdict { ok = 0, waitNext = 1, noNeed = 2, damaged = 3 };

// The multi-part answer state of one protocol link, shared by all its requests: either no answer is
// being assembled, or the parts so far are collected for an announced count.
struct MultipartState {
    struct Idle {};
    struct Collecting {
        QByteArray buffer;
        int expected = 0;
        int received = 0;
    };
    std::variant<Idle, Collecting> phase;
    bool collecting() const { return std::holds_alternative<Collecting>(phase); }
};

struct ReplyOptions {
    int partLayout = 1;
    bool assembleParts = true;
    bool acceptAnyDir = false;
};

// What the matcher needs of its protocol link at the time a message arrives.
struct ReplyLinkState {
    QByteArray header;          // the link's identifier bytes
    MultipartState *parts = nullptr;
    bool usbLinkActive = false; // a USB port (not an outer MIDI one) carries the device
};

struct PartAssembly {
    // noLayout: unknown layout, or a payload too short to hold its part byte.
    // refused: a part out of order (repeated, skipped, swapped, another count) or a malformed count; the
    // assembly so far is dropped.
    enum class Kind { noLayout, unfinished, done, refused };
    Kind kind = Kind::noLayout;
    QByteArray bytes; // the assembled answer when done
};

// Feeds one answer payload to the link's assembly.
PartAssembly reassembleMultipartReply(MultipartState &state, const QByteArray &payload, int layout);

// The standard reply check of a framed request. It completes the completion itself.
ReplyVerdict matchReply(const QByteArray &request, const QByteArray &message, ZyvoSendItem &item,
                        const CompleterPtr &completion, const ReplyLinkState &link, const ReplyOptions &options);

// Raw requests whose answer echoes the first prefixLength bytes of the request.
ReplyVerdict matchRawPrefix(const QByteArray &request, const QByteArray &message, ZyvoSendItem &item,
                            const CompleterPtr &completion, int prefixLength = 3);

QVariantMap u8listResult(const QVariant &data, int id);

} // namespace zyvo::links
