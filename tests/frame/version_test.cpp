/*
 * These tests pin how version texts turn into numbers that can be compared, and how numbers and
 * texts are shown again. Dotted pieces are packed one byte each into a 64-bit value, with -1
 * standing for a text that can't be packed, and the comparison tests rest on that ordering. The
 * last test loads the app's own name and build number into the shared AppEnvironment through a
 * fixed source, so it resets that instance before and after use.
 */
#include "app/frame/app_environment.h"
#include "app/frame/version.h"

#include <gtest/gtest.h>

using namespace zyvo::frame;

TEST(VersionNumbers, packingOfDottedTexts) {
    struct Case {
        const char *text;
        // Four pieces of 255 fill all 32 bits, so the expected value needs a wider signed type to
        // stay apart from -1.
        VersionNumber expected;
    } cases[] = {
        {"1.0.5", 16778496},         {"1.1.1", 16843008},       {"1.2.3", 16909056},
        {"v1.2.3", 16909056},        {"1.2.3.0", 16909056},     {"1.2.3.5", 16909061},
        {"255.255.255.255", 4294967295LL}, {"001.002.003", 16909056}, {"1.2.3-beta", 16909056},
        {"1.2", -1},                 {"1.2.3.4.5", -1},         {"", -1},
        {"1..3", -1},                {"1.2.256", -1},           {"1.2.3.", -1},
        {"99999999999999999999.1.1", -1},
    };
    for (const auto &c : cases) EXPECT_EQ(versionToNumber(c.text), c.expected) << c.text;
}

TEST(VersionNumbers, aPreReleaseNeverRanksAboveTheNextRelease) {
    EXPECT_EQ(versionToNumber("1.2.3-rc1"), versionToNumber("1.2.3"));
    // The digits of the suffix must not join the third piece: 312 would be above 255 and give -1.
    EXPECT_EQ(versionToNumber("1.2.3rc12"), versionToNumber("1.2.3"));
    EXPECT_LT(versionToNumber("1.2.3-rc1"), versionToNumber("1.2.4"));
    // The order is by number, not by text: 9 packs to 2304 and 10 to 2560, while as text "9" would
    // sort after "10".
    EXPECT_LT(versionToNumber("1.2.9-beta7"), versionToNumber("1.2.10"));
    EXPECT_EQ(versionToNumber("V2.0.1"), versionToNumber("2.0.1.0"));
}

TEST(VersionNumbers, atLeastComparisons) {
    // A missing version fails even against a malformed minimum, unlike a malformed version, which
    // ties with it at -1.
    EXPECT_FALSE(versionAtLeast(std::nullopt, "1.0.5"));
    EXPECT_FALSE(versionAtLeast(std::nullopt, "garbage"));
    EXPECT_TRUE(versionAtLeast(QString("1.0.5"), "1.0.5"));
    EXPECT_FALSE(versionAtLeast(QString("1.0.5"), "1.0.5", false));
    EXPECT_FALSE(versionAtLeast(QString("1.1"), "1.0.5")); // malformed is below any minimum
    EXPECT_TRUE(versionAtLeast(QString("1.0.0"), "x"));    // any valid version is above a malformed minimum
    EXPECT_TRUE(versionAtLeast(QString("a.b"), "c"));       // two malformed texts compare equal
    EXPECT_FALSE(versionAtLeast(QString("a.b"), "c", false));
    EXPECT_TRUE(versionAtLeast(QString("1.1.1"), "1.1.0", false)); // "firmware below 1.1.1" form
    EXPECT_TRUE(versionAtLeast(QString("1.2.0"), "1.1.1"));
}

TEST(VersionNumbers, formatting) {
    EXPECT_EQ(formatVersionNumber(-1), "");
    EXPECT_EQ(formatVersionNumber(16909056), "v1.2.3.0");
    EXPECT_EQ(formatVersionNumber(4294967295LL), "v255.255.255.255");
    // The outer parentheses are needed: the preprocessor would take the comma inside the braces as
    // a separator of macro arguments.
    EXPECT_EQ((VersionNumberCodec{255, 256}.formatVersionNumber(16778496)), "v1.0.5.0");
    // This formatter is stricter than versionToNumber, which accepts the leading v.
    EXPECT_EQ(formatVersionText(QString("v1.2.3")), "");
    EXPECT_EQ(formatVersionText(QString("1.2.3")), "1.2.3");
    EXPECT_EQ(formatVersionText(QString("1.2.3.4")), "1.2.3+4");
    EXPECT_EQ(formatVersionText(QString("1.2")), "");
    EXPECT_EQ(formatVersionText(std::nullopt), "");
    EXPECT_EQ(parseVersion("1.2.3.x"), -1); // the letter goes, an empty fourth piece stays
}

namespace {
// Both coroutines finish without suspending, so the test can read the loaded values right after
// load().
class FixedInfo final : public PlatformInfoSource {
public:
    PackageInfo pkg;
    QCoro::Task<PackageInfo> packageInfo() override { co_return pkg; }
    QCoro::Task<DeviceInfo> deviceInfo() override { co_return DeviceInfo{}; }
};
} // namespace

TEST(VersionNumbers, theAppsOwnVersion) {
    AppEnvironment::instance().resetForTesting();
    EXPECT_EQ(appVersionName(), "");
    EXPECT_FALSE(appBuildNumber());
    // Without a loaded package the name is empty and the missing build number is written as 0.
    EXPECT_EQ(appVersionLabel(), "v+0");
    EXPECT_EQ(appVersionCode(), -1);

    FixedInfo info;
    info.pkg.versionName = "1.3.0";
    info.pkg.buildNumber = "12";
    AppEnvironment::instance().load(info);
    EXPECT_EQ(appVersionLabel(), "v1.3.0+12");
    // The build number takes the fourth byte: 16777216 + 3*65536 + 12 = 16973836.
    EXPECT_EQ(appVersionCode(), versionToNumber("1.3.0.12"));

    AppEnvironment::instance().resetForTesting();
    info.pkg.buildNumber = "300"; // a build number above 255 cannot be packed
    AppEnvironment::instance().load(info);
    EXPECT_EQ(appVersionCode(), -1);
    // The instance is shared by the whole process, so the build number 300 must not stay behind
    // for other tests.
    AppEnvironment::instance().resetForTesting();
}
