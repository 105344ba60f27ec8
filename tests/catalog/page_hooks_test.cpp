#include "app/catalog/settings_page_setup.h"
#include "app/catalog/shared_preset_page_hooks.h"
#include "tests/support/virtual_timers.h"

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::catalog;

namespace {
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
    mode = 0;
    vt.advanceBy(200);
    EXPECT_EQ(refreshed, (QStringList{"second", "first"}));
}

TEST(SettingsPageSetUp, SmallRules) {
    EXPECT_EQ(displaySliderValues(5, 2), (QPair<double, double>{0.5, 0.5}));
    EXPECT_EQ(displaySliderValues(20, -1), (QPair<double, double>{1.0, 0.0}));
    EXPECT_EQ(presetListScrollOffset(2, 1.0, 5000), 0.0);
    EXPECT_EQ(presetListScrollOffset(5, 1.0, 5000), 720.0);
    EXPECT_EQ(presetListScrollOffset(50, 1.0, 5000), 5000.0);
    ScrollingLabelMeasure m;
    m.update(102, 100); // exactly 2 pixels too wide does not scroll
    EXPECT_FALSE(m.overflowing);
    EXPECT_TRUE(m.update(103, 100));
    EXPECT_TRUE(m.overflowing);
    EXPECT_FALSE(m.update(103.05, 100));
    EXPECT_TRUE(m.update(104, 100));
    EXPECT_TRUE(m.update(90, 100));
    EXPECT_FALSE(m.overflowing);
    EXPECT_EQ(flowingTunerIntervals().size(), 26);
    EXPECT_EQ(flowingTunerFrameInterval(60), 40);
    EXPECT_EQ(flowingTunerFrameInterval(1), 510);
    EXPECT_EQ(flowingTunerFrameInterval(-10), 366);
}

TEST(SettingsPageSetUp, FlowingTunerStepsFramesByTheDeviationInterval) {
    testkit::ScopedVirtualTime vt;
    FlowingTunerFrames frames;
    frames.setDeviation(60);
    frames.start();
    vt.advanceBy(39);
    EXPECT_EQ(frames.frame(), 0);
    vt.advanceBy(11); // the 50 ms tick passes the 40 ms interval
    EXPECT_EQ(frames.frame(), 1);
    vt.advanceBy(200);
    EXPECT_EQ(frames.frame(), (1 + 5) % 4);
    frames.stop();
    vt.advanceBy(1000);
    EXPECT_EQ(frames.frame(), 2);
}

TEST(SettingsPageSetUp, CarouselAutoPlayStepsAndWraps) {
    testkit::ScopedVirtualTime vt;
    Carousel c(5, 0);
    c.setAutoPlay(true);
    EXPECT_EQ(c.index(), 1);
    QList<int> seen;
    for (int i = 0; i < 5; ++i) {
        vt.advanceBy(800);
        seen << c.index();
    }
    EXPECT_EQ(seen, (QList<int>{2, 3, 4, 0, 1}));
    c.setAutoPlay(false);
    EXPECT_EQ(c.index(), 0);
    vt.advanceBy(2000);
    EXPECT_EQ(c.index(), 0);
    Carousel clamped(3, 9);
    EXPECT_EQ(clamped.index(), 2);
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
    vt.advanceBy(0);
    EXPECT_EQ(loads, 0);
}
