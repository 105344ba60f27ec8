/*
 * Drives the cloud home page widget with clicks and keystrokes and checks what it shows against
 * what a loopback HTTP server was asked. Input goes from the page to the library controller, which
 * holds the sort flags, search text, tab and category tree; the controller queries the server and
 * the reply comes back as cards in a list view. The page loads its public list by itself once
 * made, so a route or tree meant for that first load must be set earlier. Later queries are
 * checked as a difference from a count taken beforehand.
 */
#include "app/cloud/cloud_home_state.h"
#include "app/cloud/cloud_library_controller.h"
#include "app/cloud/cloud_preset_card.h"
#include "app/cloud/cloud_preset_list_view.h"
#include "app/cloud/views/cloud_home_page.h"
#include "app/controls/refresh_list.h"
#include "app/controls/screen_scaler.h"
#include "tests/cloud/cloud_fixture.h"
#include "tests/support/loopback_loop.h"
#include "tests/support/language_walk.h"
#include "tests/support/screenshot.h"
#include "tests/support/virtual_timers.h"

#include <QApplication>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace zyvo;
using namespace zyvo::cloud;
using zyvo::testkit::FakeHttpReply;

namespace {

// Builds a successful reply holding the whole list in one page. Ids run from 1 to count, and the
// numbers derive from the id so that cards differ: with count 4 the last preset has 4 likes and 12
// downloads.
QJsonObject pageReply(int count) {
    QJsonArray list;
    for (int id = 1; id <= count; ++id) {
        list.append(QJsonObject{{"id", id},
                                {"name", QStringLiteral("Tone %1").arg(id)},
                                {"userName", "Ada"},
                                {"userId", 42},
                                {"likeCount", id},
                                {"downloadCount", id * 3},
                                {"tags", "Rock|Lead"},
                                {"describe", "A shared tone"},
                                {"ctime", 1709812800}});
    }
    return QJsonObject{{"success", true}, {"list", list}, {"isEnd", true}};
}

// Adds a library controller and a page to the cloud client. The page is not made in SetUp, because
// tests first change the library or the routes that the page reads while it starts.
class CloudHomePageTest : public cloudtest::CloudFixture {
protected:
    void SetUp() override {
        // The base goes first: core() reaches into the services that it creates.
        CloudFixture::SetUp();
        server.setKeepAlive(true);
        // The scaler is one shared instance for the process, so its window size is set here to the
        // 1400 by 900 that make() gives the page.
        controls::ScreenScaler::instance().setWindowSize(QSizeF(1400, 900));
        library = std::make_unique<CloudLibraryController>(core());
        // With a tree stored the filter button is enabled; the test without a tree overwrites this
        // with nullopt.
        library->storeCategoryTree(loadLocalCategoryTree());
        server.route("POST", cloudApi("/preset/get/pub"), FakeHttpReply::json(pageReply(4)));
    }
    // Takes things down in the reverse order of their making: the page is built on the library,
    // and the library on the core of the services that the base resets last.
    void TearDown() override {
        page.reset();
        library.reset();
        CloudFixture::TearDown();
    }
    // Makes and shows a page whose four hooks each append one word to calls, so a test can check
    // which buttons were pressed and in what order. The returned reference is good until page is
    // reset or make() runs again.
    CloudHomePage &make(CloudHomePage::Layout layout) {
        CloudHomeHooks hooks;
        hooks.openBackups = [this] { calls << "backups"; };
        hooks.openUpload = [this] { calls << "upload"; };
        hooks.openUserProfile = [this] { calls << "profile"; };
        hooks.openCategoryFilter = [this] { calls << "filter"; };
        page = std::make_unique<CloudHomePage>(*library, layout, true, hooks);
        page->resize(1400, 900);
        page->show();
        QApplication::processEvents();
        return *page;
    }
    // Turns the event loop, with the server and the virtual timers, until the condition holds, and
    // returns whether it did. Callers wrap it in ASSERT_TRUE, since the checks after it need the
    // awaited state.
    template <typename Pred>
    bool until(Pred pred) {
        return testkit::runLoopbackUntil(server, &nam, vt.timers, [&] { return bool(pred()); }).done;
    }
    // Counts from the start of the test and so includes the page's own first load.
    int publicQueries() { return server.countTo(cloudApi("/preset/get/pub")); }
    // Searches the recorded requests from the newest back, so queries to other paths in between do
    // not matter. Gives an empty object if the public list was never asked for.
    QJsonObject lastPublicQuery() {
        const auto &all = server.requests();
        for (auto it = all.rbegin(); it != all.rend(); ++it)
            if (it->path == cloudApi("/preset/get/pub")) return it->json().object();
        return {};
    }
    // Reads the dynamic property "selected" in chip order: all, downloads, likes, my likes. A page
    // must exist.
    QList<bool> selectedChips() {
        QList<bool> out;
        for (int i = 0; i < 4; ++i) out << page->chip(i)->property("selected").toBool();
        return out;
    }
    // As a member it is constructed before SetUp runs, so virtual time is already in force when
    // the library and the page are made.
    testkit::ScopedVirtualTime vt;
    std::unique_ptr<CloudLibraryController> library;
    std::unique_ptr<CloudHomePage> page;
    QStringList calls;
};

} // namespace

// Tests the two functions that turn library flags into a chip state and a bar position; no page is
// needed. In the second row the downloads sort is on, so chip 1 is selected and the bar index is
// 1.
TEST_F(CloudHomePageTest, chipSelectionAndBarIndexFollowTheFlags) {
    struct Case { bool downloads, likes, myLikes, category; QList<bool> chips; int bar; };
    const Case cases[] = {
        {false, false, false, false, {true, false, false, false}, 0},
        {true, false, false, false, {false, true, false, false}, 1},
        {false, true, false, false, {false, false, true, false}, 2},
        {false, false, true, false, {false, false, false, true}, 3},
        // A category filter alone unselects the all chip, yet the page's bar stays at its first chip.
        {false, false, false, true, {false, false, false, false}, 0},
    };
    // All rows share one library, so each writes all four flags and nothing is left over from the
    // row before.
    for (const Case &c : cases) {
        CloudLibraryController &library = *this->library;
        library.storeSort(c.downloads, c.likes, c.myLikes);
        library.setCategoryFilter(c.category);
        const ChipSelection s = chipSelection(library);
        EXPECT_EQ((QList<bool>{s.all, s.downloads, s.likes, s.myLikes}), c.chips);
        EXPECT_EQ(chipBarIndex(library), c.bar);
    }
    // A region does not change the answer: es_MX counts as a long-word language just as es does.
    for (const char *lang : {"es", "fr", "pt", "de", "ko", "ru", "es_MX"}) EXPECT_TRUE(isLongWordLanguage(lang)) << lang;
    for (const char *lang : {"en", "zh", "ja", ""}) EXPECT_FALSE(isLongWordLanguage(lang)) << lang;
}

// The page redraws the part that changed: a tab leaves the chips as they were drawn, a sort redraws them.
TEST_F(CloudHomePageTest, aChangeRedrawsOnlyItsOwnPart) {
    CloudHomePage &home = make(CloudHomePage::Layout::page);
    // A marker that has no visual effect. Restyling the chip replaces its style sheet and wipes
    // the marker, so its survival proves that the chip was left alone.
    home.chip(1)->setStyleSheet(QStringLiteral("/* as drawn */"));
    library->setCurrentTabIndex(1);
    EXPECT_EQ(home.currentTab(), 1);
    EXPECT_EQ(home.chip(1)->styleSheet(), QStringLiteral("/* as drawn */")) << "a tab does not redraw the chips";
    library->storeSort(true, false, false);
    EXPECT_NE(home.chip(1)->styleSheet(), QStringLiteral("/* as drawn */"));
    EXPECT_TRUE(home.chip(1)->property("selected").toBool());
}

TEST_F(CloudHomePageTest, theSortChipsSelectOneAtATimeAndRefreshThePublicList) {
    auto &p = make(CloudHomePage::Layout::page);
    // Waits for the first load to end, so that its query is already in the count taken below.
    ASSERT_TRUE(until([&] { return p.listView(0)->cards().size() == 4; }));
    EXPECT_EQ(selectedChips(), (QList<bool>{true, false, false, false}));
    const int before = publicQueries();
    p.chip(1)->click();
    // The count alone is not enough: it rises when the request reaches the server, while the list
    // is still busy. A refresh asked for during that time is dropped, so the next click would send
    // nothing.
    ASSERT_TRUE(until([&] { return publicQueries() == before + 1 && !library->publicList().busy; }));
    p.chip(2)->click();
    ASSERT_TRUE(until([&] { return publicQueries() == before + 2 && !library->publicList().busy; }));
    EXPECT_EQ(selectedChips(), (QList<bool>{false, false, true, false}));
    EXPECT_FALSE(library->sortByDownloads());
    // The likes order reaches the service.
    EXPECT_EQ(lastPublicQuery().value("orderBy").toString(), "likeCount");
    // A second press on the selected chip switches its sort off. The selection falls back to the
    // all chip, and the list is queried once more without that order.
    p.chip(2)->click();
    ASSERT_TRUE(until([&] { return publicQueries() == before + 3; }));
    EXPECT_EQ(selectedChips(), (QList<bool>{true, false, false, false}));
}

TEST_F(CloudHomePageTest, theAllChipClearsFlagsFilterAndSearchButKeepsTheChosenCategories) {
    server.route("POST", cloudApi("/preset/get/user"), FakeHttpReply::json(pageReply(1)));
    auto &p = make(CloudHomePage::Layout::page);
    ASSERT_TRUE(until([&] { return p.listView(0)->cards().size() == 4; }));
    CloudFilterFlags flags;
    flags.onlyMyLikes = true;
    flags.categoryFilter = true;
    flags.selectedIds = QSet<QString>{"102"};
    setCloudFilterFlags(*library, flags);
    // Typing reaches the library's search text at once, without Return.
    QTest::keyClicks(p.searchField(), "lead");
    EXPECT_EQ(library->searchText().value(), "lead");
    // Taken after the flags and the text are set, so just the requests that arrive from here on
    // are counted.
    const int before = publicQueries();
    p.chip(0)->click();
    ASSERT_TRUE(until([&] { return publicQueries() == before + 1; }));
    EXPECT_FALSE(library->onlyMyLikes());
    EXPECT_FALSE(library->categoryFilter());
    EXPECT_EQ(library->searchText().value(), "");
    // The chosen ids are kept apart from the filter flag: "102" stays stored although the filter
    // is now off.
    EXPECT_EQ(library->selectedCategoryIds(), QSet<QString>{"102"});
    EXPECT_EQ(selectedChips(), (QList<bool>{true, false, false, false}));
}

TEST_F(CloudHomePageTest, theClearButtonFollowsTheSearchTextAndTypingAloneNeverQueries) {
    auto &p = make(CloudHomePage::Layout::panel);
    ASSERT_TRUE(until([&] { return p.listView(0)->cards().size() == 4; }));
    const int before = publicQueries();
    EXPECT_FALSE(p.clearSearchButton()->isVisible());
    QTest::keyClicks(p.searchField(), "c");
    EXPECT_TRUE(p.clearSearchButton()->isVisible());
    QTest::keyClicks(p.searchField(), "lean");
    // There is no event to wait for when no query is expected, so the loop is turned a fixed 50
    // times to let a pending request go out before counting.
    for (int i = 0; i < 50; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(publicQueries(), before);
    QTest::keyClick(p.searchField(), Qt::Key_Return);
    ASSERT_TRUE(until([&] { return publicQueries() == before + 1; }));
    // The two rounds of typing, "c" and "lean", are sent as one text.
    EXPECT_EQ(lastPublicQuery().value("searchText").toString(), "clean");
    // The list must be idle before the clear button is pressed, or the query that the press starts
    // would be dropped.
    ASSERT_TRUE(until([&] { return !library->publicList().busy; }));
    p.clearSearchButton()->click();
    EXPECT_FALSE(p.clearSearchButton()->isVisible());
    EXPECT_EQ(p.searchField()->text(), "");
    ASSERT_TRUE(until([&] { return publicQueries() == before + 2; }));
}

TEST_F(CloudHomePageTest, thePageShowsBothTabsTheUserAndTheButtonsHandOnTheirPresses) {
    auto &p = make(CloudHomePage::Layout::page);
    ASSERT_TRUE(until([&] { return p.listView(0)->cards().size() == 4; }));
    // Nobody is signed in. This layout then words the label "Log in", while the panel layout says
    // "Not signed in".
    EXPECT_EQ(p.userLabel()->text(), "Log in");
    EXPECT_TRUE(p.filterButton()->isEnabled());
    EXPECT_FALSE(p.categoryStateLabel()->isVisible());
    testkit::saveScreenshot(&p, "cloud_home_page");
    p.backupButton()->click();
    p.uploadButton()->click();
    p.filterButton()->click();
    QTest::mouseClick(p.userLabel(), Qt::LeftButton);
    // The order matters in this comparison: the words stand in the order of the four presses
    // above.
    EXPECT_EQ(calls, (QStringList{"backups", "upload", "filter", "profile"}));
    p.tabButton(1)->click();
    // A tab press changes both sides, the page's shown tab and the index stored in the library.
    EXPECT_EQ(p.currentTab(), 1);
    EXPECT_EQ(library->currentTabIndex(), 1);
    EXPECT_TRUE(p.listView(1)->isVisible());
    EXPECT_TRUE(p.listView(1)->showsSignInPrompt());
    testkit::saveScreenshot(&p, "cloud_home_page_own_tab");
}

TEST_F(CloudHomePageTest, withoutACategoryTreeThePanelSaysSoAndTheFilterStaysShut) {
    // Both this and the failing route come before make(), because the page reads the tree and
    // sends its first query as it starts.
    library->storeCategoryTree(std::nullopt);
    server.route("POST", cloudApi("/preset/get/pub"), FakeHttpReply::status(500, "down"));
    auto &p = make(CloudHomePage::Layout::panel);
    EXPECT_FALSE(p.filterButton()->isEnabled());
    EXPECT_TRUE(p.categoryStateLabel()->isVisible());
    EXPECT_EQ(p.userLabel()->text(), "Not signed in");
    ASSERT_TRUE(until([&] { return p.listView(0)->refreshList()->shows() == controls::RefreshListShows::errorView; }));
    // It says that the list did not load, why, and that a tap tries again.
    auto *errorView = p.listView(0)->refreshList()->currentView();
    ASSERT_TRUE(errorView);
    auto *words = errorView->findChild<QLabel *>();
    ASSERT_TRUE(words);
    const QStringList lines = words->text().split('\n');
    ASSERT_EQ(lines.size(), 3) << words->text().toStdString();
    EXPECT_EQ(lines.first(), "Load failed");
    // The middle line carries the reason of the failure; its wording is left open, but it must not
    // be empty.
    EXPECT_FALSE(lines[1].isEmpty());
    EXPECT_EQ(lines.last(), "Try again");
    testkit::saveScreenshot(&p, "cloud_home_panel_offline");
    // Nothing to filter by: the dialog does not open.
    openCategoryFilter(*library);
    EXPECT_FALSE(library->categoryFilter());
}

// A family's tab adds its own entry beside the backup and upload buttons (the QT-40 its way to the
// tone-model site); without one the header is as before.
TEST_F(CloudHomePageTest, aFamilysHeaderEntrySitsBeforeTheBackupButton) {
    CloudHomeHooks hooks;
    int pressed = 0;
    // The hook receives the widget to use as parent, so the returned button is deleted together
    // with the page.
    hooks.headerEntry = [&pressed](QWidget *parent) -> QWidget * {
        auto *b = new QPushButton(QStringLiteral("Browse tones"), parent);
        b->setObjectName(QStringLiteral("familyEntry"));
        QObject::connect(b, &QPushButton::clicked, [&pressed] { ++pressed; });
        return b;
    };
    page = std::make_unique<CloudHomePage>(*library, CloudHomePage::Layout::page, false, hooks);
    page->resize(1400, 900);
    page->show();
    QApplication::processEvents();
    auto *entry = page->findChild<QPushButton *>(QStringLiteral("familyEntry"));
    ASSERT_TRUE(entry);
    EXPECT_TRUE(entry->isVisible());
    // Both corners are converted to page coordinates, because a widget's own position is relative
    // to its direct parent.
    const QPoint entryAt = entry->mapTo(page.get(), QPoint(0, 0));
    const QPoint backupAt = page->backupButton()->mapTo(page.get(), QPoint(0, 0));
    // In whole pixels this means that the entry's right edge may touch the backup button but not
    // overlap it: an entry at 900 with width 120 ends at 1020, so a backup button at 1020 passes
    // and one at 1019 fails.
    EXPECT_LT(entryAt.x() + entry->width(), backupAt.x() + 1);
    entry->click();
    EXPECT_EQ(pressed, 1);

    // The assignment deletes the former page and its entry, whose click handler refers to the
    // local counter.
    page = std::make_unique<CloudHomePage>(*library, CloudHomePage::Layout::page, false);
    EXPECT_FALSE(page->findChild<QPushButton *>(QStringLiteral("familyEntry")));
}

// The page and the panel, both tabs each, in the other languages: every text they look up is in the tables.
class CloudHomeTextsInTables : public CloudHomePageTest, public ::testing::WithParamInterface<const char *> {};

// Lookups are gathered over both layouts and judged once at the end, so one report names the
// missing keys of them all.
TEST_P(CloudHomeTextsInTables, bothTabsOfThePageAndOfThePanelLookUpNoTextThatNoTableHolds) {
    // Made before the page, so that texts looked up while the page is being built are covered too.
    testkit::LanguageWalk walk(GetParam());
    for (const auto layout : {CloudHomePage::Layout::page, CloudHomePage::Layout::panel}) {
        auto &p = make(layout);
        ASSERT_TRUE(until([&] { return p.listView(0)->cards().size() == 4; }));
        if (layout == CloudHomePage::Layout::page) testkit::saveScreenshot(&p, QStringLiteral("cloud_home_page_") + GetParam());
        p.tabButton(1)->click();
        QApplication::processEvents();
        // Removes this layout's page before the next is made; make() alone would build the new
        // page while the old one still listened to the library.
        page.reset();
    }
    EXPECT_TRUE(walk.missingKeys().isEmpty()) << walk.report();
}

// The QT-40's Cloud tab: the page with the family's entry in its header, at the width the tab has in the
// editor's window. Every title and chip shows its whole text in the language.
TEST_P(CloudHomeTextsInTables, theQt40TabShowsEveryTitleAndChipWhole) {
    testkit::LanguageWalk walk(GetParam());
    CloudHomeHooks hooks;
    hooks.headerEntry = [](QWidget *parent) -> QWidget * { return new QPushButton(QStringLiteral("Tone models"), parent); };
    // In the tab, the page has the room the tab gives it, whatever it would like.
    QWidget tab;
    // The fixed size forces the page into 1090 by 780 through the layout, so the titles and chips
    // compete for less width than in the other tests.
    tab.setFixedSize(1090, 780);
    auto *room = new QVBoxLayout(&tab);
    room->setContentsMargins(0, 0, 0, 0);
    page = std::make_unique<CloudHomePage>(*library, CloudHomePage::Layout::page, false, hooks);
    room->addWidget(page.get());
    tab.show();
    QApplication::processEvents();
    ASSERT_TRUE(until([&] { return page->listView(0)->cards().size() == 4; }));
    QList<QToolButton *> whole{page->tabButton(0), page->tabButton(1)};
    for (int i = 0; i < 4; ++i) whole << page->chip(i);
    // A button narrower than its size hint has no room for its text: a chip that wants 140 pixels
    // and gets 120 fails.
    for (QToolButton *b : whole)
        EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString() << " is cut";
    testkit::saveScreenshot(&tab, QStringLiteral("cloud_home_qt40_tab_") + GetParam());
    // Adding the page to the layout made tab its parent, while the unique_ptr still owns it. The
    // page must therefore go before tab does, or it would be deleted twice.
    room->removeWidget(page.get());
    page.reset();
    EXPECT_TRUE(walk.missingKeys().isEmpty()) << walk.report();
}

// Runs the parameterised tests once per walk language and uses the language code as the name
// suffix. GoogleTest accepts letters, digits and underscores there, so a code such as es_MX works
// but one with a hyphen would not.
INSTANTIATE_TEST_SUITE_P(Languages, CloudHomeTextsInTables, ::testing::ValuesIn(testkit::kWalkLanguages),
                         [](const auto &info) { return std::string(info.param); });
