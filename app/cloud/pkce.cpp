/*
 * Produces the two values of a PKCE exchange: a random 64-character verifier and the challenge
 * computed from it with SHA-256 and unpadded base64url.
 */
#include "app/cloud/pkce.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

#include <cstring>

namespace zyvo::cloud {

QString randomVerifier() {
    const int size = int(std::strlen(kPkceVerifierAlphabet));
    QString out;
    out.reserve(kPkceVerifierLength);
    // bounded() draws without modulo bias.
    for (int i = 0; i < kPkceVerifierLength; ++i)
        out.append(QLatin1Char(kPkceVerifierAlphabet[QRandomGenerator::system()->bounded(size)]));
    return out;
}

QString base64UrlNoPadding(const QByteArray &bytes) {
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString pkceChallengeS256(const QString &verifier) {
    // The 32-byte digest encodes to 44 characters ending in one "=", so the challenge has 43.
    return base64UrlNoPadding(QCryptographicHash::hash(verifier.toUtf8(), QCryptographicHash::Sha256));
}

} // namespace zyvo::cloud
