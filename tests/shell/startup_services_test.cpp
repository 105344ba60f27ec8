// Start-up services: the storage folders, starting and stopping the network monitor, and the root
// controller's start in its order with the background steps left running; on virtual time.

#include "app/frame/paths.h"
#include "app/shell/startup_services.h"
#include "tests/support/log_capture.h"
#include "tests/support/virtual_timers.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::shell;

namespace {

// Connectivity source driven by hand: the monitor reads the kinds set here, and the test reports a
// change by calling the stored handler itself. The two counters show whether a start or stop
// really reached the source.
class FakeSource : public frame::ConnectivitySource {
public:
    QStringList kinds{"wifi"};
    // Filled only between subscribe() and unsubscribe(), so a non-empty handler means the monitor
    // is listening.
    std::function<void(const QStringList &)> handler;
    int subscriptions = 0, unsubscriptions = 0;
    QStringList currentKinds() override { return kinds; }
    void subscribe(std::function<void(const QStringList &)> h) override {
        handler = std::move(h);
        ++subscriptions;
    }
    void unsubscribe() override {
        handler = {};
        ++unsubscriptions;
    }
};

// Answers every probe with success without waiting or touching the network. The count tells
// whether the monitor probed.
class CountingProber : public frame::NetworkProber {
public:
    int probes = 0;
    QCoro::Task<bool> probeAddress(QUrl) override {
        ++probes;
        co_return true;
    }
};

// Writes each step's name to one list, so the order of the calls can be compared as a whole. The
// two steps that wait write a second entry afterwards, which tells a step that has begun from one
// that has ended.
class FakeSteps : public RootStartupSteps {
public:
    QStringList order;
    bool hasUpdates = true;
    bool failList = false;
    QCoro::Task<void> initPlatformService() override {
        order << "platform";
        auto wait = engine::timers().sleep(100);
        co_await wait;
        order << "platform done";
    }
    void startNetworkMonitor() override { order << "network"; }
    void configureCloudClient() override { order << "cloud"; }
    bool hasAppUpdateService() override { return hasUpdates; }
    QCoro::Task<void> checkLatestAppVersion() override {
        order << "version";
        auto wait = engine::timers().sleep(10000); // a slow cloud: start-up goes on meanwhile
        co_await wait;
        order << "version done";
    }
    QCoro::Task<void> fetchUpdateVersions() override {
        order << "versions";
        // Thrown inside a coroutine, so it is kept in the returned task and comes out where that
        // task is awaited, not at the call.
        if (failList) throw std::runtime_error("offline");
        co_return;
    }
    void ensureCaptureLoaderStarted() override { order << "loader"; }
    void onStartTimer() override { order << "timer"; }
};

} // namespace

TEST(StartupServices, theMonitorReportsOfflineAtOnceAndSubscribesAfreshAfterAStop) {
    testkit::ScopedVirtualTime vt;
    frame::NetworkStatusMonitor monitor;
    auto prober = std::make_shared<CountingProber>();
    monitor.setProber(prober);
    monitor.setProbeAddresses({"https://a.example/"});
    auto source = std::make_shared<FakeSource>();
    source->kinds = {"none"};
    int onlineFlips = 0;
    bool lastOnline = false;
    // The signal may come without a change of state, so only a difference from the last seen value
    // counts. Starting from false, the first offline report is no flip.
    QObject::connect(&monitor, &frame::NetworkStatusMonitor::changed, [&] {
        if (monitor.hasNetwork() != lastOnline) ++onlineFlips;
        lastOnline = monitor.hasNetwork();
    });
    startNetworkMonitor(monitor, source);
    EXPECT_EQ(monitor.status(), frame::NetworkStatus::disconnected);
    EXPECT_EQ(prober->probes, 0);
    startNetworkMonitor(monitor, source); // running: nothing
    EXPECT_EQ(source->subscriptions, 1);

    stopNetworkMonitor(monitor);
    EXPECT_EQ(source->unsubscriptions, 1);
    EXPECT_FALSE(monitor.started());
    source->kinds = {"wifi"};
    startNetworkMonitor(monitor, source);
    EXPECT_EQ(source->subscriptions, 2);
    // Must hold before the handler is called below: calling an empty std::function throws.
    ASSERT_TRUE(source->handler);
    vt.advanceBy(10);
    QCoreApplication::processEvents();
    EXPECT_TRUE(monitor.hasNetwork());
    source->handler({"ethernet"});
    vt.advanceBy(10);
    EXPECT_TRUE(monitor.hasNetwork());
    EXPECT_EQ(onlineFlips, 1); // two online reports: the listeners learn of going online once
    EXPECT_GE(prober->probes, 1);
    stopNetworkMonitor(monitor);
}

TEST(StartupServices, theRootControllerStartsInOrderWithoutWaitingForTheUpdateCheck) {
    testkit::ScopedVirtualTime vt;
    testkit::LogCapture log;
    FakeSteps steps;
    steps.failList = true;
    // The coroutine runs up to its first wait before it returns, so only the platform step has
    // begun here.
    auto run = initRootController(steps);
    EXPECT_EQ(steps.order, (QStringList{"platform"}));
    // Ends the platform step's 100 ms. The rest then runs in one go: the version check is left in
    // its own wait, and the failed list is logged without keeping the loader from starting.
    vt.advanceBy(100);
    QCoreApplication::processEvents();
    ASSERT_TRUE(run.isReady());
    EXPECT_EQ(steps.order, (QStringList{"platform", "platform done", "network", "cloud", "version", "versions", "loader"}));
    EXPECT_TRUE(log.contains("getAppUpdateVersions error offline"));
    // The timer step comes 300 ms after the others: not at 299, but with the next millisecond.
    vt.advanceBy(299);
    EXPECT_FALSE(steps.order.contains("timer"));
    vt.advanceBy(1);
    EXPECT_EQ(steps.order.last(), "timer");
    // The check began at 100 ms and ends at 10100; the clock now reaches 10400. Its coroutine
    // writes to steps, which must still exist then.
    vt.advanceBy(10000);
    EXPECT_TRUE(steps.order.contains("version done"));

    // Without an update service both update steps are left out. The 400 ms cover the platform's
    // 100 and the timer's 300.
    FakeSteps noUpdates;
    noUpdates.hasUpdates = false;
    auto second = initRootController(noUpdates);
    vt.advanceBy(400);
    EXPECT_EQ(noUpdates.order, (QStringList{"platform", "platform done", "network", "cloud", "loader", "timer"}));
}
