#pragma once

#include "app/codec/byte_view.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace zyvo::codec {

// Name bytes to text: with strip, trailing zeros are dropped and inner zeros become spaces; surrounding
// white space is always trimmed. One character per byte.
QString bytesToText(ByteView bytes, bool strip = true);

// The text's UTF-16 code units, cut to maxLength when given, zero-padded to minLength.
QList<int> textToPaddedCodes(const QString &text, std::optional<int> maxLength = std::nullopt, int minLength = 14);

// MIDI-safe 7-bit packing: n bytes become (8n + 6) / 7 bytes, bit stream least significant bit first.
QByteArray pack7BitBytes(ByteView bytes);
// The inverse: m bytes become (7m + 1) / 8. A length of 8k + 1 bytes (1, 9, 17, ...) cannot be unpacked
// (its last byte would need a bit past the end) and fails with a RangeError naming the length; so does a
// payload with bit 7 set in any byte.
QByteArray unpack7BitBytes(ByteView bytes);
// The same without throwing: nothing for a length that cannot be unpacked or a byte with bit 7 set.
std::optional<QByteArray> tryUnpack7BitBytes(ByteView bytes);
// Whether unpack7BitBytes accepts a payload of this many bytes.
inline bool canUnpack7Bit(qsizetype length) { return length % 8 != 1; }

} // namespace zyvo::codec
