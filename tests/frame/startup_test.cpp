/*
 * Drives the app's start sequence and the services around it: environment data, product
 * registration, analytics, the error zone and the audio plugin hook. The start sequence runs
 * against recording steps whose slow jobs stay suspended until a test completes them, so the log
 * shows what is awaited and what is merely started. Delays pass on a virtual clock. The
 * environment, the analytics service, the product list and the overlay and plugin hooks are shared
 * by the whole process, so the tests reset or restore them.
 */
#include "app/frame/analytics.h"
#include "app/frame/app_environment.h"
#include "app/frame/completer.h"
#include "app/frame/error_zone.h"
#include "app/frame/startup.h"
#include "app/links/audio_file_plugin_channel.h"
#include "engine/engine.h"
#include "tests/support/await_task.h"

#include "tests/support/log_capture.h"
#include "tests/support/virtual_timers.h"

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::frame;
using zyvo::testkit::LogCapture;
using zyvo::testkit::ScopedVirtualTime;

namespace {

// Each step but a successful size poll and the desktop query writes its name when called; the two
// jobs with a Completer write a second entry when they resume, so the entries in between show what
// ran while they waited.
class RecordingSteps final : public StartupSteps {
public:
    QStringList log;
    // Number of polls answered with no size: with 3, polls one to three fail and the fourth
    // succeeds.
    int sizeAfterPolls = 3;
    int polls = 0;
    bool desktop = true;
    Completer<bool> environmentDone;
    Completer<bool> analyticsDone;

    void ensureBindings() override { log << "ensureBindings"; }
    void createToneSiteClient() override { log << "createToneSiteClient"; }
    void holdFirstFrame() override { log << "holdFirstFrame"; }
    void releaseFirstFrame() override { log << "releaseFirstFrame"; }
    bool viewHasSize() override {
        // Counted before the comparison, so a limit of 0 lets the very first poll succeed.
        if (++polls > sizeAfterPolls) return true;
        log << "viewHasNoSize";
        return false;
    }
    QCoro::Task<void> loadAppEnvironment() override {
        log << "loadAppEnvironment";
        co_await environmentDone.wait();
        log << "environmentLoaded";
    }
    QCoro::Task<void> initAnalytics() override {
        log << "initAnalytics";
        co_await analyticsDone.wait();
        log << "analyticsDone";
    }
    QCoro::Task<bool> initAudioFilePlugin() override {
        log << "initAudioFilePlugin";
        // Reports the plugin as not ready; the start still goes on to the later steps.
        co_return false;
    }
    void initAppDirectories() override { log << "initAppDirectories"; }
    void registerProducts() override { log << "registerProducts"; }
    QCoro::Task<void> setUpMainWindow() override {
        log << "setUpMainWindow";
        co_return;
    }
    bool isDesktop() override { return desktop; }
};

} // namespace

TEST(Startup, runsItsStepsInOrderAndDoesNotWaitForTheStartedJobs) {
    ScopedVirtualTime vt;
    RecordingSteps steps;
    bool done = false;
    // done turns true only when initApp has finished. The closure is a named local because a
    // coroutine lambda reads its captures from the closure object, which has to outlive the
    // suspended body.
    auto body = [&]() -> QCoro::Task<void> {
        co_await initApp(steps);
        done = true;
    };
    auto run = body();
    // The view has no size yet: the first frame is held and the size tested every 10 ms.
    EXPECT_EQ(steps.log, (QStringList{"ensureBindings", "createToneSiteClient", "holdFirstFrame", "viewHasNoSize",
                                      "loadAppEnvironment"}));
    // The first poll ran at the start; these two make polls two and three, and the next one, at 30
    // ms, finds a size and releases the frame.
    vt.advanceBy(10);
    vt.advanceBy(10);
    EXPECT_EQ(steps.log.count("viewHasNoSize"), 3);
    vt.advanceBy(10);
    EXPECT_TRUE(steps.log.contains("releaseFirstFrame"));
    EXPECT_FALSE(done); // the app environment is still loading: both jobs are awaited
    // Completing resumes the waiting coroutine within this call, so the remaining steps have run
    // when it returns.
    steps.environmentDone.complete(true);
    ASSERT_TRUE(done); // the analytics initialisation is still running: not awaited
    const QStringList tail = steps.log.mid(steps.log.indexOf("environmentLoaded"));
    EXPECT_EQ(tail, (QStringList{"environmentLoaded", "initAnalytics", "initAudioFilePlugin", "initAppDirectories",
                                 "registerProducts", "setUpMainWindow"}));
    // Lets the suspended step run to its end while steps, whose log it writes to, still exists.
    steps.analyticsDone.complete(true);
    EXPECT_TRUE(steps.log.contains("analyticsDone"));
}

TEST(Startup, pausesHalfASecondOnlyOffTheDesktop) {
    for (bool desktop : {true, false}) {
        ScopedVirtualTime vt;
        RecordingSteps steps;
        steps.sizeAfterPolls = 0;
        steps.desktop = desktop;
        // Completed in advance, so loading does not wait and the pause is the one delay left to
        // measure.
        steps.environmentDone.complete(true);
        bool done = false;
        auto body = [&]() -> QCoro::Task<void> {
            co_await initApp(steps);
            done = true;
        };
        auto run = body();
        if (desktop) {
            EXPECT_TRUE(done);
        } else {
            // The pause comes before the window set-up and lasts 499 + 1 = 500 ms.
            EXPECT_FALSE(steps.log.contains("setUpMainWindow"));
            vt.advanceBy(499);
            EXPECT_FALSE(done);
            vt.advanceBy(1);
            EXPECT_TRUE(done);
        }
        // The analytics step runs on by itself after the start; it ends when its service answers.
        EXPECT_FALSE(steps.log.contains("analyticsDone"));
        steps.analyticsDone.complete(true);
        EXPECT_TRUE(steps.log.contains("analyticsDone"));
    }
}

TEST(Startup, theViewSizeWaitIsCappedAndLogged) {
    ScopedVirtualTime vt;
    LogCapture log;
    RecordingSteps steps;
    // Far more polls than fit into the wait, at one every 10 ms, so the view never gets a size in
    // this test.
    steps.sizeAfterPolls = 1 << 30;
    steps.environmentDone.complete(true);
    bool done = false;
    auto body = [&]() -> QCoro::Task<void> {
        co_await initApp(steps);
        done = true;
    };
    auto run = body();
    // At 4990 ms the wait is still on; the next 10 ms reach the cap, and the start continues
    // without a size rather than hanging.
    vt.advanceBy(kViewSizeWaitMaxMs - 10);
    EXPECT_FALSE(done);
    vt.advanceBy(10);
    EXPECT_TRUE(done);
    EXPECT_TRUE(log.contains("initApp: the main view has no size after 5000 ms"));
    steps.analyticsDone.complete(true);
    EXPECT_TRUE(steps.log.contains("analyticsDone"));
}

namespace {
class SlowInfo final : public PlatformInfoSource {
public:
    Completer<bool> release;
    int packageCalls = 0;
    QCoro::Task<PackageInfo> packageInfo() override {
        // Counted before the wait, so a second load that got this far would show at once.
        ++packageCalls;
        co_await release.wait();
        co_return PackageInfo{"Zyvo Audio", "com.zyvo.audio", "1.0.0", "7"};
    }
    QCoro::Task<DeviceInfo> deviceInfo() override { co_return DeviceInfo{"linux", "12", "x86_64", "host"}; }
};
} // namespace

TEST(Startup, aSecondEnvironmentLoadWhileTheFirstWaitsReturnsAtOnce) {
    AppEnvironment::instance().resetForTesting();
    SlowInfo info;
    auto first = AppEnvironment::instance().load(info);
    auto second = AppEnvironment::instance().load(info);
    // Ready does not mean loaded here: the second call returns while the first is still waiting
    // for the package data.
    EXPECT_TRUE(second.isReady());
    EXPECT_FALSE(first.isReady());
    EXPECT_EQ(info.packageCalls, 1);
    info.release.complete(true);
    EXPECT_TRUE(first.isReady());
    EXPECT_EQ(appVersionName(), "1.0.0");
    EXPECT_EQ(AppEnvironment::instance().device()->systemName, "linux");
    AppEnvironment::instance().resetForTesting();
}

TEST(Startup, productsAndModulesAreRegisteredOnceInOrder) {
    resetProductRegistrationForTesting();
    QStringList order;
    // Registrars run by ascending number, not in the order they were added: 6, 1, 3 run as 1, 3,
    // 6. The second registerProducts call runs none again.
    addProductRegistrar(6, [&] { order << "UniqueUIL10n"; });
    addProductRegistrar(1, [&] { order << "qt40"; });
    addProductRegistrar(3, [&] { order << "rb7k"; });
    registerProducts();
    registerProducts();
    EXPECT_EQ(order, (QStringList{"qt40", "rb7k", "UniqueUIL10n"}));
}

namespace {
class FakeCrash final : public CrashReporter {
public:
    QStringList records;
    QString user;
    QCoro::Task<void> recordFatal(QString error, QString stack) override {
        records << error + "|" + stack;
        co_return;
    }
    QCoro::Task<void> setUserIdentifier(QString identifier) override {
        user = identifier;
        co_return;
    }
};
// Holds initialisation open until answer is completed; fail is read after that wait, so a test can
// choose success, failure or a late reply.
class FakePlatform final : public AnalyticsPlatform {
public:
    Completer<bool> answer;
    bool fail = false;
    std::shared_ptr<FakeCrash> crash = std::make_shared<FakeCrash>();
    QCoro::Task<void> initializeApp(AnalyticsOptions) override {
        co_await answer.wait();
        if (fail) throw std::runtime_error("no network");
    }
    std::shared_ptr<CrashReporter> crashReporter() override { return crash; }
    // Without an analytics client initialisation still counts as successful, as the success test
    // shows.
    std::shared_ptr<AnalyticsClient> analytics() override { return nullptr; }
};
} // namespace

TEST(Analytics, aLateAnswerAfterTheTimeOutChangesNothing) {
    ScopedVirtualTime vt;
    LogCapture log;
    auto &service = AnalyticsService::instance();
    service.resetForTesting();
    auto platform = std::make_shared<FakePlatform>();
    auto init = service.initAnalytics(platform, {});
    // The time-out falls at 5000 ms: nothing at 4999, done one millisecond later.
    vt.advanceBy(4999);
    EXPECT_FALSE(init.isReady());
    vt.advanceBy(1);
    EXPECT_TRUE(init.isReady());
    EXPECT_EQ(log.lines().count("[FirebaseUtil] Firebase init timeout, all Firebase features disabled gracefully"), 1);
    // Resumes the platform's coroutine after the service gave up; the service stays uninitialised
    // and hands out no crash reporter.
    platform->answer.complete(true);
    EXPECT_FALSE(service.initialised());
    EXPECT_EQ(service.crashReporter(), nullptr);

    // Errors are then only written to the log.
    onZoneError(QString("boom"), QString("stack"));
    EXPECT_TRUE(platform->crash->records.isEmpty());
    auto user = setCrashReportUser("u1");
    EXPECT_TRUE(user.isReady());
    EXPECT_TRUE(platform->crash->user.isEmpty());
}

TEST(Analytics, successAndFailureOfThePlatform) {
    ScopedVirtualTime vt;
    LogCapture log;
    auto &service = AnalyticsService::instance();
    service.resetForTesting();
    auto failing = std::make_shared<FakePlatform>();
    failing->fail = true;
    auto a = service.initAnalytics(failing, {});
    failing->answer.complete(true);
    EXPECT_TRUE(log.contains("[FirebaseUtil] Firebase init failed: no network"));
    EXPECT_FALSE(service.initialised());

    auto ok = std::make_shared<FakePlatform>();
    // A failed attempt does not block a later one: the same service is initialised with a second
    // platform.
    auto b = service.initAnalytics(ok, {});
    ok->answer.complete(true);
    EXPECT_TRUE(service.initialised());
    EXPECT_TRUE(log.contains("[FirebaseUtil] Firebase initialized successfully"));
    vt.advanceBy(6000); // the cancelled time-out never fires
    EXPECT_FALSE(log.contains("init timeout"));

    auto user = setCrashReportUser("42");
    EXPECT_EQ(ok->crash->user, "42");
    onZoneError(QString("bad state"), QString("frame1"));
    ASSERT_EQ(ok->crash->records.size(), 1);
    EXPECT_EQ(ok->crash->records[0], "bad state|frame1");
    service.resetForTesting();
}

TEST(ErrorZone, anUncaughtErrorIsWrittenAndTheOverlaysAreClosed) {
    LogCapture log;
    AnalyticsService::instance().resetForTesting();
    QStringList closed;
    auto &hooks = overlayHooks();
    // A copy to restore at the end, since the replacements below capture this test's local list.
    const OverlayHooks saved = hooks;
    hooks.dismissLoadingOverlay = [&] { closed << "loading"; };
    hooks.isDialogShown = [](const QString &tag) { return tag == "loading2"; };
    hooks.dismissDialog = [&](const QString &tag) { closed << tag; };

    const bool ok = runInZone([] { throw std::runtime_error("device vanished"); });
    EXPECT_FALSE(ok);
    ASSERT_FALSE(log.lines().isEmpty());
    const QString line = log.lines().first();
    EXPECT_TRUE(line.startsWith(QString::fromUtf8("全局错误 device vanished == "))) << line.toStdString();
    EXPECT_GT(line.size(), QString::fromUtf8("全局错误 device vanished == ").size()); // the stack follows
    EXPECT_EQ(closed, (QStringList{"loading", "loading2"}));

    // A failure while closing the overlays is written too, and the handler returns normally.
    log.clear();
    hooks.dismissLoadingOverlay = [] { throw std::runtime_error("overlay gone"); };
    onZoneError(QString("first"), QString("S"));
    // The second line names the new failure but carries the stack of the error being handled.
    EXPECT_EQ(log.lines(), (QStringList{QString::fromUtf8("全局错误 first == S"), QString::fromUtf8("全局错误 overlay gone == S")}));
    hooks = saved;
}

TEST(ErrorZone, aFailingStartUpStepEndsInTheZone) {
    LogCapture log;
    auto failing = []() -> QCoro::Task<void> {
        throw std::logic_error("registerProducts failed");
        // Never reached, but its presence makes the lambda a coroutine, so the exception is held
        // in the task and surfaces when awaited instead of at the call.
        co_return;
    };
    auto zoned = awaitInZone(failing());
    ASSERT_TRUE(zoned.isReady());
    EXPECT_FALSE(QCoro::waitFor(std::move(zoned)));
    EXPECT_TRUE(log.contains(QString::fromUtf8("全局错误 registerProducts failed == ")));
}

TEST(Startup, theAudioPluginInitIsThePluginChannelsOwnCallMadeOnce) {
    engine::Engine engine;
    QStringList calls;
    // Notes each method called and answers true, so an empty list shows that nothing reached the
    // channel.
    engine.methodChannel("audiofile_plugin")
        ->setMethodCallHandler([&](const engine::MethodCall &call, engine::MethodResultPtr r) {
            calls << call.method;
            r->success(true);
        });
    auto steps = makeDefaultStartupSteps(engine);
    // Without the shell's hook the step calls nothing.
    setAudioPluginInit({});
    EXPECT_EQ(testkit::awaitTask(steps->initAudioFilePlugin()), false);
    EXPECT_TRUE(calls.isEmpty());
    // The shell's hook: the channel's initAudioPlugin.
    setAudioPluginInit([](engine::Engine &e) { return links::AudioFilePluginChannel::instance(e).initAudioPlugin(); });
    EXPECT_EQ(testkit::awaitTask(steps->initAudioFilePlugin()), true);
    EXPECT_EQ(calls, QStringList{"init"});
    // A plugin that answers something other than a truth value counts as not ready.
    engine.methodChannel("audiofile_plugin")
        ->setMethodCallHandler([](const engine::MethodCall &, engine::MethodResultPtr r) { r->success(QStringLiteral("yes")); });
    EXPECT_EQ(testkit::awaitTask(steps->initAudioFilePlugin()), false);
    // The hook is process-wide; clearing it keeps later tests from using it.
    setAudioPluginInit({});
}
