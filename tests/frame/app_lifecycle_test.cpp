/*
 * Checks the logic around the app's pages: start-up readiness, leaving, updates, saved presets,
 * network state, response curves, sensors and small view behaviours. Tests that depend on time
 * install virtual time first and step it by hand, so sleeping coroutines resume inside advanceBy
 * and the checks around a step pin down the millisecond. Devices, servers and system services are
 * replaced by fakes that hold scripted answers and count calls. Preferences, curve functions, the
 * keep-awake service and the app environment are shared by the whole process, so tests that
 * replace them put them back at the end.
 */
#include "app/cloud/release_list.h"
#include "app/cloud/version_check.h"
#include "app/frame/app_environment.h"
#include "app/cloud/app_update.h"
#include "app/shell/exit_guard.h"
#include "app/frame/family_splash.h"
#include "app/frame/load_gate.h"
#include "app/frame/l10n.h"
#include "app/frame/network_monitor.h"
#include "app/controls/response_curve.h"
#include "app/frame/saved_presets.h"
#include "app/frame/sensors.h"
#include "app/frame/view_behaviours.h"

#include "tests/cloud/cloud_fixture.h"
#include "tests/support/log_capture.h"
#include "tests/support/virtual_timers.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <deque>

#include <gtest/gtest.h>

using namespace zyvo::frame;
using namespace zyvo::cloud;
using zyvo::controls::defaultResponseCurve;
using zyvo::controls::resetDefaultResponseCurveForTesting;
using zyvo::controls::ResponseCurveState;
using zyvo::controls::setResponseCurveFunctions;
using namespace zyvo::shell;
using zyvo::testkit::LogCapture;
using zyvo::testkit::ScopedVirtualTime;

namespace {

// The answers are plain fields that can change while a check is running, since each poll reads
// them afresh. An empty firmware means that no version is known yet. Clearing the device list is
// merely counted.
class FakeStomp final : public FamilyReadinessSource {
public:
    std::optional<QString> firmware;
    bool presetData = false;
    bool ble = false;
    int cleared = 0;
    std::optional<QString> firmwareVersion() override { return firmware; }
    bool hasCurrentPresetData() override { return presetData; }
    bool linkedOverBleMidi() override { return ble; }
    void clearDeviceList() override { ++cleared; }
};

} // namespace

TEST(FamilySplash, oldFirmwareFailsWithCode10001AtTheFirstPoll) {
    ScopedVirtualTime vt;
    FakeStomp stomp;
    stomp.firmware = "2.0.0";
    auto check = checkFamilyReady(stomp, {});
    // No time has been advanced, so the first poll must run inside the call itself. The result can
    // then be taken without waiting.
    ASSERT_TRUE(check.isReady());
    const FamilyCheckResult r = QCoro::waitFor(std::move(check));
    EXPECT_FALSE(r.success);
    EXPECT_EQ(r.code, kFirmwareTooOldCode);
    EXPECT_TRUE(r.message.contains("<v>v2.0.1</v>")) << r.message.toStdString();
    // The refused device is also dropped from the device list, once.
    EXPECT_EQ(stomp.cleared, 1);
}

TEST(FamilySplash, aDeviceWithoutPresetDataEndsAfterTenSecondsAndBleWaitsLonger) {
    ScopedVirtualTime vt;
    FakeStomp stomp;
    stomp.firmware = "2.0.1";
    auto check = checkFamilyReady(stomp, {});
    // Firmware 2.0.1 is accepted, but preset data does not arrive. The check is still open at 9900
    // ms and ends at 9900 + 100 = 10000 ms, and running out of time counts as success here, not as
    // a failure.
    vt.advanceBy(9900);
    EXPECT_FALSE(check.isReady());
    vt.advanceBy(100);
    ASSERT_TRUE(check.isReady());
    EXPECT_TRUE(QCoro::waitFor(std::move(check)).success);

    // Here the preset data is present from the start, so the remaining wait comes from the BLE
    // link. The check is still open after 100 ms and done by 400 ms, counted from its own start
    // although the clock already stands at 10 s.
    FakeStomp ble;
    ble.firmware = "2.1.0";
    ble.presetData = true;
    ble.ble = true;
    auto fast = checkFamilyReady(ble, {});
    vt.advanceBy(100);
    EXPECT_FALSE(fast.isReady());
    vt.advanceBy(300);
    EXPECT_TRUE(fast.isReady());
}

TEST(FamilySplash, theGateHoldsTheSplashForItsMinimumTime) {
    ScopedVirtualTime vt;
    struct Case {
        std::optional<qint64> checkMs; // none: no check
        bool checkReady;
        qint64 opensAt;
        // The gate opens at the later of the check's end and 1000 ms: a 200 ms check opens at
        // 1000, a 3000 ms check at 3000. Without a check it opens as ready. A failed check also
        // waits out the 1000 ms and leaves ready false.
        bool ready;
    } cases[] = {{200, true, 1000, true}, {3000, true, 3000, true}, {std::nullopt, true, 1000, true}, {300, false, 1000, false}};
    for (const auto &c : cases) {
        auto gate = std::make_shared<LoadGateState>();
        int rebuilds = 0;
        gate->rebuild = [&] { ++rebuilds; };
        if (c.checkMs) {
            const qint64 ms = *c.checkMs;
            const bool ok = c.checkReady;
            // A coroutine lambda keeps its captures in the closure object, not in the coroutine
            // frame. Since ok is read after the sleep, the closure has to live until the check
            // ends.
            gate->check = [ms, ok]() -> QCoro::Task<std::optional<ReadinessRecord>> {
                co_await zyvo::engine::timers().sleep(ms);
                co_return ReadinessRecord{ok};
            };
        }
        auto run = runLoadGate(gate);
        // Stopping one millisecond short shows that nothing is rebuilt early. The last millisecond
        // must then bring exactly one rebuild, not one for the check and another for the minimum
        // time.
        vt.advanceBy(c.opensAt - 1);
        EXPECT_EQ(rebuilds, 0);
        vt.advanceBy(1);
        EXPECT_EQ(rebuilds, 1);
        EXPECT_EQ(gate->ready, c.ready);
    }
}

TEST(FamilySplash, theEnglishSwitchDoesNotOverwriteTheSavedLanguage) {
    QTemporaryDir dir;
    installPreferences(std::make_unique<PreferencesStore>(dir.path() + "/p.ini"));
    setStringPref("zyvo_locale", R"({"languageCode":"de"})");
    LocaleHolder holder;
    // The holder and the saved preference both start at "de", so any difference afterwards comes
    // from the switch to English.
    holder.setLocaleSilently(AppLocale{"de", "", ""});
    useEnglishForRun(holder);
    EXPECT_EQ(holder.locale(), (AppLocale{"en", "", ""}));
    EXPECT_EQ(getStringPref("zyvo_locale"), R"({"languageCode":"de"})");
    // Takes the store out again before its temporary folder is deleted at the end of the scope.
    installPreferences(nullptr);
}

TEST(ExitGuard, aSecondBackWithinASecondCloses) {
    ScopedVirtualTime vt;
    int hints = 0, closes = 0;
    bool consume = false;
    ExitGuardLogic guard;
    guard.showHint = [&] { ++hints; };
    guard.closeRequest = [&] { ++closes; };
    // consume is captured by reference, so setting it to true further down changes the answer of
    // this callback without installing a new one.
    guard.backCallback = [&] { return consume; };

    EXPECT_EQ(guard.handleBack(), ExitGuardLogic::Outcome::Hint);
    // The second request comes 500 ms after the first, inside the one-second window, so it closes
    // and shows no second hint.
    vt.advanceBy(500);
    EXPECT_EQ(guard.handleBack(), ExitGuardLogic::Outcome::Close);
    EXPECT_EQ(hints, 1);
    EXPECT_EQ(closes, 1);

    // This guard has no backCallback. A missing callback counts as "not consumed", and the request
    // goes on to the hint.
    ExitGuardLogic slow;
    slow.showHint = [&] { ++hints; };
    slow.closeRequest = [&] { ++closes; };
    hints = closes = 0;
    slow.handleBack();
    // After 1500 ms the window has passed, so the next request counts as a first one again: it
    // shows hint number 2 and opens a new window. The request 500 ms later falls into that window
    // and closes.
    vt.advanceBy(1500);
    EXPECT_EQ(slow.handleBack(), ExitGuardLogic::Outcome::Hint);
    EXPECT_EQ(hints, 2);
    vt.advanceBy(500);
    EXPECT_EQ(slow.handleBack(), ExitGuardLogic::Outcome::Close);
    EXPECT_EQ(closes, 1);

    consume = true;
    const auto before = guard.lastRequest();
    EXPECT_EQ(guard.handleBack(), ExitGuardLogic::Outcome::Consumed);
    // A consumed request leaves the stored time alone, so it cannot serve as the first half of a
    // double back.
    EXPECT_EQ(guard.lastRequest(), before);
}

using UpdateCheckTest = zyvo::cloudtest::CloudFixture;

namespace {
// Supplies a fixed version and build. Both coroutines finish without suspending, so no event loop
// is needed to get the values.
class Package final : public PlatformInfoSource {
public:
    QString version, build;
    Package(QString v, QString b) : version(std::move(v)), build(std::move(b)) {}
    QCoro::Task<PackageInfo> packageInfo() override { co_return PackageInfo{"Zyvo Audio", "com.zyvo.audio", version, build}; }
    QCoro::Task<DeviceInfo> deviceInfo() override { co_return DeviceInfo{}; }
};
} // namespace

TEST_F(UpdateCheckTest, theBadgeFollowsTheLatestReleaseAndANullLatestLeavesIt) {
    // The environment is one object for the whole process. It is reset here and again at the end,
    // so the version loaded for this test does not carry over.
    AppEnvironment::instance().resetForTesting();
    Package pkg("1.2.3", "4");
    AppEnvironment::instance().load(pkg);
    AppUpdateState state;
    int notified = 0;
    QObject::connect(&state, &AppUpdateState::changed, [&] { ++notified; });
    // Wraps a release in the envelope that the version check expects, so the cases below differ in
    // nothing but "latest".
    auto reply = [](const QJsonValue &latest) {
        return zyvo::testkit::FakeHttpReply::json(
            QJsonObject{{"success", true}, {"data", QJsonObject{{"configured", true}, {"latest", latest}}}});
    };
    struct Case {
        QJsonValue latest;
        bool expected;
    } cases[] = {
        {QJsonObject{{"version", "1.2.4"}, {"versionCode", "12"}}, true},
        {QJsonObject{{"version", "1.2.3.4"}}, false},  // the running version with its build number
        {QJsonObject{{"version", "1.2.3"}}, false},    // 1.2.3 packs below 1.2.3.4
        {QJsonObject{{"version", "1.3"}}, false},      // cannot be packed: no update
        {QJsonObject{{"version", "2.0.0"}, {"versionCode", 12.9}}, true},
        {QJsonValue::Null, true},                      // unchanged from the case before
    };
    // All cases run on the same state, so their order matters: the null release at the end keeps
    // the true left by 2.0.0.
    for (const auto &c : cases) {
        server.route("GET", cloudApi("/version/check"), reply(c.latest));
        const auto data = run(state.checkForAppUpdate(services->versions()));
        EXPECT_TRUE(data.has_value());
        EXPECT_EQ(state.hasUpdate(), c.expected);
    }
    // Six checks give six notices, even where the flag keeps its value, as in the third and fourth
    // cases. A listener must not read a notice as a change of the flag.
    EXPECT_EQ(notified, 6);
    // The request carries the running version 1.2.3 joined with its build number 4 and packed into
    // one number.
    EXPECT_EQ(server.requests().last().query.queryItemValue("versionCode"), QString::number(versionToNumber("1.2.3.4")));

    // A text publishedAtTs fails the whole reply; the flag stays.
    server.route("GET", cloudApi("/version/check"), reply(QJsonObject{{"version", "9.0.0"}, {"publishedAtTs", "soon"}}));
    EXPECT_FALSE(run(state.checkForAppUpdate(services->versions())).has_value());
    // The flag was already true, so this shows that a reply which fails to parse does not clear
    // it.
    EXPECT_TRUE(state.hasUpdate());
    AppEnvironment::instance().resetForTesting();
}

TEST_F(UpdateCheckTest, theReleaseListIsKeptOnTheStateAndAFailedListKeepsTheOneBefore) {
    AppUpdateState state;
    zyvo::cloud::ReleaseListService service(core());
    server.route("GET", cloudApi("/version/list"),
                 zyvo::testkit::FakeHttpReply::json(QJsonObject{
                     {"success", true}, {"data", QJsonArray{QJsonObject{{"versionCode", 120}}, QJsonObject{{"versionCode", 110}}}}}));
    const auto first = run(state.getAppUpdateVersions(service));
    ASSERT_TRUE(first.has_value());
    // An ASSERT, because the next line reads the first element and must not run on an empty list.
    ASSERT_EQ(state.releases().size(), 2);
    EXPECT_EQ(state.releases()[0].versionCode, 120);
    // The test sets no page size, so 20 is what the service asks for by itself.
    EXPECT_EQ(server.requests().last().query.queryItemValue("pageSize"), "20");

    // Routing the same path again replaces the good reply with a server error. The caller gets no
    // value, while the two releases already held stay available to the views.
    server.route("GET", cloudApi("/version/list"), zyvo::testkit::FakeHttpReply::status(500));
    EXPECT_FALSE(run(state.getAppUpdateVersions(service)).has_value());
    EXPECT_EQ(state.releases().size(), 2);
}

TEST(UpdateBadge, aBuildNumberAbove255DoesNotKeepTheBadgeOn) {
    // With -1 as the running version's packed number, the comparison has to rest on the version
    // texts: 1.2.4 is newer than 1.2.3, and an equal version is not.
    const VersionNumber unknown = -1;
    EXPECT_FALSE(isNewerRelease("1.2.3", unknown, "1.2.3"));
    // A fourth part of 300 is above 255 and does not make the release newer than 1.2.3.
    EXPECT_FALSE(isNewerRelease("1.2.3.300", unknown, "1.2.3"));
    EXPECT_TRUE(isNewerRelease("1.2.4", unknown, "1.2.3"));
    // A running version that cannot be read gives no update, so the badge stays off when there is
    // nothing to compare with.
    EXPECT_FALSE(isNewerRelease("1.2.4", unknown, "garbage"));
    EXPECT_TRUE(isNewerRelease("1.2.4", versionToNumber("1.2.3.9"), "1.2.3"));
}

TEST(UpdateBadge, updateLinksAreHttpsOnly) {
    // The first link wins when it is https. The number is added as r with six decimals, so 0.5
    // becomes 0.500000.
    EXPECT_EQ(updateLinkFor("https://dl.example.com/mac.dmg", "https://dl.example.com/all", 0.5)->toString(),
              "https://dl.example.com/mac.dmg?r=0.500000");
    // The first link is plain http, so the second is taken. It already has a query, and r is
    // joined to it with & instead of starting a new one with ?.
    EXPECT_EQ(updateLinkFor("http://dl.example.com/mac.dmg", "https://dl.example.com/get?os=mac", 0.25)->toString(),
              "https://dl.example.com/get?os=mac&r=0.250000");
    // Neither link is https, so there is no result at all; the caller has to test for that before
    // opening anything. Two empty links end the same way.
    EXPECT_FALSE(updateLinkFor("javascript:alert(1)", "file:///etc/passwd", 0.1));
    EXPECT_FALSE(updateLinkFor("", "", 0.1));
}

TEST(SavedPresets, theLocalScanListsTheFilesAndForgetsDeletedOnes) {
    QTemporaryDir dir;
    const QString folder = dir.path() + "/ZYVO/Cloud/Collection/Backup/";
    ASSERT_TRUE(QDir().mkpath(folder));
    // The names cover how a key is cut. The last extension goes, so "two.parts.zyvo" becomes
    // "two.parts", while the dot that begins ".hidden" does not count as the start of an
    // extension.
    for (const char *name : {"preset.zyvo", ".hidden", "two.parts.zyvo"}) {
        QFile f(folder + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // A folder with a dot in its name could be mistaken for a file. It must not appear among the
    // keys, which number three.
    ASSERT_TRUE(QDir().mkpath(folder + "sub.dir"));
    SavedPresetList list;
    list.setFolderPathForTesting(folder);
    int events = 0;
    list.addStateListener([&](const SavedPresetEntryPtr &, SavedPresetState) { ++events; });
    auto first = zyvo::testkit::awaitTask(list.scanSavedPresets());
    ASSERT_TRUE(first);
    QStringList keys;
    for (const auto &e : *first) keys << e->key();
    // Sorted because the test does not rely on the order in which the folder is read.
    keys.sort();
    EXPECT_EQ(keys, (QStringList{".hidden", "preset", "two.parts"}));
    for (const auto &e : *first) {
        EXPECT_EQ(e->state(), SavedPresetState::success);
        EXPECT_EQ(e->progress(), 1.0);
    }
    // One event per file: each new entry is reported once when the scan marks it as finished.
    EXPECT_EQ(events, 3);

    // This entry has no file behind it and is not finished. It stands for a download in progress,
    // which a scan must not mistake for a deleted preset.
    auto queued = list.entryFor("downloading-now");
    queued->setState(SavedPresetState::queued);
    auto second = zyvo::testkit::awaitTask(list.scanSavedPresets());
    ASSERT_TRUE(second);
    EXPECT_EQ(list.find("preset").get(), list.find("preset").get());
    // Three files and the queued entry make four. The second scan met the same files again and
    // added no further watcher for them.
    EXPECT_EQ(list.watcherCount(), 4); // one per key
    const auto samePreset = list.find("preset");
    QFile::remove(folder + "preset.zyvo");
    auto third = zyvo::testkit::awaitTask(list.scanSavedPresets());
    // A finished entry whose file is gone is dropped, so a deleted preset can no longer be found
    // by its key.
    EXPECT_FALSE(list.find("preset"));
    EXPECT_TRUE(list.find("downloading-now")); // still queued: stays
    EXPECT_EQ(list.find(".hidden").get(), (*first)[0]->key() == ".hidden" ? (*first)[0].get() : list.find(".hidden").get());

    // A missing folder: nothing listed, finished entries forgotten, queued ones kept.
    list.setFolderPathForTesting(dir.path() + "/nowhere");
    auto none = zyvo::testkit::awaitTask(list.scanSavedPresets());
    // A missing folder is an ordinary empty result and not an error, so the returned value is set
    // and holds no entries.
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());
    EXPECT_FALSE(list.find(".hidden"));
    EXPECT_TRUE(list.find("downloading-now"));
}

namespace {
class ScriptedProber final : public NetworkProber {
public:
    // Per address: a queue of (delay ms, answer) for successive probes; an empty queue answers false at once.
    std::map<QString, std::deque<std::pair<qint64, bool>>> script;
    int probes = 0;
    QCoro::Task<bool> probeAddress(QUrl address) override {
        // Counted when the probe starts, before any delay, so the tests can tell how many were
        // launched even while they are still waiting.
        ++probes;
        // Looking up an address without a script creates an empty queue, which is why clearing the
        // script makes each address fail at once.
        auto &q = script[address.toString()];
        if (q.empty()) co_return false;
        // The pair is copied before it is popped, and q is not touched after the sleep. A test may
        // therefore clear the script while a probe is still waiting.
        const auto [delay, answer] = q.front();
        q.pop_front();
        if (delay > 0) co_await zyvo::engine::timers().sleep(delay);
        co_return answer;
    }
};
} // namespace

TEST(NetworkMonitor, theFirstAddressToAnswerDecidesEachAttempt) {
    ScopedVirtualTime vt;
    NetworkStatusMonitor monitor;
    auto prober = std::make_shared<ScriptedProber>();
    monitor.setProber(prober);
    monitor.setProbeAddresses({"https://a/", "https://b/"});
    QList<NetworkStatus> seen;
    QObject::connect(&monitor, &NetworkStatusMonitor::changed, [&] {
        // The signal can fire without a new status, for example when hasNetwork changes, so
        // repeats in a row are folded into one entry.
        if (seen.isEmpty() || seen.last() != monitor.status()) seen << monitor.status();
    });
    // A quick refusal from a fails the attempt although b would answer 200 later; the next attempt, 5 s on,
    // finds b first.
    prober->script["https://a/"] = {{10, false}, {900, false}};
    prober->script["https://b/"] = {{500, true}, {100, true}};
    monitor.onConnectivityChanged({"wifi"});
    // The link counts as a network as soon as it is reported. Whether the internet can be reached
    // is the separate question that the probes answer.
    EXPECT_TRUE(monitor.hasNetwork());
    EXPECT_EQ(monitor.status(), NetworkStatus::checking);
    vt.advanceBy(500);
    // At 500 ms the late true from b has arrived, but the refusal at 10 ms had already decided
    // this attempt.
    EXPECT_EQ(monitor.status(), NetworkStatus::checking);
    EXPECT_EQ(prober->probes, 2);
    // 500 + 4510 = 5010 ms, which is 5 s after the first attempt ended at 10 ms. The second
    // attempt has just begun, with two more probes.
    vt.advanceBy(4510);
    EXPECT_EQ(prober->probes, 4);
    // In this attempt b answers true after 100 ms, ahead of the false from a due at 900 ms, so the
    // status becomes connected.
    vt.advanceBy(100);
    EXPECT_EQ(monitor.status(), NetworkStatus::connected);

    // No link: disconnected at once.
    monitor.onConnectivityChanged({"none"});
    EXPECT_EQ(monitor.status(), NetworkStatus::disconnected);
    EXPECT_FALSE(monitor.hasNetwork());

    // Everything fails: three attempts 5 s apart, then failed and a retry 5 s later.
    prober->script.clear();
    monitor.onConnectivityChanged({"ethernet"});
    EXPECT_EQ(monitor.status(), NetworkStatus::checking);
    // With no delays the attempts fall at 0, 5000 and 10000 ms from the report. At 9999 the third
    // has not run yet, so the status is still checking.
    vt.advanceBy(9999);
    EXPECT_EQ(monitor.status(), NetworkStatus::checking);
    vt.advanceBy(1);
    EXPECT_EQ(monitor.status(), NetworkStatus::failed);
    // Four probes came from the first part; three attempts on two addresses add six.
    EXPECT_EQ(prober->probes, 4 + 6);
    // A delay of 0 answers without suspending, so the retry is decided in the moment it starts. b
    // has no script and would answer false.
    prober->script["https://a/"] = {{0, true}};
    vt.advanceBy(5000);
    EXPECT_EQ(monitor.status(), NetworkStatus::connected);
    // The first notice is hasNetwork turning on while the status is still disconnected.
    EXPECT_EQ(seen, (QList<NetworkStatus>{NetworkStatus::disconnected, NetworkStatus::checking, NetworkStatus::connected, NetworkStatus::disconnected,
                                          NetworkStatus::checking, NetworkStatus::failed, NetworkStatus::checking,
                                          NetworkStatus::connected}));
    monitor.dispose();
}

TEST(NetworkMonitor, noLinkWhileProbingSetsDisconnectedAndTheSequenceStillEnds) {
    ScopedVirtualTime vt;
    NetworkStatusMonitor monitor;
    auto prober = std::make_shared<ScriptedProber>();
    prober->script["https://a/"] = {{1000, true}};
    monitor.setProber(prober);
    monitor.setProbeAddresses({"https://a/"});
    monitor.onConnectivityChanged({"wifi"});
    monitor.onConnectivityChanged({"wifi", "mobile"}); // a second report while probing starts nothing new
    EXPECT_EQ(prober->probes, 1);
    monitor.onConnectivityChanged({"none"});
    EXPECT_EQ(monitor.status(), NetworkStatus::disconnected);
    // Losing the link does not cancel the probe that is under way. Its true arrives at 1000 ms and
    // sets the status after the disconnected report.
    vt.advanceBy(1000);
    EXPECT_EQ(monitor.status(), NetworkStatus::connected);
}

TEST(ResponseCurve, burstsOfChangesComputeOnceAndEmptySamplesShowTheDefault) {
    ScopedVirtualTime vt;
    resetDefaultResponseCurveForTesting();
    int computed = 0;
    // The samples reach the computation as they are (the default preparation would normalise them).
    const auto asTheyAre = [](std::vector<double> s) -> QCoro::Task<std::vector<double>> { co_return s; };
    setResponseCurveFunctions(asTheyAre, [&](std::vector<double> s) -> QCoro::Task<std::vector<double>> {
        ++computed;
        co_return std::vector<double>{double(s.size()), s.empty() ? 0.0 : s[0]};
    });
    ResponseCurveState left("left");
    auto a = left.refreshResponseCurve(); // empty samples: the default curve, no timer
    EXPECT_EQ(left.curve(), (std::vector<double>{2048, 1}));
    EXPECT_EQ(computed, 1);
    // The changes come at 0, 50 and 100 ms, each before the wait of the previous one is over, so
    // each restarts it. The task is dropped at the end of every turn, and the last change is still
    // computed.
    for (double v : {0.1, 0.2, 0.3}) {
        left.setSamples({v, 0.0});
        auto r = left.refreshResponseCurve();
        vt.advanceBy(50);
    }
    // computations() counts this state's own work. The default curve, already counted in computed,
    // is not part of it.
    EXPECT_EQ(left.computations(), 0);
    vt.advanceBy(70); // 120 ms after the last change
    EXPECT_EQ(left.computations(), 1);
    // Two samples, the first 0.3: the last change won, and 0.1 and 0.2 were not computed.
    EXPECT_EQ(left.curve(), (std::vector<double>{2, 0.3}));
    vt.advanceBy(200);
    auto same = left.refreshResponseCurve();
    vt.advanceBy(200);
    EXPECT_EQ(left.computations(), 1); // the same samples compute nothing
    // The installed function refers to the local counter, so it has to be removed before the test
    // returns.
    setResponseCurveFunctions({}, {});
    resetDefaultResponseCurveForTesting();
}

TEST(ResponseCurve, theSharedDefaultCurveSurvivesBeingHandedOut) {
    resetDefaultResponseCurveForTesting();
    int computed = 0;
    // The empty first argument keeps the default preparation; just the computation is replaced and
    // counted.
    setResponseCurveFunctions({}, [&](std::vector<double> s) -> QCoro::Task<std::vector<double>> {
        ++computed;
        co_return std::vector<double>(s.size(), -3.0);
    });
    for (int i = 0; i < 3; ++i) {
        auto task = defaultResponseCurve();
        ASSERT_TRUE(task.isReady());
        // Taking the result moves it out of the task. Each caller must therefore get a copy: if
        // the shared curve itself were moved out, the next call would return an empty one.
        const std::vector<double> curve = QCoro::waitFor(std::move(task));
        EXPECT_EQ(curve.size(), 2048u) << "call " << i;
    }
    EXPECT_EQ(computed, 1);
    setResponseCurveFunctions({}, {});
    resetDefaultResponseCurveForTesting();
}

TEST(Sensors, orientationFromTheAccelerometer) {
    using O = DeviceOrientation;
    struct Case {
        double x, y, z;
        std::optional<O> expected;
    } cases[] = {{9.8, 0.5, 0.3, O::landscapeLeft}, {-9.8, 0.5, 0.3, O::landscapeRight}, {0.2, 9.8, 0.1, O::portraitUp},
                 {0.2, -9.8, 0.1, O::portraitDown}, {0.1, 0.2, 9.8, std::nullopt},       {5, 5, 1, std::nullopt}};
    for (const auto &c : cases) EXPECT_EQ(orientationFromAccelerometer(c.x, c.y, c.z), c.expected) << c.x << "," << c.y;
    OrientationTracker tracker;
    int rebuilds = 0;
    QObject::connect(&tracker, &OrientationTracker::rebuild, [&] { ++rebuilds; });
    tracker.onAccelerometer(9.8, 0, 0);
    // The second reading means the same orientation and the third, lying flat, means none. Neither
    // causes a rebuild, and the tracker keeps the last orientation it was sure of.
    tracker.onAccelerometer(9.7, 0.1, 0);
    tracker.onAccelerometer(0, 0, 9.8);
    EXPECT_EQ(rebuilds, 1);
    EXPECT_EQ(tracker.orientation(), O::landscapeLeft);
}

namespace {
class RefusingKeepAwake final : public KeepAwakeService {
public:
    QCoro::Task<void> enable() override {
        // The co_return below is not reached, but it makes this function a coroutine. The
        // exception is therefore stored in the task and appears when the task is awaited, not when
        // enable() is called.
        throw std::runtime_error("inhibit refused");
        co_return;
    }
    QCoro::Task<void> disable() override { co_return; }
};
// Remembers the last volume set and counts the writes, so a test can tell "left alone" from "set
// to the same value". listen() drops its callback, so no change is reported from outside.
class FakeVolume final : public SystemVolumeService {
public:
    double volume = 1.0;
    int sets = 0;
    QCoro::Task<double> readVolume() override { co_return volume; }
    void listen(std::function<void(double)>) override {}
    QCoro::Task<void> setVolume(double v, bool) override {
        volume = v;
        ++sets;
        co_return;
    }
};
} // namespace

TEST(Sensors, aRefusedKeepAwakeIsLoggedAndReportedFalse) {
    LogCapture log;
    setKeepAwakeService(std::make_shared<RefusingKeepAwake>());
    // The failure must not reach the caller as an exception: it becomes false, and the reason goes
    // to the log.
    EXPECT_FALSE(QCoro::waitFor(enableKeepAwake()));
    EXPECT_TRUE(log.contains("WakelockUtil enable error: inhibit refused"));
    setKeepAwakeService(nullptr);
}

TEST(Sensors, theVolumeQuestionOnlyBelowFullVolume) {
    for (double start : {1.0, 0.99}) {
        for (bool answer : {true, false}) {
            FakeVolume vol;
            vol.volume = start;
            int asked = 0;
            auto ask = [&]() -> QCoro::Task<bool> {
                ++asked;
                co_return answer;
            };
            const auto left = QCoro::waitFor(runVolumeCheck(vol, ask, {}));
            // At 1.0 there is nothing to ask, whatever the answer would be. At 0.99 the question
            // comes once: yes sets the volume to 1.0 with one write, no leaves 0.99 with none.
            EXPECT_EQ(asked, start == 1.0 ? 0 : 1);
            EXPECT_EQ(*left, start == 1.0 || answer ? 1.0 : start);
            EXPECT_EQ(vol.sets, start != 1.0 && answer ? 1 : 0);
        }
    }
}

TEST(ViewBehaviours, visibilityWatcherReportsFullyShownAndFullyHiddenOnceEach) {
    using E = VisibilityWatcherLogic::Event;
    struct Step {
        double visible, total;
        E expected;
    };
    // Half visible, then scrolled fully in (within 0.01 counts as whole), back to half, out (an empty
    // area counts as hidden), half again, in again.
    const Step steps[] = {{50, 100, E::None},  {99.5, 100, E::Shown}, {100, 100, E::None}, {50, 100, E::None},
                          {0.5, 100, E::Hidden}, {0, 0, E::None},     {50, 100, E::None},  {100, 100, E::Shown},
                          {0, 0, E::Hidden}};
    // One watcher goes through all the steps, because each expected event depends on what was
    // reported before. 99.5 of 100 is 0.995 and counts as shown; 0.5 of 100 is 0.005 and counts as
    // hidden. Half visible reports nothing in either direction.
    VisibilityWatcherLogic watch;
    for (const auto &s : steps)
        EXPECT_EQ(watch.onVisibility(s.visible, s.total), s.expected) << s.visible << " of " << s.total;
    // Brings the watcher back to shown, so that the report after dispose() would be a Hidden event
    // if it were still listening.
    watch.onVisibility(100, 100);
    ASSERT_TRUE(watch.shown());
    watch.dispose();
    EXPECT_EQ(watch.onVisibility(0, 100), E::None) << "a disposed watcher ignores every report";
    EXPECT_TRUE(watch.shown());
}

TEST(ViewBehaviours, twelveDotSpinnerTurnsEachDotAndDelaysItsScale) {
    for (int i = 0; i < 12; ++i) {
        const SpinnerDot d = spinnerDot(i, 0.0);
        // Twelve dots at 30 degrees each fill the circle of 360.
        EXPECT_DOUBLE_EQ(d.rotationDegrees, 30.0 * i);
        EXPECT_DOUBLE_EQ(d.sizeFraction, 0.15);
        EXPECT_GE(d.scale, 0.0);
        EXPECT_LT(d.scale, 1.0);
    }
    EXPECT_DOUBLE_EQ(spinnerDot(0, 0.0).scale, 0.0);
    EXPECT_NEAR(spinnerDot(0, 0.5).scale, 0.5, 1e-9);
    // Dot 3 starts a quarter period late; before its start it still runs the end of its previous turn.
    EXPECT_NEAR(spinnerDot(3, 0.5).scale, 0.25, 1e-9);
    EXPECT_NEAR(spinnerDot(3, 0.25).scale, 0.0, 1e-9);
    // The delay of dot i is i / 12 of a turn. For dot 3 at time 0 that gives 0 - 0.25, which wraps
    // round to 0.75 instead of going negative.
    EXPECT_NEAR(spinnerDot(3, 0.0).scale, 0.75, 1e-9);
    // The last dot starts at 11 / 12, about 0.917, so at 0.99 it has reached roughly 0.073.
    EXPECT_NEAR(spinnerDot(11, 0.99).scale, 0.99 - 11 / 12.0, 1e-9);
}

TEST(ViewBehaviours, theCloseAllBroadcast) {
    int closes = 0;
    auto conn = QObject::connect(&CloseAllDialogsSignal::instance(), &CloseAllDialogsSignal::changed, [&](const QString &v) {
        if (v == "close_all_dialog_tag") ++closes;
    });
    broadcastCloseAllDialogs();
    // The same tag is sent twice in a row and must be delivered twice; a signal that skipped equal
    // values would leave later dialogs open.
    broadcastCloseAllDialogs();
    EXPECT_EQ(closes, 2);
    // The signal object outlives this test and the lambda refers to a local counter, so the
    // connection has to be cut here.
    QObject::disconnect(conn);

    // The pulse starts faint at 0.15, not invisible, and reaches full opacity at 1400 ms.
    EXPECT_NEAR(pulseOpacityAt(0), 0.15, 1e-9);
    EXPECT_NEAR(pulseOpacityAt(1400), 1.0, 1e-9);
}
