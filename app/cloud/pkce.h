#pragma once

#include <QByteArray>
#include <QString>

namespace zyvo::cloud {

// The 65 characters a PKCE verifier is drawn from (no underscore).
inline constexpr const char *kPkceVerifierAlphabet = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-~";
constexpr int kPkceVerifierLength = 64;

// 64 characters of the alphabet, each drawn uniformly from the system's cryptographic random source.
QString randomVerifier();
// base64url (the URL-safe alphabet) with every "=" removed.
QString base64UrlNoPadding(const QByteArray &bytes);
// The S256 challenge: base64url without padding of the SHA-256 digest of the verifier's UTF-8 bytes.
QString pkceChallengeS256(const QString &verifier);

} // namespace zyvo::cloud
