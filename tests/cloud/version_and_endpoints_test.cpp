/*
 * Checks the version check, the lenient JSON readers, the maintenance state, gateway and picture
 * addresses, file downloads, cache folders, the category tree and the app-wide service registry.
 * Most tests route or queue a reply on the fake server, run one service call, then look at both
 * the result and the request that arrived. The three suite names built on CloudFixture are
 * aliases, so each of their tests starts with a fresh fixture. The remaining tests call the
 * readers and writers directly.
 */
#include "app/cloud/category_tree.h"
#include "app/cloud/server_info.h"
#include "app/cloud/version_check.h"
#include "app/frame/version.h"
#include "tests/cloud/cloud_fixture.h"

#include <QDir>
#include <QJsonArray>

using namespace zyvo;
using namespace zyvo::cloud;
using namespace zyvo::cloudtest;
using testkit::FakeHttpReply;

using VersionCheckTest = CloudFixture;

namespace {

// Takes any JSON value, so a test can send a null latest as well as a map.
QJsonObject replyWithLatest(const QJsonValue &latest) {
    return QJsonObject{{"success", true}, {"data", QJsonObject{{"configured", true}, {"latest", latest}}}};
}

} // namespace

TEST_F(VersionCheckTest, sendsThePackedCodeAsQueryAndReadsTheReply) {
    // The kinds are mixed on purpose: "1" has to become true, "66" the number 66, 12.9 is cut to
    // 12, "abc" falls to 0, and a single text where a list of notes belongs gives an empty list.
    server.route("GET", cloudApi("/version/check"),
                 FakeHttpReply::json(QJsonObject{
                     {"success", true},
                     {"message", "ok"},
                     {"data", QJsonObject{{"configured", "1"},
                                          {"currentVersionCode", "66"},
                                          {"matched", false},
                                          {"latest", QJsonObject{{"version", "1.2.4"},
                                                                 {"versionCode", 12.9},
                                                                 {"status", "abc"},
                                                                 {"releaseNotes", "single"},
                                                                 {"publishedAtTs", 1700000000}}}}}}));
    const auto result = run(services->versions().checkVersion(16909101));
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests()[0].method, "GET");
    EXPECT_EQ(server.requests()[0].query.queryItemValue("versionCode"), "16909101");
    ASSERT_TRUE(result.success);
    EXPECT_EQ(result.message, "ok");
    // The body has no statusCode of its own, so this is the status of the HTTP reply.
    EXPECT_EQ(result.statusCode, 200);
    ASSERT_TRUE(result.data);
    EXPECT_EQ(result.data->configured, true);
    EXPECT_EQ(result.data->currentVersionCode, 66);
    EXPECT_EQ(result.data->matched, false);
    EXPECT_FALSE(result.data->updateFlag);
    ASSERT_TRUE(result.data->latest);
    const AppRelease &latest = *result.data->latest;
    EXPECT_EQ(latest.version, "1.2.4");
    EXPECT_EQ(latest.versionCode, 12);
    EXPECT_EQ(latest.status, 0);
    EXPECT_TRUE(latest.releaseNotes.isEmpty());
    // The missing publishedAt prints as nothing after its equals sign instead of being left out.
    EXPECT_EQ(latest.toString(), "AppRelease(version=1.2.4, versionCode=12, status=0, publishedAt=, publishedAtTs=1700000000)");
}

TEST_F(VersionCheckTest, failuresBecomeUnsuccessfulResults) {
    struct Case {
        const char *name;
        FakeHttpReply reply;
        QString message;
    };
    // Missing or null data gives "Data is Empty" even where the server sent its own message. Data
    // that is present but unreadable gives the other text. Unlike versionCode, the timestamp is
    // strict: "17" as text fails the whole reply, and so does 1.0e104, far above the 64-bit limit
    // of about 9.2e18.
    const Case cases[] = {
        {"no data, even with a server message",
         FakeHttpReply::json(QJsonObject{{"success", true}, {"message", "hello"}}), "Data is Empty"},
        {"null data", FakeHttpReply::json(QJsonObject{{"success", true}, {"data", QJsonValue()}}), "Data is Empty"},
        {"data not a map", FakeHttpReply::json(QJsonObject{{"success", true}, {"data", 5}}), "Not Find fromJson Function"},
        {"timestamp as text",
         FakeHttpReply::json(replyWithLatest(QJsonObject{{"version", "1.0.0"}, {"publishedAtTs", "17"}})),
         "Not Find fromJson Function"},
        {"timestamp beyond any 64-bit number",
         FakeHttpReply::json(replyWithLatest(QJsonObject{{"version", "1.0.0"}, {"publishedAtTs", 1.0e104}})),
         "Not Find fromJson Function"},
        {"garbage", FakeHttpReply::garbage(), ""},
        {"server error", FakeHttpReply::json(QJsonObject{{"error", "down"}}, 503), "Data is Empty"},
    };
    for (const auto &c : cases) {
        server.enqueue("GET", cloudApi("/version/check"), c.reply);
        const auto result = run(services->versions().checkVersion(1));
        EXPECT_FALSE(result.success) << c.name;
        EXPECT_FALSE(result.data) << c.name;
        // An empty expected message means that the wording is left open for that case.
        if (!c.message.isEmpty()) { EXPECT_EQ(result.message, c.message) << c.name; }
    }
    // The outermost check, reached here without the server: a decoded reply that is a list and not
    // a map has its own message.
    EXPECT_EQ(toTypedApiResult<int>(QVariant(QVariantList{}), {}).message, "request result format error !!");
}

TEST_F(VersionCheckTest, updateIsAvailableOnlyForANewerLatestRelease) {
    const qint64 app = frame::versionToNumber("1.2.3.45");
    // Spells out the packing, since the cases below depend on it: each part takes one byte, the
    // first being the most significant.
    ASSERT_EQ(app, ((1 * 256 + 2) * 256 + 3) * 256 + 45);
    struct Case {
        QJsonValue latest;
        std::optional<bool> expected;
    };
    // With the missing fourth part counted as 0, 1.2.4 packs to 16909312, above the app's
    // 16909101, while 1.2.3 packs to 16909056, below it. An equal version is no update. Unreadable
    // text answers false, but an empty version or a null latest gives no answer at all.
    const Case cases[] = {
        {QJsonObject{{"version", "1.2.4"}}, true},
        {QJsonObject{{"version", "1.2.3"}}, false},
        {QJsonObject{{"version", "1.2.3.45"}}, false},
        {QJsonObject{{"version", "nonsense"}}, false},
        {QJsonObject{{"version", ""}}, std::nullopt},
        {QJsonValue(), std::nullopt},
    };
    for (const auto &c : cases) {
        server.enqueue("GET", cloudApi("/version/check"), FakeHttpReply::json(replyWithLatest(c.latest)));
        const auto outcome = run(checkForUpdate(services->versions(), app));
        // The reply is kept even when no answer can be given, so callers can tell "nothing to
        // compare" from a failed check, where the reply is missing too.
        EXPECT_TRUE(outcome.reply) << textForm(c.latest).toStdString();
        EXPECT_EQ(outcome.updateAvailable, c.expected) << textForm(c.latest).toStdString();
    }
    server.enqueue("GET", cloudApi("/version/check"), FakeHttpReply::json(QJsonObject{{"success", true}}));
    const auto failed = run(checkForUpdate(services->versions(), app));
    EXPECT_FALSE(failed.reply);
    EXPECT_FALSE(failed.updateAvailable);
}

TEST(LenientReads, convertWhatTheyCan) {
    // lenientInt always yields a number: decimals are cut towards zero, so -3.7 becomes -3, and
    // unreadable text or a boolean gives 0.
    EXPECT_EQ(lenientInt(QJsonValue("12")), 12);
    EXPECT_EQ(lenientInt(QJsonValue(12.9)), 12);
    EXPECT_EQ(lenientInt(QJsonValue(-3.7)), -3);
    EXPECT_EQ(lenientInt(QJsonValue("abc")), 0);
    EXPECT_EQ(lenientInt(QJsonValue(true)), 0);
    EXPECT_EQ(asFlag(QJsonValue("1")), true);
    EXPECT_EQ(asFlag(QJsonValue("0")), false);
    EXPECT_EQ(asFlag(QJsonValue("true")), true);
    // Other words, "yes" included, read as false; only null leaves the flag without a value.
    EXPECT_EQ(asFlag(QJsonValue("yes")), false);
    EXPECT_EQ(asFlag(QJsonValue()), std::nullopt);
    EXPECT_EQ(asText(QJsonValue(5)), "5");
    EXPECT_EQ(asReal(QJsonValue("2.5")), 2.5);
    // The capture has to exist before the failing read, or the logged line would be missed.
    testkit::LogCapture log;
    EXPECT_EQ(asInteger(QJsonValue("x1")), std::nullopt);
    EXPECT_TRUE(log.contains("asT<int>"));
    // A null note becomes an empty text and keeps its place, so three entries stay three and later
    // ones do not move up.
    auto release = AppRelease::fromJson(QJsonObject{{"version", 1.5}, {"title", QJsonValue()}, {"releaseNotes", QJsonArray{"a", QJsonValue(), 3}}});
    ASSERT_TRUE(release);
    EXPECT_EQ(release->version, "1.5");
    EXPECT_EQ(release->title, "");
    EXPECT_EQ(release->releaseNotes, (QStringList{"a", "", "3"}));
}

using ServerInfoTest = CloudFixture;

TEST_F(ServerInfoTest, maintenanceFlagFollowsOnlyATruthValue) {
    ServerInfoMonitor monitor(core());
    QList<bool> changes;
    QObject::connect(&monitor, &ServerInfoMonitor::serviceAvailableChanged, [&](bool a) { changes << a; });
    struct Step {
        FakeHttpReply reply;
        bool availableAfter;
    };
    // The steps share one monitor, so each starts from the state the last one left. Text such as
    // "yes" and an unreadable reply change nothing; a real false is what brings the service back.
    const Step steps[] = {
        {FakeHttpReply::json(QJsonObject{{"maintenance", true}}), false},
        {FakeHttpReply::json(QJsonObject{{"maintenance", "yes"}}), false},
        {FakeHttpReply::garbage(), false},
        {FakeHttpReply::json(QJsonObject{{"maintenance", false}}), true},
    };
    int i = 0;
    for (const auto &step : steps) {
        server.route("POST", "/info", step.reply);
        auto t = monitor.fetchServerInfo("v1.2.3+45");
        EXPECT_TRUE(testkit::awaitDone(t));
        EXPECT_EQ(monitor.serviceAvailable(), step.availableAfter) << i++;
    }
    // Four fetches but two signals: one is sent when the state changes, not for every reply.
    EXPECT_EQ(changes, (QList<bool>{false, true}));
    // Compared byte for byte, so key order and the unescaped plus sign both count.
    EXPECT_EQ(server.requests()[0].body, R"({"app":"v1.2.3+45","platform":")" + ServerInfoMonitor::platformName().toUtf8() + "\"}");
    EXPECT_FALSE(server.requests()[0].hasHeader("Authorization"));
}

TEST_F(ServerInfoTest, secondCallWhileOneRunsSendsNothing) {
    ServerInfoMonitor monitor(core());
    server.route("POST", "/info", FakeHttpReply::json(QJsonObject{{"maintenance", false}}));
    // The task starts running when called and waits for its reply. The second call must follow
    // without awaiting the first, or there would be nothing in flight to find.
    auto first = monitor.fetchServerInfo("v1");
    auto second = monitor.fetchServerInfo("v1");
    // The second task is already finished, so its caller does not wait for the running fetch and
    // must not take it as a sign of fresh data.
    EXPECT_TRUE(second.isReady());
    EXPECT_TRUE(testkit::awaitDone(first));
    EXPECT_EQ(server.requests().size(), 1);
    // The flag has to be cleared at the end, or later fetches would be turned away as well.
    EXPECT_FALSE(monitor.inFlight());
}

using EndpointsTest = CloudFixture;

TEST_F(EndpointsTest, productionGatewayUnlessTheTestGatewayIsSwitchedOn) {
    const CloudEndpoints defaults = CloudEndpoints::fromPreferences();
    EXPECT_EQ(defaults.activeGateway(), CloudEndpoints::defaultProductionGateway());
    EXPECT_EQ(defaults.cloudApiBase(), CloudEndpoints::defaultProductionGateway() + "/cloud");
    EXPECT_EQ(defaults.accountServiceBase(), CloudEndpoints::defaultProductionGateway() + "/uc");

    // Two settings work together: this one selects the test gateway, the next holds its address.
    frame::preferences()->setBool(CloudEndpoints::kUseTestGatewayKey, true);
    frame::preferences()->setString(CloudEndpoints::kTestGatewayKey, "https://staging.example.com/");
    // The trailing slash is dropped, so adding "/cloud" does not produce a double one. Preferences
    // are read again by each fromPreferences call, while earlier objects keep what they had.
    EXPECT_EQ(CloudEndpoints::fromPreferences().activeGateway(), "https://staging.example.com");

    // A gateway that would carry tokens in the clear is refused; loopback is allowed for development.
    frame::preferences()->setString(CloudEndpoints::kTestGatewayKey, "http://staging.example.com");
    // The fallback is the default test gateway, not the production one, because the switch is
    // still on.
    EXPECT_EQ(CloudEndpoints::fromPreferences().activeGateway(), CloudEndpoints::defaultTestGateway());
    frame::preferences()->setString(CloudEndpoints::kTestGatewayKey, "http://127.0.0.1:8080");
    EXPECT_EQ(CloudEndpoints::fromPreferences().activeGateway(), "http://127.0.0.1:8080");

    // The stored region never changes an address.
    frame::setStringPref("userSettings", R"({"isGlobal":true,"domainCn":"https://cn.example.com"})");
    EXPECT_EQ(CloudEndpoints::fromPreferences().activeGateway(), "http://127.0.0.1:8080");
}

TEST_F(EndpointsTest, pictureAddressesCarryTheKeyAndSize) {
    const QString base = "https://api.example.com/cloud";
    // Without a key there is no address at all, so callers have to handle the missing value.
    EXPECT_FALSE(pictureUrl(base, ""));
    EXPECT_EQ(pictureUrl(base, "k"), base + "/upload/pic/get?key=k");
    EXPECT_EQ(pictureUrl(base, "k", true), base + "/upload/pic/get?key=k&w=150&h=150");
    // The last argument asks for the smaller size and replaces 150 by 50 on both sides.
    EXPECT_EQ(pictureUrl(base, "k", true, true), base + "/upload/pic/get?key=k&w=50&h=50");
    // Left as it is, the ampersand would cut the key down to "a" and turn the rest into an item of
    // its own.
    EXPECT_EQ(pictureUrl(base, "a&b=c d"), base + "/upload/pic/get?key=a%26b%3Dc%20d");
}

TEST_F(EndpointsTest, downloadByKeySendsOnlyTheAcceptHeader) {
    // Signed in on purpose: the missing Authorization header below says something only when there
    // is a token that could have been sent.
    signIn();
    server.route("GET", cloudApi("/upload/get"), [](const testkit::FakeHttpRequest &r) {
        // The length is given because the first byte is zero; without it the array would end there
        // and be empty.
        if (r.query.queryItemValue("key", QUrl::FullyDecoded) == "file 1") return FakeHttpReply::bytes(QByteArray("\x00\x01\x02", 3));
        return FakeHttpReply::status(404, "nope");
    });
    const auto bytes = run(services->files().downloadByKey("file 1"));
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, QByteArray("\x00\x01\x02", 3));
    const auto &r = server.requests()[0];
    EXPECT_EQ(r.header("Accept"), "application/octet-stream");
    EXPECT_FALSE(r.hasHeader("Authorization"));
    EXPECT_FALSE(r.hasHeader("cookie"));
    EXPECT_FALSE(run(services->files().downloadByKey("other")));
    EXPECT_FALSE(run(services->files().downloadByKey("")));
    // Three calls but two requests: the empty key is turned down before anything is sent, while
    // "other" reaches the server and gets the 404.
    EXPECT_EQ(server.requests().size(), 2);
}

TEST_F(EndpointsTest, aDownloadKeyCannotAddQueryItemsOrAFragment) {
    server.route("GET", cloudApi("/upload/get"), FakeHttpReply::bytes(QByteArray("ok")));
    ASSERT_TRUE(run(services->files().downloadByKey("presets/a b&c=d#e")));
    const auto &r = server.requests()[0];
    // Sent raw, this key would fall apart into the key "presets/a b", a second item c=d and the
    // fragment e. One item means it arrived whole.
    EXPECT_EQ(r.query.queryItems(QUrl::FullyDecoded).size(), 1);
    EXPECT_EQ(r.query.queryItemValue("key", QUrl::FullyDecoded), "presets/a b&c=d#e");
}

// Looks at the disk as well as the return value, and so also fixes that each folder sits directly
// under the cache root by its plain name.
TEST_F(EndpointsTest, cacheFoldersArePreparedInTheCacheDirectory) {
    CacheFolders folders(dir.filePath("cache"));
    for (const char *name : {"http", "zip", "file"}) {
        EXPECT_TRUE(folders.ensureCacheFolder(name));
        EXPECT_TRUE(QDir(dir.filePath(QString("cache/") + name)).exists());
    }
}

TEST_F(EndpointsTest, languageHookSetsBothLanguages) {
    // One call must reach both the core and the account part, since each keeps a language of its
    // own.
    services->setLanguage("zh-CN");
    EXPECT_EQ(core().language(), "zh-CN");
    EXPECT_EQ(services->auth().language(), "zh-CN");
    server.route("GET", cloudApi("/category/tree"), FakeHttpReply::json(QJsonObject{{"tree", QJsonArray{}}}));
    const auto tree = run(services->categories().requestCategoryTree());
    // The reply body has no success key, so this value is added on the way to the caller.
    EXPECT_EQ(tree.value("success"), true);
    EXPECT_EQ(server.requests()[0].header("Accept-Language"), "zh-CN");
}

TEST(CategoryTree, readsDefaultsNestedNodesAndWritesTheSameJson) {
    // An empty object is a valid tree with defaults, not a failure.
    auto empty = categoryTreeFromJson(QJsonObject{});
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->outputFile, "");
    EXPECT_FALSE(empty->success);
    EXPECT_EQ(empty->total, 0);
    EXPECT_TRUE(empty->tree.isEmpty());

    const QByteArray text =
        R"({"outputFile":"c.json","success":true,"total":2,"tree":[{"id":1,"parentId":0,"name":"Amp","name_tag":"amp",)"
        R"("value":"v","note":"","children":[{"id":2,"parentId":1,"name":"Clean","name_tag":"","value":"","note":"n",)"
        R"("children":[]}]}]})";
    auto tree = categoryTreeFromJson(QJsonDocument::fromJson(text).object());
    ASSERT_TRUE(tree);
    ASSERT_EQ(tree->tree.size(), 1);
    EXPECT_EQ(tree->tree[0].children[0].name, "Clean");
    // Byte equality also fixes the key order. QJsonObject sorts its keys, which would put children
    // first, so the writer has to set the order itself.
    EXPECT_EQ(categoryTreeToJsonText(*tree), text);
    EXPECT_EQ(categoryTreeFromJson(categoryTreeToJson(*tree)), tree);

    auto leaf = categoryNodeFromJson(QJsonObject{{"id", 3}});
    ASSERT_TRUE(leaf);
    EXPECT_TRUE(leaf->children.isEmpty());
    // A leaf still writes its empty children array, so the key is there for every node.
    EXPECT_EQ(categoryNodeToJson(*leaf).value("children"), QJsonArray{});
}

TEST(CategoryTree, wrongKindsFailTheWholeRead) {
    // Strict, unlike the lenient readers: "1" is not accepted as an id. One bad value, even in a
    // child two levels down, refuses the whole tree instead of dropping that node.
    const char *bad[] = {
        R"({"tree":[{"id":"1"}]})",
        R"({"tree":{"id":1}})",
        R"({"tree":[5]})",
        R"({"tree":[{"id":1,"children":[{"name":4}]}]})",
        R"({"total":"2"})",
    };
    for (const char *json : bad) EXPECT_FALSE(categoryTreeFromJson(QJsonDocument::fromJson(json).object())) << json;

    // A hostile depth is refused instead of recursing without end.
    QByteArray deep;
    // Each pass adds an object and an array, about 400 nested levels in all, which the Qt parser
    // still accepts. That matters because unparsed text would give an empty object, and that reads
    // as a valid tree; the refusal therefore comes from the reader's own depth limit.
    for (int i = 0; i < 200; ++i) deep += R"({"children":[)";
    deep += "{}";
    for (int i = 0; i < 200; ++i) deep += "]}";
    EXPECT_FALSE(categoryTreeFromJson(QJsonDocument::fromJson(R"({"tree":[)" + deep + "]}").object()));
}

TEST(UserBackupText, namesIdNameAndStatus) {
    EXPECT_EQ((UserBackup{.id = 7, .name = "Live set", .status = "1"}).toString(), "UserBackup(id=7, name=Live set, status=1)");
}

TEST_F(EndpointsTest, appWideRegistryTakesTheLanguageHookAndTheConfiguredGateway) {
    // Ownership moves to the registry and the fixture's pointer is left empty, so from here on
    // everything goes through cloudServices().
    installCloudServices(std::move(services));
    cloudLanguageHook("pt-BR");
    EXPECT_EQ(cloudServices().core().language(), "pt-BR");
    EXPECT_EQ(cloudServices().auth().language(), "pt-BR");
    // An empty language falls back to "en" and does not keep the "pt-BR" set before.
    cloudLanguageHook("");
    EXPECT_EQ(cloudServices().core().language(), "en");
    // Moves the addresses away first, so the next call has something to undo and the check cannot
    // pass by chance.
    cloudServices().core().setGatewayBases("https://elsewhere.example.com/cloud", "https://elsewhere.example.com/uc");
    cloudServices().useConfiguredGateway();
    EXPECT_EQ(cloudServices().core().cloudApiBase(), server.baseUrl() + "/cloud");
    EXPECT_EQ(cloudServices().core().accountServiceBase(), server.baseUrl() + "/uc");
    // The registry belongs to the whole process, so it is emptied here; otherwise these services
    // would outlive the fixture and its server and be visible to later tests.
    installCloudServices(nullptr);
}
