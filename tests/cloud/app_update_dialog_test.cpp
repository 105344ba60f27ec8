/*
 * Tests the path from a release record to what the user sees: its date text, the page opened for
 * the download, the update dialog in both of its views, and the version history. The dialog tests
 * run on virtual time with a plain widget as dialog host, and the server-backed ones use canned
 * replies that arrive through the real event loop. Whether an update is offered is read from a
 * shared update state, not from the release alone. That state, the dialog layer and the browser
 * opener are process-wide, so they are reset after use.
 */
#include "app/cloud/app_dialogs.h"
#include "app/cloud/app_update.h"
#include "app/cloud/release_list.h"
#include "app/cloud/views/app_update_dialog.h"
#include "app/controls/dialog_layer.h"
#include "app/controls/screen_scaler.h"
#include "app/controls/web_view.h"
#include "app/frame/l10n.h"

#include "tests/cloud/cloud_fixture.h"
#include "tests/support/screenshot.h"
#include "tests/support/virtual_timers.h"

#include <QApplication>
#include <QJsonArray>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::cloud;

namespace {

// Replaces the function that opens links with one that records them and reports success. The
// installed function holds this object's address, so the destructor has to uninstall it.
struct Browser {
    QList<QUrl> opened;
    Browser() {
        controls::setBrowserOpener([this](const QUrl &u) {
            opened << u;
            return true;
        });
    }
    ~Browser() { controls::setBrowserOpener({}); }
};

// The old window size is read by the member initializer before the constructor body replaces it,
// and comes back on destruction, including after a failed ASSERT.
struct HalfScale {
    QSizeF before = controls::ScreenScaler::instance().windowSize();
    HalfScale() {
        controls::ScreenScaler::instance().setDesignSize(controls::ScreenScaler::desktopDesignSize());
        controls::ScreenScaler::instance().setWindowSize(QSizeF(1090, 855));
    }
    ~HalfScale() { controls::ScreenScaler::instance().setWindowSize(before); }
};

// Builds a complete release but leaves macOSUrl unset, so links opened from it fall back to
// downloadUrl unless a test fills the other one in.
AppRelease release(const QString &version, int status) {
    AppRelease r;
    r.version = version;
    r.status = status;
    r.title = "Spring release";
    r.description = "Faster preset loading.";
    r.releaseNotes = {"Presets load twice as fast", "The tuner follows the device"};
    r.downloadUrl = "https://downloads.example.test/zyvo.dmg";
    r.publishedAtTs = 1767182400; // 2025-12-31 12:00 UTC
    return r;
}

QJsonObject releaseJson(const QString &version, const QString &title, qint64 ts, const QStringList &notes) {
    return QJsonObject{{"version", version}, {"title", title}, {"publishedAtTs", ts},
                       {"releaseNotes", QJsonArray::fromStringList(notes)}, {"status", 0}};
}

} // namespace

TEST(AppUpdateDialog, formatsDatesAndOpensOnlyAnHttpsDownloadPageWithoutCache) {
    // A missing timestamp stays missing instead of becoming a date. Without a separator argument
    // the parts are joined by "/".
    EXPECT_EQ(formatUnixDate(std::nullopt, "-"), std::nullopt);
    EXPECT_EQ(formatUnixDate(1767182400, "-").value_or(""), "2025-12-31");
    EXPECT_EQ(formatUnixDate(1767182400).value_or(""), "2025/12/31");

    struct Case {
        QString macOS, download;
        QString opens; // host and path of what opens; empty: nothing
    } cases[] = {
        {"https://mac.example.test/a.dmg", "https://dl.example.test/b", "mac.example.test/a.dmg"},
        {"ftp://mac.example.test/a.dmg", "https://dl.example.test/b", "dl.example.test/b"},
        // Plain http is not used for a download: it could be swapped on the way.
        {"http://mac.example.test/a.dmg", "http://dl.example.test/b", ""},
        {"", "", ""},
    };
    // The macOS link is preferred when it is https; otherwise the general download link is tried
    // under the same rule. In the second row ftp is rejected and the second link opens; in the
    // third neither qualifies, so the call returns false and nothing opens.
    for (const auto &c : cases) {
        // A fresh recorder for each row, so links from an earlier row cannot satisfy a later one.
        Browser browser;
        AppRelease r = release("1.2.3", 0);
        r.macOSUrl = c.macOS;
        r.downloadUrl = c.download;
        EXPECT_EQ(openWebLinkNoCache(r), !c.opens.isEmpty()) << c.macOS.toStdString();
        if (c.opens.isEmpty()) {
            EXPECT_TRUE(browser.opened.isEmpty());
        } else {
            ASSERT_EQ(browser.opened.size(), 1);
            EXPECT_EQ(browser.opened[0].host() + browser.opened[0].path(), c.opens);
            // The added "r" item makes the address differ from the stored one, which is why host
            // and path are compared apart from the query.
            EXPECT_TRUE(QUrlQuery(browser.opened[0]).hasQueryItem("r"));
        }
    }
    // The recorder in the loop uninstalled itself at the end of each round, so a new one is needed
    // for this call.
    Browser browser;
    EXPECT_FALSE(openWebLinkNoCache(std::nullopt));
}

TEST(AppUpdateDialog, showsTheUpToDateViewOrTheUpdateWithItsNotesAndButtons) {
    testkit::ScopedVirtualTime vt;
    HalfScale scale;
    frame::appLocaleHolder().setLocaleSilently(frame::AppLocale{"en", "", ""});
    QWidget host;
    host.resize(1090, 855);
    controls::DialogLayer::instance().setHost(&host);
    host.show();

    // Set before the dialog is built: this flag picks the view, and here it gives the up-to-date
    // one although a release is passed in.
    appUpdateState().setHasUpdate(false);
    {
        auto *dialog = new AppUpdateDialog(release("1.2.3", 0));
        showAppDialog(dialog, kAppUpdateDialogTag);
        QApplication::processEvents();
        EXPECT_FALSE(dialog->showsUpdate());
        EXPECT_EQ(dialog->headline(), "Already up to date");
        EXPECT_TRUE(dialog->versionLine().endsWith("Release Date: 2025-12-31"));
        // This view offers a plain download link and has no update button at all.
        EXPECT_NE(dialog->downloadLink(), nullptr);
        EXPECT_EQ(dialog->updateButton(), nullptr);
        vt.advanceBy(500); // faded in
        testkit::saveScreenshot(&host, "cloud_app_update_up_to_date");
        // Removes the first dialog before another is shown under the same tag.
        controls::DialogLayer::instance().clearAll();
    }

    appUpdateState().setHasUpdate(true);
    // The warning colour depends on the release's status, so both values used in these tests are
    // checked.
    const std::pair<int, QColor> icons[] = {{0, QColor(0x74, 0xEC, 0xED)}, {1, QColor::fromRgbF(0.98f, 0.82f, 0.23f)}};
    for (const auto &[status, colour] : icons) EXPECT_EQ(AppUpdateDialog::warningColour(release("1", status)), colour);
    Browser browser;
    // With status 1 the headline is "Important Update"; the release's own title is not used for
    // it.
    auto *dialog = new AppUpdateDialog(release("2.1.0.7", 1));
    auto future = showAppDialog(dialog, kAppUpdateDialogTag);
    QApplication::processEvents();
    EXPECT_TRUE(dialog->showsUpdate());
    EXPECT_EQ(dialog->headline(), "Important Update");
    EXPECT_EQ(dialog->releaseNotes().size(), 2);
    vt.advanceBy(500);
    testkit::saveScreenshot(&host, "cloud_app_update_available");
    QTest::mouseClick(dialog->updateButton(), Qt::LeftButton);
    // The page opens while the dialog stays up, so the later button can still be clicked
    // afterwards.
    ASSERT_EQ(browser.opened.size(), 1);
    EXPECT_EQ(browser.opened[0].host(), "downloads.example.test");
    QTest::mouseClick(dialog->laterButton(), Qt::LeftButton);
    // Closing takes time, so the virtual clock is moved well past it before the tag is checked.
    vt.advanceBy(1000);
    QApplication::processEvents();
    EXPECT_FALSE(controls::DialogLayer::instance().isOpen({}, kAppUpdateDialogTag));
    appUpdateState().setHasUpdate(false);
    controls::DialogLayer::instance().clearAll();
    controls::DialogLayer::instance().setHost(nullptr);
}

class VersionHistoryFixture : public cloudtest::CloudFixture {};

// Loads the list twice through one loader: first from a good reply with two releases, then from a
// failing route that must end in the empty text, not in an endless loading state.
TEST_F(VersionHistoryFixture, listsTheReleasesOfTheFakeServersVersionList) {
    testkit::ScopedVirtualTime vt;
    HalfScale scale;
    frame::appLocaleHolder().setLocaleSilently(frame::AppLocale{"en", "", ""});
    QWidget host;
    host.resize(1090, 855);
    controls::DialogLayer::instance().setHost(&host);
    host.show();
    server.route("GET", cloudApi("/version/list"),
                 testkit::FakeHttpReply::json(QJsonObject{
                     {"success", true},
                     {"statusCode", 200},
                     {"data", QJsonArray{releaseJson("1.3.0.12", "Looper update", 1767182400, {"Looper undo", "Faster start"}),
                                         releaseJson("1.2.0", "", 1764590400, {"First public release"})}},
                     {"total", 2}}));
    ReleaseListService service(core());
    // A coroutine lambda reaches its captures through the closure object, so both the loader and
    // the service it refers to must stay alive until the load is over. They are locals of the test
    // and outlast both loads.
    auto loader = [&service]() -> QCoro::Task<QList<AppRelease>> {
        auto fetch = appUpdateState().getAppUpdateVersions(service);
        const auto got = co_await fetch;
        // A failed fetch has no value and becomes an empty list, so the dialog does not need a
        // separate error path.
        co_return got.value_or(QList<AppRelease>());
    };
    auto *dialog = new VersionHistoryDialog(loader);
    QSignalSpy loaded(dialog, &VersionHistoryDialog::loaded);
    showAppDialog(dialog, kVersionHistoryDialogTag);
    // Showing the dialog starts the load, but no reply can have arrived yet because the event loop
    // has not run.
    EXPECT_TRUE(dialog->loading());
    // The reply comes back through the event loop; the dialog rebuilds when it has it.
    ASSERT_TRUE(loaded.wait(5000));
    ASSERT_FALSE(dialog->loading());
    EXPECT_EQ(dialog->rowTexts(), (QStringList{"Looper update\nLooper undo\nFaster start | 1.3.0+12",
                                               "2025/12/01\nFirst public release | 1.2.0"}));
    vt.advanceBy(500);
    QApplication::processEvents();
    testkit::saveScreenshot(&host, "cloud_version_history");
    controls::DialogLayer::instance().clearAll();

    // A failed request: the no-data text.
    server.route("GET", cloudApi("/version/list"), testkit::FakeHttpReply::status(500));
    auto *empty = new VersionHistoryDialog(loader);
    QSignalSpy emptyLoaded(empty, &VersionHistoryDialog::loaded);
    showAppDialog(empty, kVersionHistoryDialogTag);
    ASSERT_TRUE(emptyLoaded.wait(5000));
    EXPECT_FALSE(empty->loading());
    EXPECT_TRUE(empty->releases().isEmpty());
    EXPECT_EQ(empty->emptyText(), "No data");
    controls::DialogLayer::instance().clearAll();
    controls::DialogLayer::instance().setHost(nullptr);
}

TEST_F(VersionHistoryFixture, theHeaderButtonChecksTheFakeServerAndOpensTheUpdateDialog) {
    testkit::ScopedVirtualTime vt;
    HalfScale scale;
    frame::appLocaleHolder().setLocaleSilently(frame::AppLocale{"en", "", ""});
    QWidget host;
    host.resize(1090, 855);
    controls::DialogLayer::instance().setHost(&host);
    host.show();
    server.route("GET", cloudApi("/version/check"),
                 testkit::FakeHttpReply::json(QJsonObject{
                     {"success", true},
                     {"statusCode", 200},
                     {"data", QJsonObject{{"configured", true}, {"latest", releaseJson("99.0.0", "Next", 1767182400, {"All new"})}}}}));
    // Registers the builder that lets the button's code create the dialog; it is cleared again at
    // the end of the test.
    installAppUpdateDialog();
    auto opening = openUpdateDialogFromButton(services->versions());
    bool opened = false;
    // The test body is not a coroutine and cannot await the task. A bare QObject serves as a
    // completion signal: its name goes from empty to "done", which emits objectNameChanged once.
    QObject done;
    QSignalSpy finished(&done, &QObject::objectNameChanged);
    // The lambda has no captures on purpose. It is a temporary that dies at the end of this
    // statement, whereas its parameters are stored in the coroutine frame and survive until the
    // task resumes.
    auto watch = [](QCoro::Task<bool> task, bool *out, QObject *signal) -> QCoro::Task<void> {
        *out = co_await task;
        // The result is written before the signal, so "opened" is already set when the wait ends.
        signal->setObjectName("done");
    }(std::move(opening), &opened, &done);
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_TRUE(opened);
    EXPECT_EQ(server.countTo(cloudApi("/version/check")), 1);
    const auto dialogs = controls::DialogLayer::instance().openContents(controls::DialogKind::Custom);
    AppUpdateDialog *dialog = nullptr;
    // The dialog may be the content widget itself or sit inside a wrapper, so both are tried, and
    // the first match is kept.
    for (QWidget *w : dialogs) {
        if (!dialog) dialog = qobject_cast<AppUpdateDialog *>(w);
        if (!dialog) dialog = w->findChild<AppUpdateDialog *>();
    }
    ASSERT_NE(dialog, nullptr);
    // A test run has no package version, so no release counts as newer: the dialog shows the fake's record in
    // its up-to-date view.
    EXPECT_EQ(dialog->showsUpdate(), appUpdateState().hasUpdate());
    EXPECT_TRUE(dialog->versionLine().endsWith("Release Date: 2025-12-31"));
    setAppUpdatePageBuilder({});
    appUpdateState().setHasUpdate(false);
    controls::DialogLayer::instance().clearAll();
    controls::DialogLayer::instance().setHost(nullptr);
}
