#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace zyvo::links {

// Identifier a fresh link frames with until a product is bound to it.
inline const QByteArray kFixedTwoByteHeader = QByteArray::fromHex("4358");
// The maker's three-byte identifier: the manifest default and the fallback of the header parse.
inline const QByteArray kDefaultIdentifier = QByteArray::fromHex("00217a");
constexpr quint8 kRequestUid = 0x70;

// The system-exclusive frame of every request and answer:
// F0, identifier bytes, uid, msgId, dir, payload, F7.
struct NEPStruct {
    quint8 start = 0xF0;
    QByteArray vidBytes;
    quint8 uid = 0;
    quint8 msgId = 0;
    quint8 dir = 0;
    QByteArray data;
    quint8 end = 0xF7;

    int size() const { return int(vidBytes.size() + data.size() + 5); }
    QByteArray encode() const;
    QString toString() const;
};

// Without identifier bytes the maker's default identifier is used.
NEPStruct buildNepFrame(const QByteArray &vidBytes, quint8 uid = 0, quint8 msgId = 0, quint8 dir = 0,
                        const QByteArray &payload = {});

// Frames a message whose bytes 1..n equal the header; none when it does not fit. The first and last byte
// are taken as they come.
std::optional<NEPStruct> matchSysexHeader(const QByteArray &message, const QByteArray &header);
// The given header, then the fixed two-byte header, then the default identifier.
std::optional<NEPStruct> parseSysexWithHeaders(const QByteArray &message, const QByteArray &header);

// Keeps the first occurrence of the pattern and drops every later one.
QByteArray cutRepeatedPattern(const QByteArray &message, const QByteArray &pattern);

// The eight-byte record many unsolicited reports carry: msgID, dir, six buffer bytes.
struct SyxReqCmdStruct {
    quint8 msgID = 0;
    quint8 dir = 0;
    QByteArray buffer = QByteArray(6, '\0');

    static constexpr int kSize = 8;
    // None when fewer than eight bytes are given.
    static std::optional<SyxReqCmdStruct> fromBytes(const QByteArray &bytes);
    QByteArray encode() const;
    QString toString() const;
};

inline quint8 byteAt(const QByteArray &bytes, qsizetype i) { return quint8(bytes.at(i)); }

} // namespace zyvo::links
