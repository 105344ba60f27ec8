/*
 * Checks what the account services put on the wire and how they read the replies. A test calls a
 * service, then goes through the requests the fake server recorded, in the order they were sent.
 * Bodies are compared as bytes, so the order of keys and the way numbers are written count as
 * well. The captcha tests also follow a cookie from one reply into the next request.
 */
#include "tests/cloud/cloud_fixture.h"

using namespace zyvo;
using namespace zyvo::cloud;
using namespace zyvo::cloudtest;
using testkit::FakeHttpReply;

using AccountServicesTest = CloudFixture;

TEST_F(AccountServicesTest, profileRequestsAreAuthorisedPostsWithTheirBodies) {
    signIn("tok-1", "ref-1", 42);
    // One answer serves all paths, so a wrong path would not fail the call itself; it shows up
    // only in the comparison with the recorded requests below.
    server.setFallback([](const testkit::FakeHttpRequest &) { return FakeHttpReply::json(QJsonObject{{"success", true}}); });
    run(services->profile().getUserInfo());
    run(services->profile().setUserName("Ada L"));
    run(services->profile().setUserAvatar("k1"));
    const auto deleted = run(services->profile().deleteAccount());

    const auto &r = server.requests();
    ASSERT_EQ(r.size(), 4);
    // The 42 in the first body is the id given to signIn, not an argument of the call. Name and
    // avatar both travel under "value", and the deletion sends an empty object, not an empty body.
    const std::pair<QString, QByteArray> expected[] = {
        {account("/user/info/get"), R"({"userId":42})"},
        {account("/user/info/set/name"), R"({"value":"Ada L"})"},
        {account("/user/info/set/avatar"), R"({"value":"k1"})"},
        {account("/user/delete"), "{}"},
    };
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(r[i].method, "POST");
        EXPECT_EQ(r[i].path, expected[i].first);
        EXPECT_EQ(r[i].body, expected[i].second);
        // The header holds the bare token, with no scheme word in front of it.
        EXPECT_EQ(r[i].header("Authorization"), "tok-1");
    }
    EXPECT_TRUE(deleted.success);
    EXPECT_EQ(deleted.message, "");
}

TEST_F(AccountServicesTest, registrationAndResetSendTheirKeysInOrderWithTheAuthLanguage) {
    services->setLanguage("fr-FR");
    // The refusal comes with status 200, so the failure has to be read from the body: success
    // gives the result and content the message.
    server.setFallback([](const testkit::FakeHttpRequest &) {
        return FakeHttpReply::json(QJsonObject{{"success", false}, {"content", "code wrong"}}, 200);
    });
    run(services->auth().startRegistration("a@b.c", "pw", 120.25));
    // An empty user name leaves the key out altogether; the next call, with "ada", adds it at the
    // end.
    run(services->auth().verifyRegistration("a@b.c", "pw", "1234", ""));
    run(services->auth().verifyRegistration("a@b.c", "pw", "1234", "ada"));
    run(services->auth().startPasswordReset("a@b.c", 87.5));
    const auto last = run(services->auth().verifyPasswordReset("a@b.c", "new", "99"));

    const auto &r = server.requests();
    ASSERT_EQ(r.size(), 5);
    // The offsets go out as numbers, not text. 120.25 and 87.5 are exact in binary, so their
    // written form has no rounding digits that could upset the comparison.
    const std::pair<QString, QByteArray> expected[] = {
        {account("/user/register/start"), R"({"email":"a@b.c","password":"pw","verifyCode":120.25})"},
        {account("/user/register/verify"), R"({"email":"a@b.c","password":"pw","code":"1234"})"},
        {account("/user/register/verify"), R"({"email":"a@b.c","password":"pw","code":"1234","userName":"ada"})"},
        {account("/user/resetPwd/start"), R"({"email":"a@b.c","verifyCode":87.5})"},
        {account("/user/resetPwd/verify"), R"({"email":"a@b.c","password":"new","code":"99"})"},
    };
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(r[i].path, expected[i].first);
        EXPECT_EQ(r[i].body, expected[i].second);
        EXPECT_EQ(r[i].header("Accept-Language"), "fr-FR");
        // Nobody is signed in here, so no token may be attached.
        EXPECT_FALSE(r[i].hasHeader("Authorization"));
    }
    EXPECT_FALSE(last.success);
    EXPECT_EQ(last.message, "code wrong");
}

TEST_F(AccountServicesTest, captchaCookiesTravelWithTheNextStartRequest) {
    // The reply lacks most of the puzzle's keys and is still returned: the service passes the JSON
    // on and leaves checking it to slideCaptchaFromReply. Path=/ makes the cookie valid for the
    // registration path too.
    server.route("POST", account("/captcha/slide/get"),
                 FakeHttpReply::json(QJsonObject{{"mBase64", "AAAA"}, {"value", 40}})
                     .withHeader("Set-Cookie", "captcha=abc; Path=/"));
    server.route("POST", account("/user/register/start"), FakeHttpReply::json(QJsonObject{{"success", true}}));
    const auto captcha = run(services->captcha().getSlideCaptcha());
    ASSERT_TRUE(captcha);
    EXPECT_EQ(captcha->toObject().value("value").toInt(), 40);
    const auto &get = server.requests()[0];
    EXPECT_EQ(get.header("Content-Type"), "application/json");
    EXPECT_EQ(get.body, "");

    run(services->auth().startRegistration("a@b.c", "pw", 40.0));
    // Only the name and value are sent back; the path attribute stays behind.
    EXPECT_EQ(server.requests()[1].header("cookie"), "captcha=abc");
}

TEST_F(AccountServicesTest, refusedCaptchaYieldsNothingAndKeepsNoCookies) {
    server.route("POST", account("/captcha/slide/get"),
                 FakeHttpReply::json(QJsonObject{{"error", "no"}}, 403).withHeader("Set-Cookie", "x=1; Path=/"));
    // A refusal by status gives an empty result and no exception. Its cookie is dropped as well,
    // which is checked by asking the core for the header it would send to the registration.
    EXPECT_FALSE(run(services->captcha().getSlideCaptcha()));
    EXPECT_EQ(core().cookieHeader(accountUrl("/user/register/start")), "");
}

TEST_F(AccountServicesTest, brokenCaptchaReplyIsThrownToTheCaller) {
    server.route("POST", account("/captcha/slide/get"), FakeHttpReply::text("<html>", "text/html"));
    // The lambda is kept in a variable because a coroutine reads its captures from the lambda
    // object, which has to live until the task has finished.
    auto throws = [this]() -> QCoro::Task<bool> {
        try {
            co_await services->captcha().getSlideCaptcha();
            co_return false;
        } catch (const CloudError &) {
            co_return true;
        }
    };
    EXPECT_TRUE(run(throws()));
    server.route("POST", account("/captcha/slide/get"), FakeHttpReply::garbage());
    EXPECT_TRUE(run(throws()));
}

TEST(SlideCaptchaDataText, namesByteCountsAndSizes) {
    // Both sizes have the same type, so swapping them would still compile: the piece comes first
    // and the whole puzzle second. The pictures appear as byte counts, which keeps their contents
    // out of the text.
    SlideCaptchaData d{QByteArray(10, 'a'), QByteArray(3, 'b'), 12.5, QSizeF(60, 60), QSizeF(310, 155)};
    EXPECT_EQ(d.toString(), "SlideCaptchaData{slideMainImageBytes: 10 bytes, slideTileImageBytes: 3 bytes, slideY: 12.5, "
                            "tileSize: Size(60, 60), captchSize: Size(310, 155)}");
}
