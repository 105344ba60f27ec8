/*
 * Drives the widget that lists cloud presets against a loopback server on virtual time, so
 * loading, paging and waits are checked without real delays. The fixture builds a library on the
 * core and then a view on that library. Tests register the server's answers first, build the view
 * with make(), and let until() turn the event loop until a condition holds. Data goes from a faked
 * JSON page into the library's list and from there into the cards, so a check can look at either
 * end or at the requests the server counted.
 */
#include "app/cloud/cloud_library_controller.h"
#include "app/cloud/cloud_preset_list_view.h"
#include "app/controls/refresh_list.h"
#include "app/controls/screen_scaler.h"
#include "tests/cloud/cloud_fixture.h"
#include "tests/support/loopback_loop.h"
#include "tests/support/screenshot.h"
#include "tests/support/virtual_timers.h"

#include <QApplication>
#include <QJsonArray>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

using namespace zyvo;
using namespace zyvo::cloud;
using zyvo::testkit::FakeHttpReply;

namespace {

// The longest virtual timer a wait of these tests lets run out by itself.
constexpr qint64 kShortWaitMs = 1000;

// Builds one page of the list service with consecutive ids: pageReply(21, 20) carries 21 to 40.
// Without isEnd the key is left out of the reply, so the client has to work out the end of the
// list from the page itself.
QJsonObject pageReply(int firstId, int count, std::optional<bool> isEnd = std::nullopt) {
    QJsonArray list;
    for (int i = 0; i < count; ++i) {
        const int id = firstId + i;
        list.append(QJsonObject{{"id", id},
                                {"name", QStringLiteral("Tone %1").arg(id)},
                                {"userName", "Ada"},
                                {"userId", 42},
                                {"likeCount", id % 7},
                                {"downloadCount", id * 3},
                                {"tags", "Rock|Lead"},
                                {"describe", "A shared tone"},
                                {"ctime", 1709812800}});
    }
    QJsonObject reply{{"success", true}, {"list", list}};
    if (isEnd) reply.insert("isEnd", *isEnd);
    return reply;
}

class CloudPresetListViewTest : public cloudtest::CloudFixture {
protected:
    void SetUp() override {
        CloudFixture::SetUp();
        controls::ScreenScaler::instance().setWindowSize(QSizeF(1090, 855));
        library = std::make_unique<CloudLibraryController>(core());
    }
    // Releases in the reverse order of creation: the view was configured with a raw pointer to the
    // library, and the library was built on the core that the base fixture takes down last.
    void TearDown() override {
        view.reset();
        library.reset();
        CloudFixture::TearDown();
    }
    // The returned reference stays valid until the next make() or TearDown. With libraryActions
    // false the config gets an explicit empty set of actions; with true the member is left as
    // constructed, which lets the cards fall back to the library.
    CloudPresetListView &make(PresetListForm form, bool own, bool libraryActions = false) {
        CloudPresetListViewConfig config;
        if (!libraryActions) config.actions = CloudCardActions{};
        config.form = form;
        config.ownPresets = own;
        config.library = library.get();
        // Stands in for the detail page. It notes which card was opened, then stays suspended for
        // as long as detailOpen is set, looking again every 10 ms of virtual time; with the flag
        // off it ends at once.
        config.openDetail = [this](CloudPresetPtr p, bool ownList, CloudDownloadTaskPtr) -> QCoro::Task<void> {
            opened << p->name.value_or("") + (ownList ? " (own)" : "");
            while (detailOpen) co_await engine::timers().sleep(10);
        };
        view = std::make_unique<CloudPresetListView>(config);
        QPalette p = view->palette();
        p.setColor(QPalette::Window, QColor(24, 24, 24));
        view->setPalette(p);
        view->setAutoFillBackground(true);
        view->resize(1000, 700);
        view->show();
        // Delivers the events that show() has queued before the caller looks at the view.
        QApplication::processEvents();
        return *view;
    }
    // Event loop on virtual time until the condition holds.
    template <typename Pred>
    bool until(Pred pred) {
        // Short virtual waits (the lists' 250 ms, the actions' pauses) run at once; virtual time stands
        // still while a loopback answer is on its way.
        return testkit::runLoopbackUntil(server, &nam, vt.timers, [&] { return bool(pred()); }, kShortWaitMs).done;
    }
    testkit::ScopedVirtualTime vt;
    std::unique_ptr<CloudLibraryController> library;
    std::unique_ptr<CloudPresetListView> view;
    QStringList opened;
    bool detailOpen = false;
};

} // namespace

TEST_F(CloudPresetListViewTest, dialogFormPublicListLoadsAfterItsFirstFrameAndEndsWithTheNoMoreRow) {
    server.route("POST", cloudApi("/preset/get/pub"), FakeHttpReply::json(pageReply(1, 4, true)));
    auto &v = make(PresetListForm::dialog, false);
    EXPECT_EQ(v.refreshList()->shows(), controls::RefreshListShows::loadingView);
    // After 199 ms the request must still be held back, so the count of 0 is read before until()
    // lets the clock run further. The route was set earlier, so an early request would be counted,
    // not missed.
    vt.advanceBy(199);
    QApplication::processEvents();
    EXPECT_EQ(server.countTo(cloudApi("/preset/get/pub")), 0);
    ASSERT_TRUE(until([&] { return v.cards().size() == 4; }));
    EXPECT_EQ(server.countTo(cloudApi("/preset/get/pub")), 1);
    EXPECT_EQ(v.refreshList()->shows(), controls::RefreshListShows::content);
    EXPECT_TRUE(v.showsNoMoreRow());
    EXPECT_FALSE(v.showsEmptyText());
    EXPECT_FALSE(v.showsSignInPrompt());
    EXPECT_EQ(v.cards().front()->nameText(), "Tone 1");
    EXPECT_FALSE(v.cards().front()->showsOwnerButtons()); // public list
    QApplication::processEvents();
    EXPECT_FALSE(testkit::saveScreenshot(&v, "cloud_preset_list_dialog_form").isEmpty());
}

TEST_F(CloudPresetListViewTest, anEmptyListShowsTheNoDataTextAndNeverTheNoMoreRow) {
    server.route("POST", cloudApi("/preset/get/pub"), FakeHttpReply::json(pageReply(1, 0, true)));
    auto &v = make(PresetListForm::dialog, false);
    ASSERT_TRUE(until([&] { return library->publicList().state == CloudListState::refreshSuccess; }));
    // The library reports success before the view has to be finished with it. 300 ms of virtual
    // time outlast the lists' 250 ms wait, so the checks see the settled view.
    vt.advanceBy(300);
    QApplication::processEvents();
    EXPECT_TRUE(v.showsEmptyText());
    EXPECT_FALSE(v.showsNoMoreRow());
    EXPECT_TRUE(v.cards().isEmpty());
}

TEST_F(CloudPresetListViewTest, myPresetsAskToSignInUntilAUserIsThere) {
    server.route("POST", cloudApi("/preset/get/user"), FakeHttpReply::json(pageReply(10, 2)));
    auto &v = make(PresetListForm::page, true);
    EXPECT_TRUE(v.showsSignInPrompt());
    EXPECT_TRUE(v.refreshList()->isHidden());
    signIn("tok", "ref", 42);
    // Nothing asks for a load here: the request has to follow from the sign-in alone. Waiting for
    // the request first and the cards second tells a missing load apart from an answer that was
    // not shown.
    ASSERT_TRUE(until([&] { return server.countTo(cloudApi("/preset/get/user")) == 1; })); // started at once
    ASSERT_TRUE(until([&] { return v.cards().size() == 2; }));
    EXPECT_FALSE(v.showsSignInPrompt());
    EXPECT_TRUE(v.cards().front()->showsOwnerButtons());
    // The card key joins the preset's id and its ctime with a space, here id 10 and the ctime that
    // pageReply gives each entry.
    EXPECT_EQ(v.cards().front()->config().key, QStringLiteral("10 1709812800"));
    // Signing out shows the prompt again on the next change the library reports.
    core().clearLogin();
    library->notifyUnlessDisposed();
    EXPECT_TRUE(v.showsSignInPrompt());
}

TEST_F(CloudPresetListViewTest, pageFormLoadsMoreUntilAShortOrEmptyPage) {
    // Queued answers are used up one per request, so the three loads get ids 1 to 20, 21 to 40 and
    // an empty page in that order.
    server.enqueue("POST", cloudApi("/preset/get/pub"), FakeHttpReply::json(pageReply(1, 20)));
    server.enqueue("POST", cloudApi("/preset/get/pub"), FakeHttpReply::json(pageReply(21, 20)));
    server.enqueue("POST", cloudApi("/preset/get/pub"), FakeHttpReply::json(pageReply(41, 0)));
    auto &v = make(PresetListForm::page, false);
    auto &list = library->publicList();
    ASSERT_TRUE(until([&] { return v.cards().size() == 20; }));
    // The test plays the part of the pull gesture: the indicator is begun by hand before each
    // load, and loadNextPresetPage then leaves its outcome in the same indicator.
    list.indicator().begin();
    auto more = loadNextPresetPage(list);
    ASSERT_TRUE(until([&] { return more.isReady(); }));
    EXPECT_EQ(list.state, CloudListState::loadSuccess);
    EXPECT_EQ(list.indicator().result(), RefreshIndicatorController::Result::success); // a full page: still loadable
    EXPECT_EQ(v.cards().size(), 40);
    EXPECT_FALSE(v.showsNoMoreRow()); // the page form has no such row
    list.indicator().begin();
    auto last = loadNextPresetPage(list);
    ASSERT_TRUE(until([&] { return last.isReady(); }));
    // The empty page carries no isEnd, so noMore follows from its size alone. The request for it
    // names page 3, as the first load was page 1.
    EXPECT_EQ(list.indicator().result(), RefreshIndicatorController::Result::noMore);
    EXPECT_EQ(server.requestsTo(cloudApi("/preset/get/pub")).last().jsonObject()["page"].toInt(), 3);

    server.route("POST", cloudApi("/preset/get/pub"), FakeHttpReply::status(503));
    list.indicator().begin();
    // Ending with noMore does not block a further load when it is asked for directly: this one
    // still goes out, meets the 503 and turns both the list state and the indicator to failure.
    auto failed = loadNextPresetPage(list);
    ASSERT_TRUE(until([&] { return failed.isReady(); }));
    EXPECT_EQ(list.state, CloudListState::loadError);
    EXPECT_EQ(list.indicator().result(), RefreshIndicatorController::Result::fail);
}

TEST_F(CloudPresetListViewTest, aTappedCardIsSelectedWhileItsDetailIsOpen) {
    server.route("POST", cloudApi("/preset/get/pub"), FakeHttpReply::json(pageReply(1, 3)));
    auto &v = make(PresetListForm::page, false);
    ASSERT_TRUE(until([&] { return v.cards().size() == 3; }));
    // Must be set before the tap. The detail coroutine runs straight to its first sleep inside
    // tapCard(); with the flag off it would end there and the selection could not be observed.
    detailOpen = true;
    v.cards()[1]->tapCard();
    EXPECT_EQ(opened, QStringList{"Tone 2"});
    EXPECT_EQ(v.openIndex(), 1);
    EXPECT_TRUE(v.cards()[1]->config().selected);
    EXPECT_FALSE(v.cards()[0]->config().selected);
    // The sleeping coroutine sees the flag at its next 10 ms step and ends, and that end is what
    // clears the open index and the card's selected mark.
    detailOpen = false;
    ASSERT_TRUE(until([&] { return !v.openIndex(); }));
    EXPECT_FALSE(v.cards()[1]->config().selected);
}

TEST_F(CloudPresetListViewTest, theDialogFormAsksForTheNextPageWhileScrollingNearTheEnd) {
    server.enqueue("POST", cloudApi("/preset/get/pub"), FakeHttpReply::json(pageReply(1, 20)));
    server.enqueue("POST", cloudApi("/preset/get/pub"), FakeHttpReply::json(pageReply(21, 20)));
    auto &v = make(PresetListForm::dialog, false);
    ASSERT_TRUE(until([&] { return v.cards().size() == 20; }));
    QApplication::processEvents();
    QScrollBar *bar = v.refreshList()->scrollArea()->verticalScrollBar();
    // The test needs a real scroll range: if the 20 cards fitted into the view, setting the bar to
    // its maximum would move nothing and no next page would be asked for.
    ASSERT_GT(bar->maximum(), 0);
    vt.advanceBy(1000);
    bar->setValue(bar->maximum());
    ASSERT_TRUE(until([&] { return v.cards().size() == 40; }));
    EXPECT_EQ(server.countTo(cloudApi("/preset/get/pub")), 2);
    // Back and forth near the end with the same count asks nothing more until the count changes.
    vt.advanceBy(1000);
    QApplication::processEvents();
    // Read again because the second page made the content longer. Going to end - 10 and then to
    // end gives two real moves; Qt reports no change when a bar is set to the value it already
    // has.
    const int end = bar->maximum();
    bar->setValue(end - 10);
    bar->setValue(end);
    QApplication::processEvents();
    EXPECT_EQ(server.countTo(cloudApi("/preset/get/pub")), 2);
}

TEST_F(CloudPresetListViewTest, cardsActThroughTheLibraryWhenTheListGivesNoActions) {
    signIn();
    server.route("POST", cloudApi("/preset/get/pub"), FakeHttpReply::json(pageReply(1, 1)));
    server.route("POST", cloudApi("/user/preset/actions/toggle"), FakeHttpReply::json(QJsonObject{{"success", true}}));
    auto &v = make(PresetListForm::dialog, false, true);
    ASSERT_TRUE(until([&] { return v.cards().size() == 1; }));
    CloudPresetCard *card = v.cards().front();
    // Taken before the tap, because the like changes the record in place. Tone 1 starts with 1 % 7
    // = 1 like, so the library's record should hold 2 afterwards.
    const qint64 before = card->preset()->likeCount.value_or(-1);
    auto like = card->tapLikeCounter();
    ASSERT_TRUE(until([&] { return like.isReady(); }));
    EXPECT_EQ(server.countTo(cloudApi("/user/preset/actions/toggle")), 1);
    EXPECT_EQ(library->publicList().items.front()->likeCount, before + 1); // the list's own record
    EXPECT_TRUE(isPresetLiked(*library->publicList().items.front()));
}
