// The wide tone-site page over the loopback fake server on virtual time: the body's states, the filters
// and sort menu, the pager, the scroll position, Escape and the credits; with screenshots.

#include "app/controls/dialog_layer.h"
#include "app/controls/screen_scaler.h"
#include "app/models/downloads/model_download_flow.h"
#include "app/models/site/site_addresses.h"
#include "app/models/site_pages/tone_detail_page.h"
#include "app/models/site_pages/tone_site_wide_page.h"
#include "tests/models/tone_site_fixture.h"
#include "tests/support/fake_http_server.h"
#include "tests/support/screenshot.h"
#include "tests/support/virtual_timers.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::models;
using namespace zyvo::models::site;
using testkit::FakeHttpReply;

namespace {

// Shared by the scripted replies and the request counts, so both refer to the same call.
const QString kSearch = QStringLiteral("/rest/v1/rpc/search_tones_a2");

class WidePage : public ToneSiteFixture {
protected:
    WidePage() : ToneSiteFixture(QSize(1280, 900), "#host { background: #303030; }") {}
    // Builds one row for the catalogue the fixture serves. The index starts at 0 and ids at 1, so
    // i = 0 gives id 1, "Tone 1" and 1000 downloads. The total is repeated in each row because a
    // bare list has no other place for it.
    QJsonObject catalogueRow(int i, int total) const override {
        return QJsonObject{{"id", i + 1}, {"title", QString("Tone %1").arg(i + 1)}, {"total_count", total},
                           {"description", "Crunchy amp capture"}, {"downloads_count", 1000 + i},
                           {"tags", QJsonArray{"crunch", "rock"}}, {"gear", "amp"}};
    }
    // Shows the page over the fixture's shared state, so a search started earlier is already
    // visible in it. Tests hold the result in a QPointer, which turns null once the dialog has
    // been destroyed.
    ToneSiteWidePage *open() {
        auto *page = new ToneSiteWidePage(*state);
        controls::showTaggedDialog(page);
        QApplication::processEvents();
        return page;
    }
};

} // namespace

TEST_F(WidePage, theBodyGoesFromLoadingToFailureToEmptyWithTheRightActions) {
    // The reply is held back for 100 on the virtual clock, so that settling for 50 below still
    // finds the loading view.
    server.route("POST", kSearch, FakeHttpReply::json(QJsonObject{{"message", "down"}}, 503).after(100));
    // The search starts before the page is opened, so the page comes up while it is still running.
    auto first = state->search();
    QPointer<ToneSiteWidePage> page = open();
    EXPECT_EQ(page->listView(), ToneListView::loading);
    settle(50);
    testkit::saveScreenshot(host.get(), "models_site_wide_loading");
    ASSERT_TRUE(idle());
    EXPECT_EQ(page->listView(), ToneListView::failed);
    ASSERT_TRUE(page->messageView());
    EXPECT_EQ(page->messageView()->config().title, "Could not load tones");
    EXPECT_EQ(page->messageView()->config().actionLabel, QString("Try again"));
    settle();
    testkit::saveScreenshot(host.get(), "models_site_wide_failed");

    // The failing route has to be replaced before the button is pressed, because the press sends
    // the new search.
    serveCatalogue(0);
    static_cast<SiteButton *>(page->messageView()->actionButton())->press();
    ASSERT_TRUE(idle());
    EXPECT_EQ(page->listView(), ToneListView::empty);
    // With no text and no filter set there is nothing to clear, so neither the message nor the
    // page offers it.
    EXPECT_FALSE(page->messageView()->hasActionButton());
    EXPECT_EQ(page->messageView()->config().message, "The catalog is empty right now.");
    EXPECT_FALSE(page->showsClearFilters());

    page->filterChips()[1]->tap(); // AMP HEAD
    ASSERT_TRUE(idle());
    EXPECT_EQ(state->query().gear, Gear::amp);
    // The catalogue is just as empty as before; the message changes and gains a button because a
    // gear is now chosen.
    EXPECT_EQ(page->messageView()->config().message, "Try another keyword or architecture.");
    EXPECT_TRUE(page->messageView()->hasActionButton());
    EXPECT_TRUE(page->showsClearFilters());
    settle();
    testkit::saveScreenshot(host.get(), "models_site_wide_empty");
}

TEST_F(WidePage, aListWithAFailureKeepsTheListUnderTheBannerAndAFlightDisablesSortAndPager) {
    serveCatalogue(250);
    auto first = state->search();
    ASSERT_TRUE(idle());
    QPointer<ToneSiteWidePage> page = open();
    ASSERT_EQ(page->listView(), ToneListView::list);
    EXPECT_EQ(page->cards().size(), 24);
    EXPECT_EQ(page->countPillText(), "250 tones");
    ASSERT_TRUE(page->pager());
    // 250 tones at 24 a page need 11 pages: ten hold 240 and the last holds 10.
    EXPECT_EQ(page->pager()->pageText(), "Page 1 of 11");
    EXPECT_EQ(page->pager()->entryTexts(), (QStringList{"1", "2", "3", "4", "5", "…", "11"}));
    EXPECT_FALSE(page->showsLoadingBar());
    settle();
    testkit::saveScreenshot(host.get(), "models_site_wide_list");

    // The last argument delays the reply, which keeps the search for page 2 in flight during the
    // checks after settle(20).
    serveCatalogue(250, 24, 400);
    state->goToPage(2);
    settle(20);
    EXPECT_TRUE(page->showsLoadingBar());
    EXPECT_FALSE(page->sortButton()->isEnabledButton());
    for (PageNumberButton *b : page->pager()->buttons()) EXPECT_FALSE(b->isEnabledButton());
    // The chips still act while a search runs (the newer search wins).
    page->filterChips()[3]->tap(); // A1
    // The query changes at the tap itself, before a reply has come.
    EXPECT_EQ(state->query().architecture, "1");
    ASSERT_TRUE(idle());

    server.route("POST", kSearch, FakeHttpReply::json(QJsonObject{{"message", "busy"}}, 429));
    auto again = state->retrySearch();
    ASSERT_TRUE(idle());
    // A failure with tones already loaded leaves the cards in place and goes to the banner; the
    // full failure view is for a page without a list.
    EXPECT_EQ(page->listView(), ToneListView::list);
    ASSERT_TRUE(page->errorBanner());
    // The page words this status itself: toToneApiException has a different text for 429.
    EXPECT_EQ(page->errorBanner()->message(), "Too many requests (429). Try again later.");
    EXPECT_EQ(page->cards().size(), 24);
}

TEST_F(WidePage, theSortMenuListsTheFiveSortsAndReportsOnlyAChange) {
    serveCatalogue(30);
    auto first = state->search();
    ASSERT_TRUE(idle());
    QPointer<ToneSiteWidePage> page = open();
    settle(50);
    page->sortButton()->tap();
    QApplication::processEvents();
    ASSERT_TRUE(controls::DialogLayer::instance().isOpen({}, "tone3000_sort"));
    SortMenu *menu = nullptr;
    // The page opens the menu itself and hands out no pointer, so the menu is looked up among the
    // attached dialogs. It stays null, and the assertion below stops the test, if none is found.
    for (QWidget *w : controls::DialogLayer::instance().openContents(controls::DialogKind::Attach))
        if (auto *m = qobject_cast<SortMenu *>(w)) menu = m;
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->itemLabels(), (QStringList{"Best match", "Newest", "Oldest", "Trending", "Most Downloaded"}));
    settle(200);
    testkit::saveScreenshot(host.get(), "models_site_wide_sort_menu");
    // Counted here so that the checks below measure the requests the menu causes and not the first
    // search.
    const int before = server.countTo(kSearch);
    menu->pick(3); // the current sort: closes, no search
    QApplication::processEvents();
    EXPECT_FALSE(controls::DialogLayer::instance().isOpen({}, "tone3000_sort"));
    EXPECT_EQ(server.countTo(kSearch), before);
    // The first menu has closed, so the button is tapped again and the new menu is looked up.
    page->sortButton()->tap();
    QApplication::processEvents();
    for (QWidget *w : controls::DialogLayer::instance().openContents(controls::DialogKind::Attach))
        if (auto *m = qobject_cast<SortMenu *>(w)) menu = m;
    menu->pick(1);
    ASSERT_TRUE(idle());
    EXPECT_EQ(state->query().sort, ToneSort::newest);
    // The choice is also recorded as explicit, apart from the sort held in the query.
    EXPECT_EQ(state->explicitSort(), ToneSort::newest);
    EXPECT_EQ(server.countTo(kSearch), before + 1);
    // The numbers of the first call add up to 934, past the 900 given, and the menu is expected
    // above the button; those of the second add up to 234 and it stays below.
    EXPECT_TRUE(sortMenuOpensUpwards(800, 40, 900, 94));
    EXPECT_FALSE(sortMenuOpensUpwards(100, 40, 900, 94));
}

TEST_F(WidePage, aNewListScrollsToTheTopAndReturningWithTheSameQueryKeepsTheSavedPosition) {
    serveCatalogue(100);
    auto first = state->search();
    ASSERT_TRUE(idle());
    // Set before the page opens, because opening is when the saved position is restored.
    state->setSavedScrollOffset(300);
    QPointer<ToneSiteWidePage> page = open();
    settle(50);
    QScrollBar *bar = page->list()->verticalScrollBar();
    // Makes sure the list is long enough; a shorter one would hold the value below 300 and the
    // next check would fail for the wrong reason.
    ASSERT_GT(bar->maximum(), 300);
    EXPECT_EQ(bar->value(), 300);
    // Another architecture means another query, so the old position no longer applies: both the
    // bar and the saved offset go back to 0.
    page->filterChips()[4]->tap(); // Custom
    ASSERT_TRUE(idle());
    settle(300);
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(state->savedScrollOffset(), 0);

    // Beyond the end: held at the list's maximum.
    controls::DialogLayer::instance().clearAll();
    QApplication::processEvents();
    state->setSavedScrollOffset(1e9);
    // A new page has a new scroll bar, so it is fetched again below and the earlier pointer is not
    // used after the dialogs were cleared.
    page = open();
    settle(50);
    EXPECT_EQ(page->list()->verticalScrollBar()->value(), page->list()->verticalScrollBar()->maximum());
}

TEST_F(WidePage, escapeClosesTheDetailFirstThenThePanelAndNothingWhileADownloadShows) {
    serveCatalogue(3);
    auto first = state->search();
    ASSERT_TRUE(idle());
    QPointer<ToneSiteWidePage> page = open();
    page->cards()[0]->tap();
    QApplication::processEvents();
    auto &layer = controls::DialogLayer::instance();
    ASSERT_TRUE(layer.isOpen({}, "Tone3000Detail"));
    ASSERT_TRUE(state->selectedTone());

    // A model download's progress dialog keeps every dialog open.
    QTemporaryDir dir;
    // A reply that does not arrive keeps the download running, and with it the progress dialog.
    server.route("GET", "/files/m.nam", FakeHttpReply::hang());
    ModelDownloadManager manager;
    // Refers to the manager and to a folder in the temporary directory, so it is declared after
    // both and destroyed before them.
    ModelDownloadCache cache(manager, dir.filePath("TONE 3000/"));
    ToneModel m;
    m.id = 77;
    m.name = "Hanging";
    m.modelUrl = server.url("/files/m.nam").toString();
    auto download = startModelDownload(*state, cache, m);
    // The dialog appears some turns of the event loop after the start, so the test waits for it
    // and does not check at once.
    ASSERT_TRUE(spinUntil([] { return openDownloadDialogs() == 1; }));
    page->handleEscape();
    EXPECT_TRUE(layer.isOpen({}, "Tone3000Detail"));
    EXPECT_TRUE(page);
    // Running downloads are found by model key, here "id:" followed by the id set above.
    state->downloadTasks().value("id:77")->cancel();
    ASSERT_TRUE(spinUntil([] { return openDownloadDialogs() == 0; }));

    page->handleEscape();
    QApplication::processEvents();
    EXPECT_FALSE(layer.isOpen({}, "Tone3000Detail"));
    // The selection is cleared a little after the detail dialog closes, so it is waited for
    // separately.
    ASSERT_TRUE(spinUntil([&] { return !state->selectedTone(); }));
    // The one dialog left is the wide page itself, which the next Escape closes.
    EXPECT_EQ(layer.openCount(controls::DialogKind::Custom), 1);
    page->handleEscape();
    QApplication::processEvents();
    EXPECT_EQ(layer.openCount(controls::DialogKind::Custom), 0);
}

TEST_F(WidePage, theSearchBoxDebouncesTypingAndItsCrossClearsTheText) {
    serveCatalogue(5);
    auto first = state->search();
    ASSERT_TRUE(idle());
    QPointer<ToneSiteWidePage> page = open();
    const int before = server.countTo(kSearch);
    QLineEdit *edit = page->searchField()->lineEdit();
    EXPECT_FALSE(page->searchField()->showsClearButton());
    edit->setFocus();
    QTest::keyClicks(edit, "plexi");
    EXPECT_TRUE(page->searchField()->showsClearButton());
    // The shared field follows each keystroke at once, while the query takes the text after the
    // pause.
    EXPECT_EQ(state->searchField()->text(), "plexi");
    vt.advanceBy(400);
    ASSERT_TRUE(idle());
    // Five keystrokes lead to a single search, sent once typing has paused.
    EXPECT_EQ(server.countTo(kSearch), before + 1);
    EXPECT_EQ(state->query().text, "plexi");
    EXPECT_TRUE(page->showsClearFilters());
    // Clearing empties the edit and the query together, and the cross disappears with the text.
    page->searchField()->pressClear();
    ASSERT_TRUE(idle());
    EXPECT_EQ(edit->text(), "");
    EXPECT_EQ(state->query().text, "");
    EXPECT_FALSE(page->searchField()->showsClearButton());
    page->findChild<SiteAttribution *>()->activateLink();
    EXPECT_EQ(siteOpened, 1);
}
