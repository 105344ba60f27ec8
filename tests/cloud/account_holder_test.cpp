/*
 * Checks how the account model takes over the user found in the secret store, and what it hands to
 * the crash reports and analytics. A test stores a record, rebuilds the services as a new run
 * would, starts a model and reads the ids kept by the recording platform. The analytics service is
 * a singleton shared by the whole process, so the fixture resets it before and after each test.
 * The platform has to be up before the model starts if the ids are to be recorded.
 */
#include "app/cloud/account_holder.h"
#include "app/frame/analytics.h"
#include "app/shell/root_view.h"
#include "app/frame/service_registry.h"
#include "tests/cloud/cloud_fixture.h"

#include <QMainWindow>
#include <QSignalSpy>

using namespace zyvo;
using namespace zyvo::cloud;

namespace {

// Takes the task by value, so a temporary such as the one from start() stays alive while it is
// being awaited.
bool finishes(QCoro::Task<void> task) { return testkit::awaitDone(task); }

class RecordingCrash final : public frame::CrashReporter {
public:
    QStringList users;
    QCoro::Task<void> recordFatal(QString, QString) override { co_return; }
    QCoro::Task<void> setUserIdentifier(QString identifier) override {
        users << identifier;
        co_return;
    }
};
class RecordingAnalytics final : public frame::AnalyticsClient {
public:
    // Keeps the optional as it came, so that clearing the id can be told from setting one.
    QList<std::optional<QString>> ids;
    QCoro::Task<void> setUserId(std::optional<QString> id) override {
        ids << id;
        co_return;
    }
    void resetData() override {}
};
// Hands out the same two recorders on each call, so the test reads the very objects that the
// analytics service writes to.
class ReadyPlatform final : public frame::AnalyticsPlatform {
public:
    std::shared_ptr<RecordingCrash> crash = std::make_shared<RecordingCrash>();
    std::shared_ptr<RecordingAnalytics> analytics_ = std::make_shared<RecordingAnalytics>();
    QCoro::Task<void> initializeApp(frame::AnalyticsOptions) override { co_return; }
    std::shared_ptr<frame::CrashReporter> crashReporter() override { return crash; }
    std::shared_ptr<frame::AnalyticsClient> analytics() override { return analytics_; }
};

class AccountHolderStart : public cloudtest::CloudFixture {
protected:
    void SetUp() override {
        CloudFixture::SetUp();
        frame::AnalyticsService::instance().resetForTesting();
    }
    void TearDown() override {
        frame::AnalyticsService::instance().resetForTesting();
        CloudFixture::TearDown();
    }
    // Kept out of SetUp because one test needs the platform to be absent.
    void platformUp() {
        auto init = frame::AnalyticsService::instance().initAnalytics(platform, {});
        ASSERT_TRUE(testkit::awaitDone(init));
        ASSERT_TRUE(frame::AnalyticsService::instance().initialised());
    }
    // A signed-in record in the secret store, read by a fresh client as the app's next run would.
    void storeUserAndRestart(qint64 uid, const QString &token) {
        UserRecord user;
        user.uid = uid;
        user.name = "Ada";
        user.email = "ada@example.org";
        user.level = 3;
        user.userCode = "A-42";
        user.token = token;
        user.refreshToken = "ref-1";
        user.tokenOrigins = core().currentOrigins();
        core().setUser(user);
        core().saveUserRecord();
        // Makes sure that the record reached the store before the services are rebuilt; otherwise
        // the fresh client would find nothing and later checks would fail for the wrong reason. A
        // model must be created after this helper to work with the fresh client.
        ASSERT_TRUE(secrets->readNow(UserRecordStore::kSecretKey));
        makeServices();
    }
    std::shared_ptr<ReadyPlatform> platform = std::make_shared<ReadyPlatform>();
};

} // namespace

TEST_F(AccountHolderStart, aStoredUserIsSignedInAndTagsTheCrashReportsAndAnalytics) {
    platformUp();
    storeUserAndRestart(42, "tok-1");
    CloudAccountModel holder(core());
    QSignalSpy changed(&holder, &CloudAccountModel::signedInChanged);
    int downloads = 0;
    // The check sits inside the callback because the order of the two steps can no longer be seen
    // once start() has finished.
    holder.startPresetDownloads = [&] {
        ++downloads;
        // The downloads start only after the crash reports know the user.
        EXPECT_EQ(platform->crash->users, QStringList{"42"});
    };
    ASSERT_TRUE(finishes(holder.start()));

    EXPECT_TRUE(holder.signedIn());
    ASSERT_TRUE(holder.user());
    EXPECT_EQ(holder.user()->uid, 42);
    EXPECT_EQ(holder.user()->name, "Ada");
    EXPECT_EQ(holder.user()->email, "ada@example.org");
    EXPECT_EQ(holder.user()->userCode, "A-42");
    EXPECT_EQ(holder.user()->token, "tok-1");
    // The test put neither a message nor a success flag into the record, yet the user made from it
    // carries an empty text and true.
    EXPECT_EQ(holder.user()->message, "");
    EXPECT_TRUE(holder.user()->success);
    EXPECT_EQ(changed.count(), 1); // told once, though the user was taken twice
    EXPECT_EQ(platform->crash->users, QStringList{"42"});
    EXPECT_EQ(platform->analytics_->ids, (QList<std::optional<QString>>{QString("42")}));
    EXPECT_EQ(downloads, 1);

    // The start runs once.
    ASSERT_TRUE(finishes(holder.start()));
    EXPECT_EQ(platform->crash->users.size(), 1);
    EXPECT_EQ(downloads, 1);
}

TEST_F(AccountHolderStart, noUsableStoredUserLeavesTheHolderSignedOutAndTheReportsUntouched) {
    platformUp();
    struct Case {
        const char *what;
        qint64 uid;
        QString token;
    };
    // A user counts as stored only with both a token and an id other than 0: either one alone
    // leaves the model signed out.
    for (const Case &c : {Case{"nothing stored", -1, ""}, Case{"no token", 42, ""}, Case{"user id 0", 0, "tok-1"}}) {
        SCOPED_TRACE(c.what);
        // -1 is this loop's own mark for storing nothing. That case has to come first, because the
        // later ones leave a record in the store.
        if (c.uid != -1) storeUserAndRestart(c.uid, c.token);
        CloudAccountModel holder(core());
        QSignalSpy changed(&holder, &CloudAccountModel::signedInChanged);
        int downloads = 0;
        holder.startPresetDownloads = [&] { ++downloads; };
        ASSERT_TRUE(finishes(holder.start()));
        EXPECT_FALSE(holder.signedIn());
        EXPECT_FALSE(holder.user());
        EXPECT_EQ(changed.count(), 0);
        EXPECT_TRUE(platform->crash->users.isEmpty());
        EXPECT_TRUE(platform->analytics_->ids.isEmpty());
        // The preset downloads do not depend on a user; they start once even when nobody is signed
        // in.
        EXPECT_EQ(downloads, 1);
    }
}

TEST_F(AccountHolderStart, aPlainRefreshLeavesTheCrashReportsAloneAndTellsOnlyMarkChanges) {
    platformUp();
    CloudAccountModel holder(core());
    QSignalSpy changed(&holder, &CloudAccountModel::signedInChanged);
    // The core signs in after the model was created, so the model learns of it only through a
    // refresh. The second refresh finds the same state and sends no signal.
    signIn("tok-9", "ref-9", 7);
    ASSERT_TRUE(finishes(holder.refreshSignedInUser()));
    ASSERT_TRUE(finishes(holder.refreshSignedInUser()));
    EXPECT_TRUE(holder.signedIn());
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(platform->crash->users.isEmpty());

    core().clearLogin();
    ASSERT_TRUE(finishes(holder.refreshSignedInUser(true)));
    EXPECT_FALSE(holder.signedIn());
    ASSERT_EQ(changed.count(), 2);
    // The second signal carries the new mark, false.
    EXPECT_FALSE(changed.at(1).at(0).toBool());
    EXPECT_TRUE(platform->crash->users.isEmpty()); // no user: nothing handed on
}

TEST_F(AccountHolderStart, withoutTheCrashPlatformTheStartStillSignsTheUserIn) {
    // The platform is deliberately not brought up here: the start has to finish and sign in
    // without it, and no id is recorded.
    storeUserAndRestart(42, "tok-1");
    CloudAccountModel holder(core());
    ASSERT_TRUE(finishes(holder.start()));
    EXPECT_TRUE(holder.signedIn());
    EXPECT_TRUE(platform->crash->users.isEmpty());
}

TEST_F(AccountHolderStart, theRootViewCreatesTheHolderOnFirstReadAndStartsIt) {
    platformUp();
    storeUserAndRestart(42, "tok-1");
    // The fixture gives its services away here, so from now on the model is reached through the
    // registry.
    installCloudServices(std::move(services));
    installAccountHolderProvider();
    installAccountHolderProvider(); // once per run, however often it is called
    QMainWindow window;
    shell::RootView *root = shell::mountRootView(&window);
    // findCreated only looks, while find creates the model if there is none. Asking with find here
    // would create the very object whose absence is being checked.
    EXPECT_EQ(frame::appServices().findCreated<CloudAccountModel>(), nullptr); // not before it is read
    CloudAccountModel *holder = frame::appServices().find<CloudAccountModel>();
    ASSERT_NE(holder, nullptr);
    EXPECT_TRUE(holder->started());
    // Nobody hands this test the task of the start, so it spins the loop until the id arrives and
    // looks at the sign-in only then.
    EXPECT_TRUE(testkit::spinUntil([&] { return platform->crash->users == QStringList{"42"}; }));
    EXPECT_TRUE(holder->signedIn());
    delete root;
    // The holder is the run's: a signed-in one left behind would show this user on every later page.
    frame::appServices().remove<CloudAccountModel>();
    // The model was built on these services, so it leaves the registry before they are taken away.
    installCloudServices(nullptr);
}
