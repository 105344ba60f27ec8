/*
 * Checks a preferences store that keeps typed values in an INI file, and the app-wide functions
 * that work on one installed store. Several tests open a PreferencesStore on a temporary path, let
 * it go out of scope and open another on the same path, so that what they read has passed through
 * the file. The app-wide functions share the installed store, which the fixture removes after each
 * test.
 */
#include "app/frame/preferences.h"

#include "tests/support/log_capture.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zyvo::frame;

namespace {

struct PreferencesFixture : ::testing::Test {
    QTemporaryDir dir;
    // Nothing here creates the prefs folder, so a successful write also shows that the store makes
    // the missing folder itself.
    QString file() const { return dir.path() + "/prefs/preferences.ini"; }
    // Runs before the fixture's members are destroyed, so an installed store is gone before
    // QTemporaryDir deletes the folder its file lies in.
    void TearDown() override { installPreferences(nullptr); }
};

} // namespace

TEST_F(PreferencesFixture, valuesOfEveryKindSurviveARestartOfTheStore) {
    {
        // The block ends this store's life before the second one opens, so the reads below cannot
        // be answered from its memory.
        PreferencesStore store(file());
        EXPECT_TRUE(store.setString("zyvo_locale", R"({"languageCode":"zh","scriptCode":"Hant"})"));
        EXPECT_TRUE(store.setBool("flag", true));
        EXPECT_TRUE(store.setInt("OtgAdjustTime", -1));
        EXPECT_TRUE(store.setDouble("volume", 0.25));
        // Qt's INI format separates list items with commas and starts typed values with @, so
        // these items come back whole only if they are escaped on writing.
        EXPECT_TRUE(store.setStringList("order", {"a, b", "@c", ""}));
        EXPECT_TRUE(store.setString("comma", "x, y"));
    }
    PreferencesStore again(file());
    EXPECT_EQ(again.getString("zyvo_locale"), R"({"languageCode":"zh","scriptCode":"Hant"})");
    EXPECT_EQ(again.getBool("flag"), true);
    EXPECT_EQ(again.getInt("OtgAdjustTime"), -1);
    EXPECT_EQ(again.getDouble("volume"), 0.25);
    EXPECT_EQ(again.getStringList("order"), (QStringList{"a, b", "@c", ""}));
    EXPECT_EQ(again.getString("comma"), "x, y");
    EXPECT_EQ(again.keys().size(), 6);
}

TEST_F(PreferencesFixture, readsOfAMissingKeyOrOfAnotherKindAnswerNothing) {
    PreferencesStore store(file());
    store.setString("name", "amp");
    store.setStringList("list", {"x"});
    EXPECT_FALSE(store.getString("missing"));
    EXPECT_FALSE(store.getInt("name"));
    EXPECT_FALSE(store.getBool("name"));
    EXPECT_FALSE(store.getStringList("name"));
    EXPECT_FALSE(store.getString("list"));
    // An empty key is refused even though its value is an ordinary string.
    EXPECT_FALSE(store.setString("", "empty key"));
}

TEST_F(PreferencesFixture, keysAreKeptBehindTheStorePrefixAndForeignEntriesAreIgnored) {
    {
        PreferencesStore store(file());
        store.setString("userInfo", "xxtea:abc");
    }
    QFile f(file());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    EXPECT_TRUE(text.contains("zyvo.userInfo")) << text.constData();
    f.close();
    ASSERT_TRUE(f.open(QIODevice::Append));
    // The leading newline puts the foreign entry on a line of its own, whatever the file ended
    // with.
    f.write("\nforeign=1\n");
    f.close();
    PreferencesStore store(file());
    EXPECT_EQ(store.keys(), QStringList{"userInfo"});
}

TEST_F(PreferencesFixture, removeAndClearAreWrittenThrough) {
    {
        PreferencesStore store(file());
        store.setString("a", "1");
        store.setString("b", "2");
        EXPECT_TRUE(store.remove("a"));
        EXPECT_FALSE(store.contains("a"));
    }
    {
        PreferencesStore store(file());
        EXPECT_EQ(store.keys(), QStringList{"b"});
        EXPECT_TRUE(store.clear());
    }
    EXPECT_TRUE(PreferencesStore(file()).keys().isEmpty());
}

TEST_F(PreferencesFixture, theAppWideFormsDoNothingWhileNoStoreIsHeld) {
    installPreferences(nullptr);
    EXPECT_EQ(preferences(), nullptr);
    EXPECT_FALSE(setStringPref("edrum", "{}"));
    EXPECT_FALSE(getStringPref("edrum"));
    EXPECT_FALSE(setPrefValue("Int", "OtgAdjustTime", 5));

    installPreferences(std::make_unique<PreferencesStore>(file()));
    EXPECT_TRUE(setStringPref("edrum", "{}"));
    EXPECT_EQ(getStringPref("edrum"), "{}");
    EXPECT_TRUE(setPrefValue("Int", "OtgAdjustTime", 5));
    EXPECT_EQ(preferences()->getInt("OtgAdjustTime"), 5);
    EXPECT_FALSE(setPrefValue("Color", "x", 1)); // an unknown kind is refused
    EXPECT_TRUE(removePref("edrum"));
    EXPECT_FALSE(getStringPref("edrum"));
}

TEST_F(PreferencesFixture, ensureSettingsLoadedOpensOneStoreAndKeepsIt) {
    installPreferences(nullptr);
    PreferencesStore &first = ensureSettingsLoaded();
    PreferencesStore &second = ensureSettingsLoaded();
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(preferences(), &first);
    EXPECT_EQ(first.filePath(), PreferencesStore::defaultFilePath());
}

TEST_F(PreferencesFixture, aListWrittenIsCopiedNotShared) {
    PreferencesStore store(file());
    QStringList list{"a"};
    store.setStringList("l", list);
    // QStringList shares its data until one side changes; this append must leave the stored list
    // at its single item.
    list << "b";
    EXPECT_EQ(store.getStringList("l"), QStringList{"a"});
}
