/*
 * Drives the cloud client's HTTP core against a fake loopback server and checks both what reaches
 * the wire and the map the caller gets back. The typical test registers replies, runs a request,
 * then compares the recorded requests, the user record or the secret store. An authorized request
 * that meets an expired log-in either goes through a refresh and one repeat, or ends the log-in.
 * Other tests cover reply conversion, cookies, timeouts, cancellation, redirects and what reaches
 * the log. Tests that hold a request open create virtual time before sending, so that no timer
 * fires until they advance the clock.
 */
#include "tests/cloud/cloud_fixture.h"
#include "tests/support/virtual_timers.h"

#include <QJsonArray>

using namespace zyvo;
using namespace zyvo::cloud;
using namespace zyvo::cloudtest;
using testkit::FakeHttpReply;
using testkit::FakeHttpRequest;

namespace {

JsonBody body(const QString &key, const QJsonValue &value) {
    JsonBody b;
    b.append({key, value});
    return b;
}

FakeHttpReply expired(const char *message = "token expired") {
    return FakeHttpReply::json(QJsonObject{{"message", message}}, 999);
}

// The shape the client accepts as a good refresh: a success flag and both tokens, since the
// refresh token is replaced along with the token.
FakeHttpReply refreshed(const QString &token, const QString &refresh) {
    return FakeHttpReply::json(QJsonObject{{"success", true}, {"token", token}, {"refreshToken", refresh}});
}

} // namespace

using HttpClientCoreTest = CloudFixture;

// The server sends only "data", so success and statusCode in the map are filled in by the client.
// The token goes out bare, with no scheme word before it, and a cookie header is present even
// though this test stored no cookie.
TEST_F(HttpClientCoreTest, sendsTheStandardHeadersAndTheRawTokenAsAuthorization) {
    server.route("POST", cloudApi("/thing"), FakeHttpReply::json(QJsonObject{{"data", 1}}));
    signIn("tok-1");
    core().setLanguage("de-DE");
    const ReplyMap reply = run(core().requestAuthorized(cloudUrl("/thing"), body("a", 1)));
    EXPECT_EQ(reply.value("success"), true);
    EXPECT_EQ(reply.value("statusCode"), 200);

    ASSERT_EQ(server.requests().size(), 1);
    const FakeHttpRequest &r = server.requests()[0];
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.header("Content-Type"), "application/json");
    EXPECT_EQ(r.header("Accept-Language"), "de-DE");
    EXPECT_EQ(r.header("Authorization"), "tok-1");
    EXPECT_TRUE(r.hasHeader("cookie"));
    EXPECT_EQ(r.header("cookie"), "");
    EXPECT_EQ(r.body, R"({"a":1})");
}

TEST_F(HttpClientCoreTest, requestWithoutBodyIsAGetAndBodyKeysKeepTheirOrder) {
    server.route("*", cloudApi("/x"), FakeHttpReply::json(QJsonObject{}));
    run(core().request(cloudUrl("/x")));
    // email, password, code is not alphabetical, so a detour through QJsonObject, which sorts its
    // keys, would fail the comparison.
    const JsonBody b{{"email", "e"}, {"password", "p"}, {"code", "c"}};
    run(core().request(cloudUrl("/x"), b));
    ASSERT_EQ(server.requests().size(), 2);
    EXPECT_EQ(server.requests()[0].method, "GET");
    EXPECT_EQ(server.requests()[1].body, R"({"email":"e","password":"p","code":"c"})");
}

TEST_F(HttpClientCoreTest, expiredLoginIsRefreshedOnceAndTheRequestRepeatedWithTheNewToken) {
    int loginExpired = 0;
    services->setLoginExpiredHandler([&](const QString &) { ++loginExpired; });
    // Both statuses must lead to a refresh. Each pass clears the records and signs in anew,
    // because the pass before left tok-new and ref-2 in the user record and its requests in the
    // counts.
    for (int expiredStatus : {999, 401}) {
        server.clearRequests();
        signIn("tok-old", "ref-1");
        // The queued reply serves the first send only; the repeat then gets the route's success.
        server.enqueue("POST", account("/user/info/get"), FakeHttpReply::json(QJsonObject{}, expiredStatus));
        server.route("POST", account("/user/info/get"), FakeHttpReply::json(QJsonObject{{"success", true}}));
        server.route("POST", account("/user/refresh"), refreshed("tok-new", "ref-2"));

        const ReplyMap reply = run(core().requestAuthorized(accountUrl("/user/info/get"), body("userId", 42)));
        EXPECT_EQ(reply.value("success"), true) << expiredStatus;
        const auto sends = server.requestsTo(account("/user/info/get"));
        ASSERT_EQ(sends.size(), 2) << expiredStatus;
        EXPECT_EQ(sends[0].header("Authorization"), "tok-old");
        EXPECT_EQ(sends[1].header("Authorization"), "tok-new");
        const auto refreshes = server.requestsTo(account("/user/refresh"));
        ASSERT_EQ(refreshes.size(), 1);
        EXPECT_EQ(refreshes[0].body, R"({"refreshToken":"ref-1"})");
        EXPECT_EQ(core().user().token, "tok-new");
        EXPECT_EQ(core().user().refreshToken, "ref-2");
    }
    EXPECT_EQ(loginExpired, 0);
    // The new pair was saved.
    auto stored = UserRecordStore::fromSecretEntry(secrets->readNow(UserRecordStore::kSecretKey).value_or(""));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->token, "tok-new");
}

TEST_F(HttpClientCoreTest, secondExpiryAfterTheRefreshEndsTheLogInWithTheServersMessage) {
    QStringList expiredMessages;
    services->setLoginExpiredHandler([&](const QString &m) { expiredMessages << m; });
    signIn("tok-old", "ref-1");
    // Two queued expiries and a working refresh: the client refreshes after "first", repeats with
    // tok-new, meets "still expired" and stops there. Refreshing again could go on for ever, so
    // the log-in ends, and the handler gets the message of the last reply.
    server.enqueue("POST", account("/user/info/get"), expired("first"));
    server.enqueue("POST", account("/user/info/get"), expired("still expired"));
    server.route("POST", account("/user/refresh"), refreshed("tok-new", "ref-2"));

    const ReplyMap reply = run(core().requestAuthorized(accountUrl("/user/info/get"), body("userId", 42)));
    EXPECT_EQ(reply.value("success"), false);
    EXPECT_EQ(reply.value("statusCode"), 999);
    EXPECT_EQ(server.countTo(account("/user/info/get")), 2);
    EXPECT_EQ(expiredMessages, QStringList{"still expired"});
    EXPECT_FALSE(core().user().isSignedIn());
    // The stored record must go too, or the next run would load the ended log-in again.
    EXPECT_FALSE(secrets->readNow(UserRecordStore::kSecretKey));
}

TEST_F(HttpClientCoreTest, refusedRefreshEndsTheLogIn) {
    QStringList expiredMessages;
    services->setLoginExpiredHandler([&](const QString &m) { expiredMessages << m; });
    signIn("tok-old", "ref-1");
    server.route("POST", account("/user/info/get"), expired());
    // The refusal means no repeat, hence one send in all. The handler gets the client's own fixed
    // text and not the server's "token expired".
    server.route("POST", account("/user/refresh"), FakeHttpReply::json(QJsonObject{{"success", false}}, 403));
    run(core().requestAuthorized(accountUrl("/user/info/get"), body("userId", 42)));
    EXPECT_EQ(server.countTo(account("/user/info/get")), 1);
    EXPECT_EQ(expiredMessages, QStringList{"登录已过期，请重新登录"});
    EXPECT_FALSE(core().user().isSignedIn());
}

TEST_F(HttpClientCoreTest, requestsMeetingExpiryTogetherShareOneRefresh) {
    signIn("tok-old", "ref-1");
    // Answers by token instead of by order, since the two requests may arrive in either order and
    // each must be repeated with tok-new.
    server.route("POST", account("/user/info/get"), [](const FakeHttpRequest &r) {
        return r.header("Authorization") == "tok-new" ? FakeHttpReply::json(QJsonObject{{"ok", 1}}) : expired();
    });
    // Hold the refresh long enough for both requests to meet it.
    server.route("POST", account("/user/refresh"), refreshed("tok-new", "ref-2").after(50));
    // From here the 50 ms of the refresh pass only by advanceBy(), so the refresh cannot finish
    // before the test lets it.
    testkit::ScopedVirtualTime vt;
    auto a = core().requestAuthorized(accountUrl("/user/info/get"), body("userId", 1));
    auto b = core().requestAuthorized(accountUrl("/user/info/get"), body("userId", 2));
    // Two first sends and one shared refresh make three; the two repeats later bring the info path
    // to four.
    ASSERT_TRUE(server.waitForRequests(3));
    ASSERT_TRUE(testkit::spinUntil([&] { return core().refreshRunning(); }));
    vt.advanceBy(50);
    auto ra = testkit::awaitTask(a);
    auto rb = testkit::awaitTask(b);
    ASSERT_TRUE(ra && rb);
    EXPECT_EQ(ra->value("ok"), 1);
    EXPECT_EQ(rb->value("ok"), 1);
    EXPECT_EQ(server.countTo(account("/user/refresh")), 1);
    EXPECT_EQ(server.countTo(account("/user/info/get")), 4);
}

TEST_F(HttpClientCoreTest, expiryWithoutARefreshableTokenEndsTheLogInWithoutRefreshing) {
    QStringList expiredMessages;
    services->setLoginExpiredHandler([&](const QString &m) { expiredMessages << m; });
    server.route("*", account("/user/info/get"), expired("gone"));

    signIn("tok", "");
    run(core().requestAuthorized(accountUrl("/user/info/get"), body("userId", 1)));
    // This time there is a refresh token, but request() sends no Authorization header, so the
    // expiry says nothing about the token and must not start a refresh. The log-in ends with the
    // server's message all the same.
    signIn("tok", "ref");
    run(core().request(accountUrl("/user/info/get"), body("userId", 1))); // no Authorization header

    EXPECT_EQ(server.countTo(account("/user/refresh")), 0);
    EXPECT_EQ(expiredMessages, (QStringList{"gone", "gone"}));
    EXPECT_FALSE(core().user().isSignedIn());
}

// The hook is told besides the caller, not instead: the map comes back with its 998 as usual. As
// the reply has no "message", the hook gets the "error" text.
TEST_F(HttpClientCoreTest, statusNineNineEightGoesToItsHook) {
    QStringList seen;
    core().onStatus998 = [&](const QString &m) { seen << m; };
    server.route("GET", cloudApi("/x"), FakeHttpReply::json(QJsonObject{{"error", "odd"}}, 998));
    const ReplyMap reply = run(core().request(cloudUrl("/x")));
    EXPECT_EQ(reply.value("statusCode"), 998);
    EXPECT_EQ(seen, QStringList{"odd"});
}

TEST_F(HttpClientCoreTest, repliesBecomeOneUniformMap) {
    struct Case {
        const char *name;
        FakeHttpReply reply;
        ReplyMap expected;
    };
    const QByteArray html = "<html><body>missing</body></html>";
    // Maps are compared whole, so a key too many or too few fails as well: the plain word carries
    // no statusCode while the list does. The body's own success and statusCode win over the
    // defaults, as with the 7 sent under HTTP 200, except that a non-2xx status forces success to
    // false. A missing success is not filled in as true for 201, although that is a 2xx.
    const Case cases[] = {
        {"server error object", FakeHttpReply::json(QJsonObject{{"error", "x"}}, 500),
         {{"error", "x"}, {"success", false}, {"statusCode", 500}}},
        {"plain word", FakeHttpReply::text("hello", "text/plain"), {{"success", true}, {"content", "hello"}}},
        {"html 404", FakeHttpReply::text(html, "text/html", 404),
         {{"success", false}, {"content", QString::fromUtf8(html)}, {"statusCode", 404}}},
        {"list", FakeHttpReply::json(QJsonArray{1, 2}),
         {{"success", true}, {"content", QVariantList{1, 2}}, {"statusCode", 200}}},
        {"server's own keys win", FakeHttpReply::json(QJsonObject{{"success", false}, {"statusCode", 7}}),
         {{"success", false}, {"statusCode", 7}}},
        {"non-2xx is never a success", FakeHttpReply::json(QJsonObject{{"success", true}}, 400),
         {{"success", false}, {"statusCode", 400}}},
        {"201 without success key", FakeHttpReply::json(QJsonObject{{"id", 3}}, 201),
         {{"id", 3}, {"success", false}, {"statusCode", 201}}},
        {"body that claims JSON but is not", FakeHttpReply::text("{truncated", "application/json"),
         {{"success", false}, {"content", "invalid JSON reply"}, {"statusCode", 200}}},
    };
    testkit::LogCapture log;
    for (const auto &c : cases) {
        server.enqueue("GET", cloudApi("/case"), c.reply);
        const ReplyMap reply = run(core().request(cloudUrl("/case")));
        EXPECT_EQ(reply, c.expected) << c.name;
    }
    EXPECT_TRUE(log.contains(QString("[HTTP Error] ") + server.baseUrl() + "/cloud/case → 500: x"));
}

TEST_F(HttpClientCoreTest, bodiesAreDecodedByTheirCharset) {
    // ü is one byte in Latin-1 and two in UTF-8, so decoding with the wrong charset cannot yield
    // "Müller". The other cases show that UTF-8 is assumed when no charset is named and that
    // quotes around the name are accepted.
    const QByteArray latin1 = QString("{\"name\":\"Müller\"}").toLatin1();
    const QByteArray utf8 = QString("{\"name\":\"Müller\"}").toUtf8();
    struct Case {
        FakeHttpReply reply;
    } cases[] = {
        {FakeHttpReply::text(latin1, "application/json; charset=ISO-8859-1")},
        {FakeHttpReply::text(utf8, "application/json")},
        {FakeHttpReply::text(utf8, "application/json; charset=\"utf-8\"")},
        {FakeHttpReply::bytes(utf8)},
    };
    for (const auto &c : cases) {
        server.enqueue("GET", cloudApi("/name"), c.reply);
        EXPECT_EQ(run(core().request(cloudUrl("/name"))).value("name").toString(), "Müller");
    }
}

TEST_F(HttpClientCoreTest, cookiesAreKeptByQtsRulesAndSentOnLaterRequests) {
    // Two cookies folded into one header; the second's expiry date holds a comma.
    server.route("GET", cloudApi("/set"), FakeHttpReply::json(QJsonObject{}).withHeader(
                                              "Set-Cookie", "a=1; Path=/, b=2; Path=/; Expires=Wed, 09 Jun 2100 10:18:14 GMT"));
    // /next lies under the account base, yet gets both cookies: Path=/ covers every path of the
    // host, and both bases are on that host.
    server.route("GET", account("/next"), FakeHttpReply::json(QJsonObject{}));
    run(core().request(cloudUrl("/set")));
    run(core().request(accountUrl("/next")));
    ASSERT_EQ(server.requests().size(), 2);
    EXPECT_EQ(server.requests()[1].header("cookie"), "a=1; b=2");

    // A caller's own cookie header is replaced by the jar's.
    const HeaderList own{{"cookie", "evil=1"}};
    run(core().request(accountUrl("/next"), std::nullopt, own));
    EXPECT_EQ(server.requests().last().header("cookie"), "a=1; b=2");
}

TEST_F(HttpClientCoreTest, cookieForAnotherHostIsNotKept) {
    server.route("GET", cloudApi("/set"),
                 FakeHttpReply::json(QJsonObject{}).withHeader("Set-Cookie", "x=1; Domain=example.com; Path=/"));
    run(core().request(cloudUrl("/set")));
    EXPECT_EQ(core().cookieHeader(cloudUrl("/other")), "");
}

TEST_F(HttpClientCoreTest, requestThatWaitsMoreThanTwentySecondsTimesOut) {
    testkit::ScopedVirtualTime vt;
    server.route("GET", cloudApi("/slow"), FakeHttpReply::hang());
    auto task = core().request(cloudUrl("/slow"));
    ASSERT_TRUE(server.waitForRequests(1));
    // Stops 1 ms short: at 19999 ms the task is still open, and the next step to 20000 ms ends it.
    // Reaching the limit is already enough.
    vt.advanceBy(19999);
    EXPECT_FALSE(testkit::spinUntil([&] { return task.isReady(); }, 50));
    vt.advanceBy(1);
    auto reply = testkit::awaitTask(task);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->value("success"), false);
    EXPECT_EQ(reply->value("content"), "request timeout");
    EXPECT_TRUE(reply->contains("error"));

    const auto result = replyToMapResult(QVariant(*reply));
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.message, "request timeout");
}

// A client that goes while a request is on the wire ends that request with a failure: the caller's coroutine
// finishes at once instead of waiting for ever (a reply of the client's own transport is deleted with it
// and would never finish) or finishing later into a client that is gone.
TEST_F(HttpClientCoreTest, aRequestInFlightFailsWhenTheClientGoesFirst) {
    struct Case {
        const char *name;
        bool ownTransport;
        bool waitingOnARefresh;
    };
    const Case cases[] = {
        {"transport shared with others", false, false},
        {"the client's own transport", true, false},
        {"a request waiting on the log-in refresh", false, true},
    };
    testkit::ScopedVirtualTime vt;
    server.route("GET", cloudApi("/slow"), FakeHttpReply::hang());
    server.route("POST", account("/user/info/get"), expired());
    server.route("POST", account("/user/refresh"), FakeHttpReply::hang());
    for (const auto &c : cases) {
        server.clearRequests();
        // A null transport makes the client use its own, which goes with it; with &nam the network
        // manager lives on, and the client has to end the request itself.
        auto client = std::make_unique<HttpClientCore>(CloudEndpoints::forGateway(server.baseUrl()), nullptr,
                                                       c.ownTransport ? nullptr : &nam);
        int loginExpired = 0;
        client->onLoginExpired = [&](const QString &) { ++loginExpired; };
        std::optional<QCoro::Task<ReplyMap>> task;
        if (c.waitingOnARefresh) {
            UserRecord user;
            user.uid = 42;
            user.token = "tok-old";
            user.refreshToken = "ref-1";
            // Without matching origins the token would be neither sent nor refreshed, and this
            // case would not reach the refresh.
            user.tokenOrigins = client->currentOrigins();
            client->setUser(user);
            task.emplace(client->requestAuthorized(accountUrl("/user/info/get"), body("userId", 42)));
            // The expired send and the refresh, which hangs; the caller now waits on the refresh
            // and not on its own reply.
            ASSERT_TRUE(server.waitForRequests(2)) << c.name;
            ASSERT_TRUE(testkit::spinUntil([&] { return client->refreshRunning(); })) << c.name;
        } else {
            task.emplace(client->request(cloudUrl("/slow")));
            ASSERT_TRUE(server.waitForRequests(1)) << c.name;
        }
        ASSERT_FALSE(task->isReady()) << c.name;

        // The task must be ready the moment reset() returns, with no event loop turn between, so
        // the waiting coroutine has to be resumed during destruction. That is why isReady() is
        // tested before waitFor(), which could run the loop and hide a late finish.
        client.reset();
        ASSERT_TRUE(task->isReady()) << c.name;
        const ReplyMap reply = QCoro::waitFor(*task);
        EXPECT_EQ(reply.value("success"), false) << c.name;
        if (!c.waitingOnARefresh) { EXPECT_EQ(reply.value("content"), "request cancelled") << c.name; }
        // Going away is not the log-in expiring.
        EXPECT_EQ(loginExpired, 0) << c.name;
    }
}

// Shutting the cloud client down ends its requests while the services that asked for them are still there,
// and a request asked for afterwards fails at once without reaching the wire.
TEST_F(HttpClientCoreTest, finishPendingEndsRequestsAndRefusesNewOnes) {
    testkit::ScopedVirtualTime vt;
    server.route("GET", cloudApi("/slow"), FakeHttpReply::hang());
    auto task = core().request(cloudUrl("/slow"));
    ASSERT_TRUE(server.waitForRequests(1));
    // Unlike the reset above, the client lives on here and must remember that it has finished: the
    // second request is ready with no wait, and the server still counts one.
    core().finishPending();
    ASSERT_TRUE(task.isReady());
    EXPECT_EQ(QCoro::waitFor(task).value("cancelled"), true);

    auto later = core().request(cloudUrl("/slow"));
    ASSERT_TRUE(later.isReady());
    EXPECT_EQ(QCoro::waitFor(later).value("content"), "request cancelled");
    EXPECT_EQ(server.requests().size(), 1);
}

TEST_F(HttpClientCoreTest, brokenNetworkGivesAFailureReply) {
    server.route("GET", cloudApi("/garbage"), FakeHttpReply::garbage());
    server.route("GET", cloudApi("/drop"), FakeHttpReply::drop());
    // The full body would say success, so the failure must come from the broken transfer and not
    // from anything the server wrote.
    server.route("GET", cloudApi("/cut"), FakeHttpReply::truncated(R"({"success":true,"data":{"a":1}})", 12));
    for (const char *path : {"/garbage", "/drop", "/cut"}) {
        const ReplyMap reply = run(core().request(cloudUrl(path)));
        EXPECT_EQ(reply.value("success"), false) << path;
        EXPECT_FALSE(reply.value("content").toString().isEmpty()) << path;
        EXPECT_TRUE(reply.contains("error")) << path;
        const auto result = replyToMapResult(QVariant(reply));
        EXPECT_FALSE(result.success) << path;
        EXPECT_FALSE(result.message.isEmpty()) << path;
    }

    // Nothing listening at all.
    quint16 deadPort = 0;
    {
        // Lends its port number and is destroyed at the end of the block, so the connection below
        // finds no listener.
        testkit::FakeHttpServer gone;
        deadPort = gone.port();
    }
    const ReplyMap refused = run(core().request(QUrl(QString("http://127.0.0.1:%1/cloud/x").arg(deadPort))));
    EXPECT_EQ(refused.value("content"), "network error");
}

TEST_F(HttpClientCoreTest, tokenNeverGoesToAnotherHost) {
    testkit::FakeHttpServer other;
    other.route("POST", "/cloud/x", FakeHttpReply::json(QJsonObject{}));
    signIn("tok-1");
    run(core().requestAuthorized(other.url("/cloud/x"), JsonBody()));
    ASSERT_EQ(other.requests().size(), 1);
    EXPECT_EQ(other.requests()[0].header("Authorization"), "");

    // After a switch of gateway the old token stays home as well, and is not refreshed there either.
    core().setGatewayBases(other.baseUrl() + "/cloud", other.baseUrl() + "/uc");
    other.route("POST", "/uc/user/info/get", expired());
    run(core().requestAuthorized(other.url("/uc/user/info/get"), JsonBody()));
    EXPECT_EQ(other.countTo("/uc/user/refresh"), 0);
    EXPECT_EQ(other.requestsTo("/uc/user/info/get")[0].header("Authorization"), "");
}

TEST_F(HttpClientCoreTest, aRedirectToAnotherOriginIsNotFollowedSoNoCredentialLeavesTheOrigin) {
    // Another host on the same loopback server ("localhost" against "127.0.0.1"), and another port.
    testkit::FakeHttpServer other;
    other.route("*", "/stolen", FakeHttpReply::json(QJsonObject{}));
    const QString otherHost = QString("http://localhost:%1/cloud/stolen").arg(server.port());
    const QString otherPort = other.url("/stolen").toString();
    struct Case {
        int status;
        QString location;
    };
    const Case cases[] = {{302, otherHost}, {307, otherHost}, {301, otherPort}, {303, otherPort}, {308, otherPort}};
    signIn("tok-1");
    // Puts a cookie in the jar directly, so that a followed redirect would have both a token and a
    // session to carry along.
    core().storeCookies(cloudUrl("/x"), {{"Set-Cookie", "session=abc; Path=/"}});
    // A followed redirect would be recorded wherever it landed, on this server under its other
    // name or on `other`, since unrouted requests count as well. `other` is not cleared between
    // cases, so its zero also covers the cases before.
    for (const Case &c : cases) {
        server.clearRequests();
        server.enqueue("POST", cloudApi("/moved"),
                       FakeHttpReply::status(c.status).withHeader("Location", c.location.toUtf8()));
        const ReplyMap reply = run(core().requestAuthorized(cloudUrl("/moved"), body("a", 1)));
        EXPECT_EQ(reply.value("success"), false) << c.status;
        EXPECT_EQ(reply.value("statusCode"), c.status) << "the redirect comes back as it is";
        EXPECT_EQ(server.countTo(cloudApi("/moved")), 1) << c.status;
        EXPECT_EQ(server.countTo(cloudApi("/stolen")), 0) << c.status;
        EXPECT_EQ(other.requests().size(), 0) << c.status;
    }
}

TEST_F(HttpClientCoreTest, aRedirectWithinTheOriginIsFollowedWithItsCredentials) {
    signIn("tok-1");
    server.enqueue("POST", cloudApi("/moved"), FakeHttpReply::status(307).withHeader("Location", "/cloud/here"));
    server.route("POST", cloudApi("/here"), FakeHttpReply::json(QJsonObject{{"data", 7}}));
    const ReplyMap reply = run(core().requestAuthorized(cloudUrl("/moved"), body("a", 1)));
    EXPECT_EQ(reply.value("success"), true);
    const auto here = server.requestsTo(cloudApi("/here"));
    ASSERT_EQ(here.size(), 1);
    EXPECT_EQ(here[0].header("Authorization"), "tok-1");
    EXPECT_EQ(here[0].body, R"({"a":1})") << "a 307 keeps the method and the body";

    // A redirect loop ends after a bounded number of hops.
    server.route("*", cloudApi("/loop"), FakeHttpReply::status(302).withHeader("Location", "/cloud/loop"));
    // Each answer points back to /loop. The first send and at most kMaxRedirects hops after it
    // give the bound checked below.
    const ReplyMap looped = run(core().requestAuthorized(cloudUrl("/loop"), body("a", 1)));
    EXPECT_EQ(looped.value("success"), false);
    EXPECT_LE(server.countTo(cloudApi("/loop")), HttpClientCore::kMaxRedirects + 1);
}

TEST_F(HttpClientCoreTest, noTokenReachesTheLog) {
    testkit::LogCapture log;
    // Every token in this test contains SECRET, so one search over all lines covers the old pair,
    // the new pair and the refused token.
    signIn("tok-SECRET-1", "ref-SECRET-1");
    // The repeat after the refresh meets a 500, so the refresh line and an error line are both
    // written with tokens in play.
    server.enqueue("POST", account("/user/info/get"), expired());
    server.route("POST", account("/user/info/get"), FakeHttpReply::json(QJsonObject{{"error", "bad"}}, 500));
    server.route("POST", account("/user/refresh"), refreshed("tok-SECRET-2", "ref-SECRET-2"));
    run(core().requestAuthorized(accountUrl("/user/info/get"), body("userId", 1)));
    // A refusal that echoes the tokens back must not put them in the log either.
    server.enqueue("POST", account("/user/info/get"), expired());
    // Comes with HTTP 200 and a token but still counts as a failed refresh, as the second log line
    // below shows.
    server.route("POST", account("/user/refresh"),
                 FakeHttpReply::json(QJsonObject{{"token", "tok-SECRET-3"}, {"refreshToken", ""}}, 200));
    run(core().requestAuthorized(accountUrl("/user/info/get"), body("userId", 1)));

    EXPECT_TRUE(log.contains("[HttpClientCore] token 已刷新并重试: "));
    EXPECT_TRUE(log.contains("[HttpClientCore] token 刷新失败: "));
    for (const QString &line : log.lines()) EXPECT_FALSE(line.contains("SECRET")) << line.toStdString();
}

TEST_F(HttpClientCoreTest, clearLoginReportsWhetherALogInEnded) {
    // False without a log-in, true when one ended, so a caller can tell a real sign-out from a
    // repeated one.
    EXPECT_FALSE(core().clearLogin());
    signIn();
    core().saveUserRecord();
    ASSERT_TRUE(secrets->readNow(UserRecordStore::kSecretKey));
    EXPECT_TRUE(core().clearLogin());
    EXPECT_EQ(core().user(), UserRecord{});
    EXPECT_FALSE(secrets->readNow(UserRecordStore::kSecretKey));
}

TEST_F(HttpClientCoreTest, signInReplyIsMergedSavedAndBoundToTheCurrentGateway) {
    // The map carries no origins: the core adds its current ones, and these decide later which
    // addresses may get the token.
    core().saveUserRecordFromMap(QVariantMap{{"uid", 9}, {"name", "Bo"}, {"token", "t"}, {"refreshToken", "r"}});
    EXPECT_EQ(core().user().uid, 9);
    EXPECT_EQ(core().user().tokenOrigins, core().currentOrigins());
    // A new core (the next run) reads it back.
    makeServices();
    ASSERT_TRUE(run(core().loadStoredUserRecords()));
    EXPECT_EQ(core().user().name, "Bo");
    EXPECT_EQ(core().user().token, "t");
}

TEST(ApiResultConversion, readsSuccessMessageAndStatusFromTheReply) {
    auto ok = replyToMapResult(QVariant(ReplyMap{{"success", true}}));
    EXPECT_TRUE(ok.success);
    EXPECT_EQ(ok.message, "");
    EXPECT_FALSE(ok.statusCode);

    // The string "true" does not count as success, and "message" is preferred to "error" when the
    // reply has both.
    auto failed = replyToMapResult(QVariant(ReplyMap{{"success", "true"}, {"message", "m"}, {"error", "e"}, {"statusCode", 3}}));
    EXPECT_FALSE(failed.success);
    EXPECT_EQ(failed.message, "m");
    EXPECT_EQ(failed.statusCode, 3);
    ASSERT_TRUE(failed.raw);

    // A list is no reply map, so raw stays unset and a fixed message stands in for the server's.
    auto invalid = replyToMapResult(QVariant(QVariantList{1}));
    EXPECT_FALSE(invalid.success);
    EXPECT_EQ(invalid.message, "invalid response");
    EXPECT_FALSE(invalid.raw);
}
