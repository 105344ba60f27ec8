/*
 * Drives CloudLibraryEntry against the fixture's loopback fake server under virtual time. Each
 * test scripts server replies with routes, runs the entry's tasks to their end, and then compares
 * what the entry did through its hooks: toasts shown, routes pushed, pages closed, and counts of
 * dialogs, reloads and address settings. Those records are never reset within a test, so an
 * expected value is the total since the test began. A later route for the same path takes over
 * from the earlier one, which is how a test changes the service's answer between two calls.
 */
#include "app/cloud/cloud_entry.h"
#include "app/cloud/cloud_home_state.h"
#include "app/cloud/cloud_library_controller.h"
#include "app/frame/paths.h"
#include "tests/cloud/cloud_fixture.h"
#include "tests/support/loopback_loop.h"
#include "tests/support/virtual_timers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

using namespace zyvo;
using namespace zyvo::cloud;
using zyvo::testkit::FakeHttpReply;

namespace {

class CloudEntryTest : public cloudtest::CloudFixture {
protected:
    void SetUp() override {
        CloudFixture::SetUp();
        server.setKeepAlive(true);
        library = std::make_unique<CloudLibraryController>(core());
        CloudEntryHooks hooks;
        hooks.toast = [this](const QString &t) { toasts << t; };
        hooks.closeTopDialog = [this] { ++dialogsClosed; };
        hooks.networkAvailable = [this] { return network; };
        // The route is taken by value so that the coroutine frame owns it.
        hooks.pushRoute = [this](QString route) -> QCoro::Task<void> {
            pushed << route;
            co_return;
        };
        hooks.openPageNames = [this] { return openPages; };
        // Removing the name as well keeps openPageNames in step with what the entry has already
        // closed.
        hooks.closePage = [this](const QString &name) {
            closed << name;
            openPages.removeAll(name);
        };
        hooks.reloadUserState = [this]() -> QCoro::Task<void> {
            ++reloads;
            co_return;
        };
        hooks.setBaseAddresses = [this] { ++baseSets; };
        hooks.appLabel = [] { return QString("v9"); };
        entry = std::make_unique<CloudLibraryEntry>(*services, *library, hooks);
    }
    void TearDown() override {
        // Set-up leaves a handler in the services that reaches the entry, so it is emptied before
        // the entry goes. The entry in turn is built on a reference to the library and has to go
        // before it.
        services->setLoginExpiredHandler({});
        entry.reset();
        library.reset();
        CloudFixture::TearDown();
    }
    // Pumps server and virtual timers until the task is ready, so waitFor merely collects the
    // result. The temporary task a caller passes in lives until the call ends, which covers the
    // whole wait.
    template <typename T>
    T finish(QCoro::Task<T> &&task) {
        testkit::runLoopbackUntil(server, &nam, vt.timers, [&] { return task.isReady(); });
        EXPECT_TRUE(task.isReady());
        return QCoro::waitFor(task);
    }
    // For work started without a task to wait on, such as the loads set-up begins. False means the
    // loop ended before the condition held.
    bool until(const std::function<bool()> &done) {
        return testkit::runLoopbackUntil(server, &nam, vt.timers, done).done;
    }

    testkit::ScopedVirtualTime vt;
    std::unique_ptr<CloudLibraryController> library;
    std::unique_ptr<CloudLibraryEntry> entry;
    QStringList toasts, pushed, closed;
    QStringList openPages;
    int dialogsClosed = 0, reloads = 0, baseSets = 0;
    bool network = true;
};

TEST_F(CloudEntryTest, maintenanceShowsItsToastAndOpensNothing) {
    server.route("POST", "/info", FakeHttpReply::json(QJsonObject{{"maintenance", true}}));
    control::FamilyController *none = nullptr;
    // With true, set-up sends no request of its own: the single one counted below is the check
    // made by openCloudPage.
    entry->setUpCloudController(none, true);
    EXPECT_FALSE(finish(entry->openCloudPage(false)));
    EXPECT_EQ(toasts, QStringList{"System maintenance in progress..."});
    EXPECT_TRUE(pushed.isEmpty());
    EXPECT_EQ(dialogsClosed, 0);
    EXPECT_FALSE(entry->serviceAvailable());
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests()[0].jsonObject().value("app").toString(), "v9");
}

TEST_F(CloudEntryTest, anAvailableServiceClosesTheTopDialogTwiceAndOpensThePageWhenAllowed) {
    server.route("POST", "/info", FakeHttpReply::json(QJsonObject{{"maintenance", false}}));
    // Without a device and with a device needed: dialogs closed, nothing opens.
    EXPECT_FALSE(finish(entry->openCloudPage(true)));
    EXPECT_EQ(dialogsClosed, 2);
    EXPECT_TRUE(pushed.isEmpty());
    // Without a network the toast says so and the library still opens.
    network = false;
    EXPECT_TRUE(finish(entry->openCloudPage(false)));
    EXPECT_EQ(toasts, QStringList{"Please check your network connection."});
    EXPECT_EQ(pushed, QStringList{"ZyvoCloudPage"});
    // Two for each call, 2 + 2: the missing network adds a toast but does not change the closing.
    EXPECT_EQ(dialogsClosed, 4);
}

TEST_F(CloudEntryTest, aFailingServiceCheckKeepsTheLastAvailability) {
    server.route("POST", "/info", FakeHttpReply::status(500, "down"));
    EXPECT_TRUE(finish(entry->openCloudPage(false)));
    // No check has succeeded yet, so this is the value the entry starts with.
    EXPECT_TRUE(entry->serviceAvailable());
    server.route("POST", "/info", FakeHttpReply::json(QJsonObject{{"maintenance", true}}));
    EXPECT_FALSE(finish(entry->openCloudPage(false)));
    // Availability is false by now, so an unreadable reply is seen to keep false just as the 500
    // kept true.
    server.route("POST", "/info", FakeHttpReply::garbage());
    EXPECT_FALSE(finish(entry->openCloudPage(false)));
    EXPECT_FALSE(entry->serviceAvailable());
}

TEST_F(CloudEntryTest, theSetUpRegistersTheExpiryReactionOnceAndLoadsTheTreeAndTheServiceState) {
    // Maintenance is reported because availability starts as true: the wait below can then tell an
    // answer that arrived from one still on its way.
    server.route("POST", "/info", FakeHttpReply::json(QJsonObject{{"maintenance", true}}));
    QJsonObject node{{"id", 1}, {"name", "Type"}, {"name_tag", "type_preset_parameter"}};
    server.route("GET", cloudApi("/category/tree"),
                 FakeHttpReply::json(QJsonObject{{"success", true}, {"total", 1}, {"tree", QJsonArray{node}}}));
    control::FamilyController *none = nullptr;
    entry->setUpCloudController(none);
    ASSERT_TRUE(until([&] { return library->categoryTree().has_value() && !entry->serviceAvailable(); }));
    EXPECT_EQ(library->categoryTree()->tree.size(), 1);
    EXPECT_EQ(baseSets, 1);
    EXPECT_TRUE(services->hasLoginExpiredHandler());
    // A second set-up (a device page opening the library) sets the addresses again.
    entry->setUpCloudController(none);
    EXPECT_EQ(baseSets, 2);
    // A tree of the wrong shape is not kept: the copy cached from the good reply stays.
    library->storeCategoryTree(std::nullopt);
    server.route("GET", cloudApi("/category/tree"), FakeHttpReply::json(QJsonObject{{"success", true}, {"tree", 5}}));
    // False although a tree is in place afterwards: the result tells of the service's answer, not
    // of whether the library has a tree.
    EXPECT_FALSE(finish(entry->loadCategoryTree()));
    ASSERT_TRUE(library->categoryTree());
    EXPECT_EQ(library->categoryTree()->tree.value(0).name, "Type");
}

TEST_F(CloudEntryTest, withoutTheServiceTheShippedTreeIsUsedAndCachedAndTheNextStartReadsTheCache) {
    const QString cache = QDir(frame::AppDirectories::documentsDir()).filePath(kCategoryCacheName);
    // Must hold at the start, or the load below could read an old cache instead of the shipped
    // tree.
    ASSERT_FALSE(QFile::exists(cache));
    server.route("GET", cloudApi("/category/tree"), FakeHttpReply::status(500, "down"));
    EXPECT_FALSE(finish(entry->loadCategoryTree()));
    ASSERT_TRUE(library->categoryTree());
    const auto groups = categoryTagGroups(*library->categoryTree());
    ASSERT_TRUE(groups);
    EXPECT_FALSE(groups->isEmpty());
    EXPECT_TRUE(QFile::exists(cache));

    // The next start finds its own cache, not the asset.
    CategoryTreeResponse edited = *library->categoryTree();
    // The first tag group is read from this depth, so the new name shows up in categoryTagGroups.
    // It exists in the cache file alone once the library's copy is dropped, which proves where the
    // next load reads from.
    edited.tree[0].children[0].children[0].name = "Edited group";
    writeCategoryTreeCache(categoryTreeToJsonText(edited));
    library->storeCategoryTree(std::nullopt);
    EXPECT_FALSE(finish(entry->loadCategoryTree()));
    EXPECT_EQ(categoryTagGroups(*library->categoryTree())->value(0).name, "Edited group");

    // A reply the service marks unsuccessful is shown but not cached, and the next call asks again.
    QJsonObject node{{"id", 7}, {"name", "Fresh"}};
    server.route("GET", cloudApi("/category/tree"),
                 FakeHttpReply::json(QJsonObject{{"success", false}, {"tree", QJsonArray{node}}}));
    EXPECT_FALSE(finish(entry->loadCategoryTree()));
    EXPECT_EQ(library->categoryTree()->tree.value(0).name, "Fresh");
    // Memory now holds "Fresh" while the file still holds the edited tree.
    EXPECT_EQ(readCachedCategoryTree()->tree.value(0).children.value(0).children.value(0).name, "Edited group");
    // Counted relative to here, since the earlier loads have sent requests too.
    const int asked = int(server.requests().size());
    EXPECT_FALSE(finish(entry->loadCategoryTree()));
    EXPECT_EQ(int(server.requests().size()), asked + 1);
}

TEST_F(CloudEntryTest, threeExpiriesWithinASecondReactOnceClosingTheCloudSubPages) {
    control::FamilyController *none = nullptr;
    server.route("POST", "/info", FakeHttpReply::json(QJsonObject{{"maintenance", false}}));
    entry->setUpCloudController(none);
    openPages = {"home", "ZyvoCloudPage", "ZyvoCloudPresetDetail", "settings", "ZyvoCloudLogin"};
    // Reports arrive at 0, 400 and 800 ms of virtual time, and the loop ends at 1200 ms.
    for (int i = 0; i < 3; ++i) {
        core().onLoginExpired("expired");
        vt.advanceBy(400);
    }
    EXPECT_EQ(entry->expiryReactions(), 1);
    // The main cloud page stays open although its name starts like those of its sub pages. The
    // extra parentheses keep the macro from splitting the list at its comma.
    EXPECT_EQ(closed, (QStringList{"ZyvoCloudPresetDetail", "ZyvoCloudLogin"}));
    EXPECT_EQ(toasts, QStringList{"Your session has expired. Please log in again."});
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(dialogsClosed, 2);
    // Once the quiet time is over, the next report reacts again.
    vt.advanceBy(1500);
    entry->handleSessionExpired();
    EXPECT_EQ(entry->expiryReactions(), 2);
}

} // namespace
