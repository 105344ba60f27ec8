#include "app/cloud/sign_in_decrypt.h"

#include "app/cloud/crypto_library.h"
#include "app/frame/preferences.h"
#include "engine/logger.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QRegularExpression>
#include <QStringDecoder>

#include <openssl/asn1.h>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/rsa.h>

#include <array>
#include <memory>
#include <optional>

namespace zyvo::cloud {

struct SignInPrivateKey::Impl {
    EVP_PKEY *pkey = nullptr;
    ~Impl() { EVP_PKEY_free(pkey); }
};

int SignInPrivateKey::bits() const { return m_impl && m_impl->pkey ? EVP_PKEY_get_bits(m_impl->pkey) : 0; }

namespace {

constexpr int kNonceBytes = 12;
constexpr int kTagBytes = 16;
constexpr int kAesKeyBytes = 32;

// The built-in key in its masked form. This source tree carries no deployment key: the data table is filled
// by the deployment (or a key file is named by the setting), and without either every encrypted result is
// refused as "not configured".
constexpr std::array<quint8, 32> kKeyMask = {0x5a, 0x13, 0xc7, 0x88, 0x21, 0x9e, 0x4f, 0x02, 0xb6, 0x71, 0xe3,
                                             0x3c, 0x95, 0x08, 0xda, 0x67, 0x1f, 0xa4, 0x50, 0xcb, 0x2e, 0x89,
                                             0xf6, 0x33, 0x7d, 0xc0, 0x14, 0xab, 0x62, 0x9d, 0x48, 0xe5};
const QByteArray &keyDataTable() {
    static const QByteArray table;
    return table;
}

std::optional<SignInPrivateKey> &signInPrivateKey() {
    static std::optional<SignInPrivateKey> key;
    return key;
}

QString sslCause() {
    const unsigned long code = ERR_get_error();
    ERR_clear_error();
    if (code == 0) return QStringLiteral("unknown error");
    char buffer[256];
    ERR_error_string_n(code, buffer, sizeof buffer);
    return QString::fromLatin1(buffer);
}

using TypePtr = std::unique_ptr<ASN1_TYPE, decltype(&ASN1_TYPE_free)>;
struct SequenceDeleter {
    void operator()(ASN1_SEQUENCE_ANY *s) const { sk_ASN1_TYPE_pop_free(s, ASN1_TYPE_free); }
};
using SequencePtr = std::unique_ptr<ASN1_SEQUENCE_ANY, SequenceDeleter>;
struct BnDeleter {
    void operator()(BIGNUM *b) const { BN_clear_free(b); }
};
using BnPtr = std::unique_ptr<BIGNUM, BnDeleter>;

// One DER object's type, then its elements when it is a SEQUENCE.
TypePtr parseObject(const QByteArray &der) {
    const unsigned char *p = reinterpret_cast<const unsigned char *>(der.constData());
    return TypePtr(d2i_ASN1_TYPE(nullptr, &p, long(der.size())), &ASN1_TYPE_free);
}
SequencePtr parseSequence(const QByteArray &der) {
    const unsigned char *p = reinterpret_cast<const unsigned char *>(der.constData());
    return SequencePtr(d2i_ASN1_SEQUENCE_ANY(nullptr, &p, long(der.size())));
}

QString kindName(int type) { return QString::fromLatin1(ASN1_tag2str(type)); }

// The cryptography library is loaded with the first key or payload; without it nothing can be decrypted,
// and the reason says so rather than an empty OpenSSL error.
void requireCryptoLibrary() {
    QString why;
    if (!cryptoLibraryLoaded(&why))
        throw SignInDecryptError(QStringLiteral("[RSADecrypt] The cryptography library cannot be loaded: ") + why);
}

} // namespace

QString RSADecryptService::buildSignInKeyPem() {
    const QByteArray &data = keyDataTable();
    QString pem;
    pem.reserve(data.size());
    for (qsizetype i = 0; i < data.size(); ++i)
        pem.append(QChar(quint8(data.at(i)) ^ kKeyMask[std::size_t(i % qsizetype(kKeyMask.size()))]));
    return pem;
}

SignInPrivateKey RSADecryptService::parsePrivateKeyPem(const QString &pemText) {
    requireCryptoLibrary();
    QString body = pemText;
    for (const char *armour : {"-----BEGIN PRIVATE KEY-----", "-----END PRIVATE KEY-----",
                               "-----BEGIN RSA PRIVATE KEY-----", "-----END RSA PRIVATE KEY-----"})
        body.remove(QLatin1String(armour));
    body.remove(QRegularExpression(QStringLiteral("\\s")));
    auto decoded = QByteArray::fromBase64Encoding(body.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) throw SignInDecryptError(QStringLiteral("[RSADecrypt] Failed to parse ASN.1: the key text is not base64"));
    const QByteArray der = *decoded;
    TypePtr top = parseObject(der);
    if (!top) throw SignInDecryptError(QStringLiteral("[RSADecrypt] Failed to parse ASN.1: ") + sslCause());
    if (ASN1_TYPE_get(top.get()) != V_ASN1_SEQUENCE)
        throw SignInDecryptError(QStringLiteral("[RSADecrypt] Unsupported key format: expected SEQUENCE"));
    SequencePtr seq = parseSequence(der);
    if (!seq) throw SignInDecryptError(QStringLiteral("[RSADecrypt] Failed to parse ASN.1: ") + sslCause());
    const int count = sk_ASN1_TYPE_num(seq.get());
    if (count < 1) throw SignInDecryptError(QStringLiteral("[RSADecrypt] Empty ASN.1 sequence"));
    if (count >= 3) {
        ASN1_TYPE *element = sk_ASN1_TYPE_value(seq.get(), 2);
        if (ASN1_TYPE_get(element) == V_ASN1_OCTET_STRING) {
            const ASN1_OCTET_STRING *octets = element->value.octet_string;
            return parsePkcs1PrivateKey(QByteArray(reinterpret_cast<const char *>(ASN1_STRING_get0_data(octets)),
                                                   ASN1_STRING_length(octets)));
        }
    }
    return parsePkcs1PrivateKey(der);
}

SignInPrivateKey RSADecryptService::parsePkcs1PrivateKey(const QByteArray &der) {
    requireCryptoLibrary();
    TypePtr top = parseObject(der);
    if (!top) throw SignInDecryptError(QStringLiteral("[RSADecrypt] Failed to parse PKCS#1: ") + sslCause());
    if (ASN1_TYPE_get(top.get()) != V_ASN1_SEQUENCE)
        throw SignInDecryptError(QStringLiteral("[RSADecrypt] PKCS#1 key is not a SEQUENCE"));
    SequencePtr seq = parseSequence(der);
    if (!seq) throw SignInDecryptError(QStringLiteral("[RSADecrypt] Failed to parse PKCS#1: ") + sslCause());
    const int count = sk_ASN1_TYPE_num(seq.get());
    if (count < 9)
        throw SignInDecryptError(QStringLiteral("[RSADecrypt] PKCS#1 key has insufficient elements: ") + QString::number(count));
    BnPtr numbers[4];
    const int indexes[4] = {1, 3, 4, 5}; // modulus, private exponent, first prime, second prime
    for (int i = 0; i < 4; ++i) {
        ASN1_TYPE *element = sk_ASN1_TYPE_value(seq.get(), indexes[i]);
        const int type = ASN1_TYPE_get(element);
        if (type != V_ASN1_INTEGER)
            throw SignInDecryptError(QStringLiteral("[RSADecrypt] Expected INTEGER at index ") + QString::number(indexes[i]) +
                                     QStringLiteral(", got ") + kindName(type));
        numbers[i].reset(ASN1_INTEGER_to_BN(element->value.integer, nullptr));
        if (!numbers[i]) throw SignInDecryptError(QStringLiteral("[RSADecrypt] Failed to parse PKCS#1: ") + sslCause());
    }
    BIGNUM *n = numbers[0].get(), *d = numbers[1].get(), *p = numbers[2].get(), *q = numbers[3].get();
    std::unique_ptr<BN_CTX, decltype(&BN_CTX_free)> ctx(BN_CTX_new(), &BN_CTX_free);
    BnPtr product(BN_new()), p1(BN_dup(p)), q1(BN_dup(q)), gcd(BN_new()), lambda(BN_new()), e(BN_new());
    BnPtr dmp1(BN_new()), dmq1(BN_new()), iqmp(BN_new()), rem(BN_new());
    const auto invalid = [] { return SignInDecryptError(QStringLiteral("[RSADecrypt] Invalid RSA private key: ") + sslCause()); };
    if (!ctx || !BN_mul(product.get(), p, q, ctx.get())) throw invalid();
    if (BN_cmp(product.get(), n) != 0)
        throw SignInDecryptError(QStringLiteral("[RSADecrypt] Invalid RSA private key: the primes do not multiply to the modulus"));
    // The public exponent: d's inverse modulo lcm(p-1, q-1).
    if (!BN_sub_word(p1.get(), 1) || !BN_sub_word(q1.get(), 1) || !BN_gcd(gcd.get(), p1.get(), q1.get(), ctx.get()) ||
        !BN_mul(lambda.get(), p1.get(), q1.get(), ctx.get()) ||
        !BN_div(lambda.get(), rem.get(), lambda.get(), gcd.get(), ctx.get()) ||
        !BN_mod_inverse(e.get(), d, lambda.get(), ctx.get()) || !BN_mod(dmp1.get(), d, p1.get(), ctx.get()) ||
        !BN_mod(dmq1.get(), d, q1.get(), ctx.get()) || !BN_mod_inverse(iqmp.get(), q, p, ctx.get()))
        throw invalid();
    std::unique_ptr<OSSL_PARAM_BLD, decltype(&OSSL_PARAM_BLD_free)> bld(OSSL_PARAM_BLD_new(), &OSSL_PARAM_BLD_free);
    if (!bld || !OSSL_PARAM_BLD_push_BN(bld.get(), OSSL_PKEY_PARAM_RSA_N, n) ||
        !OSSL_PARAM_BLD_push_BN(bld.get(), OSSL_PKEY_PARAM_RSA_E, e.get()) ||
        !OSSL_PARAM_BLD_push_BN(bld.get(), OSSL_PKEY_PARAM_RSA_D, d) ||
        !OSSL_PARAM_BLD_push_BN(bld.get(), OSSL_PKEY_PARAM_RSA_FACTOR1, p) ||
        !OSSL_PARAM_BLD_push_BN(bld.get(), OSSL_PKEY_PARAM_RSA_FACTOR2, q) ||
        !OSSL_PARAM_BLD_push_BN(bld.get(), OSSL_PKEY_PARAM_RSA_EXPONENT1, dmp1.get()) ||
        !OSSL_PARAM_BLD_push_BN(bld.get(), OSSL_PKEY_PARAM_RSA_EXPONENT2, dmq1.get()) ||
        !OSSL_PARAM_BLD_push_BN(bld.get(), OSSL_PKEY_PARAM_RSA_COEFFICIENT1, iqmp.get()))
        throw invalid();
    std::unique_ptr<OSSL_PARAM, decltype(&OSSL_PARAM_free)> params(OSSL_PARAM_BLD_to_param(bld.get()), &OSSL_PARAM_free);
    std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> kctx(EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr),
                                                                     &EVP_PKEY_CTX_free);
    EVP_PKEY *pkey = nullptr;
    if (!params || !kctx || EVP_PKEY_fromdata_init(kctx.get()) <= 0 ||
        EVP_PKEY_fromdata(kctx.get(), &pkey, EVP_PKEY_KEYPAIR, params.get()) <= 0)
        throw invalid();
    auto impl = std::make_shared<SignInPrivateKey::Impl>();
    impl->pkey = pkey;
    SignInPrivateKey key(impl);
    engine::zlog(QStringLiteral("[RSADecrypt] RSA key parsed: ") + QString::number(key.bits()) + QStringLiteral(" bits"));
    return key;
}

QByteArray RSADecryptService::rsaOaepDecrypt(const SignInPrivateKey &key, const QByteArray &block) {
    requireCryptoLibrary();
    const auto fail = [](const QString &cause) {
        return SignInDecryptError(QStringLiteral("[RSADecrypt] RSA-OAEP decryption failed: ") + cause);
    };
    std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> ctx(EVP_PKEY_CTX_new(key.impl().pkey, nullptr),
                                                                    &EVP_PKEY_CTX_free);
    if (!ctx || EVP_PKEY_decrypt_init(ctx.get()) <= 0 || EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_OAEP_PADDING) <= 0 ||
        EVP_PKEY_CTX_set_rsa_oaep_md(ctx.get(), EVP_sha256()) <= 0 || EVP_PKEY_CTX_set_rsa_mgf1_md(ctx.get(), EVP_sha256()) <= 0)
        throw fail(sslCause());
    const auto *in = reinterpret_cast<const unsigned char *>(block.constData());
    size_t outLength = 0;
    if (EVP_PKEY_decrypt(ctx.get(), nullptr, &outLength, in, size_t(block.size())) <= 0) throw fail(sslCause());
    QByteArray out(qsizetype(outLength), Qt::Uninitialized);
    if (EVP_PKEY_decrypt(ctx.get(), reinterpret_cast<unsigned char *>(out.data()), &outLength, in, size_t(block.size())) <= 0)
        throw fail(sslCause());
    out.truncate(qsizetype(outLength));
    return out;
}

QByteArray RSADecryptService::aesGcmDecrypt(const QByteArray &key, const QByteArray &nonce, const QByteArray &body) {
    requireCryptoLibrary();
    const auto fail = [](const QString &cause) {
        return SignInDecryptError(QStringLiteral("[RSADecrypt] AES-256-GCM decryption failed: ") + cause);
    };
    if (key.size() != kAesKeyBytes) throw fail(QStringLiteral("the key has ") + QString::number(key.size()) + QStringLiteral(" bytes, not 32"));
    if (nonce.size() != kNonceBytes) throw fail(QStringLiteral("the nonce has ") + QString::number(nonce.size()) + QStringLiteral(" bytes, not 12"));
    if (body.size() < kTagBytes) throw fail(QStringLiteral("the data is shorter than its 16-byte authentication tag"));
    const qsizetype cipherLength = body.size() - kTagBytes;
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    const auto *k = reinterpret_cast<const unsigned char *>(key.constData());
    const auto *iv = reinterpret_cast<const unsigned char *>(nonce.constData());
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceBytes, nullptr) != 1 ||
        EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, k, iv) != 1)
        throw fail(sslCause());
    QByteArray out(cipherLength + kTagBytes, Qt::Uninitialized);
    int written = 0;
    if (cipherLength > 0 &&
        EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char *>(out.data()), &written,
                          reinterpret_cast<const unsigned char *>(body.constData()), int(cipherLength)) != 1)
        throw fail(sslCause());
    QByteArray tag = body.right(kTagBytes);
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagBytes, tag.data()) != 1) throw fail(sslCause());
    int finalBytes = 0;
    if (EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char *>(out.data()) + written, &finalBytes) != 1) {
        ERR_clear_error();
        throw fail(QStringLiteral("the authentication tag does not match (the data was altered or was not meant for this key)"));
    }
    out.truncate(written + finalBytes);
    return out;
}

void RSADecryptService::configure(const QString &pem) {
    try {
        signInPrivateKey() = parsePrivateKeyPem(pem);
        engine::zlog(QStringLiteral("[RSADecrypt] RSA private key loaded successfully"));
    } catch (const SignInDecryptError &e) {
        signInPrivateKey().reset();
        engine::zlog(QStringLiteral("[RSADecrypt] Failed to load RSA private key: ") + e.message());
    }
}

void RSADecryptService::autoConfigure() {
    if (signInPrivateKey()) {
        engine::zlog(QStringLiteral("[RSADecrypt] Private key already loaded, skipping"));
        return;
    }
    QString pem;
    const std::optional<QString> file = frame::preferences() ? frame::preferences()->getString(QString::fromLatin1(kKeyFileSetting))
                                                            : std::nullopt;
    if (file && !file->trimmed().isEmpty()) {
        QFile f(file->trimmed());
        if (f.open(QIODevice::ReadOnly)) pem = QString::fromLatin1(f.readAll());
        else engine::zlog(QStringLiteral("[RSADecrypt] Failed to load RSA private key: cannot read the key file"));
    } else {
        pem = buildSignInKeyPem();
    }
    configure(pem);
}

bool RSADecryptService::hasKey() { return signInPrivateKey().has_value(); }
void RSADecryptService::clearKey() { signInPrivateKey().reset(); }

QJsonObject RSADecryptService::decryptPayload(const QString &input) {
    const QString text = input.trimmed();
    if (text.startsWith(QLatin1Char('{')) || text.startsWith(QLatin1Char('['))) {
        engine::zlog(QStringLiteral("[RSADecrypt] Data is plaintext JSON, no decryption needed"));
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
        if (error.error == QJsonParseError::NoError) {
            if (doc.isObject()) return doc.object();
            return QJsonObject{{QStringLiteral("_raw"), doc.array()}};
        }
    }
    const std::optional<SignInPrivateKey> &key = signInPrivateKey();
    if (!key)
        throw SignInDecryptError(QStringLiteral(
            "[RSADecrypt] Private key not configured. Call RSADecryptService.autoConfigure() or configure() first."));
    auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        throw SignInDecryptError(QStringLiteral("[RSADecrypt] Invalid base64 payload"));
    const QByteArray bytes = *decoded;
    const int k = key->bytes();
    if (bytes.size() < k + 13)
        throw SignInDecryptError(QStringLiteral("[RSADecrypt] Encrypted data too short: ") + QString::number(bytes.size()) +
                                 QStringLiteral(" bytes, expected at least ") + QString::number(k + 13));
    const QByteArray aesKey = rsaOaepDecrypt(*key, bytes.left(k));
    const QByteArray plain = aesGcmDecrypt(aesKey, bytes.mid(k, kNonceBytes), bytes.mid(k + kNonceBytes));
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString json = utf8.decode(plain);
    if (utf8.hasError()) throw SignInDecryptError(QStringLiteral("[RSADecrypt] Decrypted data is not valid UTF-8"));
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        throw SignInDecryptError(QStringLiteral("[RSADecrypt] Decrypted data is not a JSON object"));
    return doc.object();
}

} // namespace zyvo::cloud
