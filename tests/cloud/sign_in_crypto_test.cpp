#include "app/cloud/pkce.h"
#include "app/cloud/sign_in_decrypt.h"
#include "tests/cloud/sign_in_test_support.h"
#include "tests/support/log_capture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

#include <gtest/gtest.h>

using namespace zyvo;
using cloud::RSADecryptService;
using cloud::SignInDecryptError;

namespace {

QString decryptError(const QString &text) {
    try {
        RSADecryptService::decryptPayload(text);
    } catch (const SignInDecryptError &e) {
        return e.message();
    }
    return QStringLiteral("(no error)");
}

QString parseError(const QString &pem) {
    try {
        RSADecryptService::parsePrivateKeyPem(pem);
    } catch (const SignInDecryptError &e) {
        return e.message();
    }
    return QStringLiteral("(no error)");
}

class SignInDecryptTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { keys = new cloudtest::TestKeyPair; }
    static void TearDownTestSuite() {
        delete keys;
        keys = nullptr;
    }
    void SetUp() override { RSADecryptService::clearKey(); }
    void TearDown() override { RSADecryptService::clearKey(); }
    static cloudtest::TestKeyPair *keys;
};
cloudtest::TestKeyPair *SignInDecryptTest::keys = nullptr;

} // namespace

TEST(Pkce, verifierIsSixtyFourCharactersOfTheAlphabetWithoutUnderscore) {
    const QString alphabet = QString::fromLatin1(cloud::kPkceVerifierAlphabet);
    EXPECT_EQ(alphabet.size(), 65);
    QSet<QString> seen;
    for (int i = 0; i < 50; ++i) {
        const QString v = cloud::randomVerifier();
        ASSERT_EQ(v.size(), 64);
        EXPECT_FALSE(v.contains('_'));
        for (QChar c : v) EXPECT_TRUE(alphabet.contains(c)) << int(c.unicode());
        EXPECT_EQ(cloud::pkceChallengeS256(v).size(), 43);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 50);
}

TEST(Pkce, challengeIsTheUnpaddedBase64UrlOfTheSha256) {
    // The worked example of the PKCE standard.
    EXPECT_EQ(cloud::pkceChallengeS256("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk").toStdString(),
              "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
    struct Case {
        QByteArray bytes;
        QString expected;
    } cases[] = {{"", ""}, {"f", "Zg"}, {"fo", "Zm8"}, {"foo", "Zm9v"}, {"\xfb\xff", "-_8"}, {"\xfb\xff\xfe", "-__-"}};
    for (const auto &c : cases)
        EXPECT_EQ(cloud::base64UrlNoPadding(c.bytes).toStdString(), c.expected.toStdString()) << c.bytes.toHex().constData();
}

TEST_F(SignInDecryptTest, anEncryptedResultComesBackAsItsJsonObject) {
    RSADecryptService::configure(keys->pem());
    ASSERT_TRUE(RSADecryptService::hasKey());
    const QJsonObject o = RSADecryptService::decryptPayload(keys->encrypt(R"({"token":"t-1","uid":7,"isNew":true})"));
    EXPECT_EQ(o.value("token").toString(), "t-1");
    EXPECT_EQ(o.value("uid").toInt(), 7);
    EXPECT_TRUE(o.value("isNew").toBool());
}

TEST_F(SignInDecryptTest, aTamperedTagIsRefusedWithAClearMessage) {
    RSADecryptService::configure(keys->pem());
    QByteArray raw = keys->encryptRaw(R"({"token":"t-1"})");
    raw[raw.size() - 3] = char(raw.at(raw.size() - 3) ^ 0x01);
    const QString error = decryptError(QString::fromLatin1(raw.toBase64()));
    EXPECT_TRUE(error.startsWith("[RSADecrypt] AES-256-GCM decryption failed: ")) << error.toStdString();
    EXPECT_TRUE(error.contains("authentication tag does not match")) << error.toStdString();
}

TEST_F(SignInDecryptTest, plainJsonNeedsNoKey) {
    testkit::LogCapture log;
    EXPECT_EQ(RSADecryptService::decryptPayload("  {\"token\":\"x\"}\n").value("token").toString(), "x");
    EXPECT_TRUE(log.contains("[RSADecrypt] Data is plaintext JSON, no decryption needed"));
    const QJsonObject wrapped = RSADecryptService::decryptPayload("[1,2]");
    EXPECT_EQ(wrapped.keys(), QStringList{"_raw"});
    EXPECT_EQ(wrapped.value("_raw").toArray().size(), 2);
    EXPECT_FALSE(RSADecryptService::hasKey());
}

TEST_F(SignInDecryptTest, refusalsNameTheirCause) {
    EXPECT_EQ(decryptError("{not json"),
              "[RSADecrypt] Private key not configured. Call RSADecryptService.autoConfigure() or configure() first.");
    RSADecryptService::configure(keys->pem());
    const int k = keys->bytes();
    EXPECT_EQ(decryptError("{not json"), "[RSADecrypt] Invalid base64 payload");
    // k + 12 bytes: too short; k + 13 passes the length check and fails at the key's unwrapping.
    EXPECT_EQ(decryptError(QString::fromLatin1(QByteArray(k + 12, 'a').toBase64())),
              QString("[RSADecrypt] Encrypted data too short: %1 bytes, expected at least %2").arg(k + 12).arg(k + 13));
    EXPECT_TRUE(decryptError(QString::fromLatin1(QByteArray(k + 13, 'a').toBase64())).startsWith("[RSADecrypt] RSA-OAEP decryption failed: "));
    // A well-formed payload whose plaintext is not an object.
    EXPECT_EQ(decryptError(keys->encrypt("[1]")), "[RSADecrypt] Decrypted data is not a JSON object");
    EXPECT_EQ(decryptError(keys->encrypt("\xff\xfe")), "[RSADecrypt] Decrypted data is not valid UTF-8");
}

TEST_F(SignInDecryptTest, bothKeyFormsParseAndArmourIsOnlyRemoved) {
    const QString pkcs8 = keys->pem("PrivateKeyInfo");
    const QString pkcs1 = keys->pem("type-specific");
    ASSERT_TRUE(pkcs8.contains("BEGIN PRIVATE KEY"));
    ASSERT_TRUE(pkcs1.contains("BEGIN RSA PRIVATE KEY"));
    EXPECT_EQ(RSADecryptService::parsePrivateKeyPem(pkcs8).bits(), 2048);
    EXPECT_EQ(RSADecryptService::parsePrivateKeyPem(pkcs1).bits(), 2048);
    QString bare = pkcs1;
    bare.remove("-----BEGIN RSA PRIVATE KEY-----").remove("-----END RSA PRIVATE KEY-----");
    RSADecryptService::configure(bare);
    ASSERT_TRUE(RSADecryptService::hasKey());
    EXPECT_EQ(RSADecryptService::decryptPayload(keys->encrypt(R"({"a":1})")).value("a").toInt(), 1);
}

TEST_F(SignInDecryptTest, malformedKeysAreRefusedByName) {
    auto b64 = [](const QByteArray &der) { return QString::fromLatin1(der.toBase64()); };
    EXPECT_EQ(parseError(b64(QByteArray::fromHex("020101"))), "[RSADecrypt] Unsupported key format: expected SEQUENCE");
    EXPECT_EQ(parseError(b64(QByteArray::fromHex("3000"))), "[RSADecrypt] Empty ASN.1 sequence");
    EXPECT_EQ(parseError(b64(QByteArray::fromHex("3006020100020100"))), "[RSADecrypt] PKCS#1 key has insufficient elements: 2");
    // Nine elements whose modulus is an OCTET STRING.
    EXPECT_EQ(parseError(b64(QByteArray::fromHex("301b020100040101020101020101020101020101020101020101020101"))),
              "[RSADecrypt] Expected INTEGER at index 1, got OCTET STRING");
    EXPECT_TRUE(parseError(b64(QByteArray::fromHex("30"))).startsWith("[RSADecrypt] Failed to parse ASN.1: "));
    // Nine small integers whose primes do not multiply to the modulus.
    EXPECT_TRUE(parseError(b64(QByteArray::fromHex("301b020100020123020103020105020107020101020101020101020101")))
                    .contains("do not multiply to the modulus"));
}

TEST_F(SignInDecryptTest, aFailedConfigureClearsTheKeyAndAutoConfigureSkipsALoadedOne) {
    testkit::LogCapture log;
    RSADecryptService::configure(keys->pem());
    RSADecryptService::autoConfigure();
    EXPECT_TRUE(log.contains("[RSADecrypt] Private key already loaded, skipping"));
    RSADecryptService::configure("not a key");
    EXPECT_FALSE(RSADecryptService::hasKey());
    EXPECT_TRUE(log.contains("[RSADecrypt] Failed to load RSA private key: "));
    // No deployment key in this tree: the built-in one is empty and the service stays without a key.
    RSADecryptService::autoConfigure();
    EXPECT_FALSE(RSADecryptService::hasKey());
}
