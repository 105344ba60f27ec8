// A page that lives on the network, offline and back: the notice in the user's language, the check it
// starts, the content once the network answers; on virtual time.

#include "app/controls/network_needed_page.h"
#include "app/controls/rounded_text_button.h"
#include "app/controls/screen_scaler.h"
#include "app/frame/l10n.h"
#include "app/frame/locale.h"
#include "app/frame/preferences.h"
#include "tests/support/screenshot.h"
#include "tests/support/virtual_timers.h"

#include <QApplication>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <QPushButton>

#include <gtest/gtest.h>

using namespace zyvo;
using controls::NetworkNeededPage;
using frame::NetworkStatus;

namespace {

// A source with a fixed answer. It drops the subscriber, so a change to kinds is never announced;
// set it before the monitor starts.
class FixedSource : public frame::ConnectivitySource {
public:
    QStringList kinds{"wifi"};
    QStringList currentKinds() override { return kinds; }
    void subscribe(std::function<void(const QStringList &)>) override {}
    void unsubscribe() override {}
};

// Answers at once with whatever answers holds at the time of the probe, so a test can bring the
// network back between two checks. The address is ignored and nothing goes out.
class SwitchProber : public frame::NetworkProber {
public:
    bool answers = false;
    int probes = 0;
    QCoro::Task<bool> probeAddress(QUrl) override {
        ++probes;
        co_return answers;
    }
};

struct OfflineRig : ::testing::Test {
    // First member, so it is destroyed last, after the monitor and its timers.
    testkit::ScopedVirtualTime vt;
    QTemporaryDir dir;
    frame::NetworkStatusMonitor monitor;
    std::shared_ptr<SwitchProber> prober = std::make_shared<SwitchProber>();
    std::shared_ptr<FixedSource> source = std::make_shared<FixedSource>();
    QLabel *content = new QLabel(QStringLiteral("the shared presets"));

    void SetUp() override {
        // The preferences go to a temporary directory, which keeps the test away from the real
        // settings.
        frame::installPreferences(std::make_unique<frame::PreferencesStore>(dir.path() + "/prefs.ini"));
        // With no language chosen, the system's decides. It is pinned to English because the tests
        // compare English texts and must pass on machines with another language.
        frame::setSystemLocalesForTesting(QList<frame::AppLocale>{{"en", "", "US"}});
        frame::appLocaleHolder().setLocaleSilently(std::nullopt);
        controls::ScreenScaler::instance().setWindowSize(QSizeF(1090, 855));
        monitor.setProber(prober);
        // Names under .invalid are reserved and never resolve, so even a real lookup would reach
        // no host.
        monitor.setProbeAddresses({QStringLiteral("https://probe.invalid/")});
    }
    void TearDown() override {
        // The monitor stops before the locale and the preferences are put back. Those are shared
        // by the program and would otherwise carry over into later tests.
        monitor.dispose();
        frame::appLocaleHolder().setLocaleSilently(std::nullopt);
        frame::setSystemLocalesForTesting(std::nullopt);
        frame::installPreferences(nullptr);
    }
    // Past every attempt of a check and its pauses, short of the next retry.
    void settle() {
        // Events come first in each round, so that a due attempt can finish and set its timer
        // before time moves. Stopping 1 ms short of kRetryMs keeps a retry set in this round from
        // firing within it.
        for (int i = 0; i < frame::NetworkStatusMonitor::kAttempts; ++i) {
            QCoreApplication::processEvents();
            vt.advanceBy(frame::NetworkStatusMonitor::kRetryMs - 1);
        }
        // Delivers what the last advance set off, so that the status is final when the caller
        // reads it.
        QCoreApplication::processEvents();
    }
};

} // namespace

TEST(NetworkNeededPageRule, onlyAnAnsweredCheckCountsAsOnline) {
    struct Case {
        NetworkStatus status;
        bool hasNetwork, offline;
    } cases[] = {
        {NetworkStatus::connected, true, false},     {NetworkStatus::checking, true, false},
        {NetworkStatus::failed, true, true},         {NetworkStatus::disconnected, true, true},
        {NetworkStatus::connected, false, true},     {NetworkStatus::disconnected, false, true},
    };
    // A running check is not offline by this rule; with a network, only failed and disconnected
    // are. Without a network even connected counts as offline.
    for (const auto &c : cases)
        EXPECT_EQ(NetworkNeededPage::isOffline(c.status, c.hasNetwork), c.offline) << int(c.status) << c.hasNetwork;
}

TEST_F(OfflineRig, withoutANetworkThePageSaysSoAndTryAgainBringsTheContentOnceItAnswers) {
    // The check is already running when the page is built. The page starts with its notice,
    // although the bare rule does not call a running check offline.
    monitor.start(source);
    NetworkNeededPage followed(content, {}, &monitor);
    followed.resize(1090, 800);
    followed.show();
    EXPECT_TRUE(followed.showsNotice()) << "a check that has not answered promises nothing";
    EXPECT_EQ(followed.retryButton()->text(), "Try again") << "a check the page did not ask for leaves it ready";
    EXPECT_TRUE(followed.retryButton()->isEnabled());
    // The prober still answers false, so every attempt fails and the status ends at failed.
    settle();
    ASSERT_EQ(monitor.status(), NetworkStatus::failed);
    EXPECT_TRUE(followed.showsNotice());
    EXPECT_EQ(followed.titleText(), "ZYVO Cloud");
    EXPECT_EQ(followed.messageText(), "Please check your network connection.");
    EXPECT_EQ(followed.retryButton()->text(), "Try again");
    EXPECT_TRUE(followed.retryButton()->isEnabled());
    testkit::saveScreenshot(&followed, "network_needed_page_offline");

    // The network is back: a click checks at once, and the page shows what it holds.
    prober->answers = true;
    // Counted just before the click, so the probes of the first check do not count towards it.
    const int before = prober->probes;
    QTest::mouseClick(followed.retryButton(), Qt::LeftButton);
    // Virtual time stands still here. Only the click can have caused the new probe, since no retry
    // timer can come due.
    QCoreApplication::processEvents();
    EXPECT_GT(prober->probes, before) << "the click checks now, not at the next retry";
    EXPECT_EQ(monitor.status(), NetworkStatus::connected);
    EXPECT_FALSE(followed.showsNotice());
    EXPECT_TRUE(content->isVisible());
    testkit::saveScreenshot(&followed, "network_needed_page_online");
}

TEST_F(OfflineRig, aNoticeEntryStaysUsableOfflineAndGoesWithTheNoticeOnceTheNetworkAnswers) {
    monitor.start(source);
    NetworkNeededPage page(content, {}, &monitor);
    int opened = 0;
    auto *entry = new QPushButton(QStringLiteral("Open the site"));
    QObject::connect(entry, &QPushButton::clicked, [&opened] { ++opened; });
    page.setNoticeEntry(entry);
    page.resize(1090, 800);
    // isVisible is true only if every parent is visible too, so the page has to be shown before
    // the entry can be checked or clicked.
    page.show();
    settle();
    ASSERT_TRUE(page.showsNotice());
    EXPECT_EQ(page.noticeEntry(), entry);
    EXPECT_TRUE(entry->isVisible());
    // The network is still away at this point: the entry works without it, unlike the content.
    QTest::mouseClick(entry, Qt::LeftButton);
    EXPECT_EQ(opened, 1);
    testkit::saveScreenshot(&page, "network_needed_page_offline_with_entry");

    prober->answers = true;
    QTest::mouseClick(page.retryButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_FALSE(page.showsNotice());
    EXPECT_FALSE(entry->isVisible()) << "the content offers its own way there";
}

TEST_F(OfflineRig, aCheckThatStillFindsNothingKeepsTheNoticeUpWithoutFlicker) {
    monitor.start(source);
    NetworkNeededPage page(content, {}, &monitor);
    settle();
    ASSERT_TRUE(page.showsNotice());
    QList<bool> shown;
    // Notes at each status change whether the notice is up. A single moment with the content
    // showing would leave a false in the list.
    QObject::connect(&monitor, &frame::NetworkStatusMonitor::changed, &page, [&] { shown << page.showsNotice(); });
    QTest::mouseClick(page.retryButton(), Qt::LeftButton);
    // Read before any event is processed: the click itself changes the text, without waiting for
    // the probe.
    EXPECT_EQ(page.retryButton()->text(), "Refreshing...");
    settle();
    EXPECT_EQ(monitor.status(), NetworkStatus::failed);
    // An empty list contains no false either, so without this line the next one would pass even if
    // the signal never came.
    EXPECT_FALSE(shown.isEmpty());
    EXPECT_FALSE(shown.contains(false)) << "the content never showed in between";
    EXPECT_EQ(page.retryButton()->text(), "Try again");
}

TEST_F(OfflineRig, theNoticeIsInTheUsersLanguageAndFollowsAChange) {
    // Set before the start, because the source announces no later change. With no network there is
    // nothing to wait for, and the notice is checked without settle().
    source->kinds = {"none"};
    monitor.start(source);
    NetworkNeededPage page(content, {}, &monitor);
    ASSERT_TRUE(page.showsNotice());
    EXPECT_EQ(page.messageText(), "Please check your network connection.");
    frame::appLocaleHolder().setLocaleSilently(frame::AppLocale{"de", "", ""});
    // Setting the locale silently tells nobody; the page changes its texts on this call.
    frame::appLocaleHolder().notifyChanged();
    EXPECT_EQ(page.messageText(), QString::fromUtf8("Bitte überprüfe deine Netzwerkverbindung."));
    EXPECT_EQ(page.retryButton()->text(), "Erneut versuchen");
    page.resize(1090, 800);
    testkit::saveScreenshot(&page, "network_needed_page_offline_de");
}

// The monitor keeps retrying for many seconds after a failed probe; the button that asked says
// "Refreshing..." for one probe's time, then is ready to be pressed again while the notice stays up.
TEST_F(OfflineRig, theRetryButtonSaysRefreshingForOneProbeAndNeverStaysSo) {
    monitor.start(source);
    NetworkNeededPage page(content, {}, &monitor);
    settle();
    ASSERT_EQ(monitor.status(), NetworkStatus::failed);
    QTest::mouseClick(page.retryButton(), Qt::LeftButton);
    EXPECT_EQ(page.retryButton()->text(), "Refreshing...");
    // Disabled while it says so, which keeps further clicks from asking again during the probe.
    EXPECT_FALSE(page.retryButton()->isEnabled());
    // The button follows its own limit of one probe's time and not the monitor's status, which is
    // still checking afterwards. Tied to the status, it would stay disabled through all the
    // retries.
    vt.advanceBy(frame::NetworkStatusMonitor::kProbeTimeoutMs);
    QCoreApplication::processEvents();
    EXPECT_EQ(monitor.status(), NetworkStatus::checking) << "the monitor is still at its retries";
    EXPECT_EQ(page.retryButton()->text(), "Try again");
    EXPECT_TRUE(page.retryButton()->isEnabled());
    EXPECT_TRUE(page.showsNotice());
}
