#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace zyvo::cloud::xxtea {

// The reading half of XXTEA (Corrected Block TEA) in its common byte-array form, kept to take over a user
// record an older version stored enciphered (new records go to the secret store): the data is packed into
// little-endian 32-bit words, the last one holding the byte length; the key is the first 16 bytes of the
// key text (zero-filled when shorter). Empty input gives empty output.
// Nothing when the data's length word does not fit the data (a damaged or foreign cipher text).
std::optional<QByteArray> decrypt(const QByteArray &cipher, const QByteArray &key);

// Nothing for bad Base64, a bad length word or bytes that are not UTF-8.
std::optional<QString> decryptFromText(const QString &cipherText, const QString &keyText);

} // namespace zyvo::cloud::xxtea
