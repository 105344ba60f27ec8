/*
 * Tests when scrolling near the end of a shared preset list loads more, and when a page refreshes
 * after its first frame. onScroll() only decides and schedules; the load coroutine runs as a later
 * timer event, so the tests move virtual time to let it start or finish.
 */
#include "app/catalog/shared_preset_page_hooks.h"
#include "tests/support/virtual_timers.h"

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::catalog;

namespace {
// 100 from the end, well within the distance of 320 that still starts a load.
ScrollSnapshot nearEnd() { return ScrollSnapshot{true, false, 900, 1000}; }
} // namespace

TEST(SharedPresetLoadMore, LoadsAgainOnlyAfterTheListGrewAndHalfASecondPassed) {
    testkit::ScopedVirtualTime vt;
    int loads = 0;
    SharedPresetLoadMore more([&]() -> QCoro::Task<void> {
        ++loads;
        co_return;
    });
    EXPECT_TRUE(more.onScroll(nearEnd(), {0, false, 20}));
    EXPECT_TRUE(more.isLoading());
    EXPECT_EQ(loads, 0); // scheduled as a new event
    vt.advanceBy(0);
    EXPECT_EQ(loads, 1);
    EXPECT_FALSE(more.isLoading());
    EXPECT_FALSE(more.onScroll(nearEnd(), {0, false, 20})); // count unchanged
    EXPECT_FALSE(more.onScroll(nearEnd(), {0, false, 40})); // too soon
    vt.advanceBy(500);
    // The refused call with 40 items must not have stored its count, or this one would see an
    // unchanged list.
    EXPECT_TRUE(more.onScroll(nearEnd(), {0, false, 40}));
    vt.advanceBy(0);
    EXPECT_EQ(loads, 2);
}

TEST(SharedPresetLoadMore, GuardsKeepLoadsFromStarting) {
    testkit::ScopedVirtualTime vt;
    int loads = 0;
    bool hold = true;
    SharedPresetLoadMore more([&]() -> QCoro::Task<void> {
        ++loads;
        while (hold) co_await engine::timers().sleep(10);
    });
    EXPECT_FALSE(more.onScroll(nearEnd(), {0, false, 0}));   // empty list
    EXPECT_FALSE(more.onScroll(nearEnd(), {1, false, 5}));   // other list mode
    EXPECT_FALSE(more.onScroll(nearEnd(), {0, true, 5}));    // stopped
    EXPECT_FALSE(more.onScroll({false, false, 900, 1000}, {0, false, 5}));
    EXPECT_FALSE(more.onScroll({true, true, 900, 1000}, {0, false, 5}));
    EXPECT_FALSE(more.onScroll({true, false, 0, 1000}, {0, false, 5}));
    EXPECT_FALSE(more.onScroll({true, false, 600, 1000}, {0, false, 5})); // 400 from the end
    EXPECT_TRUE(more.onScroll({true, false, 680, 1000}, {0, false, 1})); // one item, exactly 320 from the end
    vt.advanceBy(600);
    EXPECT_TRUE(more.isLoading());
    // 600 ms have passed and the count went from 1 to 2, so the running load is the one reason
    // left to refuse.
    EXPECT_FALSE(more.onScroll(nearEnd(), {0, false, 2})); // a load is running
    hold = false;
    vt.advanceBy(20);
    EXPECT_FALSE(more.isLoading());
    EXPECT_EQ(loads, 1);
}

TEST(SharedPresetLoadMore, AFailedLoadClearsTheLoadingFlag) {
    testkit::ScopedVirtualTime vt;
    SharedPresetLoadMore more([]() -> QCoro::Task<void> {
        throw std::runtime_error("network");
        // Never reached, but it makes the lambda a coroutine: without it the exception would leave
        // the call itself instead of being kept in the task.
        co_return;
    });
    EXPECT_TRUE(more.onScroll(nearEnd(), {0, false, 3}));
    vt.advanceBy(0);
    EXPECT_FALSE(more.isLoading());
}

TEST(SharedPresetPages, RefreshAfterTheFirstFrame) {
    testkit::ScopedVirtualTime vt;
    QStringList refreshed;
    int mode = 1;
    auto first = [&] { refreshed << QStringLiteral("first"); };
    auto second = [&] { refreshed << QStringLiteral("second"); };
    refreshAfterFirstFrame(SharedListPage::Scrolling, [&] { return mode; }, first, second);
    refreshAfterFirstFrame(SharedListPage::Other, [&] { return mode; }, first, second);
    vt.advanceBy(0);
    EXPECT_EQ(refreshed, QStringList{"second"});
    // The mode is read when a refresh runs, not when it is scheduled: the one still pending was
    // set up under mode 1, yet calls first.
    mode = 0;
    vt.advanceBy(200);
    EXPECT_EQ(refreshed, (QStringList{"second", "first"}));
}

TEST(SharedPresetLoadMore, APageClosedBeforeItsLoadRunsIsLeftAlone) {
    testkit::ScopedVirtualTime vt;
    int loads = 0;
    {
        SharedPresetLoadMore more([&]() -> QCoro::Task<void> {
            ++loads;
            co_return;
        });
        EXPECT_TRUE(more.onScroll(nearEnd(), {0, false, 4}));
    }
    // The object is gone while its event is still due, so the event has to notice that and neither
    // touch it nor start the load.
    vt.advanceBy(0);
    EXPECT_EQ(loads, 0);
}
