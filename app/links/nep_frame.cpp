#include "app/links/nep_frame.h"

#include "app/links/link_records.h"

namespace zyvo::links {

QByteArray NEPStruct::encode() const {
    QByteArray out;
    out.reserve(size());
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
    if (m.mid(1, n) != h) return std::nullopt;
    NEPStruct f;
    f.start = byteAt(m, 0);
    f.vidBytes = h;
    f.uid = byteAt(m, n + 1);
    f.msgId = byteAt(m, n + 2);
    f.dir = byteAt(m, n + 3);
    f.data = m.mid(n + 4, m.size() - n - 5);
    f.end = byteAt(m, m.size() - 1);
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
    if (bytes.size() < kSize) return std::nullopt;
    SyxReqCmdStruct s;
    s.msgID = byteAt(bytes, 0);
    s.dir = byteAt(bytes, 1);
    s.buffer = bytes.mid(2, 6);
    return s;
}

QByteArray SyxReqCmdStruct::encode() const {
    QByteArray out;
    out.append(char(msgID));
    out.append(char(dir));
    out.append(buffer.left(6).leftJustified(6, '\0'));
    return out;
}

QString SyxReqCmdStruct::toString() const {
    return "SyxReqCmdStruct(msgID: " + QString::number(msgID) + ", dir:" + QString::number(dir) +
           ", buffer: " + hexList(buffer) + ")";
}

} // namespace zyvo::links
