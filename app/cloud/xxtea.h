#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace zyvo::cloud::xxtea {

// XXTEA (Corrected Block TEA) in its common byte-array form: the data is packed into little-endian
// 32-bit words with one more word holding the byte length; the key is the first 16 bytes of the key text
// (zero-filled when shorter). Empty input gives empty output.
QByteArray encrypt(const QByteArray &plain, const QByteArray &key);
// Nothing when the data's length word does not fit the data (a damaged or foreign cipher text).
std::optional<QByteArray> decrypt(const QByteArray &cipher, const QByteArray &key);

// Base64 of the encryption of the text's UTF-8 bytes.
QString encryptToText(const QString &text, const QString &keyText);
// Nothing for bad Base64, a bad length word or bytes that are not UTF-8.
std::optional<QString> decryptFromText(const QString &cipherText, const QString &keyText);

} // namespace zyvo::cloud::xxtea
