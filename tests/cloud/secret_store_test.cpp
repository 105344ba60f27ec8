#include "app/cloud/secret_store.h"
#include "app/cloud/user_record_store.h"
#include "app/cloud/xxtea.h"
#include "tests/support/legacy_cipher.h"
#include "app/frame/preferences.h"
#include "tests/support/await_task.h"
#include "tests/support/virtual_timers.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::cloud;

namespace {

constexpr auto kUserOnly = QFile::ReadOwner | QFile::WriteOwner;

QFile::Permissions ownerGroupOther(const QString &path) {
    // Qt reports the owner bits twice (Owner and User); compare the POSIX mode bits only.
    const auto all = QFileInfo(path).permissions();
    return all & (QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::WriteGroup |
                  QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther);
}

class StoreFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        frame::installPreferences(std::make_unique<frame::PreferencesStore>(dir.filePath("prefs.ini")));
        files = std::make_shared<FileSecretStore>(dir.filePath("secure"));
    }
    void TearDown() override { frame::installPreferences(nullptr); }

    QTemporaryDir dir;
    std::shared_ptr<FileSecretStore> files;
};

UserRecord sampleUser() {
    UserRecord u;
    u.uid = 42;
    u.name = "Ada";
    u.email = "ada@example.com";
    u.token = "tok-secret";
    u.refreshToken = "ref-secret";
    u.points = 9;
    u.tokenOrigins = {"https://api.zyvo-audio.com:443"};
    return u;
}

} // namespace

TEST_F(StoreFixture, fileStoreKeepsSecretsInAUserOnlyFileAndFolder) {
    ASSERT_TRUE(files->writeNow("cloud.userRecord", "s3cret"));
    const QString path = files->filePathFor("cloud.userRecord");
    EXPECT_EQ(ownerGroupOther(path), QFile::Permissions(kUserOnly));
    EXPECT_EQ(ownerGroupOther(files->folder()), QFile::Permissions(kUserOnly | QFile::ExeOwner));
    EXPECT_EQ(files->readNow("cloud.userRecord"), QByteArray("s3cret"));

    // Overwriting keeps the mode; a file someone widened is tightened before it is read again.
    QFile::setPermissions(path, kUserOnly | QFile::ReadGroup | QFile::ReadOther);
    EXPECT_EQ(files->readNow("cloud.userRecord"), QByteArray("s3cret"));
    EXPECT_EQ(ownerGroupOther(path), QFile::Permissions(kUserOnly));
    ASSERT_TRUE(files->writeNow("cloud.userRecord", "other"));
    EXPECT_EQ(ownerGroupOther(path), QFile::Permissions(kUserOnly));

    EXPECT_TRUE(files->removeNow("cloud.userRecord"));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(files->readNow("cloud.userRecord"));
    EXPECT_TRUE(files->removeNow("cloud.userRecord"));
}

TEST_F(StoreFixture, hostileKeysStayInsideTheSecretFolder) {
    for (const char *key : {"../../escape", "a/b", "..", ""}) {
        const QString path = files->filePathFor(key);
        EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(files->folder()).absoluteFilePath()) << key;
    }
}

// Hides the session bus for the life of the object: the keyring store then knows at once that there is no
// keyring and never starts a job.
class NoKeyring {
public:
    NoKeyring() : m_bus(qgetenv("DBUS_SESSION_BUS_ADDRESS")), m_runtime(qgetenv("XDG_RUNTIME_DIR")) {
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        qunsetenv("XDG_RUNTIME_DIR");
    }
    ~NoKeyring() {
        if (!m_bus.isNull()) qputenv("DBUS_SESSION_BUS_ADDRESS", m_bus);
        if (!m_runtime.isNull()) qputenv("XDG_RUNTIME_DIR", m_runtime);
    }

private:
    QByteArray m_bus;
    QByteArray m_runtime;
};

QCoro::Task<bool> agreed() { co_return true; }
QCoro::Task<bool> refused() { co_return false; }

TEST_F(StoreFixture, withoutAKeyringASecretIsKeptForTheRunOnlyAndTheUserIsToldOnce) {
    NoKeyring none;
    ASSERT_FALSE(KeyringSecretStore::systemKeyringLikely());
    QStringList notices;
    for (auto consent : {KeyringSecretStore::FileConsent(), KeyringSecretStore::FileConsent(&refused)}) {
        notices.clear();
        KeyringSecretStore store("Zyvo Audio Tests", files, 3000);
        store.setNotice([&](const QString &text) { notices << text; });
        if (consent) store.setFileConsent(consent);
        EXPECT_TRUE(testkit::awaitTask(store.write("cloud.test", "value-1")).value_or(false));
        EXPECT_TRUE(testkit::awaitTask(store.write("cloud.test", "value-2")).value_or(false));
        EXPECT_FALSE(QFile::exists(files->filePathFor("cloud.test"))) << "nothing in the clear without agreement";
        EXPECT_EQ(testkit::awaitTask(store.read("cloud.test")).value_or(std::nullopt), QByteArray("value-2"));
        ASSERT_EQ(notices.size(), 1);
        EXPECT_EQ(notices[0], KeyringSecretStore::sessionOnlyNotice());

        EXPECT_TRUE(testkit::awaitTask(store.remove("cloud.test")).value_or(false));
        EXPECT_EQ(testkit::awaitTask(store.read("cloud.test")).value_or(QByteArray("x")), std::nullopt);
    }
    // The next run starts without it.
    KeyringSecretStore nextRun("Zyvo Audio Tests", files, 3000);
    EXPECT_EQ(testkit::awaitTask(nextRun.read("cloud.test")).value_or(QByteArray("x")), std::nullopt);
}

TEST_F(StoreFixture, withoutAKeyringTheUserCanAgreeToTheUserOnlyFile) {
    NoKeyring none;
    KeyringSecretStore keyring("Zyvo Audio Tests", files, 3000);
    int asked = 0;
    keyring.setFileConsent([&asked]() {
        ++asked;
        return agreed();
    });
    int notices = 0;
    keyring.setNotice([&](const QString &) { ++notices; });
    EXPECT_TRUE(testkit::awaitTask(keyring.write("cloud.test", "value-1")).value_or(false));
    EXPECT_TRUE(testkit::awaitTask(keyring.write("cloud.other", "value-2")).value_or(false));
    EXPECT_EQ(asked, 1) << "asked once per run";
    EXPECT_EQ(notices, 0);
    EXPECT_EQ(files->readNow("cloud.test"), QByteArray("value-1"));
    EXPECT_EQ(ownerGroupOther(files->filePathFor("cloud.test")), QFile::Permissions(kUserOnly));

    KeyringSecretStore nextRun("Zyvo Audio Tests", files, 3000);
    EXPECT_EQ(testkit::awaitTask(nextRun.read("cloud.test")).value_or(std::nullopt), QByteArray("value-1"));
    EXPECT_TRUE(testkit::awaitTask(nextRun.remove("cloud.test")).value_or(false));
    EXPECT_FALSE(files->readNow("cloud.test"));
}

TEST_F(StoreFixture, theAppStoreAsksThePreferenceBeforeWritingTheFile) {
    NoKeyring none;
    auto store = makeDefaultSecretStore();
    // Without the preference the default store keeps the secret off the disk.
    EXPECT_TRUE(testkit::awaitTask(store->write("cloud.pref-test", "v")).value_or(false));
    EXPECT_FALSE(QFile::exists(FileSecretStore(FileSecretStore::defaultFolder()).filePathFor("cloud.pref-test")));
    EXPECT_TRUE(testkit::awaitTask(store->remove("cloud.pref-test")).value_or(false));
}

TEST_F(StoreFixture, userRecordRoundTripsThroughTheFallbackFile) {
    UserRecordStore store(files, {});
    ASSERT_TRUE(testkit::awaitTask(store.save(sampleUser())).value_or(false));
    const QString path = files->filePathFor(UserRecordStore::kSecretKey);
    EXPECT_EQ(ownerGroupOther(path), QFile::Permissions(kUserOnly));
    // The preferences never see the token.
    EXPECT_FALSE(frame::preferences()->contains(UserRecordStore::kLegacyUserInfoKey));

    auto loaded = testkit::awaitTask(store.load());
    ASSERT_TRUE(loaded && loaded->user);
    EXPECT_EQ(*loaded->user, sampleUser());

    ASSERT_TRUE(testkit::awaitTask(store.remove()).value_or(false));
    EXPECT_FALSE(QFile::exists(path));
    loaded = testkit::awaitTask(store.load());
    ASSERT_TRUE(loaded);
    EXPECT_FALSE(loaded->user);
}

TEST_F(StoreFixture, oldPreferencesEntryIsMovedToTheSecretStoreAndRemoved) {
    const QString json = R"({"uid":5,"name":"Ada","token":"t-old","refreshToken":"r-old"})";
    struct Case {
        const char *name;
        QString stored;
    };
    const Case cases[] = {
        {"enciphered", "xxtea:" + testkit::legacy_cipher::encryptToText(json, UserRecordStore::defaultLegacyCipherKey())},
        {"plain JSON", json},
    };
    for (const auto &c : cases) {
        files->removeNow(UserRecordStore::kSecretKey);
        frame::setStringPref(UserRecordStore::kLegacyUserInfoKey, c.stored);
        UserRecordStore store(files, {"https://api.zyvo-audio.com:443"});
        auto loaded = testkit::awaitTask(store.load());
        ASSERT_TRUE(loaded && loaded->user) << c.name;
        EXPECT_EQ(loaded->user->uid, 5) << c.name;
        EXPECT_EQ(loaded->user->token, "t-old") << c.name;
        EXPECT_EQ(loaded->user->tokenOrigins, QStringList{"https://api.zyvo-audio.com:443"}) << c.name;
        EXPECT_FALSE(frame::preferences()->contains(UserRecordStore::kLegacyUserInfoKey)) << c.name;
        auto moved = UserRecordStore::fromSecretEntry(files->readNow(UserRecordStore::kSecretKey).value_or(""));
        ASSERT_TRUE(moved) << c.name;
        EXPECT_EQ(*moved, *loaded->user) << c.name;
    }
}

TEST_F(StoreFixture, unreadableOldEntryLeavesTheUserSignedOut) {
    for (const QString &stored : {QString("xxtea:AAAA"), QString("xxtea:@@@"), QString(R"({"level":"x"})")}) {
        frame::setStringPref(UserRecordStore::kLegacyUserInfoKey, stored);
        UserRecordStore store(files, {});
        auto loaded = testkit::awaitTask(store.load());
        ASSERT_TRUE(loaded);
        EXPECT_FALSE(loaded->user) << stored.toStdString();
    }
}

TEST_F(StoreFixture, regionSettingsAreReadAndSetAside) {
    frame::setStringPref(UserRecordStore::kUserSettingsKey, R"({"selectGlobal":1,"isGlobal":true})");
    UserRecordStore store(files, {});
    auto loaded = testkit::awaitTask(store.load());
    ASSERT_TRUE(loaded && loaded->region);
    EXPECT_EQ(loaded->region->selectGlobal, 1);
    EXPECT_TRUE(loaded->region->isGlobal);
}
