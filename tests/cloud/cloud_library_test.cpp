/*
 * Checks the cloud library below its widgets, from a single preset record up to the list
 * controllers. Plain tests feed JSON to the functions that read records, type groups and pages,
 * and pin how malformed values are treated. The fixture tests then run the lists against a
 * loopback server: a refresh builds a request from the library's flags, the reply becomes a page,
 * and the page updates items, state and page number before listeners are told. Virtual time
 * controls the pauses in between, so a started refresh has to be driven to its end before its
 * results are read.
 */
#include "app/cloud/cloud_library_controller.h"
#include "app/cloud/cloud_preset.h"
#include "app/cloud/cloud_preset_queries.h"
#include "app/control/qt40/qt40_controller.h"
#include "tests/cloud/cloud_fixture.h"
#include "tests/support/loopback_loop.h"
#include "tests/support/signals_told.h"
#include "tests/support/virtual_timers.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace zyvo;
using namespace zyvo::cloud;
using zyvo::testkit::FakeHttpReply;
using zyvo::testkit::FakeHttpRequest;

namespace {

// The longest virtual timer a wait of these tests lets run out by itself.
constexpr qint64 kShortWaitMs = 1000;

// Turns JSON text into the map form that the readers take. Text that does not parse gives an empty
// map and no error, so a typo in a test's JSON looks like a record without fields.
QVariantMap mapOf(const char *json) { return QJsonDocument::fromJson(json).object().toVariantMap(); }

// An empty name is replaced by one made from the id, such as "Preset 7" for id 7.
QJsonObject presetJson(int id, const QString &name = {}) {
    return QJsonObject{{"id", id}, {"name", name.isEmpty() ? QStringLiteral("Preset %1").arg(id) : name}};
}

// Makes a page of consecutive ids: first id 21 and count 3 give 21, 22 and 23. Without a value for
// isEnd the key is left out altogether, which is a different reply from one that says false.
QJsonObject pageReply(int firstId, int count, std::optional<bool> isEnd = std::nullopt) {
    QJsonArray list;
    for (int i = 0; i < count; ++i) list.append(presetJson(firstId + i));
    QJsonObject reply{{"success", true}, {"list", list}};
    if (isEnd) reply.insert("isEnd", *isEnd);
    return reply;
}

// The keys of a request body in the order they were sent.
QStringList bodyKeys(const QByteArray &body) {
    // The raw bytes are scanned because QJsonObject sorts its keys, so a parsed body no longer
    // shows the order in which they were sent.
    QStringList keys;
    int depth = 0;
    bool inString = false;
    QString current;
    for (int i = 0; i < body.size(); ++i) {
        const char c = body[i];
        if (inString) {
            // The character after a backslash is taken as it is, so an escaped quote does not end
            // the string.
            if (c == '\\') { current += body[++i]; continue; }
            if (c == '"') {
                inString = false;
                int j = i + 1;
                // A string counts as a key if it sits at the outermost level and a colon follows
                // directly, as in compact JSON. For {"a":"b","c":{"d":1}} the result is a and c:
                // "b" is followed by a comma, and "d" lies at depth 2.
                if (depth == 1 && j < body.size() && body[j] == ':') keys << current;
                continue;
            }
            current += c;
            continue;
        }
        // Brackets are counted outside strings alone, since the branch above has already consumed
        // any that are part of a text.
        if (c == '"') { inString = true; current.clear(); }
        else if (c == '{' || c == '[') ++depth;
        else if (c == '}' || c == ']') --depth;
    }
    return keys;
}

} // namespace

// ---------------------------------------------------------------- the record

TEST(CloudPresetRecord, readsEveryKindTolerantly) {
    // Each field is converted by itself, so one unusable value leaves just that field empty.
    const CloudPreset p = cloudPresetFromJson(mapOf(R"({
        "ampTitle": "A||B|", "band": "Band", "ctime": 1700000000, "describe": "d", "downloadCount": "12",
        "likeCount": "twelve", "favoriteCount": 3.0, "id": 7, "model": "QT40", "name": 5,
        "userId": "42", "verify": true, "_actions": {"like": true}})"));
    ASSERT_TRUE(p.ampTitle);
    // The title is split at the bars and empty parts are dropped, which leaves two of the four
    // parts.
    EXPECT_EQ(*p.ampTitle, (QStringList{"A", "B"}));
    EXPECT_EQ(p.band, "Band");
    EXPECT_EQ(p.ctime, 1700000000);
    EXPECT_EQ(p.downloadCount, 12);      // a decimal text is parsed
    EXPECT_FALSE(p.likeCount);           // a text that is no number gives nothing
    EXPECT_EQ(p.favoriteCount, 3);       // a whole real is an integer
    EXPECT_EQ(p.name, "5");              // a number wanted as text is its text
    EXPECT_EQ(p.userId, 42);
    EXPECT_FALSE(p.verify);              // a flag is no integer
    EXPECT_FALSE(p.song);                // absent stays absent
    EXPECT_TRUE(isPresetLiked(p));
    EXPECT_FALSE(isPresetFavorite(p));
}

TEST(CloudPresetRecord, ampTitleOfOnlyBarsOrPaddedPartsFollowsTheSplitRule) {
    struct Case { const char *json; std::optional<QStringList> want; };
    // A lone bar splits into two empty parts; both are dropped, and a title with no part left
    // counts as absent, not as an empty list.
    const Case cases[] = {
        {R"({"ampTitle": "|"})", std::nullopt},
        {R"({"ampTitle": ""})", std::nullopt},
        {R"({})", std::nullopt},
        {R"({"ampTitle": " A | B"})", QStringList{" A ", " B"}}, // parts are not trimmed
        {R"({"ampTitle": 9})", QStringList{"9"}},
    };
    for (const Case &c : cases) EXPECT_EQ(cloudPresetFromJson(mapOf(c.json)).ampTitle, c.want) << c.json;
}

TEST(CloudPresetRecord, wrongKindsNeverFailTheRecord) {
    const CloudPreset p = cloudPresetFromJson(mapOf(R"({
        "id": {"x": 1}, "likeCount": [1, 2], "ctime": 1e300, "_actions": "like", "tags": null, "viewCount": -3})"));
    EXPECT_FALSE(p.id);
    EXPECT_FALSE(p.likeCount);
    // 1e300 does not fit a 64-bit integer, so the time is dropped and not clamped.
    EXPECT_FALSE(p.ctime);
    EXPECT_FALSE(p.actions); // not a map
    EXPECT_FALSE(p.tags);
    // The sign is not checked: a negative count is kept as sent.
    EXPECT_EQ(p.viewCount, -3);
}

TEST(CloudPresetRecord, equalityLeavesTheUserActionsOutButTheCardRuleDoesNot) {
    CloudPreset a;
    a.id = 1;
    a.name = "x";
    CloudPreset b = a;
    // The liked flag lives in the user actions, which operator== ignores and sameCloudPresetFields
    // compares. Code that decides whether a card must be redrawn needs the second, or a new like
    // would go unnoticed.
    togglePresetLikedFlag(b);
    EXPECT_TRUE(isPresetLiked(b));
    EXPECT_EQ(a, b);
    EXPECT_FALSE(sameCloudPresetFields(a, b));
    b = a;
    // A count of 0 and an absent count are different values, so this alone makes the records
    // unequal.
    b.likeCount = 0;
    EXPECT_NE(a, b);
    togglePresetLikedFlag(b);
    togglePresetLikedFlag(b);
    EXPECT_FALSE(isPresetLiked(b));
}

TEST(CloudPresetRecord, descriptionShowsAsOneLine) {
    // A run of line breaks, tabs and spaces becomes one space and the ends are trimmed; the
    // carriage return and line feed after "first line" count as a single run.
    EXPECT_EQ(cleanDescriptionText("  first line\r\nsecond\rthird\n\n  fourth\t\tend  "),
              "first line second third fourth end");
    EXPECT_EQ(cleanDescriptionText(""), "");
}

TEST(CloudPresetRecord, tagListKeepsEmptyPartsForTheColourIndex) {
    CloudPreset p;
    EXPECT_TRUE(presetTagList(p).isEmpty());
    p.tags = "";
    EXPECT_TRUE(presetTagList(p).isEmpty());
    // Here the empty part stays, unlike in the amp title, so "blues" keeps index 2. Dropping the
    // gap would move it to index 1 and change its colour.
    p.tags = "rock||blues";
    EXPECT_EQ(presetTagList(p), (QStringList{"rock", "", "blues"}));
}

// ---------------------------------------------------------------- type groups

TEST(CloudTypeGroups, selectedIdsFormOneListPerGroupInGroupOrder) {
    auto node = [](qint64 id, QString name, QList<CategoryNode> children = {}, QString tag = {}) {
        CategoryNode n;
        n.id = id;
        n.name = name;
        n.nameTag = tag;
        n.children = children;
        return n;
    };
    CategoryTreeResponse tree;
    tree.success = true;
    // Two roots of similar shape, told apart by their tag. Filter groups are the children of the
    // "List" node below the root tagged type_preset_parameter, and the selectable ids are the
    // children of those groups. Id 99 has a "List" above it too, but its root carries another tag.
    tree.tree = {node(1, "Other", {node(2, "List", {node(3, "G", {node(99, "x")})})}, "something_else"),
                 node(10, "Type", {node(11, "Header"),
                                   node(12, "List", {node(20, "Genre", {node(21, "Rock"), node(22, "Jazz")}),
                                                     node(30, "Gain", {node(31, "Clean"), node(32, "Hi")})})},
                      "type_preset_parameter")};
    struct Case { QSet<QString> ids; std::optional<TypeGroups> want; };
    // The ids come as a set without order, so the order of the result is taken from the tree:
    // Genre stands before Gain, which puts 21 and 22 before 32. A group with no selected id is
    // left out and not sent as an empty list.
    const Case cases[] = {
        {{}, std::nullopt},
        {{"99"}, std::nullopt},                                  // belongs to no filter group
        {{"32", "21", "22"}, TypeGroups{{"21", "22"}, {"32"}}},  // child order, group order
        {{"31"}, TypeGroups{{"31"}}},
    };
    for (const Case &c : cases) EXPECT_EQ(buildTypeGroups(tree, c.ids), c.want);
    // With no tree loaded, a selected id cannot be placed in a group, and the result is absent.
    EXPECT_EQ(buildTypeGroups(std::nullopt, {"21"}), std::nullopt);
}

// ---------------------------------------------------------------- pages from replies (untrusted)

TEST(CloudPresetPages, repliesThatAreNoPageFailWithoutItems) {
    struct Case { const char *json; bool success; int count; bool isEnd; };
    // The two flags are read with different strictness: "isEnd" accepts the text "true" and the
    // number 0, while "success" must be a real true.
    const Case cases[] = {
        {R"({"success": true, "list": [{"id": 1}, {"id": 2}], "isEnd": true})", true, 2, true},
        {R"({"success": true, "list": []})", true, 0, false},              // no "isEnd": not the end
        {R"({"success": true, "list": [{"id": 1}], "isEnd": "true"})", true, 1, true},
        {R"({"success": true, "list": [{"id": 1}], "isEnd": 0})", true, 1, false},
        {R"({"success": true, "list": {"id": 1}})", false, 0, false},     // "list" not a list
        {R"({"success": true})", false, 0, false},
        {R"({"success": "true", "list": []})", false, 0, false},         // success must be true
        {R"({"success": false, "list": [{"id": 1}]})", false, 0, false},
        {R"({"success": true, "list": [1, "x", null, {"id": 4}]})", true, 1, false}, // non-maps skipped
    };
    for (const Case &c : cases) {
        const CloudPresetPage page = presetPageFromResult(replyToMapResult(QVariant(mapOf(c.json))));
        EXPECT_EQ(page.success, c.success) << c.json;
        EXPECT_EQ(page.items ? int(page.items->size()) : 0, c.count) << c.json;
        // An absent item list marks a failed page; a successful page without presets has a list
        // that is empty.
        EXPECT_EQ(page.items.has_value(), c.success) << c.json;
        EXPECT_EQ(page.isEnd, c.isEnd) << c.json;
    }
    EXPECT_FALSE(presetPageFromResult(replyToMapResult(QVariant())).success);
}

TEST(CloudPresetPages, anOversizedPageIsCut) {
    QVariantList list;
    // Every entry is a map with a valid id, so the limit is the sole reason for entries to be
    // missing.
    for (int i = 0; i < CloudPresetQueries::kMaxPageItems + 500; ++i) list.append(QVariantMap{{"id", i}});
    const CloudPresetPage page =
        presetPageFromResult(replyToMapResult(QVariant(QVariantMap{{"success", true}, {"list", list}})));
    ASSERT_TRUE(page.success);
    EXPECT_EQ(page.items->size(), CloudPresetQueries::kMaxPageItems);
    // The cut takes entries off the end; the front of the page stays in place.
    EXPECT_EQ(page.items->front()->id, 0);
}

TEST(CloudPresetPages, favouritesTakeTheMapsOfData) {
    EXPECT_EQ(favoritePageFromReply(mapOf(R"({"success": true, "data": [{"id": 1}, 2]})")).items->size(), 1);
    // A favourites reply keeps its presets under "data". A value there that is no list still gives
    // a successful, empty page, whereas the same mistake under "list" fails an ordinary page; a
    // missing "data" fails here too.
    const CloudPresetPage notAList = favoritePageFromReply(mapOf(R"({"success": true, "data": {"id": 1}})"));
    EXPECT_TRUE(notAList.success);
    EXPECT_TRUE(notAList.items->isEmpty());
    EXPECT_FALSE(favoritePageFromReply(mapOf(R"({"success": true})")).success);
    EXPECT_FALSE(favoritePageFromReply(mapOf(R"({"success": false, "data": []})")).success);
}

// ---------------------------------------------------------------- queries and list controllers

namespace {

// Adds the library controller and counts its changed signals. Nobody is signed in until a test
// calls signIn().
class CloudLibraryTest : public cloudtest::CloudFixture {
protected:
    void SetUp() override {
        CloudFixture::SetUp();
        library = std::make_unique<CloudLibraryController>(core());
        QObject::connect(library.get(), &CloudLibraryController::changed, [this] { ++notifications; });
    }
    // The library is built on the core, so it goes before the base resets the services.
    void TearDown() override {
        library.reset();
        CloudFixture::TearDown();
    }
    // Runs the event loop on virtual time until the task ends (the waits of the lists are virtual).
    template <typename T>
    bool finish(QCoro::Task<T> &task) {
        // Short virtual waits (the lists' 250 ms, the actions' pauses) run at once; virtual time stands
        // still while a loopback answer is on its way.
        return testkit::runLoopbackUntil(server, &nam, vt.timers, [&] { return task.isReady(); }, kShortWaitMs).done;
    }
    // Runs one refresh to its end. With reset the list starts again at page 1, without it the next
    // page is added. The assertion ends just this helper when it fails; the calling test goes on.
    void refresh(CloudPresetListController &list, bool reset) {
        auto task = list.refreshPresetList(ListRefreshOptions{reset});
        ASSERT_TRUE(finish(task));
    }
    // Gives the parsed body of the newest request to a path, or an empty object if there was none.
    // Key order is lost here, so tests of the order use bodyKeys on the raw body.
    QJsonObject lastBody(const QString &path) {
        const auto requests = server.requestsTo(cloudApi(path));
        return requests.isEmpty() ? QJsonObject{} : requests.last().jsonObject();
    }

    testkit::ScopedVirtualTime vt;
    std::unique_ptr<CloudLibraryController> library;
    int notifications = 0;
};

} // namespace

TEST_F(CloudLibraryTest, publicQuerySendsTheBodyInOrderWithLikesOverDownloads) {
    signIn();
    server.route("POST", cloudApi("/preset/get/pub"), FakeHttpReply::json(pageReply(1, 2)));
    // Downloads and likes are both switched on to show which one wins: the body has a single
    // "orderBy", and it names the likes. The third flag travels in its own key, "myLikes".
    library->storeSort(true, true, true);
    library->setSearchText("clean");
    // The model in this detail is what the query sends as "c_model".
    library->setProductDetailSource([] {
        control::PresetFileInfo info;
        info.productModel = "QT40";
        return std::optional<control::PresetFileInfo>(info);
    });
    refresh(library->publicList(), true);
    const auto requests = server.requestsTo(cloudApi("/preset/get/pub"));
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].header("Authorization"), "tok-1");
    EXPECT_EQ(bodyKeys(requests[0].body), (QStringList{"type", "page", "pageSize", "haveUserInfo", "withActions",
                                                       "myLikes", "orderBy", "searchText", "c_model"}));
    const QJsonObject body = requests[0].jsonObject();
    EXPECT_EQ(body["type"].toInt(), queryTypeNumber(CloudPresetQueryType::pub));
    EXPECT_EQ(body["page"].toInt(), 1);
    EXPECT_EQ(body["pageSize"].toInt(), 20);
    EXPECT_EQ(body["orderBy"].toString(), sortOrderText(CloudPresetSortOrder::likeCount));
    EXPECT_EQ(body["c_model"].toString(), "QT40");
    EXPECT_EQ(library->publicList().items.size(), 2);
    EXPECT_EQ(library->publicList().state, CloudListState::refreshSuccess);
    // The number names the page to ask for next, so it is 2 once page 1 has arrived.
    EXPECT_EQ(library->publicList().pageNumber, 2);
}

TEST_F(CloudLibraryTest, emptyFiltersAndAProductWithoutModelSendNothingOfThem) {
    server.route("POST", cloudApi("/preset/get/pub"), FakeHttpReply::json(pageReply(1, 1)));
    library->setCategoryFilter(true); // on, but nothing selected: no typeGroups
    // A product detail exists but its model is empty, and an empty model is left out of the body
    // just like an unset search text or sort.
    library->setProductDetailSource([] { return std::optional<control::PresetFileInfo>(control::PresetFileInfo{}); });
    refresh(library->publicList(), true);
    EXPECT_EQ(bodyKeys(server.requestsTo(cloudApi("/preset/get/pub")).last().body),
              (QStringList{"type", "page", "pageSize", "haveUserInfo", "withActions"}));

    // A first-family device context whose firmware is not read yet has no product detail either.
    library->setProductDetailSource(nullptr);
    control::Qt40Controller qt40;
    library->setDeviceContext(&qt40);
    EXPECT_FALSE(library->modelFilter());
    refresh(library->publicList(), true);
    EXPECT_FALSE(lastBody("/preset/get/pub").contains("c_model"));
}

TEST_F(CloudLibraryTest, categoryFilterSendsTypeGroupsAsListsOfTexts) {
    server.route("POST", cloudApi("/preset/get/pub"), FakeHttpReply::json(pageReply(1, 1)));
    // Just the parts that the group search reads are filled in: the root's tag, the name "List"
    // and the id of the leaf.
    CategoryNode rock;
    rock.id = 21;
    CategoryNode genre;
    genre.children = {rock};
    CategoryNode list;
    list.name = "List";
    list.children = {genre};
    CategoryNode root;
    root.nameTag = "type_preset_parameter";
    root.children = {list};
    library->storeCategoryTree(CategoryTreeResponse{{}, true, 1, {root}});
    library->setSelectedCategoryIds({"21"});
    library->setCategoryFilter(true);
    refresh(library->publicList(), true);
    // Ids are numbers in the tree but texts in the request, so node 21 is sent as "21" inside the
    // list of its group.
    EXPECT_EQ(QJsonDocument(lastBody("/preset/get/pub")["typeGroups"].toArray()).toJson(QJsonDocument::Compact),
              "[[\"21\"]]");
}

TEST_F(CloudLibraryTest, endOfListIsSetAndTheNextLoadStillAsksTheNextPage) {
    // Queued replies are handed out one per request: a full page of 20, a last page of 3, then an
    // empty one. The list therefore holds 20 and then 23 presets.
    server.enqueue("POST", cloudApi("/preset/get/pub"), FakeHttpReply::json(pageReply(1, 20)));
    server.enqueue("POST", cloudApi("/preset/get/pub"), FakeHttpReply::json(pageReply(21, 3, true)));
    server.enqueue("POST", cloudApi("/preset/get/pub"), FakeHttpReply::json(pageReply(24, 0, true)));
    auto &list = library->publicList();
    refresh(list, true);
    EXPECT_FALSE(list.isEnd);
    refresh(list, false);
    EXPECT_TRUE(list.isEnd);
    EXPECT_EQ(list.items.size(), 23);
    // The end flag does not stop the controller: this load still sends a request for page 3.
    // Callers that want to stop at the end have to look at isEnd themselves.
    refresh(list, false);
    const auto requests = server.requestsTo(cloudApi("/preset/get/pub"));
    ASSERT_EQ(requests.size(), 3);
    EXPECT_EQ(requests[1].jsonObject()["page"].toInt(), 2);
    EXPECT_EQ(requests[2].jsonObject()["page"].toInt(), 3);
    // A reset starts from page 1 with an empty list.
    server.route("POST", cloudApi("/preset/get/pub"), FakeHttpReply::json(pageReply(100, 2)));
    refresh(list, true);
    EXPECT_EQ(lastBody("/preset/get/pub")["page"].toInt(), 1);
    EXPECT_EQ(list.items.size(), 2);
    EXPECT_EQ(list.items.front()->id, 100);
}

TEST_F(CloudLibraryTest, failedFirstRefreshShowsNoDataAndTheNextResetStartsAsFirstAgain) {
    server.route("POST", cloudApi("/preset/get/pub"), FakeHttpReply::status(500, "{}"));
    auto &list = library->publicList();
    // Collects the state at each notification, so the test can see the passing state at the start
    // of a refresh and not just the final one.
    QList<CloudListState> seen;
    QObject::connect(library.get(), &CloudLibraryController::changed, [&] { seen << list.state; });
    refresh(list, true);
    EXPECT_EQ(list.state, CloudListState::refreshingErrorNodata);
    EXPECT_EQ(list.indicator().result(), RefreshIndicatorController::Result::fail);
    // A failed load leaves the public list's page number where it was, so the next attempt asks
    // for the same page.
    EXPECT_EQ(list.pageNumber, 1);
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_EQ(seen.front(), CloudListState::refreshingFirst);

    seen.clear();
    server.route("POST", cloudApi("/preset/get/pub"), FakeHttpReply::json(pageReply(1, 2)));
    refresh(list, true);
    // The failure brought no data, so this attempt still counts as the first one.
    EXPECT_EQ(seen.front(), CloudListState::refreshingFirst);
    EXPECT_EQ(list.state, CloudListState::refreshSuccess);
    EXPECT_EQ(list.indicator().result(), RefreshIndicatorController::Result::success);

    // With data in hand, a later reset is a plain refresh, and a failure keeps the items on screen.
    seen.clear();
    server.route("POST", cloudApi("/preset/get/pub"), FakeHttpReply::garbage());
    refresh(list, true);
    EXPECT_EQ(seen.front(), CloudListState::refreshing);
    EXPECT_EQ(list.state, CloudListState::refreshingErrorNodata); // the reset emptied the list first
    server.route("POST", cloudApi("/preset/get/pub"), FakeHttpReply::json(pageReply(1, 2)));
    refresh(list, true);
    server.route("POST", cloudApi("/preset/get/pub"), FakeHttpReply::text("not json", "application/json"));
    // Without a reset the items already loaded are kept, so a failure here ends in refreshError
    // and not in the state for an empty list.
    refresh(list, false);
    EXPECT_EQ(list.state, CloudListState::refreshError);
    EXPECT_EQ(list.items.size(), 2);
}

TEST_F(CloudLibraryTest, unsuccessfulResetTellsItsListeners250msLater) {
    server.route("POST", cloudApi("/preset/get/pub"), FakeHttpReply::json(QJsonObject{{"success", false}}));
    auto &list = library->publicList();
    // The call runs until its first wait and returns with the refresh still open. Three
    // notifications follow: one 250 ms later for the state before the load, one when the page
    // arrives, and a last one another 250 ms after that.
    auto task = list.refreshPresetList(ListRefreshOptions{true});
    // The state before the load waits too (it is not a success yet).
    EXPECT_EQ(notifications, 0);
    // Time is moved by hand here, because finish() lets such short waits run out by themselves and
    // the delay could not be measured. Nothing may be told after 249 ms; one more completes the
    // 250.
    vt.advanceBy(249);
    EXPECT_EQ(notifications, 0);
    vt.advanceBy(1);
    EXPECT_EQ(notifications, 1);
    ASSERT_TRUE(server.waitForRequests(1));
    ASSERT_TRUE(testkit::spinUntil([&] { return notifications == 2; })); // the page's own notification
    const int afterPage = notifications;
    vt.advanceBy(249);
    QCoreApplication::processEvents();
    EXPECT_EQ(notifications, afterPage);
    vt.advanceBy(1);
    ASSERT_TRUE(finish(task));
    EXPECT_EQ(notifications, afterPage + 1);
}

TEST_F(CloudLibraryTest, aRefreshWhileOneRunsIsDropped) {
    server.route("POST", cloudApi("/preset/get/pub"), FakeHttpReply::json(pageReply(1, 2)));
    auto &list = library->publicList();
    auto first = list.refreshPresetList(ListRefreshOptions{false});
    // The first call has already marked the list busy, so this one returns a finished task without
    // sending a request or queueing one for later.
    auto second = list.refreshPresetList(ListRefreshOptions{false});
    EXPECT_TRUE(second.isReady());
    ASSERT_TRUE(finish(first));
    EXPECT_EQ(server.countTo(cloudApi("/preset/get/pub")), 1);
    EXPECT_FALSE(list.busy);
    // Once the first refresh has ended the list accepts a new one, which brings the count to 2.
    auto third = list.refreshPresetList(ListRefreshOptions{false});
    ASSERT_TRUE(finish(third));
    EXPECT_EQ(server.countTo(cloudApi("/preset/get/pub")), 2);
}

TEST_F(CloudLibraryTest, ownPresetsAskWithTheUserAndTheirOwnPageCounter) {
    signIn("tok-1", "ref-1", 77);
    server.route("POST", cloudApi("/preset/get/user"), FakeHttpReply::json(pageReply(1, 20)));
    library->storeSort(false, true, true); // never sent for own presets
    auto &own = library->ownList();
    refresh(own, true);
    refresh(own, false);
    const auto requests = server.requestsTo(cloudApi("/preset/get/user"));
    ASSERT_EQ(requests.size(), 2);
    // The sort flags set above have no key in this body; own presets add "style" and "userId"
    // instead.
    EXPECT_EQ(bodyKeys(requests[0].body),
              (QStringList{"type", "page", "pageSize", "haveUserInfo", "withActions", "style", "userId"}));
    const QJsonObject body = requests[0].jsonObject();
    EXPECT_EQ(body["type"].toInt(), queryTypeNumber(CloudPresetQueryType::user));
    EXPECT_EQ(body["userId"].toInteger(), 77);
    EXPECT_EQ(body["style"].toInt(), 0);
    EXPECT_EQ(requests[1].jsonObject()["page"].toInt(), 2);
    // The counter starts at 1 and moves on with each load: 2 after the first, 3 after the second.
    EXPECT_EQ(library->ownPresetsPage(), 3);
    // Both loads were answered with the same ids 1 to 20, and all 40 are kept: pages are appended
    // without removing duplicates.
    EXPECT_EQ(own.items.size(), 40);
    // A failed page still moves the counter on; a reset brings it back to 1.
    server.route("POST", cloudApi("/preset/get/user"), FakeHttpReply::status(502));
    refresh(own, false);
    EXPECT_EQ(library->ownPresetsPage(), 4);
    server.route("POST", cloudApi("/preset/get/user"), FakeHttpReply::json(pageReply(1, 1)));
    refresh(own, true);
    EXPECT_EQ(lastBody("/preset/get/user")["page"].toInt(), 1);
    // The reset asked for page 1 again, and the load moved the counter on by one.
    EXPECT_EQ(library->ownPresetsPage(), 2);
}

TEST_F(CloudLibraryTest, favouritesAreAGetWithPageAndSize) {
    signIn();
    server.route("GET", cloudApi("/user/preset/actions/favorites"),
                 FakeHttpReply::json(QJsonObject{{"success", true}, {"data", QJsonArray{presetJson(5)}}}));
    auto task = library->loadFavoritePage();
    ASSERT_TRUE(finish(task));
    const auto requests = server.requestsTo(cloudApi("/user/preset/actions/favorites"));
    ASSERT_EQ(requests.size(), 1);
    // Being a GET, the request carries page and size as texts in the query string and not in a
    // JSON body.
    EXPECT_EQ(requests[0].query.queryItemValue("page"), "1");
    EXPECT_EQ(requests[0].query.queryItemValue("pageSize"), "20");
    EXPECT_EQ(requests[0].header("Authorization"), "tok-1");
    ASSERT_EQ(library->favoritesList().items.size(), 1);
    EXPECT_EQ(library->favoritesList().items.front()->id, 5);
    // The reply says nothing about the end, so the list does not count as finished although it
    // holds a single preset.
    EXPECT_FALSE(library->favoritesList().isEnd);
}

TEST_F(CloudLibraryTest, hostileReplyContentLeavesAConsistentList) {
    QJsonArray list;
    // Each index divisible by 3 becomes a bare text in place of a preset map.
    for (int i = 0; i < 1200; ++i) list.append(i % 3 ? QJsonValue(presetJson(i)) : QJsonValue(QStringLiteral("junk")));
    list.append(QJsonObject{{"id", "NaN"}, {"likeCount", QJsonObject{}}, {"ampTitle", QJsonArray{1, 2}}});
    server.route("POST", cloudApi("/preset/get/pub"),
                 FakeHttpReply::json(QJsonObject{{"success", true}, {"list", list}, {"isEnd", QJsonArray{}}}));
    auto &pub = library->publicList();
    refresh(pub, true);
    EXPECT_EQ(pub.state, CloudListState::refreshSuccess);
    EXPECT_LE(pub.items.size(), CloudPresetQueries::kMaxPageItems);
    // The cut to 1000 entries comes before the texts are dropped. Indexes 0 to 999 hold 334
    // multiples of 3, and 1000 less 334 leaves 666; dropping first would have kept more.
    EXPECT_EQ(pub.items.size(), 666); // the maps among the first 1000 entries
    EXPECT_FALSE(pub.isEnd);          // a list is no truth value
}

TEST_F(CloudLibraryTest, closedFamilyResetDropsWhatWasKeptForTheDevice) {
    server.route("POST", cloudApi("/preset/get/pub"), FakeHttpReply::json(pageReply(1, 3)));
    refresh(library->publicList(), true);
    // Fills the extra items, the selected entry and the result list, so that the checks after the
    // reset start from something to clear.
    library->publicList().extraItems = library->publicList().items;
    library->storeDeviceResults(library->publicList().items.front(), library->publicList().items);
    // A copy taken before the reset. QList shares its data until one side changes, so clearing the
    // library's list leaves this one whole.
    const CloudPresetList before = library->resultList();
    library->resetForClosedFamily();
    EXPECT_FALSE(library->selectedEntry());
    EXPECT_TRUE(library->resultList().isEmpty());
    EXPECT_TRUE(library->publicList().items.isEmpty());
    EXPECT_TRUE(library->publicList().extraItems.isEmpty());
    EXPECT_EQ(before.size(), 3); // a holder of the old list keeps its own copy
}

// Each update of the library tells only its own part, so a page redraws only that part.
TEST_F(CloudLibraryTest, eachUpdateTellsOnlyItsOwnPart) {
    // Pairs each signal with a short name, so that a failure shows names in place of member
    // pointers.
    const testkit::NamedSignals<CloudLibraryController> named = {
        {"query", &CloudLibraryController::queryChanged},
        {"tab", &CloudLibraryController::tabChanged},
        {"tree", &CloudLibraryController::categoryTreeChanged},
        {"backups", &CloudLibraryController::backupsChanged},
        {"changed", &CloudLibraryController::changed},
    };
    // The rows run in order on one library, and some depend on that: "the same tab" tells nothing
    // because the row before it has already chosen tab 1. No row expects the general changed
    // signal, since these updates have narrower ones.
    const std::vector<testkit::SignalCase> cases = {
        {"a sort", [&] { library->storeSort(true, false, false); }, {"query"}},
        {"the categories", [&] { library->setSelectedCategoryIds({"3"}); }, {"query"}},
        {"the filter", [&] { library->setCategoryFilter(true); }, {"query"}},
        {"the own tab", [&] { library->setCurrentTabIndex(1); }, {"tab"}},
        {"the same tab", [&] { library->setCurrentTabIndex(1); }, {}},
        {"a tree", [&] { library->storeCategoryTree(CategoryTreeResponse{}); }, {"tree"}},
        {"the backups", [&] { library->storeBackupList({}); }, {"backups"}},
        {"a search text", [&] { library->setSearchText("lead"); }, {}}, // its own text signal tells it
    };
    for (const auto &c : cases) EXPECT_EQ(testkit::signalsTold(library.get(), named, c.change), c.told) << c.what;
}

TEST_F(CloudLibraryTest, disposalSilencesTheSearchTextFocusAndListeners) {
    int searchHeard = 0, focusHeard = 0;
    QObject::connect(&library->searchText(), &ObservableText::changed, [&] { ++searchHeard; });
    QObject::connect(&library->searchFocus(), &FocusNode::focusChanged, [&] { ++focusHeard; });
    // The focus is taken while the library is still alive, which accounts for the one focus change
    // counted at the end.
    library->searchFocus().requestFocus();
    library->pendingNotification = [] {};
    // Disposal silences the controller but does not delete it, so its members can still be read
    // below; the object itself goes in TearDown.
    disposeCloudLibraryController(*library);
    EXPECT_TRUE(library->isDisposed());
    EXPECT_TRUE(library->searchText().isDisposed());
    EXPECT_TRUE(library->searchFocus().isDisposed());
    EXPECT_FALSE(library->searchFocus().hasFocus());
    EXPECT_FALSE(library->pendingNotification);
    // Each of these calls would normally reach a listener. After disposal the counters stay as
    // they were, even for the signal emitted directly, so late callers need no check of their own.
    library->setSearchText("x");
    library->searchFocus().requestFocus();
    library->notifyUnlessDisposed();
    emit library->changed();
    EXPECT_EQ(searchHeard, 0);
    EXPECT_EQ(focusHeard, 1);
    EXPECT_EQ(notifications, 0);
}
