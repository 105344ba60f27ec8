/*
 * Checks the fake HTTP server over real loopback connections, so that tests built on it can rely
 * on its routing, queueing, delays and faults. A test registers replies, sends through fetch(),
 * and compares the Outcome with what the server recorded. Recorded requests accumulate for the
 * life of one server, and the counts below rely on that. Delays run on virtual time, so a test
 * with a delayed reply holds a ScopedVirtualTime and moves the clock itself.
 */
#include "tests/support/await_task.h"
#include "tests/support/fake_http_server.h"
#include "tests/support/virtual_timers.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <QCoro/QCoroNetworkReply>

#include <gtest/gtest.h>

using namespace zyvo::testkit;

namespace {

// Holds copies of what a reply said, because fetch() gives the reply up for deletion before the
// caller looks.
struct Outcome {
    int status = 0;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QByteArray body;
    QByteArray reason;
};

// A null body sends GET, while an empty but non-null one would still POST. url and body are taken
// by value so that they live in the coroutine; nam is a reference and must stay alive until the
// task ends.
QCoro::Task<Outcome> fetch(QNetworkAccessManager &nam, QUrl url, QByteArray body = {}) {
    QNetworkRequest req(url);
    req.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    QNetworkReply *reply = body.isNull() ? nam.get(req) : nam.post(req, body);
    co_await reply;
    Outcome out;
    out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    out.reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray();
    out.error = reply->error();
    out.body = reply->readAll();
    reply->deleteLater();
    co_return out;
}

} // namespace

TEST(FakeHttpServer, answersRoutesOnLoopbackAndRecordsRequests) {
    FakeHttpServer server;
    ASSERT_TRUE(server.isListening());
    EXPECT_NE(server.port(), 0);
    server.route("POST", "/echo", [](const FakeHttpRequest &r) {
        return FakeHttpReply::json(QJsonObject{{"got", r.jsonObject().value("x")}, {"q", r.query.queryItemValue("k")}});
    });
    server.route("*", "/any", FakeHttpReply::text("plain"));
    QNetworkAccessManager nam;

    auto out = awaitTask(fetch(nam, server.url("/echo?k=v%20w"), R"({"x":5})"));
    ASSERT_TRUE(out);
    EXPECT_EQ(out->status, 200);
    EXPECT_EQ(QJsonDocument::fromJson(out->body).object().value("got").toInt(), 5);
    EXPECT_EQ(QJsonDocument::fromJson(out->body).object().value("q").toString(), "v w");

    out = awaitTask(fetch(nam, server.url("/any")));
    ASSERT_TRUE(out);
    EXPECT_EQ(out->body, "plain");

    // No route matches, so the server answers 404 by itself, yet still records the request: that
    // makes the three counted below.
    out = awaitTask(fetch(nam, server.url("/missing")));
    ASSERT_TRUE(out);
    EXPECT_EQ(out->status, 404);

    ASSERT_EQ(server.requests().size(), 3);
    EXPECT_EQ(server.requests()[0].method, "POST");
    EXPECT_EQ(server.requests()[0].path, "/echo");
    EXPECT_EQ(server.requests()[1].method, "GET");
    EXPECT_EQ(server.countTo("/any"), 1);
}

TEST(FakeHttpServer, queuedRepliesComeFirstThenTheRoute) {
    FakeHttpServer server;
    server.route("GET", "/r", FakeHttpReply::text("route"));
    // Used up by the first fetch, so the second falls through to the route.
    server.enqueue("GET", "/r", FakeHttpReply::status(999, "expired").withReason("Login Expired"));
    QNetworkAccessManager nam;
    auto first = awaitTask(fetch(nam, server.url("/r")));
    auto second = awaitTask(fetch(nam, server.url("/r")));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->status, 999);
    EXPECT_EQ(first->reason, "Login Expired");
    EXPECT_EQ(second->body, "route");
}

TEST(FakeHttpServer, delayedReplyWaitsForVirtualTime) {
    ScopedVirtualTime vt;
    FakeHttpServer server;
    server.route("GET", "/slow", FakeHttpReply::text("late").after(5000));
    QNetworkAccessManager nam;
    auto task = fetch(nam, server.url("/slow"));
    // The request must have arrived before the clock moves, or the 5000 ms could pass before the
    // delay had begun.
    ASSERT_TRUE(server.waitForRequests(1));
    EXPECT_FALSE(spinUntil([&] { return task.isReady(); }, 100));
    vt.advanceBy(5000);
    auto out = awaitTask(task);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->body, "late");
}

TEST(FakeHttpServer, faultsLookLikeABrokenNetwork) {
    FakeHttpServer server;
    server.route("GET", "/garbage", FakeHttpReply::garbage());
    server.route("GET", "/cut", FakeHttpReply::truncated(QByteArray(1000, 'x'), 10));
    server.route("GET", "/drop", FakeHttpReply::drop());
    server.route("GET", "/hang", FakeHttpReply::hang());
    QNetworkAccessManager nam;

    for (const char *path : {"/garbage", "/cut", "/drop"}) {
        auto out = awaitTask(fetch(nam, server.url(path)));
        ASSERT_TRUE(out) << path;
        EXPECT_NE(out->error, QNetworkReply::NoError) << path;
    }
    auto hanging = fetch(nam, server.url("/hang"));
    // Four, because the three faulty requests above count too.
    ASSERT_TRUE(server.waitForRequests(4));
    EXPECT_FALSE(spinUntil([&] { return hanging.isReady(); }, 100));
    // Letting go of a hanging request gives the client an error, not a late answer.
    server.releaseHanging();
    auto out = awaitTask(hanging);
    ASSERT_TRUE(out);
    EXPECT_NE(out->error, QNetworkReply::NoError);
}
