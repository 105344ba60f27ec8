/*
 * Converts between raw bytes and text, and between 8-bit bytes and a 7-bit stream. Both 7-bit
 * directions shift bits through an accumulator, lowest bits first. The throwing unpacker leaves
 * the work to the non-throwing one and adds only the error messages.
 */
#include "app/codec/byte_utils.h"

namespace zyvo::codec {

QString bytesToText(ByteView bytes, bool strip) {
    qsizetype n = bytes.size();
    QString s;
    if (strip) {
        while (n > 0 && bytes[n - 1] == 0) --n;
        s.resize(n);
        // The bytes 41 00 42 00 00 (hex) become "A B"; without strip the zeros stay as null
        // characters, which trimmed() does not remove.
        for (qsizetype i = 0; i < n; ++i) s[i] = QChar(bytes[i] == 0 ? ushort(32) : ushort(bytes[i]));
    } else {
        s.resize(n);
        for (qsizetype i = 0; i < n; ++i) s[i] = QChar(ushort(bytes[i]));
    }
    return s.trimmed();
}

QList<int> textToPaddedCodes(const QString &text, std::optional<int> maxLength, int minLength) {
    qsizetype n = text.size();
    // Padding comes after the cut, so 20 characters with maxLength 10 and minLength 14 give 10
    // codes and four zeros.
    if (maxLength && n > *maxLength) n = std::max(*maxLength, 0);
    QList<int> codes;
    codes.reserve(std::max<qsizetype>(n, minLength));
    for (qsizetype i = 0; i < n; ++i) codes.append(text.at(i).unicode());
    while (codes.size() < minLength) codes.append(0);
    return codes;
}

QByteArray pack7BitBytes(ByteView bytes) {
    const qsizetype n = bytes.size();
    QByteArray out((8 * n + 6) / 7, '\0');
    std::uint32_t acc = 0;
    int bits = 0;
    qsizetype o = 0;
    for (qsizetype i = 0; i < n; ++i) {
        acc |= std::uint32_t(bytes[i]) << bits;
        bits += 8;
        // Up to 6 bits can be left over, so a new byte may bring 14 and yield two outputs. 0xFF
        // alone becomes 0x7F, 0x01.
        while (bits >= 7) {
            out[o++] = char(acc & 0x7F);
            acc >>= 7;
            bits -= 7;
        }
    }
    if (bits > 0) out[o++] = char(acc & 0x7F);
    return out;
}

std::optional<QByteArray> tryUnpack7BitBytes(ByteView bytes) {
    const qsizetype m = bytes.size();
    // pack7BitBytes never produces a refused length: 7 bytes pack to 8, and 8 bytes pack to 10.
    if (!canUnpack7Bit(m)) return std::nullopt;
    // Every byte of a 7-bit stream is below 0x80; one that is not was damaged on the way (or is not 7-bit
    // data at all), and its top bit would silently bleed into the next output byte.
    for (qsizetype i = 0; i < m; ++i) {
        if (bytes[i] & 0x80) return std::nullopt;
    }
    // Three bytes carry 21 bits and give two bytes; the 5 bits left over are dropped.
    QByteArray out((7 * m + 1) / 8, '\0');
    std::uint32_t acc = 0;
    int bits = 0;
    qsizetype o = 0;
    for (qsizetype i = 0; i < m && o < out.size(); ++i) {
        acc |= std::uint32_t(bytes[i]) << bits;
        bits += 7;
        while (bits >= 8 && o < out.size()) {
            out[o++] = char(acc & 0xFF);
            acc >>= 8;
            bits -= 8;
        }
    }
    return out;
}

QByteArray unpack7BitBytes(ByteView bytes) {
    if (canUnpack7Bit(bytes.size())) {
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            if (bytes[i] & 0x80)
                throw RangeError(QStringLiteral("RangeError: byte %1 of a 7-bit payload has bit 7 set").arg(i));
        }
    }
    // Bytes with bit 7 set have already thrown for an acceptable length, so an empty result here
    // can only mean a bad length.
    auto out = tryUnpack7BitBytes(bytes);
    if (!out)
        throw RangeError(QStringLiteral("RangeError: a 7-bit payload of %1 bytes cannot be unpacked "
                                        "(one byte over a multiple of 8)")
                             .arg(bytes.size()));
    return *out;
}

} // namespace zyvo::codec
