/*
 * Runs the backups page against a loopback cloud: its tiles, its counter, the dialogs it opens and
 * its texts in other languages. serveBackups decides what the server lists, BackupsPageState loads
 * that through the CloudLibraryController, and BackupsPageView shows it once loading is over.
 * Dialogs appear in the shared DialogLayer, which needs a host widget before the first one opens
 * and is emptied after each test. The hooks record what the page asks for and answer at once, so
 * no user is needed. Network steps are awaited with until, while animations are stepped by
 * advancing virtual time.
 */
#include "app/cloud/backup_dialog_state.h"
#include "app/cloud/backup_dialog_view.h"
#include "app/cloud/backups_page_view.h"
#include "app/cloud/cloud_library_controller.h"
#include "app/controls/dialog_layer.h"
#include "app/controls/screen_scaler.h"
#include "tests/cloud/cloud_fixture.h"
#include "tests/support/loopback_loop.h"
#include "tests/support/language_walk.h"
#include "tests/support/screenshot.h"
#include "tests/support/virtual_timers.h"

#include <QApplication>
#include <QLabel>
#include <QJsonArray>
#include <QJsonObject>
#include <QMouseEvent>
#include <QTest>

using namespace zyvo;
using namespace zyvo::cloud;
using zyvo::testkit::FakeHttpReply;

namespace {

// The hooks must return a task, so this wraps a plain value in one that has nothing to wait for.
QCoro::Task<bool> answer(bool v) { co_return v; }

QJsonObject backupJson(qint64 id, const QString &name, const QString &createdAt) {
    return QJsonObject{{"id", id},       {"name", name},        {"type", 1},         {"product", "Q40"},
                       {"version", 16909056}, {"fileKey", "bk"}, {"status", "active"}, {"createdAt", createdAt},
                       {"updatedAt", createdAt}};
}

class BackupsPageTest : public cloudtest::CloudFixture {
protected:
    void SetUp() override {
        CloudFixture::SetUp();
        controls::ScreenScaler::instance().setWindowSize(QSizeF(1090, 855));
        // The base SetUp comes first because the server, the sign-in and core() used from here on
        // belong to it.
        server.setKeepAlive(true);
        signIn();
        host = std::make_unique<QWidget>();
        host->resize(1090, 855);
        host->show();
        controls::DialogLayer::instance().setHost(host.get());
        library = std::make_unique<CloudLibraryController>(core());
        library->setProductDetailSource([] {
            control::PresetFileInfo info;
            info.productModel = "Q40";
            info.productDisplayName = "QT-40";
            return std::optional<control::PresetFileInfo>(info);
        });
        hooks.showLoading = [] {};
        hooks.hideLoading = [] {};
        // Says yes to each question and keeps its message, so a test can check that the user was
        // asked and with which words.
        hooks.confirm = [this](QString message, QString, QString) {
            asked << message;
            return answer(true);
        };
        // Reports a restore that did not happen, which lets a test see that the dialog then stays
        // open.
        hooks.restore = [this](UserBackup b) {
            restored << b.id;
            return answer(false);
        };
    }
    void TearDown() override {
        // Dialogs go first, while their host still exists, and the layer then forgets the host
        // before it is deleted. The library is released before the base class takes down the
        // services it was built on.
        controls::DialogLayer::instance().clearAll();
        controls::DialogLayer::instance().setHost(nullptr);
        library.reset();
        host.reset();
        CloudFixture::TearDown();
    }
    // Only the query with type 1 gets backups; any other type gets an empty list, so the page's
    // second list adds no tiles. Backup i is 3 * i hours and 30 seconds old: the first reads "Just
    // now", the second "3 hr ago". The 30 seconds keep each age clear of the exact hour.
    void serveBackups(int count) {
        server.route("GET", cloudApi("/user/backups/list"), [count](const testkit::FakeHttpRequest &r) {
            QJsonArray data;
            if (r.query.queryItemValue("type") == "1") {
                const QDateTime now = QDateTime::currentDateTime();
                for (int i = 0; i < count; ++i)
                    data.append(backupJson(i + 1, "Rig " + QString::number(i + 1),
                                           now.addSecs(-qint64(i) * 3 * 3600 - 30).toString(Qt::ISODate)));
            }
            return FakeHttpReply::json(QJsonObject{{"success", true}, {"data", data}});
        });
    }
    // Runs the event loop (and the short virtual waits) until the condition holds.
    bool until(const std::function<bool()> &done) {
        return testkit::runLoopbackUntil(server, &nam, vt.timers, done).done;
    }
    bool dialogOpen() const {
        return controls::DialogLayer::instance().isOpen({controls::DialogKind::Custom}, kBackupDialogTag);
    }

    testkit::ScopedVirtualTime vt;
    std::unique_ptr<QWidget> host;
    std::unique_ptr<CloudLibraryController> library;
    BackupPageHooks hooks;
    QStringList asked;
    QList<qint64> restored;
};

TEST_F(BackupsPageTest, theFirstShowLoadsBothListsAndShowsTheTilesTheCountAndTheAddTile) {
    serveBackups(3);
    BackupsPageState state(*library, hooks);
    // The page is a local object with the host as its Qt parent. It is destroyed at the end of the
    // test, before TearDown deletes the host, and so leaves the parent's child list in time; the
    // other way round it would be deleted twice.
    BackupsPageView page(state, host.get());
    EXPECT_TRUE(page.showsLoadingRing());
    EXPECT_EQ(page.tiles().size(), 0);
    page.resize(host->size());
    page.show();
    ASSERT_TRUE(until([&] { return !state.loading(); }));
    // One request for each of the two lists, and none sent twice.
    EXPECT_EQ(server.requests().size(), 2);
    EXPECT_FALSE(page.showsLoadingRing());
    ASSERT_EQ(page.tiles().size(), 3);
    ASSERT_TRUE(page.addTile());
    EXPECT_EQ(page.productText(), "Product: QT-40");
    EXPECT_EQ(page.countText(), "My Backups:( 3 / 5 )");
    // The counter stands apart from the white title, in grey.
    EXPECT_EQ(page.counterLabel()->text(), "( 3 / 5 )");
    EXPECT_EQ(page.counterLabel()->palette().color(QPalette::WindowText), QColor(0x99, 0x99, 0x99));
    EXPECT_EQ(page.tiles()[0]->nameText(), "Rig 1");
    EXPECT_EQ(page.tiles()[0]->versionText(), "v1.2.3.0");
    EXPECT_EQ(page.tiles()[0]->ageText(), "Just now");
    EXPECT_EQ(page.tiles()[1]->ageText(), "3 hr ago");
    // Four a row: the add tile is the fourth of the first row, same size as the others.
    const QRect first = page.tiles()[0]->geometry();
    EXPECT_EQ(page.addTile()->geometry().top(), first.top());
    EXPECT_GT(page.addTile()->geometry().left(), page.tiles()[2]->geometry().right());
    // Widget sizes are whole pixels, so the ratio can only be met approximately.
    EXPECT_NEAR(double(first.width()) / first.height(), BackupTile::kAspect, 0.02);
    QApplication::processEvents();
    testkit::saveScreenshot(&page, "cloud_backups_page");
}

TEST_F(BackupsPageTest, fiveBackupsLeaveNoAddTileAndAVersionlessBackupShowsNoVersionLine) {
    serveBackups(5);
    BackupsPageState state(*library, hooks);
    BackupsPageView page(state, host.get());
    page.resize(host->size());
    page.show();
    ASSERT_TRUE(until([&] { return !state.loading(); }));
    EXPECT_EQ(page.tiles().size(), 5);
    EXPECT_FALSE(page.addTile());
    EXPECT_EQ(page.countText(), "My Backups:( 5 / 5 )");
    // With four tiles in a row, the fifth starts a second one, below the bottom edge of the
    // fourth.
    EXPECT_GT(page.tiles()[4]->geometry().top(), page.tiles()[3]->geometry().bottom());
    // A version of -1 marks a backup without one, and the text stays empty instead of unpacking
    // the number.
    EXPECT_EQ(BackupTile(UserBackup{.name = "x", .version = -1}).versionText(), "");
    QApplication::processEvents();
    testkit::saveScreenshot(&page, "cloud_backups_page_full");
}

TEST_F(BackupsPageTest, aTileOpensItsBackupInTheDialogWhoseDeleteAsksAndClosesOnSuccess) {
    serveBackups(2);
    server.route("POST", cloudApi("/user/backups/delete"), FakeHttpReply::json(QJsonObject{{"success", true}}));
    BackupsPageState state(*library, hooks);
    BackupsPageView page(state, host.get());
    page.resize(host->size());
    page.show();
    ASSERT_TRUE(until([&] { return !state.loading(); }));
    ASSERT_EQ(page.tiles().size(), 2);
    // Index 1 is the backup with id 2, because serveBackups numbers from 1. The restore and delete
    // checks below rely on that id.
    BackupTile *tile = page.tiles()[1];
    QTest::mousePress(tile, Qt::LeftButton, {}, tile->rect().center());
    QTest::mouseRelease(tile, Qt::LeftButton, {}, tile->rect().center());
    ASSERT_TRUE(dialogOpen());
    const auto contents = controls::DialogLayer::instance().openContents(controls::DialogKind::Custom);
    ASSERT_FALSE(contents.isEmpty());
    auto *view = contents.last()->findChild<BackupDialogView *>();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->state().mode(), BackupDialogMode::edit);
    ASSERT_TRUE(view->state().backup());
    EXPECT_EQ(view->state().backup()->id, 2);
    EXPECT_TRUE(view->showsDelete());
    QApplication::processEvents();
    testkit::saveScreenshot(contents.last(), "cloud_backups_page_detail_dialog");

    auto restore = view->state().restoreBackup();
    ASSERT_TRUE(until([&] { return restore.isReady(); }));
    EXPECT_EQ(restored, QList<qint64>{2});
    EXPECT_TRUE(dialogOpen()); // a restore that did not happen leaves the dialog open

    // Waits for the task and for the dialog to be gone, as both belong to a successful delete. The
    // confirm hook has answered yes by then.
    auto remove = view->state().deleteBackup();
    ASSERT_TRUE(until([&] { return remove.isReady() && !dialogOpen(); }));
    EXPECT_EQ(asked, QStringList{"Are you sure you want to delete this backup?"});
    bool deleteSent = false;
    for (const auto &r : server.requests())
        if (r.path == "/cloud/user/backups/delete") deleteSent = r.jsonObject() == QJsonObject{{"id", 2}};
    EXPECT_TRUE(deleteSent);
}

TEST_F(BackupsPageTest, theAddTileOpensTheAddDialogOnlyOnceLoadingIsOver) {
    serveBackups(0);
    BackupsPageState state(*library, hooks);
    // No list has been loaded yet, so the call returns null and opens nothing. Once
    // refreshBackupLists has finished, the same call returns the view.
    EXPECT_FALSE(openBackupCreateDialog(state));
    EXPECT_FALSE(dialogOpen());
    auto refresh = state.refreshBackupLists();
    ASSERT_TRUE(until([&] { return refresh.isReady(); }));
    BackupDialogView *view = openBackupCreateDialog(state);
    ASSERT_TRUE(view);
    EXPECT_TRUE(dialogOpen());
    EXPECT_EQ(view->state().mode(), BackupDialogMode::add);
    EXPECT_EQ(view->state().scope(), BackupFileScope::allPreset);
}

TEST_F(BackupsPageTest, aTileFadesItsBackgroundOnHoverAndPressOver300Ms) {
    BackupTile tile(UserBackup{.id = 1, .name = "A", .createdAt = "2026-01-01T00:00:00"}, host.get());
    tile.resize(300, 240);
    tile.show();
    EXPECT_DOUBLE_EQ(tile.currentOpacity(), 0.4);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    // sendEvent delivers the event before it returns, so the new target can be read at once while
    // the shown opacity still has to travel there.
    QApplication::sendEvent(&tile, &enter);
    EXPECT_DOUBLE_EQ(tile.targetOpacity(), 0.6);
    // Half of the 300 ms: the opacity must lie strictly between 0.4 and 0.6, which rules out a
    // jump at either end.
    vt.advanceBy(150);
    EXPECT_GT(tile.currentOpacity(), 0.4);
    EXPECT_LT(tile.currentOpacity(), 0.6);
    vt.advanceBy(150);
    EXPECT_DOUBLE_EQ(tile.currentOpacity(), 0.6);
    QTest::mousePress(&tile, Qt::LeftButton, {}, QPoint(5, 5));
    // Pressing moves the target from 0.6 to 1.0, and the fade again takes the full 300 ms.
    EXPECT_DOUBLE_EQ(tile.targetOpacity(), 1.0);
    vt.advanceBy(300);
    EXPECT_DOUBLE_EQ(tile.currentOpacity(), 1.0);
}

} // namespace

// The backups page with its tiles and a backup opened, in the other languages: its texts are in the tables.
class BackupsTextsInTables : public BackupsPageTest, public ::testing::WithParamInterface<const char *> {};

TEST_P(BackupsTextsInTables, theBackupsPageAndABackupsDialogLookUpNoTextThatNoTableHolds) {
    // Created before the state and the page, so the language already holds when their texts are
    // looked up.
    testkit::LanguageWalk walk(GetParam());
    serveBackups(3);
    BackupsPageState state(*library, hooks);
    BackupsPageView page(state, host.get());
    page.resize(host->size());
    page.show();
    ASSERT_TRUE(until([&] { return !state.loading(); }));
    ASSERT_EQ(page.tiles().size(), 3);
    testkit::saveScreenshot(&page, QStringLiteral("cloud_backups_page_") + GetParam());
    BackupTile *tile = page.tiles()[0];
    QTest::mousePress(tile, Qt::LeftButton, {}, tile->rect().center());
    QTest::mouseRelease(tile, Qt::LeftButton, {}, tile->rect().center());
    ASSERT_TRUE(dialogOpen());
    QApplication::processEvents();
    // Closes the tile's dialog first; otherwise the next dialogOpen() would be true even if the
    // add tile opened nothing.
    controls::DialogLayer::instance().clearAll();
    ASSERT_TRUE(page.addTile());
    QTest::mousePress(page.addTile(), Qt::LeftButton, {}, page.addTile()->rect().center());
    QTest::mouseRelease(page.addTile(), Qt::LeftButton, {}, page.addTile()->rect().center());
    ASSERT_TRUE(dialogOpen());
    QApplication::processEvents();
    controls::DialogLayer::instance().clearAll();
    QApplication::processEvents();
    EXPECT_TRUE(walk.missingKeys().isEmpty()) << walk.report();
}

// The language code becomes the end of the test's name, so a failure shows which language it
// belongs to.
INSTANTIATE_TEST_SUITE_P(Languages, BackupsTextsInTables, ::testing::ValuesIn(testkit::kWalkLanguages),
                         [](const auto &info) { return std::string(info.param); });
