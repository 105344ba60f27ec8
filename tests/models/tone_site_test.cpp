/*
 * Exercises the tone-site model code from plain parsing up to real requests. The earlier tests
 * feed literal JSON, queries and failures straight into the record, query and error functions and
 * compare the results. The later ones build a client for a loopback server, run repository calls
 * to completion, and check both the bytes the server received and the value or exception that came
 * back. A failed call is passed through errorOf, which turns the exception into text, and the
 * timeout test moves a virtual clock instead of waiting.
 */
#include "app/models/site/site_addresses.h"
#include "app/models/site/tone_query.h"
#include "app/models/site/tone_records.h"
#include "app/models/site/tone_site_client.h"
#include "tests/support/await_task.h"
#include "tests/support/fake_http_server.h"
#include "tests/support/log_capture.h"
#include "tests/support/virtual_timers.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::models;

namespace {
Json parse(const char *text) {
    return Json::parse(text);
}

// The text of the exception a task ends with (QCoro::waitFor cannot hand an exception back).
template <typename T>
QCoro::Task<std::string> errorOf(QCoro::Task<T> task) {
    // The task is taken by value, so it lives in this coroutine's frame until the await below has
    // finished. An exception that does not derive from std::exception is not turned into text
    // here.
    try {
        // The awaited value is dropped, since callers want the failure text and not the result.
        co_await task;
    } catch (const std::exception &e) {
        co_return std::string(e.what());
    }
    // Reached when the task ended without throwing. The empty text then differs from the message a
    // test expects, so a call that wrongly succeeds still fails the test.
    co_return std::string();
}
} // namespace

TEST(ToneRecords, pageTotalsAndPageCountFollowTheReplyOrItsRows) {
    // A bare array has no header of its own, so the total comes from the rows' total_count. At the
    // default 24 rows a page, 57 tones need 3 pages, because two pages hold 48.
    auto list = TonePage::fromJson(parse(R"([{"id": 1, "total_count": 57}, {"id": 2, "total_count": 57}])"), 1);
    EXPECT_EQ(list.tones.size(), 2);
    EXPECT_EQ(list.total, 57);
    EXPECT_EQ(list.totalPages, 3);

    // The object form may name its rows "tones", and both the id and the total may arrive as
    // numeric text.
    auto tones = TonePage::fromJson(parse(R"({"tones": [{"id": "3"}], "totalCount": "12"})"), 1);
    EXPECT_EQ(tones.total, 12);
    EXPECT_EQ(tones.tones[0].id, 3);
    // The stated page size is capped: 2000 rows at 1000 a page would be 2 pages, and the expected
    // 7 fits only a size between 286 and 333.
    EXPECT_EQ(TonePage::fromJson(parse(R"({"data": [], "total": 2000, "page_size": 1000})"), 1).totalPages, 7);
    // A page size of 0 counts as 1, so 5 rows give 5 pages and nothing is divided by zero.
    EXPECT_EQ(TonePage::fromJson(parse(R"({"data": [], "total": 5, "page_size": 0})"), 1).totalPages, 5);
    // A reply that is neither a list nor an object yields an empty page instead of an exception,
    // and it keeps the requested page number.
    const auto odd = TonePage::fromJson(parse("42"), 3);
    EXPECT_TRUE(odd.tones.isEmpty());
    EXPECT_EQ(odd.total, 0);
    EXPECT_EQ(odd.totalPages, 0);
    EXPECT_EQ(odd.page, 3);
    EXPECT_EQ(TonePage::fromJson(parse(R"({"data": []})"), 3).page, 3);
    // A row that is not an object is treated more strictly than an odd reply: the entire page is
    // refused, not just that row.
    EXPECT_THROW(TonePage::fromJson(parse(R"([{"id": 1}, 7])"), 1), std::runtime_error);
}

TEST(ToneRecords, tonesAreReadLeniently) {
    // One reply carries many irregular fields at once, so a change to how one kind of value is
    // read shows up in its own expectation below.
    const auto t = ToneSummary::fromJson(parse(R"({
        "id": "abc", "gear": "  FULL-RIG ", "format": "nam", "platform": "ir",
        "tags": ["crunch", {"id": 4, "name": ""}, 5], "makes": [{"id": 9, "name": "Marsh"}],
        "images": [{"image_url": "https://img/1.png"}, "https://img/2.png", null, {"x": 1}],
        "user": {"username": "ann", "display_name": "  ", "is_verified": true},
        "models": [{"id": 9, "architecture": "A2", "input_level": "-12.5", "training": {"epochs": "100", "max_epochs": 100}}],
        "downloads_count": "31", "created_at": "2024-05-01T10:00:00Z", "published_at": ""})"));
    // Text that is not a number gives id 0, whereas "17" further down is read as 17.
    EXPECT_EQ(t.id, 0);
    // The default title stands in for a missing key only; a title that is present but empty stays
    // empty, as checked below.
    EXPECT_EQ(t.title, "Untitled");
    // Gear text is trimmed and compared without regard to case before it is mapped, so "  FULL-RIG
    // " becomes ampCab.
    EXPECT_EQ(t.gear, Gear::ampCab);
    // When both keys are present, "format" wins over "platform"; the latter is read when "format"
    // is missing.
    EXPECT_EQ(t.format, ToneFormat::nam);
    // Of the three entries only the plain string survives: the object has an empty name and 5 is
    // neither text nor an object.
    ASSERT_EQ(t.tags.size(), 1);
    EXPECT_EQ(t.tags[0].name, "crunch");
    EXPECT_EQ(t.makes[0].id, QString("9"));
    // Objects with an image_url and bare strings are both accepted in reply order, while null and
    // an object without that key are skipped.
    EXPECT_EQ(t.images, (QStringList{"https://img/1.png", "https://img/2.png"}));
    ASSERT_TRUE(t.creator);
    EXPECT_EQ(t.creator->username, "ann");
    // A display name made of blanks counts as absent, so the optional stays empty and does not
    // hold spaces.
    EXPECT_FALSE(t.creator->displayName);
    EXPECT_TRUE(t.creator->isVerified);
    // The reply has no count of its own, so the length of the models list is used.
    EXPECT_EQ(t.modelsCount, 1);
    EXPECT_EQ(t.downloadsCount, 31);
    EXPECT_TRUE(t.createdAt);
    EXPECT_FALSE(t.publishedAt);
    ASSERT_EQ(t.models.size(), 1);
    EXPECT_EQ(t.models[0].architecture, QString("a2"));
    EXPECT_EQ(t.models[0].inputLevel, -12.5);
    EXPECT_EQ(t.models[0].name, "Model");
    // Epoch counts are stricter than downloads_count: the text "100" is ignored here, while the
    // plain number in max_epochs is taken.
    EXPECT_FALSE(t.models[0].training->epochs);
    EXPECT_EQ(t.models[0].training->maxEpochs, 100);

    EXPECT_EQ(ToneSummary::fromJson(parse(R"({"id": "17", "title": ""})")).id, 17);
    EXPECT_EQ(ToneSummary::fromJson(parse(R"({"title": ""})")).title, "");
    EXPECT_EQ(ToneSummary::fromJson(parse(R"({"gear": "AMP"})")).gear, Gear::amp);
    // An unknown gear leaves the optional empty instead of falling back to some default gear.
    EXPECT_FALSE(ToneSummary::fromJson(parse(R"({"gear": "synth"})")).gear);
    EXPECT_EQ(ToneSummary::fromJson(parse(R"({"platform": "ir"})")).format, ToneFormat::ir);
    // A username at the top level also makes a creator, unless it is blank.
    EXPECT_EQ(ToneSummary::fromJson(parse(R"({"username": "flat"})")).creator->username, "flat");
    EXPECT_FALSE(ToneSummary::fromJson(parse(R"({"username": " "})")).creator);
}

TEST(ToneRecords, downloadAddressesSizesAndInfoDigest) {
    setToneSiteWebAddress("https://site.example");
    ToneModel m;
    m.id = 9;
    m.modelUrl = "r2://bucket/models/My Amp.nam";
    EXPECT_EQ(modelDownloadAddress(m), "https://site.example/api/files/models/9/My%20Amp.nam");
    m.modelUrl = "ftp://files/x.nam";
    EXPECT_EQ(modelDownloadAddress(m), "ftp://files/x.nam");
    m.id = 0;
    m.modelUrl = "models/x.nam";
    // With id 0 a relative path comes back as it was, because no site address is built for it.
    EXPECT_EQ(modelDownloadAddress(m), "models/x.nam");

    // The unit is chosen before rounding: 1048575 bytes is one short of a megabyte, so it stays in
    // KB and rounds up to "1024 KB". A zero fraction is not printed.
    const struct {
        qint64 bytes;
        const char *text;
    } sizes[] = {{1023, "1023 B"}, {1024, "1 KB"}, {1536, "1.5 KB"}, {1048575, "1024 KB"}, {1048576, "1 MB"}, {2097152, "2 MB"}};
    for (const auto &s : sizes) EXPECT_EQ(formatByteSize(s.bytes), s.text) << s.bytes;

    ToneModel model = ToneModel::fromJson(parse(R"({"id": 5, "name": "Plexi", "created_at": "2024-01-02T03:04:05.000Z"})"));
    ToneSummary tone;
    tone.id = 77;
    const OrderedJson info = downloadInfoMap(model, tone);
    // The text keeps insertion order, which is why createTime comes after name here although it
    // sorts before it.
    EXPECT_EQ(downloadInfoJson(info),
              R"({"name":"Plexi","createTime":"2024-01-02T03:04:05.000Z","userId":"","modelKey":"id:5","toneId":77})");
    // The digest is over the key-sorted form.
    const QByteArray sorted = R"({"createTime":"2024-01-02T03:04:05.000Z","modelKey":"id:5","name":"Plexi","toneId":77,"userId":""})";
    EXPECT_EQ(infoDigest(info), QCryptographicHash::hash(sorted, QCryptographicHash::Md5).toHex());
    // Without a tone the key is still present and holds 0.
    EXPECT_EQ(downloadInfoMap(model, std::nullopt)["toneId"], 0);
}

TEST(ToneQuery, parametersGoOutInOrderWithFixedFilters) {
    ToneQuery q;
    q.text = "  plexi crunch ";
    const OrderedJson p = toRpcParams(q);
    std::vector<std::string> keys;
    // Keys are collected by walking the object, so the comparison covers their order as well as
    // their presence.
    for (auto it = p.begin(); it != p.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"query_term", "page_number", "page_size", "order_by", "tag_names",
                                              "make_names", "gear_filters", "is_calibrated", "size_filters", "usernames",
                                              "platform_filter", "architecture_filter", "verified_only",
                                              "requesting_user_id"}));
    // The text is trimmed on its way out, and the query itself keeps its spaces, as the next check
    // shows.
    EXPECT_EQ(p["query_term"], "plexi crunch");
    EXPECT_EQ(q.text, "  plexi crunch ");
    EXPECT_EQ(p["page_size"], 24);
    // The query's own sort is sent even though there is search text; choosing bestMatch for text
    // is left to effectiveSort.
    EXPECT_EQ(p["order_by"], "trending");
    // With no gear chosen the filter is not left open but set to amp-cab; a chosen gear replaces
    // it, as "pedal" does below.
    EXPECT_EQ(p["gear_filters"], OrderedJson::array({"amp-cab"}));
    EXPECT_EQ(p["platform_filter"], "nam");
    EXPECT_EQ(p["verified_only"], false);
    EXPECT_EQ(p["architecture_filter"], "2");
    // Unused filters are sent as null and their keys are not left out.
    EXPECT_TRUE(p["tag_names"].is_null());

    const ToneQuery changed = copyQuery(q, 1, QString("fuzz"), Gear::pedal, ToneSort::newest, QString("custom"));
    // Arguments left out of copyQuery keep the values of the source query, so turning a page loses
    // no filter.
    const ToneQuery paged = copyQuery(changed, 4);
    EXPECT_EQ(paged.page, 4);
    EXPECT_EQ(paged.text, "fuzz");
    EXPECT_EQ(paged.gear, Gear::pedal);
    EXPECT_EQ(paged.sort, ToneSort::newest);
    EXPECT_EQ(paged.architecture, "custom");
    EXPECT_EQ(toRpcParams(paged)["gear_filters"], OrderedJson::array({"pedal"}));
    // Blank text does not count as a search: " x " selects bestMatch, two spaces select trending.
    EXPECT_EQ(effectiveSort(std::nullopt, " x "), ToneSort::bestMatch);
    EXPECT_EQ(effectiveSort(std::nullopt, "  "), ToneSort::trending);
}

TEST(ToneSiteErrors, messagesFollowStatusKindAndBody) {
    // For 401, 404 and 429 the fixed text wins over the body. Other statuses take the first usable
    // text in the body, trimmed, so an empty "error" gives way to "message". The 502 body is a
    // JSON string and not an object, so the general text with the code is used.
    const struct {
        std::optional<TransportFailure> failure;
        std::optional<int> status;
        const char *body;
        const char *message;
    } cases[] = {
        {std::nullopt, 404, R"({"message": "no such tone"})", "The requested resource was not found (404)."},
        {std::nullopt, 500, R"({"detail": "  db down  "})", "db down"},
        {std::nullopt, 502, R"("<html>bad gateway</html>")", "TONE3000 request failed (502)."},
        {std::nullopt, 400, R"({"error": "", "message": "bad page"})", "bad page"},
        {std::nullopt, 401, R"({"message": "x"})", "TONE3000 API rejected the credentials (401). Check your bearer token."},
        {std::nullopt, 429, "null", "TONE3000 rate limit reached (429). Please retry in a minute."},
        {TransportFailure::timeout, std::nullopt, "null", "The TONE3000 server took too long to respond."},
        {TransportFailure::cancelled, std::nullopt, "null", "The request was cancelled."},
        {TransportFailure::connection, std::nullopt, "null", "Could not reach TONE3000. Check your network connection."},
        {TransportFailure::other, std::nullopt, "null", "Network request failed."},
    };
    for (const auto &c : cases) {
        const auto e = toToneApiException(c.failure, c.status, Json::parse(c.body));
        EXPECT_EQ(e.message(), c.message) << c.message;
        EXPECT_EQ(e.statusCode(), c.status);
    }
    // Without a status the label in brackets is "network" in place of a number.
    EXPECT_EQ(toToneApiException(TransportFailure::timeout, std::nullopt, std::nullopt).toString(),
              "ToneApiException(network): The TONE3000 server took too long to respond.");
    // The limit is 240 characters of the original text; the ellipsis is added on top, so 241
    // letters give 241 characters again.
    EXPECT_EQ(truncateMessage(QString(240, 'a')), QString(240, 'a'));
    EXPECT_EQ(truncateMessage(QString(241, 'a')), QString(240, 'a') + QChar(0x2026));
    EXPECT_EQ(ToneNotFoundException(42).toString(), "ToneNotFoundException: tone 42 was not found");
}

TEST(ToneSiteErrors, baseAddressMustBeAbsoluteHttps) {
    // The result ends in exactly one slash, whether or not the input had one.
    EXPECT_EQ(checkedBaseUrl("https://site.example/rest/v1"), "https://site.example/rest/v1/");
    EXPECT_EQ(checkedBaseUrl("https://site.example/rest/v1/"), "https://site.example/rest/v1/");
    for (const char *bad : {"rest/v1", "", "http://site.example/rest/v1", "file:///etc/rest/v1"}) {
        try {
            checkedBaseUrl(bad);
            // Reached only if the address was accepted. An exception of another type leaves the
            // loop and fails the test as well.
            ADD_FAILURE() << bad;
        } catch (const std::invalid_argument &e) {
            EXPECT_NE(std::string(e.what()).find("Must be an absolute URL"), std::string::npos);
        }
    }
}

class ToneSiteOverHttp : public ::testing::Test {
protected:
    void SetUp() override {
        // The fake server's address is plain HTTP, which the base address check otherwise refuses,
        // so the switch is set before the client is built.
        setAllowLoopbackHttp(true);
        ASSERT_TRUE(server.isListening());
        ToneSiteConfig c;
        c.baseUrl = server.baseUrl() + "/rest/v1";
        c.apiKey = "secret-key-of-the-site";
        client = std::make_unique<ToneSiteClient>(c);
    }
    // The switch is set through a free function and outlives the fixture, so it is put back for
    // the tests that follow.
    void TearDown() override { setAllowLoopbackHttp(false); }
    testkit::FakeHttpServer server;
    // Declared after the server, so it is destroyed first and the server outlives the client that
    // talks to it.
    std::unique_ptr<ToneSiteClient> client;
};

TEST_F(ToneSiteOverHttp, searchSendsTheQueryWithTheKeyAndReadsThePage) {
    QJsonArray rows;
    rows.append(QJsonObject{{"id", 11}, {"title", "Plexi"}, {"total_count", 30}});
    server.route("POST", "/rest/v1/rpc/search_tones_a2", testkit::FakeHttpReply::json(rows));
    // Started before the request, so that lines logged while sending are captured too.
    testkit::LogCapture log;
    ToneRepository repo(*client);
    ToneQuery q;
    q.page = 2;
    const auto page = testkit::awaitTask(repo.searchTones(q));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->tones.size(), 1);
    EXPECT_EQ(page->tones[0].title, "Plexi");
    EXPECT_EQ(page->page, 2);
    // 30 tones at 24 a page make 2 pages, although the reply holds a single row.
    EXPECT_EQ(page->totalPages, 2);
    ASSERT_EQ(server.requests().size(), 1);
    const auto &r = server.requests()[0];
    EXPECT_EQ(r.header("apikey"), "secret-key-of-the-site");
    EXPECT_FALSE(r.hasHeader("Authorization"));
    EXPECT_EQ(r.header("User-Agent"), "tone3000_sdk/0.2.0");
    EXPECT_EQ(r.jsonObject().value("page_number").toInt(), 2);
    // The order is checked on the raw body because a QJsonObject does not keep the order of its
    // keys.
    EXPECT_TRUE(r.body.startsWith("{\"query_term\":\"\",\"page_number\":2,"));
    // Searching for the first part of the key also catches a line that shows it shortened.
    for (const auto &line : log.lines()) EXPECT_FALSE(line.contains("secret-key")) << line.toStdString();
}

TEST_F(ToneSiteOverHttp, headersTheCallerSetAreKept) {
    server.route("POST", "/rest/v1/rpc/ping", testkit::FakeHttpReply::json(QJsonObject{{"ok", true}}));
    // The client adds its own apikey when none is given, so a caller's value has to win over that
    // default.
    const auto reply = testkit::awaitTask(client->callRpc("ping", OrderedJson::object(), {{"apikey", "own"}, {"Authorization", "Bearer mine"}}));
    ASSERT_TRUE(reply);
    EXPECT_EQ((*reply)["ok"], true);
    EXPECT_EQ(server.requests()[0].header("apikey"), "own");
    EXPECT_EQ(server.requests()[0].header("Authorization"), "Bearer mine");
}

TEST_F(ToneSiteOverHttp, toneDetailsOrNotFound) {
    // Queued replies are used up in order: a full tone first, then a JSON null, then an empty
    // array.
    server.enqueue("POST", "/rest/v1/rpc/get_tone_with_models",
                   testkit::FakeHttpReply::json(QJsonObject{{"id", 42}, {"title", "Twin"}, {"models", QJsonArray{QJsonObject{{"id", 7}, {"name", "Clean"}, {"model_url", "https://f/x.nam"}}}}}));
    server.enqueue("POST", "/rest/v1/rpc/get_tone_with_models", testkit::FakeHttpReply::text("null", "application/json"));
    server.enqueue("POST", "/rest/v1/rpc/get_tone_with_models", testkit::FakeHttpReply::json(QJsonArray{}));
    ToneRepository repo(*client);
    const auto tone = testkit::awaitTask(repo.getToneWithModels(42));
    ASSERT_TRUE(tone);
    ASSERT_EQ(tone->models.size(), 1);
    EXPECT_EQ(tone->models[0].modelKey(), "id:7");
    const auto sent = server.requests()[0].body;
    EXPECT_EQ(sent, R"({"tone_id":42,"architectures":null,"requesting_user_id":null})");
    // Takes the two remaining replies. Neither carries a tone, so both end as not found although
    // the request itself succeeded.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(testkit::awaitTask(errorOf(repo.getToneWithModels(42))), "ToneNotFoundException: tone 42 was not found");
}

TEST_F(ToneSiteOverHttp, failedRepliesBecomeToneApiExceptions) {
    server.route("POST", "/rest/v1/rpc/search_tones_a2", testkit::FakeHttpReply::json(QJsonObject{{"message", "gone"}}, 404));
    ToneRepository repo(*client);
    EXPECT_EQ(testkit::awaitTask(errorOf(repo.searchTones(ToneQuery()))),
              "ToneApiException(404): The requested resource was not found (404).");
}

TEST_F(ToneSiteOverHttp, aServerThatNeverAnswersTimesOut) {
    testkit::ScopedVirtualTime vt;
    server.route("POST", "/rest/v1/rpc/search_tones_a2", testkit::FakeHttpReply::hang());
    ToneRepository repo(*client);
    // A QCoro task starts running when it is created, so the request goes out before anything
    // awaits it.
    auto task = errorOf(repo.searchTones(ToneQuery()));
    // The request travels over a real socket, so its arrival is awaited before the virtual clock
    // is moved.
    ASSERT_TRUE(server.waitForRequests(1));
    vt.advanceBy(20000 + 40000);
    EXPECT_EQ(testkit::awaitTask(task), "ToneApiException(network): The TONE3000 server took too long to respond.");
    // Let go after the result has been read, so the task can only have ended through its timeout
    // and not through a late reply.
    server.releaseHanging();
}
