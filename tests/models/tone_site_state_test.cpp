// The tone site's page state: the debounced search text, the sort that follows the text, filters and
// pages, the latest search owning the results, the pager's window, failure texts and the detail
// selection; against the loopback fake server on virtual time.

#include "app/models/site/site_addresses.h"
#include "app/models/site/tone_site_state.h"
#include "tests/support/fake_http_server.h"
#include "tests/support/virtual_timers.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::models;
using testkit::FakeHttpReply;

namespace {

const QString kSearch = QStringLiteral("/rest/v1/rpc/search_tones_a2");
const QString kDetail = QStringLiteral("/rest/v1/rpc/get_tone_with_models");

// Makes a bare array of rows, with the total repeated in each row. The ids run on from firstId, so
// rows(2, 2, 100) holds tones 100 and 101. Tests use different first ids to tell which reply ended
// up in the results.
QJsonArray rows(int count, int total, int firstId = 1) {
    QJsonArray out;
    for (int i = 0; i < count; ++i)
        out.append(QJsonObject{{"id", firstId + i}, {"title", QString("Tone %1").arg(firstId + i)}, {"total_count", total}});
    return out;
}

// Runs the state without any page. A test routes a reply, changes the state, then drives virtual
// time until the state or a future says the work is done. The signals are counted in notified so
// that silence can be checked too.
class ToneSiteStateTest : public ::testing::Test {
protected:
    // Loopback http is allowed before the client is made, because the fake server's address is
    // plain http. The state gets a bare pointer to the client, so the client comes first and must
    // outlive it.
    void SetUp() override {
        setAllowLoopbackHttp(true);
        ToneSiteConfig c;
        c.baseUrl = server.baseUrl() + "/rest/v1";
        c.apiKey = "k";
        client = std::make_unique<ToneSiteClient>(c);
        state = std::make_unique<ToneSiteState>(client.get());
        // One counter serves all four signals. The connections have no receiver object, so they
        // last until the state is destroyed.
        const auto count = [this] { ++notified; };
        QObject::connect(state.get(), &ToneSiteState::searchChanged, count);
        QObject::connect(state.get(), &ToneSiteState::selectionChanged, count);
        QObject::connect(state.get(), &ToneSiteState::downloadsChanged, count);
        QObject::connect(state.get(), &ToneSiteState::expansionChanged, count);
    }
    // Hanging replies are let go first, then the state goes while its client still exists. The
    // loopback permission is global to the process, so it is taken back for the tests that follow.
    void TearDown() override {
        server.releaseHanging();
        state.reset();
        setAllowLoopbackHttp(false);
    }
    // Waits on the loopback replies, then moves virtual time on (never while a reply is on the wire), so
    // virtual time never runs past the client's time-outs while a connection is still being made.
    bool spinUntil(const std::function<bool()> &done, int stepMs = 10) {
        return testkit::waitRepliesThenAdvance(server, client.get(), vt.timers, done, stepMs);
    }
    // True at once when no search is running, so it proves something only after a call that has
    // already set loading. A text still waiting out its debounce does not count as loading.
    bool idle() { return spinUntil([this] { return !state->loading(); }); }
    // Needs at least one search to have reached the server, as last() on an empty list is not
    // allowed.
    QJsonObject lastSearch() const { return server.requestsTo(kSearch).last().jsonObject(); }

    // Members are destroyed in reverse order, so virtual time and the server outlive the client
    // and the state that use them.
    testkit::ScopedVirtualTime vt;
    testkit::FakeHttpServer server;
    std::unique_ptr<ToneSiteClient> client;
    std::unique_ptr<ToneSiteState> state;
    int notified = 0;
};

} // namespace

TEST_F(ToneSiteStateTest, typingWithinTheDebounceStartsOneSearchWithTheLastTextAndBestMatch) {
    server.route("POST", kSearch, FakeHttpReply::json(rows(3, 3)));
    state->onSearchTextChanged("ple");
    vt.advanceBy(200);
    state->onSearchTextChanged("  plexi  ");
    // This is 549 ms after the first edit but 349 ms after the second. Still no request shows that
    // the second edit restarted the 350 ms wait; otherwise the search would have run 150 ms after
    // it.
    vt.advanceBy(349);
    QCoreApplication::processEvents();
    EXPECT_EQ(server.countTo(kSearch), 0);
    // The 350th millisecond since the last edit starts the search.
    vt.advanceBy(1);
    ASSERT_TRUE(idle());
    ASSERT_EQ(server.countTo(kSearch), 1) << state->errorText().value_or("-").toStdString();
    // The blanks around the typed text are trimmed before it is sent.
    EXPECT_EQ(lastSearch().value("query_term").toString(), "plexi");
    EXPECT_EQ(lastSearch().value("page_number").toInt(), 1);
    EXPECT_EQ(state->query().sort, ToneSort::bestMatch);
    ASSERT_TRUE(state->results());
    EXPECT_EQ(state->results()->tones.size(), 3);

    state->searchField()->setText("plexi");
    // Empties the field and the query together and searches without the debounce: loading is
    // already on when idle is called, or the second request would not be there yet.
    state->clearSearchText();
    EXPECT_TRUE(state->searchField()->text().isEmpty());
    ASSERT_TRUE(idle());
    EXPECT_EQ(server.countTo(kSearch), 2);
    EXPECT_EQ(state->query().text, "");
    // With no explicit sort chosen, the sort goes by the text: best match when there is one,
    // trending when there is none.
    EXPECT_EQ(state->query().sort, ToneSort::trending);
}

TEST_F(ToneSiteStateTest, anExplicitSortOutlivesTheTextUntilTheTextsOwnDefaultIsChosen) {
    server.route("POST", kSearch, FakeHttpReply::json(rows(1, 1)));
    state->submitSearchText("fuzz");
    ASSERT_TRUE(idle());
    EXPECT_EQ(state->query().sort, ToneSort::bestMatch);
    // Newest differs from the text's default of best match, so it is remembered as an explicit
    // choice and survives the clearing of the text below.
    state->setSort(ToneSort::newest);
    ASSERT_TRUE(idle());
    EXPECT_EQ(state->explicitSort(), ToneSort::newest);
    state->clearSearchText();
    ASSERT_TRUE(idle());
    EXPECT_EQ(state->query().sort, ToneSort::newest);

    // Back to a text; choosing its own default (best match) forgets the explicit choice.
    state->submitSearchText("fuzz");
    ASSERT_TRUE(idle());
    EXPECT_EQ(state->query().sort, ToneSort::newest);
    state->setSort(ToneSort::bestMatch);
    ASSERT_TRUE(idle());
    EXPECT_FALSE(state->explicitSort());
    state->clearSearchText();
    ASSERT_TRUE(idle());
    // Had best match been stored as an explicit choice, it would still be the sort here. Since it
    // was forgotten, the empty text brings back trending.
    EXPECT_EQ(state->query().sort, ToneSort::trending);
}

TEST_F(ToneSiteStateTest, choosingWhatTheQueryAlreadyHoldsStartsNoSearch) {
    server.route("POST", kSearch, FakeHttpReply::json(rows(24, 100)));
    auto first = state->search();
    ASSERT_TRUE(idle());
    const int before = server.countTo(kSearch);
    // These four values are the ones the default query holds after the first search, so each call
    // must end without a request.
    state->setSort(ToneSort::trending);
    state->setGear(Gear::ampCab);
    state->setArchitecture("2");
    state->goToPage(1);
    // Well past the 350 ms debounce, so a search that was merely put off would be counted too.
    vt.advanceBy(1000);
    QCoreApplication::processEvents();
    EXPECT_EQ(server.countTo(kSearch), before);

    state->setGear(Gear::amp);
    ASSERT_TRUE(idle());
    EXPECT_EQ(lastSearch().value("gear_filters").toArray().at(0).toString(), wireText(Gear::amp));
    state->setArchitecture("custom");
    ASSERT_TRUE(idle());
    EXPECT_EQ(lastSearch().value("architecture_filter").toString(), "custom");
    state->goToPage(3);
    ASSERT_TRUE(idle());
    EXPECT_EQ(lastSearch().value("page_number").toInt(), 3);
    // The key joins text, gear, architecture, sort and page with bars. The text is empty here,
    // hence the leading bar.
    EXPECT_EQ(state->queryKey(), QString("|%1|custom|trending|3").arg(wireText(Gear::amp)));
    // Gear, architecture and page each started exactly one search.
    EXPECT_EQ(server.countTo(kSearch), before + 3);

    // Besides the gear and the architecture, this takes the page back from 3 to 1.
    state->resetFilters();
    ASSERT_TRUE(idle());
    EXPECT_EQ(state->query().gear, Gear::ampCab);
    EXPECT_EQ(state->query().architecture, "2");
    EXPECT_EQ(state->query().page, 1);
}

// Replies told apart by what was asked (the client may use parallel connections, so arrival order is not
// the order of sending): the default gear gets `first` after `firstMs`, any other gear or architecture
// gets `second` after `secondMs`.
void routeByQuery(testkit::FakeHttpServer &server, qint64 firstMs, qint64 secondMs) {
    server.route("POST", kSearch, [=](const testkit::FakeHttpRequest &r) {
        const QJsonObject o = r.jsonObject();
        // Both values must be the defaults; changing either one is enough to get the second reply.
        const bool isDefault = o.value("gear_filters").toArray().at(0).toString() == wireText(Gear::ampCab) &&
                               o.value("architecture_filter").toString() == "2";
        return isDefault ? FakeHttpReply::json(rows(2, 2, 100)).after(firstMs)
                         : FakeHttpReply::json(rows(1, 1, 7)).after(secondMs);
    });
}

TEST_F(ToneSiteStateTest, aSupersededReplyIsDroppedAndOnlyTheLatestSearchClearsLoading) {
    // The older search takes 300 ms and the newer one 100 ms, so the superseded reply arrives
    // after the current one.
    routeByQuery(server, 300, 100);
    auto older = state->search();
    // The older request must have reached the server before the gear changes, so that there really
    // are two searches on the wire.
    ASSERT_TRUE(server.waitForRequests(1));
    state->setGear(Gear::amp);
    ASSERT_TRUE(server.waitForRequests(2));
    // Paging is refused while a search runs.
    state->goToPage(2);
    // Results were empty until now, so their first appearance is the newer reply, tone 7.
    ASSERT_TRUE(spinUntil([this] { return state->results().has_value(); }));
    EXPECT_EQ(state->results()->tones[0].id, 7);
    EXPECT_FALSE(state->loading());
    // A superseded search still completes its future. It must neither put tones 100 and 101 in the
    // results nor touch loading.
    ASSERT_TRUE(spinUntil([&] { return older.isReady(); })); // the older reply lands last
    EXPECT_FALSE(state->loading());
    EXPECT_EQ(state->results()->tones[0].id, 7);
    // Still two requests: the call for page 2 was dropped, not queued until the search ended.
    EXPECT_EQ(server.countTo(kSearch), 2);
}

TEST_F(ToneSiteStateTest, anOlderSearchEndingFirstLeavesLoadingOnForTheNewer) {
    // The reverse order: the older reply comes at 50 ms and the newer at 500 ms.
    routeByQuery(server, 50, 500);
    auto older = state->search();
    ASSERT_TRUE(server.waitForRequests(1));
    state->setArchitecture("1");
    ASSERT_TRUE(spinUntil([&] { return older.isReady(); }));
    // If any finished search cleared loading, it would be off here with nothing to show. The older
    // reply is dropped, so the results stay empty until the newer one lands.
    EXPECT_TRUE(state->loading());
    EXPECT_FALSE(state->results());
    ASSERT_TRUE(idle());
    EXPECT_EQ(state->results()->tones[0].id, 7);
}

TEST_F(ToneSiteStateTest, failuresBecomeTheirUserTextsAndKeepTheShownList) {
    server.route("POST", kSearch, FakeHttpReply::json(rows(3, 3)));
    auto a = state->search();
    ASSERT_TRUE(idle());
    server.route("POST", kSearch, FakeHttpReply::json(QJsonObject{{"message", "no"}}, 401));
    auto b = state->retrySearch();
    ASSERT_TRUE(idle());
    // The server's own message, "no", is not shown: 401 has a fixed text, as has 429 below.
    EXPECT_EQ(state->errorText(), QString("API key rejected (401)."));
    ASSERT_TRUE(state->results());
    // A failure leaves the results of the last good search in place.
    EXPECT_EQ(state->results()->tones.size(), 3);
    server.route("POST", kSearch, FakeHttpReply::json(QJsonObject{{"message", "slow"}}, 429));
    auto c = state->retrySearch();
    ASSERT_TRUE(idle());
    EXPECT_EQ(state->errorText(), QString("Too many requests (429). Try again later."));
    // A search that starts clears the old failure at once.
    server.route("POST", kSearch, FakeHttpReply::json(rows(1, 1)));
    auto d = state->retrySearch();
    // Checked before any event is handled, so retrySearch itself must clear the text, not the
    // reply.
    EXPECT_FALSE(state->errorText());
    ASSERT_TRUE(idle());

    // A missing tone has a fixed text, an API error without a text of its own passes on the
    // server's message, and other exceptions have their message put after "Failed to load: ".
    EXPECT_EQ(errorTextFor(std::make_exception_ptr(ToneNotFoundException(4))), "This tone is no longer available.");
    EXPECT_EQ(errorTextFor(std::make_exception_ptr(ToneApiException("Server said no", 500))), "Server said no");
    EXPECT_EQ(errorTextFor(std::make_exception_ptr(std::runtime_error("boom"))), "Failed to load: boom");
}

TEST_F(ToneSiteStateTest, untrustedSearchRepliesNeverBreakTheStateOrThePager) {
    struct Case {
        const char *name;
        FakeHttpReply reply;
        bool expectError;
    };
    // The cases run one after another on the same state, so each one also meets what the previous
    // reply left behind. Only an array holding something other than objects counts as a failure;
    // the other replies are read as far as they go. The huge total at one tone to a page asks for
    // about 9.0e15 pages.
    const QList<Case> cases = {
        {"rows that are not objects", FakeHttpReply::json(QJsonArray{QJsonObject{{"id", 1}}, 7}), true},
        {"not JSON at all (read as an empty page)", FakeHttpReply::text("<html>oops</html>", "text/html"), false},
        {"a number", FakeHttpReply::json(QJsonDocument::fromJson("42")), false},
        {"wrong field types", FakeHttpReply::json(QJsonArray{QJsonObject{{"id", "x"}, {"title", 5}, {"total_count", "lots"}}}), false},
        {"a huge total", FakeHttpReply::json(QJsonObject{{"data", QJsonArray{}}, {"total", 9.0e15}, {"page_size", 1}}), false},
        {"a negative total", FakeHttpReply::json(QJsonObject{{"data", QJsonArray{}}, {"total", -50}}), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server.route("POST", kSearch, c.reply);
        auto run = state->retrySearch();
        ASSERT_TRUE(idle());
        EXPECT_EQ(state->errorText().has_value(), c.expectError);
        const auto window = state->pageWindow(5);
        // The most a window of five can hold is the first page, a gap, five pages, a gap and the
        // last page, nine entries in all.
        EXPECT_LE(window.size(), 9);
        // An entry without a value is a gap; the others must be real page numbers from 1 up, even
        // after a negative total.
        for (const PageEntry &e : window)
            if (e) {
                EXPECT_GE(*e, 1);
            }
    }
}

// Calls pageWindowOf directly with a window of five, with no state or server.
TEST(ToneSitePageWindow, followsTheCurrentPageWithGapsAtBothEnds) {
    struct Case {
        qint64 total, current;
        QList<PageEntry> expected;
    };
    const PageEntry gap = std::nullopt;
    // The window is five pages around the current one, pushed inward at the ends, plus the first
    // and last page. For page 6 of 10 it is 4 to 8, with pages left out on both sides, so there
    // are two gaps. For page 4 of 10 it is 2 to 6, which touches page 1, so only the far side has
    // a gap. One page or none gives an empty pager. The last case needs 64-bit page numbers.
    const QList<Case> cases = {
        {1, 1, {}},
        {0, 1, {}},
        {7, 4, {1, 2, 3, 4, 5, 6, 7}},
        {10, 1, {1, 2, 3, 4, 5, gap, 10}},
        {10, 6, {1, gap, 4, 5, 6, 7, 8, gap, 10}},
        {10, 10, {1, gap, 6, 7, 8, 9, 10}},
        {10, 4, {1, 2, 3, 4, 5, 6, gap, 10}},
        {3, 1, {1, 2, 3}},
        // Pages outside the range from the site are held inside it.
        {10, -4, {1, 2, 3, 4, 5, gap, 10}},
        {10, 999, {1, gap, 6, 7, 8, 9, 10}},
        {5000000000LL, 2500000000LL, {1, gap, 2499999998LL, 2499999999LL, 2500000000LL, 2500000001LL, 2500000002LL, gap, 5000000000LL}},
    };
    EXPECT_TRUE(pageWindowOf(std::nullopt, 5).isEmpty()); // no results yet
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.total << "/" << c.current);
        TonePage page;
        page.totalPages = c.total;
        page.page = c.current;
        EXPECT_EQ(pageWindowOf(page, 5), c.expected);
    }
}

TEST(ToneSiteFilters, onlyTextGearAndArchitectureCountAsActiveFilters) {
    // No client is needed, as the test starts no search and only asks about the query.
    ToneSiteState s(nullptr);
    EXPECT_FALSE(s.hasActiveFilters());
    ToneQuery query = defaultToneQuery();
    // A sort changes the order and not which tones are found, so it does not count.
    query.sort = ToneSort::oldest;
    EXPECT_FALSE(queryHasActiveFilters(query));
    // Text made only of blanks counts as no text.
    query.text = "   ";
    EXPECT_FALSE(queryHasActiveFilters(query));
    for (const auto &change : QList<std::function<void(ToneQuery &)>>{
             [](ToneQuery &q) { q.gear = Gear::amp; }, [](ToneQuery &q) { q.architecture = "1"; },
             [](ToneQuery &q) { q.architecture = "custom"; }, [](ToneQuery &q) { q.text = "x"; }}) {
        // Starts again from the default for each change, which shows that one filter on its own is
        // enough.
        query = defaultToneQuery();
        change(query);
        EXPECT_TRUE(queryHasActiveFilters(query));
    }
}

TEST_F(ToneSiteStateTest, selectingAToneFetchesItsModelsOnlyWhenItAnnouncesSomeItDoesNotHold) {
    QJsonObject full{{"id", 9}, {"title", "Full"}, {"models_count", 2},
                     {"models", QJsonArray{QJsonObject{{"id", 1}, {"name", "a"}}, QJsonObject{{"id", 2}, {"name", "b"}}}}};
    server.route("POST", kDetail, FakeHttpReply::json(full));
    // Announces no models, so the tone is selected as it is and nothing is fetched.
    ToneSummary bare;
    bare.id = 8;
    auto a = state->selectTone(bare);
    EXPECT_FALSE(state->detailLoading());
    EXPECT_EQ(server.countTo(kDetail), 0);

    ToneSummary announced;
    announced.id = 9;
    // An announced IR is enough to fetch, though the summary gives no other count. The models list
    // is empty, so the state holds less than was announced.
    announced.irsCount = 1;
    auto b = state->selectTone(announced);
    // Loading is on as soon as selectTone returns, before the request is answered.
    EXPECT_TRUE(state->detailLoading());
    ASSERT_TRUE(spinUntil([&] { return b.isReady(); }));
    EXPECT_EQ(server.countTo(kDetail), 1);
    EXPECT_FALSE(state->detailLoading());
    ASSERT_TRUE(state->selectedTone());
    // The fetched tone takes the place of the summary, which had no models.
    EXPECT_EQ(state->selectedTone()->models.size(), 2);

    state->clearSelection();
    EXPECT_FALSE(state->selectedTone());
}

TEST_F(ToneSiteStateTest, aFailedOrLateDetailFetchKeepsTheToneAndNeverRevivesAClosedSelection) {
    // An empty array is how the site's reply says there is no such tone; it becomes a failure and
    // not an empty tone.
    server.route("POST", kDetail, FakeHttpReply::json(QJsonArray{}));
    ToneSummary tone;
    tone.id = 9;
    tone.title = "Shown";
    // One announced model that is not held makes selectTone start the fetch.
    tone.a2ModelsCount = 1;
    auto a = state->selectTone(tone);
    ASSERT_TRUE(spinUntil([&] { return a.isReady(); }));
    EXPECT_EQ(state->detailErrorText(), QString("This tone is no longer available."));
    // The failure is reported beside the summary, which stays selected.
    EXPECT_EQ(state->selectedTone()->title, "Shown");
    EXPECT_FALSE(state->detailLoading());

    // The 200 ms delay leaves time to clear the selection before the reply lands.
    server.route("POST", kDetail, FakeHttpReply::json(QJsonObject{{"id", 9}, {"title", "Late"}}).after(200));
    auto retry = state->loadSelectedToneDetails();
    EXPECT_FALSE(state->detailErrorText());
    state->clearSelection(); // the dialog closed while the fetch ran
    // Waiting for the future, and not for loading, makes sure the late reply has been dealt with
    // before the checks.
    ASSERT_TRUE(spinUntil([&] { return retry.isReady(); }));
    EXPECT_FALSE(state->selectedTone());
    EXPECT_FALSE(state->detailLoading());
}

// Each change tells only its own part, and a download or an opened row names its model, so that only that
// model's row redraws.
TEST_F(ToneSiteStateTest, eachChangeTellsOnlyItsOwnPart) {
    // Records the signals in the order they come, with the model's key where there is one, so a
    // case can check both how many there were and whom they were for.
    QStringList told;
    QObject::connect(state.get(), &ToneSiteState::searchChanged, [&] { told << "search"; });
    QObject::connect(state.get(), &ToneSiteState::selectionChanged, [&] { told << "selection"; });
    QObject::connect(state.get(), &ToneSiteState::downloadsChanged, [&](const QString &key) { told << "download " + key; });
    QObject::connect(state.get(), &ToneSiteState::expansionChanged, [&](const QString &key) { told << "row " + key; });
    struct Case {
        const char *what;
        std::function<void()> change;
        QStringList told;
    };
    // The order matters, as the cases share one state: the second begin is refused, and silent,
    // only because the first still stands, and the later download steps work on the same key.
    const std::vector<Case> cases = {
        {"a download begins", [&] { EXPECT_TRUE(state->beginDownload("id:1")); }, {"download id:1"}},
        {"it is begun again", [&] { EXPECT_FALSE(state->beginDownload("id:1")); }, {}},
        {"its task", [&] { state->storeDownloadTask("id:1", std::make_shared<DownloadTask>()); }, {"download id:1"}},
        {"it moves on", [&] { state->downloadMoved("id:1"); }, {"download id:1"}},
        {"it ends", [&] { state->endDownload("id:1"); }, {"download id:1"}},
        {"a row opens", [&] { state->toggleModelExpanded("id:2"); }, {"row id:2"}},
        {"the detail closes", [&] { state->clearSelection(); }, {"selection"}},
        {"a page is asked for", [&] { state->goToPage(3); }, {"search"}},
    };
    // Routed before the loop because the last case starts a real search.
    server.route("POST", kSearch, FakeHttpReply::json(rows(1, 1)));
    for (const Case &c : cases) {
        told.clear();
        c.change();
        // Compared right after the change, before events are handled. The search for page 3
        // signals again when it ends, so waiting here would add to the list.
        EXPECT_EQ(told, c.told) << c.what;
    }
    EXPECT_EQ(state->query().page, 3);
    // The page's search runs to its end, so nothing is left waiting on the wire.
    ASSERT_TRUE(idle());
}

TEST_F(ToneSiteStateTest, disposingStopsThePendingSearchAndEveryNotification) {
    server.route("POST", kSearch, FakeHttpReply::json(rows(1, 1)));
    bool cancelled = false;
    auto task = std::make_shared<DownloadTask>();
    // The task does no work; its cancel callback only records that disposing called it.
    task->cancel = [&] { cancelled = true; };
    state->storeDownloadTask("id:1", task);
    // Two kinds of download are under way: id:1 has a stored task that can be cancelled, while
    // id:2 has only begun and is held as a key being prepared.
    ASSERT_TRUE(state->beginDownload("id:2"));
    // Leaves a search waiting in the debounce. It must not have run by the time of disposal, and
    // no virtual time passes until then.
    state->onSearchTextChanged("x");
    state->toggleModelExpanded("id:1");
    EXPECT_TRUE(state->expandedModelKeys().contains("id:1"));
    state->toggleModelExpanded("id:1");
    EXPECT_TRUE(state->expandedModelKeys().isEmpty());
    // Taken after the set-up's own signals, so the last check covers the disposal and what follows
    // it.
    const int before = notified;
    disposeToneSiteState(*state);
    // The debounce would have ended after 350 ms, so the zero count below shows that its search
    // was called off.
    vt.advanceBy(1000);
    QCoreApplication::processEvents();
    EXPECT_TRUE(cancelled);
    EXPECT_TRUE(state->downloadTasks().isEmpty());
    EXPECT_TRUE(state->preparingDownloadKeys().isEmpty());
    EXPECT_EQ(server.countTo(kSearch), 0);
    // Clearing the selection normally signals, as the test above shows. The object still exists
    // after disposal and can be called, but it stays silent.
    state->clearSelection();
    EXPECT_EQ(notified, before);
}
