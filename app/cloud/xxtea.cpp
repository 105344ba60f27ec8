/*
 * Turns enciphered Base64 text back into a string in stages, each giving up with nothing when it
 * fails. The bytes are packed into words, deciphered in place and cut to the length found in the
 * last word. That length and the UTF-8 test are the only checks on the result.
 */
#include "app/cloud/xxtea.h"

#include <QStringDecoder>

#include <vector>

namespace zyvo::cloud::xxtea {

namespace {

constexpr quint32 kDelta = 0x9E3779B9u;

std::vector<quint32> toWords(const QByteArray &bytes, bool withLength) {
    const qsizetype n = bytes.size();
    const qsizetype words = (n + 3) / 4;
    std::vector<quint32> v(size_t(words + (withLength ? 1 : 0)), 0);
    for (qsizetype i = 0; i < n; ++i) {
        v[size_t(i >> 2)] |= quint32(quint8(bytes[i])) << ((i & 3) * 8);
    }
    if (withLength) v.back() = quint32(n);
    return v;
}

// Unpacks the words; with the length check, only the first L bytes where the last word holds L, and
// nothing when L cannot be the length of this data.
std::optional<QByteArray> toBytes(const std::vector<quint32> &v, bool withLength) {
    qint64 n = qint64(v.size()) * 4;
    if (withLength) {
        if (v.empty()) return std::nullopt;
        const qint64 m = v.back();
        n -= 4;
        // With three words n is 8 here, so a length of 5 to 8 passes; 4 would have needed one word
        // less.
        if (m < n - 3 || m > n) return std::nullopt;
        n = m;
    }
    QByteArray out(n, '\0');
    for (qint64 i = 0; i < n; ++i) {
        out[i] = char((v[size_t(i >> 2)] >> ((i & 3) * 8)) & 0xFF);
    }
    return out;
}

std::vector<quint32> keyWords(QByteArray key) {
    // Exactly 16 bytes make four words, which keeps the index (p & 3) ^ e in mx inside the key.
    key = key.left(16);
    if (key.size() < 16) key.append(QByteArray(16 - key.size(), '\0'));
    return toWords(key, false);
}

inline quint32 mx(quint32 sum, quint32 y, quint32 z, quint32 p, quint32 e, const std::vector<quint32> &k) {
    return (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (k[(p & 3) ^ e] ^ z));
}

void decryptWords(std::vector<quint32> &v, const std::vector<quint32> &k) {
    const quint32 n = quint32(v.size());
    if (n < 2) return;
    const quint32 q = 6 + 52 / n;
    quint32 z, y = v[0], sum = q * kDelta;
    // sum loses one kDelta per pass and so reaches zero after exactly q passes: 32 for two words,
    // 6 for 53 or more.
    while (sum != 0) {
        const quint32 e = (sum >> 2) & 3;
        quint32 p = n - 1;
        for (; p > 0; --p) {
            // Going from last to first, z is still enciphered in this pass while y, except for the
            // last word, is already restored.
            z = v[p - 1];
            y = v[p] -= mx(sum, y, z, p, e, k);
        }
        z = v[n - 1];
        y = v[0] -= mx(sum, y, z, p, e, k);
        sum -= kDelta;
    }
}

} // namespace

std::optional<QByteArray> decrypt(const QByteArray &cipher, const QByteArray &key) {
    if (cipher.isEmpty()) return QByteArray();
    std::vector<quint32> v = toWords(cipher, false);
    decryptWords(v, keyWords(key));
    return toBytes(v, true);
}

std::optional<QString> decryptFromText(const QString &cipherText, const QString &keyText) {
    const auto decoded =
        QByteArray::fromBase64Encoding(cipherText.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return std::nullopt;
    const auto plain = decrypt(*decoded, keyText.toUtf8());
    if (!plain) return std::nullopt;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Naming QString forces the lazy decode to run before hasError() is asked.
    const QString text = utf8.decode(*plain);
    if (utf8.hasError()) return std::nullopt;
    return text;
}

} // namespace zyvo::cloud::xxtea
