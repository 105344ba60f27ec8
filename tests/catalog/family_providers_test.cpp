/*
 * Tests how the product families start: the timing of the controller's start steps, the contents
 * of new catalogues and themes, the helper routines of the connect router and the wait before the
 * RB7K start view. Fakes take the place of controller, manager and view host. ScopedVirtualTime
 * replaces the clock and moves only when a test calls advanceBy(), so delays are checked to the
 * millisecond without real waiting.
 */
#include "app/catalog/family_providers.h"
#include "tests/catalog/stomp_test_support.h"
#include "tests/support/log_capture.h"
#include "tests/support/virtual_timers.h"

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::catalog;
using namespace zyvo::catalog::testing;

namespace {
// Logs each step with the virtual time of its call, such as hub@1000, so one list comparison
// checks both order and delay.
class RecordingStart : public FamilyControllerStart {
public:
    explicit RecordingStart(testkit::ScopedVirtualTime &vt) : m_vt(vt) {}
    QStringList steps;
    void registerWithEventHub() override { steps << QStringLiteral("hub@%1").arg(m_vt.now()); }
    void startConnectRouter() override { steps << QStringLiteral("router@%1").arg(m_vt.now()); }
    void loadCabNames() override { steps << QStringLiteral("cabs@%1").arg(m_vt.now()); }

private:
    testkit::ScopedVirtualTime &m_vt;
};

// Needs no base class: the routines under test are templates that reach these members by name, so
// renaming one breaks the build.
struct FakeManager {
    void storeListener(void *l) { listener = l; }
    void *listener = nullptr;
    int generation = 0;
    bool initCancelled = true;
};
} // namespace

TEST(FamilyProviders, ThirdFamilyStartsItsRouterAfterTheFirstFrameAndJoinsTheHubAfterOneSecond) {
    testkit::ScopedVirtualTime vt;
    RecordingStart c(vt);
    startStompController(c);
    EXPECT_TRUE(c.steps.isEmpty()); // nothing before the first frame
    // Advancing by 0 runs what is already due, here the work put off until after the first frame.
    vt.advanceBy(0);
    EXPECT_EQ(c.steps, (QStringList{"router@0", "cabs@0"}));
    // After 999 ms the hub step is still pending and one more millisecond runs it, so the delay is
    // exactly 1000.
    vt.advanceBy(999);
    EXPECT_EQ(c.steps.size(), 2);
    vt.advanceBy(1);
    EXPECT_EQ(c.steps.last(), QStringLiteral("hub@1000"));
}

TEST(FamilyProviders, SecondFamilyStartsItsRouterWhileBeingCreated) {
    testkit::ScopedVirtualTime vt;
    RecordingStart c(vt);
    startRb7kController(c);
    // No advanceBy() comes first, so both steps must have run inside the call itself.
    EXPECT_EQ(c.steps, (QStringList{"router@0", "cabs@0"}));
    vt.advanceBy(1000);
    EXPECT_EQ(c.steps, (QStringList{"router@0", "cabs@0", "hub@1000"}));
}

TEST(FamilyProviders, NewObjectsStartAsTheFamilyRootsProvideThem) {
    StompScope scope(StompProductKind::ZVK5A);
    auto stomp = newStompCatalogue();
    EXPECT_EQ(stomp->selectedEntry->type, EffectBlockType::ng);
    EXPECT_EQ(stomp->currentSetType, EffectBlockType::ng);
    EXPECT_EQ(stomp->iconFolder, QStringLiteral("assets/image/effect"));
    auto theme = newStompTheme();
    EXPECT_EQ(theme->accent, QColor::fromRgbF(0.0f, 0.4f, 0.8f));
    EXPECT_NE(newRb7kCatalogue(), nullptr);
    EXPECT_EQ(newRb7kTheme()->accent, theme->accent);

    Rb7kControllerCatalogue rb;
    initRb7kCatalogue(rb);
    ASSERT_EQ(rb.entries.size(), 9);
    EXPECT_EQ(rb.currentEntry->type, Rb7kBlockType::ng);
    EXPECT_EQ(rb.selectedSet, Rb7kBlockType::ng);
    EXPECT_EQ(rb.sets.amp.models.size(), 70);
    ASSERT_EQ(rb.cabRecords.stored().size(), 50u);
    EXPECT_EQ(rb.cabRecords.stored()[49]->id.value(), 49);
    EXPECT_EQ(rb.cabRecords.stored()[49]->nameText(), QStringLiteral("AGL DP 810"));
    // The name field keeps its full 32 bytes however short the text is; nameText() gives just the
    // 10 characters.
    EXPECT_EQ(rb.cabRecords.stored()[49]->name.data().size(), 32);
    // Cabinet records are built only when none exist yet.
    const auto *first = rb.cabRecords.stored()[0].get();
    initRb7kCatalogue(rb);
    EXPECT_EQ(rb.cabRecords.stored()[0].get(), first);
    // A name too long for its bytes leaves the list empty (the start goes on) and a later call builds it.
    Rb7kControllerCatalogue tooLong;
    // 33 characters exceed the 32-byte name field by one. The first name would fit, but no partial
    // list may stay behind: a non-empty list counts as built, and the later call would then skip
    // it.
    tooLong.cabNames = {QStringLiteral("A"), QString(33, QLatin1Char('x'))};
    initRb7kCatalogue(tooLong);
    EXPECT_TRUE(tooLong.cabRecords.isEmpty());
    tooLong.cabNames = {QStringLiteral("A")};
    initRb7kCatalogue(tooLong);
    EXPECT_EQ(tooLong.cabRecords.stored().size(), 1u);

    TapTempo tap;
    EXPECT_NEAR(tap.longestInterval, 1.1973, 1e-4);
    EXPECT_NEAR(tap.shortestInterval, 0.0797, 1e-4);
    EXPECT_EQ(tap.referenceIntervals.size(), 5);
}

TEST(ConnectRouterRoutines, PatternsGuardTheProduct) {
    EXPECT_TRUE(deviceNameMatchesPatterns({}, QStringLiteral("anything")));
    const QStringList pats{QStringLiteral(".*ZVK-5A.*"), QStringLiteral("QT")};
    EXPECT_TRUE(deviceNameMatchesPatterns(pats, QStringLiteral("My ZVK-5A BLE")));
    EXPECT_TRUE(deviceNameMatchesPatterns(pats, QStringLiteral("QT-40")));
    EXPECT_FALSE(deviceNameMatchesPatterns(pats, QStringLiteral("my zvk-5a"))); // case-sensitive
    EXPECT_FALSE(deviceNameMatchesPatterns(pats, QStringLiteral("A QT-40")));   // from the first character
    // A pattern that is no valid regular expression matches nothing, not even the same text taken
    // literally.
    EXPECT_FALSE(deviceNameMatchesPatterns({QStringLiteral("(")}, QStringLiteral("(")));
}

TEST(ConnectRouterRoutines, ListenerGenerationAndMembers) {
    testkit::LogCapture log;
    FakeManager m;
    int controller = 0;
    setListener(m, &controller);
    EXPECT_EQ(m.listener, &controller);
    EXPECT_TRUE(log.contains(QStringLiteral("setlistener ")));
    m.generation = 4;
    EXPECT_TRUE(isLatestConnectAttempt(m, 4));
    EXPECT_FALSE(isLatestConnectAttempt(m, 3));
    clearInitCancelled(m);
    EXPECT_FALSE(m.initCancelled);
    EXPECT_FALSE(failedConnectResult().success);
    EXPECT_FALSE(failedConnectResult().message.has_value());

    QList<int *> listeners, others;
    addUniquePair(listeners, others, &controller, &controller);
    addUniquePair(listeners, others, &controller, &controller);
    EXPECT_EQ(listeners.size(), 1);
    EXPECT_EQ(others.size(), 1);
}

namespace {
class FakeStartHost : public Rb7kStartHost {
public:
    bool ready = false;
    bool data = false;
    bool ble = false;
    bool english = false;
    // Finishes without suspending, so english can be checked right after the start, before time
    // moves.
    QCoro::Task<void> useEnglishTexts() override {
        english = true;
        co_return;
    }
    bool deviceModelReady() const override { return ready; }
    bool hasFirstPresetData() const override { return data; }
    bool currentLinkIsBleMidi() const override { return ble; }
};
} // namespace

TEST(Rb7kStartView, WaitsForTheFirstPresetThenABitMoreOnBle) {
    testkit::ScopedVirtualTime vt;
    FakeStartHost host;
    host.ble = true;
    bool done = false;
    // The lambda must stay a named variable: a coroutine lambda's captures live in the closure
    // object, not in the coroutine frame, so calling a temporary in place would leave them
    // dangling at the first resume.
    auto run = [&]() -> QCoro::Task<void> { done = co_await rb7kStartViewInit(host); };
    auto task = run();
    EXPECT_TRUE(host.english);
    vt.advanceBy(450);
    EXPECT_FALSE(done);
    host.data = true;
    vt.advanceBy(100); // the next 100 ms step sees the data
    // The step at 500 ms saw the data. At 550 ms the extra BLE wait has run for 50 ms and is not
    // over; by 850 ms it must be.
    EXPECT_FALSE(done);
    vt.advanceBy(300);
    EXPECT_TRUE(done);
}

TEST(Rb7kStartView, GivesUpAfterTenSecondsAndSkipsTheWaitWhenReady) {
    testkit::ScopedVirtualTime vt;
    FakeStartHost host;
    bool done = false;
    auto run = [&]() -> QCoro::Task<void> { done = co_await rb7kStartViewInit(host); };
    auto task = run();
    vt.advanceBy(9999);
    EXPECT_FALSE(done);
    // The host never reports data, so the limit alone ends the wait, at exactly 10000 ms.
    vt.advanceBy(1);
    EXPECT_TRUE(done);
    FakeStartHost ready;
    ready.ready = true;
    bool readyDone = false;
    auto run2 = [&]() -> QCoro::Task<void> { readyDone = co_await rb7kStartViewInit(ready); };
    auto task2 = run2();
    EXPECT_TRUE(readyDone);
    EXPECT_EQ(rb7kAppRoot().desktopDesignSize, QSize(2180, 1710));
    EXPECT_EQ(rb7kAppRoot().mobileDesignSize, QSize(1242, 2208));
}
