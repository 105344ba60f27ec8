#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

// The writing half of XXTEA as an older version stored its user record, so tests can make such records
// for the app's reading half (app/cloud/xxtea.h). Same packing and key rule: little-endian words plus a
// length word, the key's first 16 bytes (zero-filled).
namespace zyvo::testkit::legacy_cipher {

inline std::vector<quint32> words(const QByteArray &bytes, bool withLength) {
    const qsizetype n = bytes.size();
    std::vector<quint32> v(size_t((n + 3) / 4 + (withLength ? 1 : 0)), 0);
    for (qsizetype i = 0; i < n; ++i) v[size_t(i >> 2)] |= quint32(quint8(bytes[i])) << ((i & 3) * 8);
    if (withLength) v.back() = quint32(n);
    return v;
}

inline QByteArray encrypt(const QByteArray &plain, QByteArray key) {
    if (plain.isEmpty()) return {};
    key = key.left(16);
    if (key.size() < 16) key.append(QByteArray(16 - key.size(), '\0'));
    const std::vector<quint32> k = words(key, false);
    std::vector<quint32> v = words(plain, true);
    const quint32 n = quint32(v.size());
    auto mx = [&k](quint32 sum, quint32 y, quint32 z, quint32 p, quint32 e) {
        return (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (k[(p & 3) ^ e] ^ z));
    };
    quint32 z = v[n - 1], y, sum = 0;
    for (quint32 q = 6 + 52 / n; q > 0; --q) {
        sum += 0x9E3779B9u;
        const quint32 e = (sum >> 2) & 3;
        quint32 p = 0;
        for (; p < n - 1; ++p) {
            y = v[p + 1];
            z = v[p] += mx(sum, y, z, p, e);
        }
        y = v[0];
        z = v[n - 1] += mx(sum, y, z, p, e);
    }
    QByteArray out(qsizetype(n) * 4, '\0');
    for (qsizetype i = 0; i < out.size(); ++i) out[i] = char((v[size_t(i >> 2)] >> ((i & 3) * 8)) & 0xFF);
    return out;
}

// Base64 of the encryption of the text's UTF-8 bytes.
inline QString encryptToText(const QString &text, const QString &keyText) {
    return QString::fromLatin1(encrypt(text.toUtf8(), keyText.toUtf8()).toBase64());
}

} // namespace zyvo::testkit::legacy_cipher
