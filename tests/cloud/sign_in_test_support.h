/*
 * Supplies the far ends of a sign-in, so that tests need neither a real backend nor a real
 * browser. TestKeyPair owns one RSA key: pem() exports it for the decrypting side, while encrypt()
 * seals a text under a random AES key and has wrap() encrypt that AES key with the same RSA key.
 * browse() sends one HTTP request, blocks until its reply has finished and returns the status,
 * body and headers as plain values.
 */
#pragma once

// Test-side halves of the sign-in protocols: a key pair and the backend's hybrid encryption, and a client
// that plays the browser against the app's loopback server.

#include "tests/support/await_task.h"

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QString>

#include <openssl/core_names.h>
#include <openssl/encoder.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <memory>

namespace zyvo::cloudtest {

// A fresh RSA key pair; the backend's half encrypts, the app's half is handed over as PEM.
class TestKeyPair {
public:
    explicit TestKeyPair(unsigned bits = 2048) : m_key(EVP_RSA_gen(bits)) {}
    ~TestKeyPair() { EVP_PKEY_free(m_key); }
    // The destructor frees m_key, so a copy would free the same key twice.
    TestKeyPair(const TestKeyPair &) = delete;
    TestKeyPair &operator=(const TestKeyPair &) = delete;

    // "PrivateKeyInfo" gives the PKCS#8 form, "type-specific" the PKCS#1 RSAPrivateKey.
    QString pem(const char *structure = "PrivateKeyInfo") const {
        // EVP_PKEY_KEYPAIR selects the private part together with the public one.
        OSSL_ENCODER_CTX *ctx = OSSL_ENCODER_CTX_new_for_pkey(m_key, EVP_PKEY_KEYPAIR, "PEM", structure, nullptr);
        unsigned char *data = nullptr;
        size_t length = 0;
        QString out;
        // The encoder allocates the buffer itself because data starts out null, which is why it is
        // released with OPENSSL_free below. On failure data stays null, which that call accepts,
        // and the result is an empty string.
        if (ctx && OSSL_ENCODER_to_data(ctx, &data, &length) == 1) out = QString::fromLatin1(reinterpret_cast<char *>(data), int(length));
        OPENSSL_free(data);
        OSSL_ENCODER_CTX_free(ctx);
        return out;
    }
    // The length of a wrapped key, rounded up to whole bytes: 2048 bits give 256. In encryptRaw()
    // the nonce starts at this offset.
    int bytes() const { return (EVP_PKEY_get_bits(m_key) + 7) / 8; }

    // OAEP with SHA-256 takes at most bytes() - 66 bytes of input. A 2048-bit key leaves room for
    // 190, so the 32-byte AES key fits.
    QByteArray wrap(const QByteArray &aesKey) const {
        EVP_PKEY_CTX *ctx = EVP_PKEY_CTX_new(m_key, nullptr);
        EVP_PKEY_encrypt_init(ctx);
        EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_OAEP_PADDING);
        // The decrypting side must use SHA-256 for both the OAEP digest and the MGF1 mask, or
        // unwrapping fails.
        EVP_PKEY_CTX_set_rsa_oaep_md(ctx, EVP_sha256());
        EVP_PKEY_CTX_set_rsa_mgf1_md(ctx, EVP_sha256());
        size_t length = 0;
        const auto *in = reinterpret_cast<const unsigned char *>(aesKey.constData());
        // With a null output this call just reports the largest possible size. The second call
        // does the work and sets length to the bytes really written.
        EVP_PKEY_encrypt(ctx, nullptr, &length, in, size_t(aesKey.size()));
        QByteArray out(int(length), '\0');
        EVP_PKEY_encrypt(ctx, reinterpret_cast<unsigned char *>(out.data()), &length, in, size_t(aesKey.size()));
        EVP_PKEY_CTX_free(ctx);
        out.truncate(int(length));
        return out;
    }

    // The raw payload: wrapped key, 12-byte nonce, ciphertext and 16-byte tag.
    QByteArray encryptRaw(const QByteArray &plain) const {
        QByteArray key(32, '\0'), nonce(12, '\0');
        // fillRange counts 32-bit words, so 8 words fill the 32-byte key and 3 fill the 12-byte
        // nonce.
        QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(key.data()), 8);
        QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(nonce.data()), 3);
        EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
        // The cipher is chosen first without key or nonce, because the nonce length has to be set
        // before the nonce is passed in.
        EVP_EncryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr);
        EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_IVLEN, 12, nullptr);
        EVP_EncryptInit_ex(ctx, nullptr, nullptr, reinterpret_cast<const unsigned char *>(key.constData()),
                           reinterpret_cast<const unsigned char *>(nonce.constData()));
        QByteArray cipher(plain.size() + 16, '\0');
        int written = 0, last = 0;
        EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char *>(cipher.data()), &written,
                          reinterpret_cast<const unsigned char *>(plain.constData()), plain.size());
        EVP_EncryptFinal_ex(ctx, reinterpret_cast<unsigned char *>(cipher.data()) + written, &last);
        QByteArray tag(16, '\0');
        // The tag exists only after EVP_EncryptFinal_ex. GCM adds no padding, so 5 plain bytes
        // under a 2048-bit key give 256 + 12 + 5 + 16 = 289 bytes in all.
        EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, 16, tag.data());
        EVP_CIPHER_CTX_free(ctx);
        cipher.truncate(written + last);
        return wrap(key) + nonce + cipher + tag;
    }
    QString encrypt(const QByteArray &plain) const { return QString::fromLatin1(encryptRaw(plain).toBase64()); }

private:
    EVP_PKEY *m_key;
};

// One exchange with the loopback server, waited for on the reply's own signal (with a guard).
struct BrowserAnswer {
    int status = 0;
    QByteArray body;
    // browse() stores the names in lower case, so the lookup ignores case. A missing header gives
    // an empty array.
    QByteArray header(const char *name) const { return headers.value(QByteArray(name).toLower()); }
    QMap<QByteArray, QByteArray> headers;
};

inline BrowserAnswer browse(QNetworkAccessManager &nam, const QUrl &url, const QByteArray &method = "GET",
                            const QByteArray &body = {}, const QByteArray &contentType = "application/json") {
    QNetworkRequest request(url);
    if (!body.isEmpty()) request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    QNetworkReply *reply = nam.sendCustomRequest(request, method, body);
    testkit::spinUntil([reply] { return reply->isFinished(); });
    BrowserAnswer a;
    // Stays 0 when no HTTP response arrived, since the attribute is then an invalid QVariant.
    a.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    a.body = reply->readAll();
    for (const auto &pair : reply->rawHeaderPairs()) a.headers.insert(pair.first.toLower(), pair.second);
    reply->deleteLater();
    return a;
}

} // namespace zyvo::cloudtest
