/*
 * Checks how the user record and region settings are read from and written to JSON, how the cipher
 * text is decrypted, and how stored user info is decoded from either form. Encryption comes from
 * the test helper and decryption from the application's code, and both are also held to fixed
 * cipher texts. JSON output is compared as text, so key order matters as much as the values.
 */
#include "app/cloud/user_record.h"
#include "app/cloud/user_record_store.h"
#include "app/cloud/xxtea.h"
#include "tests/support/legacy_cipher.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace zyvo::cloud;
namespace legacy = zyvo::testkit::legacy_cipher;

namespace {

// Forty characters, of which the cipher uses just the first sixteen as plain bytes; the hex digits
// are not decoded.
const QString kDefaultKey = "c41a9e0d27b35f68e0c7d19a42b6f3e85d0a7c19";
// Stored text is compared character by character, so the order and exact spelling of the keys,
// uCommet included, must stay. An empty record has uid -1, not 0.
const QString kEmptyRecordJson =
    R"({"uid":-1,"name":"","level":0,"email":"","token":"","refreshToken":"","avatar":"","userCode":"",)"
    R"("uCommet":"","phone":"","realNameStatus":0,"points":0})";

} // namespace

TEST(UserRecordJson, emptyRecordWritesTheTwelveKeysInOrder) {
    EXPECT_EQ(QString::fromUtf8(userRecordToJsonText(UserRecord{})), kEmptyRecordJson);
}

TEST(UserRecordJson, missingKeysTakeTheEmptyRecordsValuesAndWrongKindsAreUnreadable) {
    auto r = userRecordFromJson(QJsonDocument::fromJson(R"({"name":"Ada","token":"t"})").object());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->uid, -1);
    EXPECT_EQ(r->name, "Ada");
    EXPECT_EQ(r->level, 0);
    EXPECT_EQ(r->token, "t");

    // An explicit null is treated like a missing key, so uid stays -1.
    auto nulls = userRecordFromJson(QJsonDocument::fromJson(R"({"uid":null,"email":null})").object());
    ASSERT_TRUE(nulls);
    EXPECT_EQ(nulls->uid, -1);
    EXPECT_EQ(nulls->email, "");

    // One field of the wrong kind refuses the whole record. Nothing is converted: "3" is not taken
    // as a level, nor 1.5 cut to a uid.
    for (const char *bad : {R"({"level":"3"})", R"({"uid":1.5})", R"({"name":7})", R"({"token":["x"]})"}) {
        EXPECT_FALSE(userRecordFromJson(QJsonDocument::fromJson(bad).object())) << bad;
    }
    EXPECT_FALSE(userRecordFromJson(QJsonValue("not an object")));
}

TEST(UserRecordJson, mergingAMapWithOnlyATokenChangesOnlyTheToken) {
    UserRecord r;
    r.uid = 7;
    r.name = "Ada";
    r.refreshToken = "ref";
    const UserRecord before = r;
    // Unknown keys are ignored and do not turn the result false.
    EXPECT_TRUE(mergeUserRecordFromMap(r, QVariantMap{{"token", "new"}, {"unrelated", 1}}));
    UserRecord expected = before;
    expected.token = "new";
    EXPECT_EQ(r, expected);
    // A field of the wrong kind is skipped; the others still apply.
    EXPECT_FALSE(mergeUserRecordFromMap(r, QVariantMap{{"level", "high"}, {"points", 12}}));
    EXPECT_EQ(r.level, 0);
    EXPECT_EQ(r.points, 12);
}

TEST(RegionSettingsJson, readsWithDefaultsAndRefusesWrongKinds) {
    auto s = regionSettingsFromJson(QJsonDocument::fromJson(R"({"isGlobal":true,"domainCn":"cn"})").object());
    ASSERT_TRUE(s);
    EXPECT_EQ(s->selectGlobal, 0);
    EXPECT_TRUE(s->isGlobal);
    EXPECT_EQ(s->domainCn, "cn");
    // All four keys are written, including the two that were missing from the input and took their
    // defaults.
    EXPECT_EQ(QString::fromUtf8(regionSettingsToJsonText(*s)),
              R"({"selectGlobal":0,"isGlobal":true,"domainCn":"cn","domainGlobal":""})");
    EXPECT_FALSE(regionSettingsFromJson(QJsonDocument::fromJson(R"({"isGlobal":"yes"})").object()));
}

// Golden values from an independent implementation of the reference algorithm.
TEST(Xxtea, matchesTheReferenceCipherText) {
    struct Case {
        QString plain;
        QString key;
        QString cipher;
    };
    const Case cases[] = {
        {"hello", kDefaultKey, "8jF9HVMcvsAJhlx3"},
        {"hello", "short", "+VIoO71XoimaI9j9"},
        {kEmptyRecordJson, kDefaultKey,
         "LzKriQfl3vSH/1A/7IWjbPS7A3dfoMsx35xx97WKtCB66ggwC+lcSEpy54ND8qFV7vhVwFbOV9TL0M25I+JO3aT/hRt9avAItoV3d1A1hvxr"
         "L0Zj1t9lOsA9m/A+ttNml6o1bKAY9aauXEDaMYLQwTB5/HeknsM9IciBTrnfKT8vhaHFBIQhdUScKNf3oAjrWFSJLxQRsUBrI635"},
    };
    for (const auto &c : cases) {
        // The fixed text catches a change made alike to both directions, which a round trip alone
        // would let through.
        EXPECT_EQ(legacy::encryptToText(c.plain, c.key), c.cipher) << c.plain.toStdString();
        EXPECT_EQ(xxtea::decryptFromText(c.cipher, c.key), c.plain);
    }
}

TEST(Xxtea, roundTripsAndSizesTheCipherTextByTheLengthWord) {
    for (int n : {1, 3, 4, 5, 8, 150, 1001}) {
        const QByteArray plain(n, 'a' + n % 26);
        const QByteArray cipher = legacy::encrypt(plain, kDefaultKey.toUtf8());
        // The text is rounded up to whole 4-byte words and one word for the length is added: 5
        // bytes take 2 + 1 words, so 12 bytes.
        EXPECT_EQ(cipher.size(), 4 * ((n + 3) / 4 + 1)) << n;
        EXPECT_EQ(xxtea::decrypt(cipher, kDefaultKey.toUtf8()), plain) << n;
    }
    // Empty input stays empty; not even the length word is written.
    EXPECT_TRUE(legacy::encrypt({}, "k").isEmpty());
    EXPECT_EQ(xxtea::decrypt({}, "k"), QByteArray());
}

TEST(Xxtea, keyIsCutOrZeroFilledToSixteenBytes) {
    const QByteArray plain = "some record text";
    EXPECT_EQ(legacy::encrypt(plain, kDefaultKey.toUtf8()), legacy::encrypt(plain, kDefaultKey.left(16).toUtf8()));
    // A short key is filled up with zero bytes, so "abc" and "abc" followed by 13 zeros are the
    // same key.
    EXPECT_EQ(legacy::encrypt(plain, "abc"), legacy::encrypt(plain, QByteArray("abc") + QByteArray(13, '\0')));
    EXPECT_NE(legacy::encrypt(plain, "abc"), legacy::encrypt(plain, "abd"));
}

TEST(Xxtea, damagedCipherTextIsUnreadable) {
    const QString cipher = legacy::encryptToText(kEmptyRecordJson, kDefaultKey);
    EXPECT_FALSE(xxtea::decryptFromText("@@not base64@@", kDefaultKey));
    EXPECT_FALSE(xxtea::decryptFromText(cipher, "another key"));
    QByteArray bytes = QByteArray::fromBase64(cipher.toLatin1());
    // Removes one whole word, so the size is still a multiple of four and a check on size alone
    // would not notice the loss.
    bytes.chop(4);
    EXPECT_FALSE(xxtea::decryptFromText(QString::fromLatin1(bytes.toBase64()), kDefaultKey));
}

TEST(LegacyUserInfo, decodesBothStoredFormsAndRejectsBadOnes) {
    const QString json = R"({"uid":5,"name":"Ada","token":"t","refreshToken":"r"})";
    auto plain = UserRecordStore::decodeLegacyUserInfo(json, kDefaultKey);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->uid, 5);
    // The "xxtea:" prefix marks the enciphered form; text without it is read as JSON directly.
    // Both must end in the same record.
    auto enciphered = UserRecordStore::decodeLegacyUserInfo("xxtea:" + legacy::encryptToText(json, kDefaultKey), kDefaultKey);
    ASSERT_TRUE(enciphered);
    EXPECT_EQ(*enciphered, *plain);

    EXPECT_FALSE(UserRecordStore::decodeLegacyUserInfo("xxtea:" + legacy::encryptToText(json, kDefaultKey), "other"));
    EXPECT_FALSE(UserRecordStore::decodeLegacyUserInfo(R"({"level":"x"})", kDefaultKey));
    // Valid JSON, but not an object, so it is refused instead of being read as an empty record.
    EXPECT_FALSE(UserRecordStore::decodeLegacyUserInfo("null", kDefaultKey));
    EXPECT_FALSE(UserRecordStore::decodeLegacyUserInfo("{broken", kDefaultKey));
}
