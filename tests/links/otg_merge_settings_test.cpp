// The merge offset of an OTG take and its sign in the preferences: the typed accessors, the recorder's
// duration form (-1 for none), the copy that saves what it copies, the merge page's starting offset.
#include "app/frame/preferences.h"
#include "app/links/otg_merge_settings.h"
#include "tests/support/log_capture.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::links;
using namespace std::chrono_literals;

namespace {
// Installs a preferences store on a file of its own for one test. The installed store is global,
// so tests without this struct would see what an earlier one left. The raw pointer is borrowed and
// ends its use with the destructor, which uninstalls the store before the directory member is
// removed.
struct Store {
    QTemporaryDir dir;
    frame::PreferencesStore *store;
    Store() {
        frame::installPreferences(std::make_unique<frame::PreferencesStore>(dir.path() + "/prefs.ini"));
        store = frame::preferences();
    }
    ~Store() { frame::installPreferences(nullptr); }
};
} // namespace

TEST(OtgMergeSettings, nothingStoredReadsAsNoneAndTheMergeStartsFrom100Ms) {
    Store s;
    EXPECT_EQ(getOtgAdjustTime(), std::nullopt);
    EXPECT_EQ(getOtgAdjustTimeSymbol(), std::nullopt);
    EXPECT_EQ(loadMergeOffset(), std::nullopt);
    EXPECT_EQ(initialMergeOffset(true, std::nullopt), 100ms);
    // The missing source outweighs the duration given with it.
    EXPECT_EQ(initialMergeOffset(false, 5000ms), 0ms) << "no second source, no offset";
}

// Zero is a real offset and must come back as 0 ms, so none needs a value outside the valid range:
// -1.
TEST(OtgMergeSettings, offsetsAreStoredAsWholeMillisecondsAndMinusOneIsNone) {
    Store s;
    struct Case {
        std::optional<Milliseconds> saved;
        qint64 stored;
        std::optional<Milliseconds> loaded;
    };
    for (const Case &c : {Case{250ms, 250, 250ms}, Case{std::nullopt, -1, std::nullopt}, Case{0ms, 0, 0ms}}) {
        EXPECT_TRUE(saveMergeOffset(c.saved));
        EXPECT_EQ(s.store->getInt(kOtgAdjustTimeKey), c.stored);
        EXPECT_EQ(loadMergeOffset(), c.loaded);
    }
    // Unlike the offset, the sign has no stored form for none. Saving none writes false, and from
    // then on it reads as false rather than as unset.
    EXPECT_TRUE(saveMergeOffsetSign(std::nullopt));
    EXPECT_EQ(getOtgAdjustTimeSymbol(), std::optional<bool>(false));
    EXPECT_TRUE(saveMergeOffsetSign(true));
    EXPECT_EQ(loadMergeOffsetSign(), std::optional<bool>(true));
}

TEST(OtgMergeSettings, aStoredOffsetLongerThanTheSecondSourceIsCutToItsDuration) {
    Store s;
    saveMergeOffset(3000ms);
    EXPECT_EQ(initialMergeOffset(true, 1200ms), 1200ms);
    // Still 3000 ms: working out the starting offset cuts the result but leaves the stored value
    // alone. An unknown duration cuts nothing.
    EXPECT_EQ(initialMergeOffset(true, std::nullopt), 3000ms);
    // The page's preparation saves what it starts from and puts it into its parameters.
    saveMergeOffsetSign(true);
    // Preparing does write back: the 3000 ms in the store are replaced by the 1200 ms cut to the
    // second source.
    const OtgMergeParams p = prepareMergeParams({}, true, 1200ms);
    EXPECT_EQ(p.mergeCutDiffDuration, std::optional<Milliseconds>(1200ms));
    EXPECT_EQ(p.isNegativeMergeCutDiffDuration, std::optional<bool>(true));
    EXPECT_EQ(s.store->getInt(kOtgAdjustTimeKey), 1200);
}

TEST(OtgMergeSettings, copyingParametersSavesTheirOffsetAndSign) {
    Store s;
    // A real offset is stored first, to show that copying parameters without one overwrites it
    // instead of leaving it.
    saveMergeOffset(400ms);
    OtgMergeParams none;
    none.volumeOTG = 0.5;
    const OtgMergeParams copy = copyOtgMergeParams(none);
    EXPECT_EQ(copy, none);
    EXPECT_EQ(s.store->getInt(kOtgAdjustTimeKey), -1) << "no offset is stored as -1";
    EXPECT_EQ(s.store->getBool(kOtgAdjustTimeSymbolKey), false);
    EXPECT_EQ(none.toString(), "OtgMergeParams(volumeOTG: 0.5, volumeMusic: 0, mergeCutDiffDuration: null, "
                               "isNegativeMergeCutDiffDuration: null)");
}

// The typed accessor throws on a value of the wrong kind, while the load catches that, logs it and
// answers none, so the merge page still opens with its 100 ms default.
TEST(OtgMergeSettings, aValueOfAnotherKindIsATypeErrorAndTheLoadsAnswerNone) {
    Store s;
    testkit::LogCapture log;
    s.store->setString(kOtgAdjustTimeKey, "soon");
    EXPECT_THROW(getOtgAdjustTime(), OtgSettingTypeError);
    EXPECT_EQ(loadMergeOffset(), std::nullopt);
    EXPECT_TRUE(log.contains("loadMergeOffset error "));
    EXPECT_EQ(initialMergeOffset(true, std::nullopt), 100ms);
}

TEST(OtgMergeSettings, withoutAStoreNothingIsSavedOrRead) {
    // No Store here: with nothing installed, saving must report false and loading must answer
    // none.
    frame::installPreferences(nullptr);
    EXPECT_FALSE(saveMergeOffset(100ms));
    EXPECT_FALSE(saveMergeOffsetSign(true));
    EXPECT_EQ(loadMergeOffset(), std::nullopt);
}

TEST(OtgMergeSettings, decibelLevels) {
    // The level is 20 * log10(volume): full volume gives 0 dB, half gives about -6.02 dB.
    EXPECT_DOUBLE_EQ(levelInDecibels(1.0), 0.0);
    EXPECT_NEAR(levelInDecibels(0.5), -6.0206, 1e-4);
}
