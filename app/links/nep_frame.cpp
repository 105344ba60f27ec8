#include "app/links/nep_frame.h"

#include "app/codec/fields.h"
#include "app/codec/int_field.h"
#include "app/codec/struct_node.h"
#include "app/links/link_records.h"

namespace zyvo::links {

namespace {

// The frame as a struct of the codec: its two byte blocks take their lengths from the identifier and
// the payload it is built for.
class NepFrameRecord : public codec::StructNode {
public:
    NepFrameRecord(int vidLength, int dataLength) : vidBytes(vidLength), data(dataLength) {
        addFields({&start, &vidBytes, &uid, &msgId, &dir, &data, &end});
        computeLayout();
    }
    codec::Uint8Field start{0xF0};
    codec::ByteBlockField vidBytes;
    codec::Uint8Field uid;
    codec::Uint8Field msgId;
    codec::Uint8Field dir;
    codec::ByteBlockField data;
    codec::Uint8Field end{0xF7};
};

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
    NepFrameRecord r(int(vidBytes.size()), int(data.size()));
    r.start.setValue(start);
    r.vidBytes.setData(vidBytes);
    r.uid.setValue(uid);
    r.msgId.setValue(msgId);
    r.dir.setValue(dir);
    r.data.setData(data);
    r.end.setValue(end);
    return r.toBytes();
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
    if (m.mid(1, n) != h) return std::nullopt;
    NepFrameRecord r(int(n), int(m.size() - n - 5));
    if (!r.tryFromBytes(m)) return std::nullopt;
    NEPStruct f;
    f.start = quint8(r.start.value());
    f.vidBytes = r.vidBytes.data();
    f.uid = quint8(r.uid.value());
    f.msgId = quint8(r.msgId.value());
    f.dir = quint8(r.dir.value());
    f.data = r.data.data();
    f.end = quint8(r.end.value());
    return f;
}

std::optional<NEPStruct> parseSysexWithHeaders(const QByteArray &message, const QByteArray &header) {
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
    r.buffer.setData(buffer.left(6).leftJustified(6, '\0'));
    return r.toBytes();
}

QString SyxReqCmdStruct::toString() const {
    return "SyxReqCmdStruct(msgID: " + QString::number(msgID) + ", dir:" + QString::number(dir) +
           ", buffer: " + hexList(buffer) + ")";
}

} // namespace zyvo::links
