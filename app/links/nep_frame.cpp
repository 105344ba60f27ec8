/*
 * Builds, serialises and parses SysEx frames, and converts the small report record to and from
 * bytes. buildNepFrame fills a NEPStruct that encode turns into bytes; the header match does the
 * reverse, finding the fields by their distance from the identifier, whose length varies. The
 * report record goes through a codec layout instead, and pattern cutting works on raw bytes alone.
 */
#include "app/links/nep_frame.h"

#include "app/codec/fields.h"
#include "app/codec/int_field.h"
#include "app/codec/struct_node.h"
#include "app/links/link_records.h"

namespace zyvo::links {

namespace {

// The codec layout behind SyxReqCmdStruct: two one-byte fields and a six-byte block, eight bytes
// together.
class SyxReqCmdRecord : public codec::StructNode {
public:
    SyxReqCmdRecord() {
        addFields({&msgID, &dir, &buffer});
        computeLayout();
    }
    codec::Uint8Field msgID;
    codec::Uint8Field dir;
    codec::ByteBlockField buffer{6};
};

} // namespace

QByteArray NEPStruct::encode() const {
    // The frame's fields back to back, every integer one byte. Written directly rather than through codec
    // fields: a frame is built for every request, and the field objects cost more than the bytes.
    QByteArray out;
    // The 5 covers start, uid, msgId, dir and end: a three-byte identifier with two payload bytes
    // makes a frame of 10.
    out.reserve(vidBytes.size() + data.size() + 5);
    out.append(char(start));
    out.append(vidBytes);
    out.append(char(uid));
    out.append(char(msgId));
    out.append(char(dir));
    out.append(data);
    out.append(char(end));
    return out;
}

QString NEPStruct::toString() const {
    return "NEPStruct(data: " + hexList(data) + ", vidBytes: " + QString::number(vidBytes.size()) +
           ", msgId:" + QString::number(msgId) + ", uid: " + QString::number(uid) + ", dir:" + QString::number(dir) +
           ")";
}

NEPStruct buildNepFrame(const QByteArray &vidBytes, quint8 uid, quint8 msgId, quint8 dir, const QByteArray &payload) {
    NEPStruct f;
    f.vidBytes = vidBytes.isEmpty() ? kDefaultIdentifier : vidBytes;
    f.uid = uid;
    f.msgId = msgId;
    f.dir = dir;
    f.data = payload;
    return f;
}

std::optional<NEPStruct> matchSysexHeader(const QByteArray &m, const QByteArray &h) {
    const qsizetype n = h.size();
    // An empty header would take any message; and a frame needs its header, three fields and both ends.
    if (n == 0 || m.size() < n + 5) return std::nullopt;
    // The length check has to come first, because sliced requires its range to lie inside the
    // message.
    if (QByteArrayView(m).sliced(1, n) != QByteArrayView(h)) return std::nullopt;
    NEPStruct f;
    f.start = quint8(m[0]);
    f.vidBytes = h;
    f.uid = quint8(m[n + 1]);
    f.msgId = quint8(m[n + 2]);
    f.dir = quint8(m[n + 3]);
    // The payload is what lies between dir and the last byte: with n = 3, a 12-byte message gives
    // 4 bytes from index 7. It is empty when the message is exactly n + 5 long.
    f.data = m.sliced(n + 4, m.size() - n - 5);
    f.end = quint8(m[m.size() - 1]);
    return f;
}

std::optional<NEPStruct> parseSysexWithHeaders(const QByteArray &message, const QByteArray &header) {
    // An empty given header matches nothing, so such a call falls through to the two fixed ones.
    if (auto f = matchSysexHeader(message, header)) return f;
    if (auto f = matchSysexHeader(message, kFixedTwoByteHeader)) return f;
    return matchSysexHeader(message, kDefaultIdentifier);
}

QByteArray cutRepeatedPattern(const QByteArray &message, const QByteArray &pattern) {
    if (pattern.isEmpty()) return message;
    QByteArray out;
    out.reserve(message.size());
    bool seen = false;
    qsizetype i = 0;
    const qsizetype p = pattern.size();
    while (i < message.size()) {
        // Matches are taken from the left and do not overlap. With pattern 01 02, the message 01
        // 02 05 01 02 06 becomes 01 02 05 06.
        if (message.size() - i >= p && message.mid(i, p) == pattern) {
            if (!seen) out.append(pattern);
            seen = true;
            i += p;
            continue;
        }
        out.append(message.at(i));
        ++i;
    }
    return out;
}

std::optional<SyxReqCmdStruct> SyxReqCmdStruct::fromBytes(const QByteArray &bytes) {
    SyxReqCmdRecord r;
    if (!r.tryFromBytes(bytes)) return std::nullopt;
    SyxReqCmdStruct s;
    s.msgID = quint8(r.msgID.value());
    s.dir = quint8(r.dir.value());
    s.buffer = r.buffer.data();
    return s;
}

QByteArray SyxReqCmdStruct::encode() const {
    SyxReqCmdRecord r;
    r.msgID.setValue(msgID);
    r.dir.setValue(dir);
    // Fits a buffer of any length to the block: a longer one is cut, a shorter one padded with
    // zeros, so 01 02 becomes 01 02 00 00 00 00.
    r.buffer.setData(buffer.left(6).leftJustified(6, '\0'));
    return r.toBytes();
}

QString SyxReqCmdStruct::toString() const {
    return "SyxReqCmdStruct(msgID: " + QString::number(msgID) + ", dir:" + QString::number(dir) +
           ", buffer: " + hexList(buffer) + ")";
}

} // namespace zyvo::links
