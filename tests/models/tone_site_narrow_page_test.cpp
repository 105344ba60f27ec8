// The narrow tone-site page and the thanks dialog over the loopback fake server on virtual time: the
// saved scroll position across pages, the pager's chevrons, a search in flight, a failure over an old
// list, the detail opened narrow and the thanks dialog; with screenshots.

#include "app/controls/dialog_layer.h"
#include "app/controls/screen_scaler.h"
#include "app/controls/view_helpers.h"
#include "app/models/site/site_addresses.h"
#include "app/models/site_pages/tone_detail_page.h"
#include "app/models/site_pages/tone_site_narrow_page.h"
#include "tests/models/tone_site_fixture.h"
#include "tests/support/fake_http_server.h"
#include "tests/support/screenshot.h"
#include "tests/support/virtual_timers.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::models;
using namespace zyvo::models::site;
using testkit::FakeHttpReply;

namespace {

// The fixture's serveCatalogue registers this same path, so a test that routes it again replaces
// the catalogue's answer from then on.
const QString kSearch = QStringLiteral("/rest/v1/rpc/search_tones_a2");

// Keeps the page in the test, not in the fixture, because its type is known only here. The fixture
// reaches it through dropPage, and state outlives the pages built over it, which is what lets a
// test replace the page and look at what was kept.
class NarrowPage : public ToneSiteFixture {
protected:
    NarrowPage() : ToneSiteFixture(QSize(1000, 1200)) {}
    // TearDown calls this before it resets the state, which the page holds by reference. Deleting
    // the page here also takes it out of the host's children, so the host does not delete it a
    // second time.
    void dropPage() override { page.reset(); }
    // The total is left out of the row because serveCatalogue puts it in the reply around the
    // rows. The long description makes the cards tall enough for 24 of them to give the scroll
    // range that the position tests need.
    QJsonObject catalogueRow(int i, int) const override {
        return QJsonObject{{"id", i + 1}, {"title", QString("Feature tone %1").arg(i + 1)},
                           {"description", "Two lines of description for the larger card of the narrow page, long enough to wrap over."},
                           {"tags", QJsonArray{"clean", "jazz", "warm"}}, {"favorites_count", 1200}};
    }
    // Replaces the page over the same state. The new page is built before the old one is deleted,
    // so both exist for a moment. The returned pointer is good until the next newPage or dropPage.
    // Setting a parent hides a widget, hence the show after it, and lower puts the page beneath
    // its siblings in the host.
    ToneSiteNarrowPage *newPage() {
        page = std::make_unique<ToneSiteNarrowPage>(*state);
        page->setParent(host.get());
        page->setGeometry(host->rect());
        page->show();
        page->lower();
        QApplication::processEvents();
        return page.get();
    }
    std::unique_ptr<ToneSiteNarrowPage> page;
};

} // namespace

// The list follows the search alone: a model's download or a row opened on the detail page leaves its cards
// as they were drawn; a new page of results draws them again.
TEST_F(NarrowPage, onlyTheSearchRedrawsTheList) {
    // With 24 tones to a page, 30 tones give a second page of 6 (indexes 24 to 29), so there is a
    // page to go to.
    serveCatalogue(30);
    auto first = state->search();
    ASSERT_TRUE(idle());
    newPage();
    settle(50);
    ASSERT_FALSE(page->cards().isEmpty());
    // A QPointer turns null when its widget is destroyed, which is how a redraw of the list is
    // noticed.
    QPointer<QWidget> card = page->cards().first();
    ASSERT_TRUE(state->beginDownload("id:5"));
    state->storeDownloadTask("id:5", std::make_shared<DownloadTask>());
    state->toggleModelExpanded("id:5");
    state->endDownload("id:5");
    // Carries out pending deleteLater calls. Without it a card already marked for deletion would
    // still be alive, and the check below would pass although the list had been redrawn.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(card) << "downloads and open rows do not redraw the list";
    state->goToPage(2);
    ASSERT_TRUE(idle());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(card) << "a new page of results does";
}

TEST_F(NarrowPage, aNewPageComesBackAtTheSavedPositionHeldToTheListsEnd) {
    serveCatalogue(30);
    auto first = state->search();
    ASSERT_TRUE(idle());
    newPage();
    settle(50);
    EXPECT_EQ(page->listView(), ToneListView::list);
    EXPECT_EQ(page->cards().size(), 24);
    QScrollBar *bar = page->list()->verticalScrollBar();
    // The bar holds values inside its range, so 500 can only be set and restored exactly if the
    // list is longer than that.
    ASSERT_GT(bar->maximum(), 500);
    bar->setValue(500);
    EXPECT_EQ(state->savedScrollOffset(), 500);

    newPage(); // e.g. after navigation: same query, same place
    settle(50);
    EXPECT_EQ(page->list()->verticalScrollBar()->value(), 500);

    // Far past the end of the list: the new page must stop at the bar's maximum.
    state->setSavedScrollOffset(1e7);
    newPage();
    settle(50);
    EXPECT_EQ(page->list()->verticalScrollBar()->value(), page->list()->verticalScrollBar()->maximum());
}

TEST_F(NarrowPage, pagingMovesToTheTopAndAFlightDisablesEveryPagerButtonAndTheSort) {
    // 60 tones at 24 to a page make three pages of 24, 24 and 12, which gives the pager its three
    // numbers.
    serveCatalogue(60);
    auto first = state->search();
    ASSERT_TRUE(idle());
    newPage();
    settle(50);
    ASSERT_TRUE(page->pager());
    EXPECT_EQ(page->pager()->entryTexts(), (QStringList{"1", "2", "3"}));
    auto *prev = page->pager()->findChild<PageNumberButton *>("previousPage");
    auto *next = page->pager()->findChild<PageNumberButton *>("nextPage");
    EXPECT_FALSE(prev->isEnabledButton());
    EXPECT_TRUE(next->isEnabledButton());
    EXPECT_EQ(page->countPillText(), "60 tones");
    testkit::saveScreenshot(host.get(), "models_site_narrow_list");
    page->list()->verticalScrollBar()->setValue(400);

    // The same catalogue, now answered after 300 ms of virtual time. The 20 ms that settle moves
    // on leave the reply outstanding, so the checks below see the page in mid-search.
    serveCatalogue(60, 24, 300);
    next->tap();
    settle(20);
    EXPECT_TRUE(page->showsProgressBar());
    EXPECT_FALSE(page->sortButton()->isEnabledButton());
    for (PageNumberButton *b : page->pager()->buttons()) EXPECT_FALSE(b->isEnabledButton());
    EXPECT_EQ(page->cards().size(), 24); // the old list stays under the bar
    ASSERT_TRUE(idle());
    settle(300);
    EXPECT_EQ(state->query().page, 2);
    // The bar stood at 400 before the tap, so both the bar and the saved offset must have been set
    // back.
    EXPECT_EQ(page->list()->verticalScrollBar()->value(), 0);
    EXPECT_EQ(state->savedScrollOffset(), 0);

    server.route("POST", kSearch, FakeHttpReply::json(QJsonObject{{"message", "nope"}}, 401));
    auto again = state->retrySearch();
    ASSERT_TRUE(idle());
    ASSERT_TRUE(page->errorBanner());
    EXPECT_EQ(page->errorBanner()->message(), "API key rejected (401).");
    // These are the cards of page 2 (indexes 24 to 47): the banner appears with the list, not in
    // its place.
    EXPECT_EQ(page->cards().size(), 24);
}

TEST_F(NarrowPage, aCardOpensTheNarrowDetailAndTheInfoButtonTheThanksDialog) {
    serveCatalogue(2);
    auto first = state->search();
    ASSERT_TRUE(idle());
    newPage();
    auto &layer = controls::DialogLayer::instance();
    page->cards()[0]->tap();
    QApplication::processEvents();
    ASSERT_TRUE(layer.isOpen({}, "Tone3000DetailMobile"));
    EXPECT_EQ(state->selectedTone()->title, "Feature tone 1");

    page->pressInfo();
    QApplication::processEvents();
    ASSERT_TRUE(layer.isOpen({}, "Tone3000ThanksMobile"));
    ToneThanksView *thanks = nullptr;
    // The detail is still open beneath, so more than one custom dialog may be listed. The cast
    // picks out the thanks view.
    for (QWidget *w : layer.openContents(controls::DialogKind::Custom))
        if (auto *t = qobject_cast<ToneThanksView *>(w)) thanks = t;
    ASSERT_TRUE(thanks);
    settle(300);
    testkit::saveScreenshot(host.get(), "models_site_narrow_thanks");
    // The opener set in SetUp only adds to siteOpened, so no browser starts.
    thanks->activateLink();
    EXPECT_EQ(siteOpened, 1);
    thanks->pressClose();
    QApplication::processEvents();
    EXPECT_FALSE(layer.isOpen({}, "Tone3000ThanksMobile"));
    EXPECT_TRUE(layer.isOpen({}, "Tone3000DetailMobile")); // only the thanks dialog closed
    controls::dismissDialog("Tone3000DetailMobile");
    // Closing the dialog also ends the selection in the state. The wait allows for that happening
    // after dismissDialog returns.
    ASSERT_TRUE(spinUntil([&] { return !state->selectedTone(); }));
}

TEST_F(NarrowPage, theFirstLoadAndTheEmptyResultShowTheSameStatesAsTheWidePage) {
    // The delay lets the page be built while the first search is still running, so that it starts
    // in its loading state.
    server.route("POST", kSearch, FakeHttpReply::json(QJsonArray{}).after(100));
    auto first = state->search();
    newPage();
    EXPECT_EQ(page->listView(), ToneListView::loading);
    ASSERT_TRUE(idle());
    EXPECT_EQ(page->listView(), ToneListView::empty);
    // The button depends on the filters: the default query has nothing to clear, while the same
    // empty result after the chip's tap offers the action.
    EXPECT_FALSE(page->messageView()->hasActionButton());
    page->filterChips()[3]->tap(); // A1
    ASSERT_TRUE(idle());
    EXPECT_TRUE(page->messageView()->hasActionButton());
    EXPECT_TRUE(page->showsClearFilters());
    EXPECT_EQ(toneSiteNarrowRoute().name, "tone3000Page_qt_40");
}
