#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <memory>
#include <stdexcept>

namespace zyvo::cloud {

// The errors of the sign-in result decryption; every text begins with "[RSADecrypt] ".
class SignInDecryptError : public std::runtime_error {
public:
    explicit SignInDecryptError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// One RSA private key as the service holds it (an OpenSSL key underneath).
class SignInPrivateKey {
public:
    struct Impl;
    explicit SignInPrivateKey(std::shared_ptr<Impl> impl) : m_impl(std::move(impl)) {}
    int bits() const;
    int bytes() const { return (bits() + 7) / 8; }
    Impl &impl() const { return *m_impl; }

private:
    std::shared_ptr<Impl> m_impl;
};

// Turns the backend's encrypted sign-in results back into JSON objects. The payload is base64 of: the AES
// key wrapped with RSA-OAEP (SHA-256, MGF1-SHA-256, empty label) in the first k bytes (k = key length),
// a 12-byte nonce, then the AES-256-GCM ciphertext and its 16-byte tag. One key serves the whole run.
class RSADecryptService {
public:
    // The preference naming a PEM file whose key replaces the one built into the application.
    static constexpr const char *kKeyFileSetting = "signIn.resultKeyFile";

    // Loads the key once (the key file of the setting when one is set, else the built-in one).
    static void autoConfigure();
    // Parses the PEM text and keeps its key; a failure clears the key and is only logged.
    static void configure(const QString &pem);
    static bool hasKey();
    static void clearKey();
    // The JSON object of a plain-JSON or an encrypted text; throws SignInDecryptError.
    static QJsonObject decryptPayload(const QString &text);

    // The built-in key's PEM text: the data table unmasked with the mask table.
    static QString buildSignInKeyPem();
    static SignInPrivateKey parsePrivateKeyPem(const QString &pem);
    static SignInPrivateKey parsePkcs1PrivateKey(const QByteArray &der);
    static QByteArray rsaOaepDecrypt(const SignInPrivateKey &key, const QByteArray &block);
    static QByteArray aesGcmDecrypt(const QByteArray &key, const QByteArray &nonce, const QByteArray &body);
};

} // namespace zyvo::cloud
