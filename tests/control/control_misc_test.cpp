// The release list against the loopback fake server and the tuner and tempo page openers.
#include "app/cloud/app_update.h"
#include "app/cloud/release_list.h"
#include "app/control/controller_requests.h"
#include "app/control/page_openers.h"
#include "app/control/stomp/stomp_controller.h"
#include "tests/cloud/cloud_fixture.h"
#include "tests/support/virtual_timers.h"

#include <QJsonArray>
#include <QSet>

using namespace zyvo;
using testkit::FakeHttpReply;

// ---------------------------------------------------------------- release list

using ReleaseListTest = cloudtest::CloudFixture;

// Follows one list fetch from the fake server through the service into the state object, then
// checks the request itself.
TEST_F(ReleaseListTest, fetchesTheFirstPageOfReleasesAndTheUpdateStateKeepsThem) {
    // The array mixes a full record, a record with nothing but its version code, and a plain
    // string. Two releases are expected, so an element that is no object is skipped without
    // failing the rest of the list.
    const QJsonArray data{QJsonObject{{"versionCode", 120}, {"minVersionCode", 100}, {"releaseNotes", "Faster reads"},
                                      {"status", 1}, {"publishedAtTs", 1767000000}},
                          QJsonObject{{"versionCode", 110}},
                          QJsonValue("not a release")};
    server.route("GET", cloudApi("/version/list"),
                 FakeHttpReply::json(QJsonObject{{"success", true}, {"data", data}, {"total", 2}, {"page", 1}, {"pageSize", 20}}));
    cloud::ReleaseListService service(core());
    cloud::AppUpdateState state;
    // The state object drives the service, and both end up holding the two releases; each is
    // checked below.
    auto t = state.getAppUpdateVersions(service);
    ASSERT_TRUE(testkit::awaitTask(t));
    const auto releases = state.releases();
    ASSERT_EQ(releases.size(), 2);
    EXPECT_EQ(releases[0].versionCode, 120);
    EXPECT_EQ(releases[0].minVersionCode, 100);
    EXPECT_EQ(releases[0].publishedAtTs, 1767000000);
    EXPECT_EQ(releases[1].versionCode, 110);
    EXPECT_EQ(service.releases().size(), 2);

    const auto requests = server.requestsTo(cloudApi("/version/list"));
    // The total of 2 fits into one page of 20, so a single request is expected.
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].query.queryItemValue("page"), "1");
    EXPECT_EQ(requests[0].query.queryItemValue("pageSize"), "20");
}

TEST_F(ReleaseListTest, aFailedOrMalformedReplyGivesNoList) {
    // The three replies fail at different depths: the HTTP status, the JSON parsing, and a
    // well-formed body that reports success as false. Service and state are created anew in each
    // round, so nothing carries over from the reply before.
    for (const FakeHttpReply &reply : {FakeHttpReply::status(500, "down"), FakeHttpReply::text("not json"),
                                       FakeHttpReply::json(QJsonObject{{"success", false}, {"message", "no"}})}) {
        server.route("GET", cloudApi("/version/list"), reply);
        cloud::ReleaseListService service(core());
        cloud::AppUpdateState state;
        auto t = state.getAppUpdateVersions(service);
        const auto answer = testkit::awaitTask(t);
        // The outer value tells that the task ended at all, the inner one whether it brought a
        // list. Either no list or an empty list is accepted, but the state must stay empty in both
        // cases.
        ASSERT_TRUE(answer);
        EXPECT_TRUE(!*answer || (*answer)->isEmpty());
        EXPECT_TRUE(state.releases().isEmpty());
    }
}

TEST(ReleaseListReply, aDataValueThatIsNoListGivesNoReleasesButKeepsTheCounts) {
    // The total arrives as the text "7" and still counts as 7, while the absent pageSize becomes
    // 0.
    const auto r = cloud::releaseListFromReply({{"data", "x"}, {"total", "7"}, {"page", 2}});
    EXPECT_TRUE(r.releases.isEmpty());
    EXPECT_EQ(r.total, 7);
    EXPECT_EQ(r.page, 2);
    EXPECT_EQ(r.pageSize, 0);
}

// ---------------------------------------------------------------- page openers

TEST(PageOpeners, theTunerIsSwitchedOn300msAfterTheReadUnlessThePageWasLeft) {
    // -1 stands for never leaving the page. The read ends at 50 ms, so leaving at 100 or 299 ms
    // falls after the read but before the tuner would be switched on.
    for (const int leaveAt : {-1, 100, 299}) {
        testkit::ScopedVirtualTime vt;
        control::PageOpener opener;
        int switchedOn = 0, rebuilds = 0;
        auto read = []() -> QCoro::Task<void> { co_await engine::timers().sleep(50); };
        auto t = opener.openTunerPage(read, [&] { ++switchedOn; }, [&] { ++rebuilds; });
        if (leaveAt >= 0) {
            vt.advanceBy(leaveAt);
            opener.leave();
        }
        // Runs well past the moment of switching on, so a count of 0 means the step was cancelled
        // and not merely still waiting.
        vt.advanceBy(1000);
        EXPECT_EQ(switchedOn, leaveAt < 0 ? 1 : 0) << leaveAt;
        EXPECT_EQ(rebuilds, leaveAt < 0 || leaveAt >= 50 ? 1 : 1) << leaveAt;
    }
}

TEST(PageOpeners, theFirstFamilyOpenerStartsAgainAfterTheUserCameBack) {
    testkit::ScopedVirtualTime vt;
    control::PageOpener opener;
    // The opener is already marked as left before it opens. Opening has to clear that mark, or the
    // tuner would stay off.
    opener.leave();
    int switchedOn = 0;
    // The read and the rebuild callback are passed empty, which the opener has to accept.
    auto t = opener.openTunerPageFirstFamily({}, [&] { ++switchedOn; }, {});
    vt.advanceBy(299);
    EXPECT_EQ(switchedOn, 0);
    vt.advanceBy(1);
    EXPECT_EQ(switchedOn, 1);
}

TEST(PageOpeners, theTempoPageIsMarkedLoadedAfterOneTurnAndThePictureRebuiltAfter200ms) {
    testkit::ScopedVirtualTime vt;
    control::PageOpener tempo;
    QStringList steps;
    auto read = [&]() -> QCoro::Task<void> {
        steps << "read";
        co_return;
    };
    auto t = tempo.openTempoPage(read, [&] { steps << "loaded"; }, [&] { steps << "rebuild"; }, [&] { steps << "frame"; });
    // No time has passed yet: the read runs as part of the opening call, while the later steps
    // wait for a turn of the timers.
    EXPECT_EQ(steps, QStringList{"read"});
    // Advancing by 0 ms still fires timers that are already due, which is how one turn is played
    // here.
    vt.advanceBy(0);
    EXPECT_EQ(steps, (QStringList{"read", "loaded", "rebuild", "frame"}));

    control::PageOpener image;
    QStringList img;
    image.openImagePage([&] { img << "clear"; }, [&] { img << "preload"; }, [&] { img << "rebuild"; });
    EXPECT_EQ(img, QStringList{"clear"});
    vt.advanceBy(0);
    EXPECT_EQ(img, (QStringList{"clear", "preload"}));
    // 199 ms leaves the rebuild pending and one more millisecond releases it, which pins the delay
    // to exactly 200 ms.
    vt.advanceBy(199);
    EXPECT_EQ(img.size(), 2);
    vt.advanceBy(1);
    EXPECT_EQ(img.last(), "rebuild");
}

TEST(PresetReadOrder, outwardPairsCoverEveryOtherPresetAndWrapAtBothEnds) {
    using control::outwardPresetPairs;
    // Pairs step away from the current preset on both sides. From 0 of 54 the first pair is 53 and
    // 1, and the 27th meets itself at 27 and 27 because the count is even.
    const auto third = outwardPresetPairs(0, 54, false);
    ASSERT_EQ(third.size(), 27u);
    EXPECT_EQ(third.front(), std::make_pair(53, 1));
    EXPECT_EQ(third.back(), std::make_pair(27, 27));
    // With true the upper neighbour comes first: from 98 of 99 it wraps to 0, paired with 97. The
    // 49 pairs name 98 different presets, so none repeats and 98 itself is left out.
    const auto second = outwardPresetPairs(98, 99, true);
    ASSERT_EQ(second.size(), 49u);
    EXPECT_EQ(second.front(), std::make_pair(0, 97));
    QSet<int> seen;
    for (const auto &p : second) seen << p.first << p.second;
    EXPECT_EQ(seen.size(), 98);
    EXPECT_FALSE(seen.contains(98));
    // A current preset equal to the count, or below 0, lies outside the range and gives no pairs.
    EXPECT_TRUE(outwardPresetPairs(54, 54, false).empty());
    EXPECT_TRUE(outwardPresetPairs(-1, 54, false).empty());
}

