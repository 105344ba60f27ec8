/*
 * Drives backup listing, deletion and the backups page against a fake HTTP server, then checks
 * what went over the wire beside what the controller and page hold afterwards. The fixture signs
 * in, builds the controller on the shared core, and counts change signals and hook calls. Replies
 * have to be routed before the coroutine that asks for them runs. The tests at the end use no
 * server: they pin the age text, the bundle kinds, and the records' texts and equality.
 */
#include "app/cloud/cloud_library_controller.h"
#include "app/cloud/user_backups.h"
#include "tests/cloud/cloud_fixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

using namespace zyvo;
using namespace zyvo::cloud;
using zyvo::testkit::FakeHttpReply;

namespace {

// The value is copied into the coroutine frame, so an answer already given is not altered when a
// test later changes confirmAnswer.
QCoro::Task<bool> answer(bool v) { co_return v; }

// The id also goes into fileKey, so id 7 gives "bk-7" and a record can be traced back to the entry
// it was read from.
QJsonObject backupJson(qint64 id, const QString &name) {
    return QJsonObject{{"id", id},          {"userId", 42},          {"name", name},       {"type", 1},
                       {"product", "QT40"}, {"version", 65794},      {"fileKey", "bk-" + QString::number(id)},
                       {"fileHash", "h"},   {"sizeBytes", 1024},     {"sizeDisplay", "1 KB"},
                       {"downloadCount", 2}, {"note", "n"},          {"status", "active"},
                       {"createdAt", "2026-12-30T10:00:00"},         {"updatedAt", "2026-12-30T11:00:00"}};
}

FakeHttpReply listReply(const QJsonArray &data) {
    return FakeHttpReply::json(QJsonObject{{"success", true}, {"statusCode", 200}, {"data", data}});
}

// Hooks and signal handler capture this and write to the counters below, so one object collects
// everything a test compares.
class UserBackupsTest : public cloudtest::CloudFixture {
protected:
    void SetUp() override {
        CloudFixture::SetUp();
        server.setKeepAlive(true);
        signIn();
        library = std::make_unique<CloudLibraryController>(core());
        QObject::connect(library.get(), &CloudLibraryController::backupsChanged, [this] { ++notified; });
        hooks.showLoading = [this] { ++loadingShown; };
        hooks.hideLoading = [this] { ++loadingHidden; };
        hooks.confirm = [this](QString message, QString, QString) {
            asked << message;
            return answer(confirmAnswer);
        };
    }
    void TearDown() override {
        // The controller was built on core(), so it has to go before the fixture takes its own
        // parts down.
        library.reset();
        CloudFixture::TearDown();
    }
    // Keeps the order of arrival and leaves out other paths, such as deletions, so index 0 is the
    // first listing sent.
    QList<testkit::FakeHttpRequest> listRequests() const {
        QList<testkit::FakeHttpRequest> out;
        for (const auto &r : server.requests())
            if (r.path == "/cloud/user/backups/list") out << r;
        return out;
    }

    std::unique_ptr<CloudLibraryController> library;
    BackupPageHooks hooks;
    int notified = 0, loadingShown = 0, loadingHidden = 0;
    // Read when the question is asked, not when the hook is set, so a test can switch it between
    // two calls.
    bool confirmAnswer = true;
    QStringList asked;
};

TEST_F(UserBackupsTest, theListQueryAsksOnePageOfActiveBackupsAndNamesTheProductOnlyWithADevice) {
    server.route("GET", cloudApi("/user/backups/list"), listReply({backupJson(1, "A")}));
    const auto list = run(getUserBackUp(*library, 1));
    ASSERT_TRUE(list);
    ASSERT_EQ(listRequests().size(), 1);
    // A copy: the list is a temporary.
    const auto r = listRequests()[0];
    EXPECT_EQ(r.header("Authorization"), "tok-1");
    EXPECT_EQ(r.query.queryItemValue("page"), "1");
    EXPECT_EQ(r.query.queryItemValue("pageSize"), "40");
    EXPECT_EQ(r.query.queryItemValue("status"), "active");
    EXPECT_EQ(r.query.queryItemValue("type"), "1");
    EXPECT_FALSE(r.query.hasQueryItem("product"));

    // The space and ampersand test the encoding: sent raw, the ampersand would end the value after
    // "QT40 " and start a second query item named x.
    library->setProductDetailSource([] {
        control::PresetFileInfo info;
        info.productModel = "QT40 &x";
        return std::optional<control::PresetFileInfo>(info);
    });
    run(getUserBackUp(*library, 2));
    ASSERT_EQ(listRequests().size(), 2);
    // Full decoding is needed here, because the default form of queryItemValue leaves an encoded
    // ampersand as %26.
    EXPECT_EQ(listRequests()[1].query.queryItemValue("product", QUrl::FullyDecoded), "QT40 &x");
    EXPECT_EQ(listRequests()[1].query.queryItemValue("type"), "2");
}

TEST_F(UserBackupsTest, recordsAreReadInFull) {
    server.route("GET", cloudApi("/user/backups/list"), listReply({backupJson(7, "Gig")}));
    const auto list = run(getUserBackUp(*library, 1));
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 1);
    const UserBackup &b = (*list)[0];
    EXPECT_EQ(b.toString(), "UserBackup(id=7, name=Gig, status=active)");
    // The returned list and the controller's stored list must agree, and one listing raises one
    // change signal.
    EXPECT_EQ(library->backupList(), *list);
    EXPECT_EQ(notified, 1);
    // Filled by position, so this follows the member order of UserBackup; a new or moved member
    // has to be matched here.
    const UserBackup expected{7,  42, "Gig", 1, "QT40", 65794, "bk-7", "h", 1024, "1 KB", 2, "n", "active",
                              "2026-12-30T10:00:00", "2026-12-30T11:00:00"};
    EXPECT_EQ(b, expected);
}

TEST_F(UserBackupsTest, untrustedListsAreReadSafely) {
    // Wrong kinds take defaults, entries that are not maps are skipped, only one page is kept.
    QJsonArray data{QJsonObject{{"id", "12"}, {"name", QJsonArray{1}}, {"version", "x"}, {"status", 3}}, 5, "text",
                    QJsonValue()};
    for (int i = 0; i < 60; ++i) data.append(backupJson(100 + i, "B"));
    server.route("GET", cloudApi("/user/backups/list"), listReply(data));
    const auto list = run(getUserBackUp(*library, 1));
    ASSERT_TRUE(list);
    // Of 64 entries the three that are not maps drop out without using up a place. The odd first
    // map and ids 100 to 138 then make the 40.
    ASSERT_EQ(list->size(), 40);
    // Text holding a number is read as that number, and the numeric status below becomes the text
    // "3", whereas the array given as name falls back to empty text.
    EXPECT_EQ((*list)[0].id, 12);
    EXPECT_EQ((*list)[0].name, "");
    EXPECT_EQ((*list)[0].version, 0);
    EXPECT_EQ((*list)[0].status, "3");
    EXPECT_EQ((*list)[1].id, 100);

    // "data" of the wrong kind is a failure, logged; absent "data" an empty list.
    testkit::LogCapture log;
    server.route("GET", cloudApi("/user/backups/list"),
                 FakeHttpReply::json(QJsonObject{{"success", true}, {"data", QJsonObject{}}}));
    EXPECT_FALSE(run(getUserBackUp(*library, 1)));
    EXPECT_TRUE(log.contains("getUserBackUp error "));
    // The failed read must not touch the stored list, so the 40 records from the first reply are
    // still there.
    EXPECT_EQ(library->backupList().size(), 40);
    server.route("GET", cloudApi("/user/backups/list"), FakeHttpReply::json(QJsonObject{{"success", true}}));
    const auto empty = run(getUserBackUp(*library, 1));
    // An empty list still counts as an answer; callers have to tell it apart from the missing
    // value that marks a failure.
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->isEmpty());
}

TEST_F(UserBackupsTest, aFailedSecondTypeLeavesTheFirstListAndThePageStopsLoading) {
    // Both listings use the same path, so the reply is chosen by the type in the query: 1 gets two
    // records, 2 gets an error.
    server.route("GET", cloudApi("/user/backups/list"), [](const testkit::FakeHttpRequest &r) {
        if (r.query.queryItemValue("type") == "1") return listReply({backupJson(1, "A"), backupJson(2, "B")});
        return FakeHttpReply::json(QJsonObject{{"success", false}, {"content", "boom"}}, 500);
    });
    BackupsPageState page(*library, hooks);
    int rebuilds = 0;
    QObject::connect(&page, &BackupsPageState::changed, [&] { ++rebuilds; });
    // A new page counts as loading before any refresh has been started.
    EXPECT_TRUE(page.loading());
    auto refresh = page.refreshBackupLists();
    testkit::awaitDone(refresh);
    EXPECT_FALSE(page.loading());
    ASSERT_EQ(listRequests().size(), 2);
    // The types are fetched in a fixed order, 1 before 2, which is why the first list is already
    // stored when the second request fails.
    EXPECT_EQ(listRequests()[0].query.queryItemValue("type"), "1");
    EXPECT_EQ(listRequests()[1].query.queryItemValue("type"), "2");
    EXPECT_EQ(page.backups().size(), 2);
    EXPECT_TRUE(page.canAddBackup());
    EXPECT_EQ(notified, 1) << "the failed second listing changes nothing";
    // A lower bound, so extra rebuild signals do not break the test.
    EXPECT_GE(rebuilds, 3); // loading on, the first list, loading off
}

TEST_F(UserBackupsTest, deletingAskedFirstAndADeclinedQuestionSendsNothing) {
    server.route("POST", cloudApi("/user/backups/delete"), FakeHttpReply::json(QJsonObject{{"success", true}}));
    server.route("GET", cloudApi("/user/backups/list"), listReply({backupJson(2, "B")}));
    BackupsPageState page(*library, hooks);
    UserBackup doomed;
    doomed.id = 1;

    confirmAnswer = false;
    EXPECT_FALSE(run(page.confirmBackupDelete(doomed)));
    EXPECT_EQ(asked, QStringList{"Are you sure you want to delete this backup?"});
    // The question comes before any traffic: after a refusal neither the deletion nor a new
    // listing is sent.
    EXPECT_TRUE(server.requests().isEmpty());

    confirmAnswer = true;
    EXPECT_TRUE(run(page.confirmBackupDelete(doomed)));
    // A confirmed deletion sends two requests, the deletion and then a fresh listing; the page's
    // single record comes from that listing.
    ASSERT_EQ(server.requests().size(), 2);
    EXPECT_EQ(server.requests()[0].path, "/cloud/user/backups/delete");
    // Only the id travels in the body, not the rest of the record.
    EXPECT_EQ(server.requests()[0].jsonObject(), (QJsonObject{{"id", 1}}));
    EXPECT_EQ(server.requests()[0].header("Authorization"), "tok-1");
    EXPECT_EQ(server.requests()[1].query.queryItemValue("type"), "1");
    EXPECT_EQ(page.backups().size(), 1);
    EXPECT_EQ(loadingShown, 1);
    EXPECT_EQ(loadingHidden, 1);
}

TEST_F(UserBackupsTest, aFailedDeletionLeavesTheListAndSaysNothing) {
    // Puts a record in place without a request, so the listing count at the end can be expected to
    // stay 0.
    library->storeBackupList({UserBackup{.id = 1}});
    for (auto reply : {FakeHttpReply::json(QJsonObject{{"success", false}}), FakeHttpReply::status(500),
                       FakeHttpReply::garbage()}) {
        // Routing the same path again replaces the earlier reply, so each pass meets its own kind
        // of failure: a refusal in the body, a bare 500, then an unreadable body.
        server.route("POST", cloudApi("/user/backups/delete"), reply);
        EXPECT_FALSE(run(deleteBackup(*library, UserBackup{.id = 1}, hooks)));
        EXPECT_EQ(library->backupList().size(), 1);
    }
    EXPECT_EQ(listRequests().size(), 0);
    // Whatever was shown must also be hidden on the failing paths, or the loading display would
    // stay up.
    EXPECT_EQ(loadingShown, loadingHidden);
}

TEST(BackupAgeText, readsHowLongAgoInWholeUnitsAndTheDateFromAWeek) {
    const QDateTime now(QDate(2026, 12, 31), QTime(12, 0, 0));
    struct Case {
        qint64 secondsAgo;
        const char *text;
    };
    // Units are cut, not rounded: 3599 s is 59 min, 86340 s is 23 hr, and 6 days 23 hours is still
    // 6 d. A time one hour ahead of now reads as "Just now", and from exactly 7 days the date and
    // time take over.
    const std::vector<Case> cases{
        {59, "Just now"},          {-3600, "Just now"},      {60, "1 min ago"},       {59 * 60 + 59, "59 min ago"},
        {60 * 60, "1 hr ago"},     {23 * 3600 + 59 * 60, "23 hr ago"}, {86400, "1 d ago"},
        {6 * 86400 + 23 * 3600, "6 d ago"}, {7 * 86400, "12-24 12:00"},
    };
    for (const auto &c : cases) {
        const QString created = now.addSecs(-c.secondsAgo).toString(Qt::ISODate);
        EXPECT_EQ(backupAgeText(created, now), QString(c.text)) << c.secondsAgo;
    }
    // A space between date and time is accepted as well as the T that Qt::ISODate writes.
    EXPECT_EQ(backupAgeText("2026-12-31 11:59:30", now), QString("Just now"));
    // Text that is not a date gives no value, rather than some default age.
    EXPECT_FALSE(backupAgeText("yesterday", now));
    EXPECT_FALSE(backupAgeText("", now));
}

TEST(BackupRecords, bundleKindsReadFromTheHeaderValue) {
    EXPECT_EQ(bundleKindOf(0), CloudFileKind::unknown);
    EXPECT_EQ(bundleKindOf(1), CloudFileKind::preset);
    EXPECT_EQ(bundleKindOf(2), CloudFileKind::backup);
    EXPECT_EQ(bundleKindOf(3), CloudFileKind::download);
    EXPECT_EQ(bundleKindOf(-4), CloudFileKind::unknown);
    EXPECT_EQ(bundleKindOf(99), CloudFileKind::unknown);
    // The low 32 bits of 0x100000002 are 2, so the kind has to be decided on the full 64-bit value
    // before any narrowing.
    EXPECT_EQ(bundleKindOf(qint64(0x100000002)), CloudFileKind::unknown) << "no wrap-around to backup";
}

TEST(BackupRecords, textsAndEquality) {
    CloudBackUpFileParams p{1, {3, 4}, {"a.zyvo"}, true};
    EXPECT_EQ(p.toString(), "CloudBackUpFileParams(type: 1, selectList: [3, 4], selectFileList: [a.zyvo], isSelectAllPreset: true)");
    LabelItemModel l{"Blues", 4};
    EXPECT_EQ(l.toString(), "LabelItemModel(label: Blues, id: 4)");
    EXPECT_EQ(l, (LabelItemModel{"Blues", 4}));
    EXPECT_NE(l, (LabelItemModel{"Blues", 5}));
    UserBackup a{.id = 1, .name = "x"};
    UserBackup b = a;
    EXPECT_EQ(a, b);
    // Changes just the last member, so a comparison that stopped earlier would still call the two
    // equal.
    b.updatedAt = "later";
    EXPECT_NE(a, b);
}

} // namespace
