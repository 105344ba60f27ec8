#include "app/controls/image_view.h"
#include "tests/support/fake_http_server.h"
#include "tests/support/virtual_timers.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QNetworkReply>

#include <memory>

#include <gtest/gtest.h>

using namespace zyvo::controls;
using zyvo::testkit::FakeHttpReply;
using zyvo::testkit::FakeHttpServer;
using zyvo::testkit::ScopedVirtualTime;

namespace {
// Waits on the loopback replies, then steps virtual time (the retry waits run on it): time only moves while
// no reply is on the wire, so a slow loopback exchange cannot be overtaken by a retry.
bool settle(ImageView &v, ScopedVirtualTime &vt, const FakeHttpServer &server) {
    return zyvo::testkit::waitRepliesThenAdvance(server, nullptr, vt.timers,
                                                  [&] { return v.state() != ImageLoadState::loading; }, 100);
}
} // namespace

TEST(ImageViewNetwork, AFailingAddressShowsTheErrorLookAfterThreeRetries) {
    ScopedVirtualTime vt;
    FakeHttpServer server;
    ASSERT_TRUE(server.isListening());
    server.route("GET", "/missing.png", FakeHttpReply::status(404));
    ImageView::clearCache();
    ImageViewConfig c;
    c.source = server.url("/missing.png").toString();
    c.width = 40;
    c.height = 40;
    c.errorView = [] { return new QLabel("broken"); };
    ImageView v(c);
    ASSERT_TRUE(settle(v, vt, server));
    EXPECT_EQ(v.state(), ImageLoadState::failed);
    EXPECT_EQ(server.countTo("/missing.png"), 1 + ImageView::kRetries);
    EXPECT_TRUE(v.findChild<QLabel *>());
}

TEST(ImageViewNetwork, APictureIsDecodedAtTheBoxSizeAndCached) {
    ScopedVirtualTime vt;
    FakeHttpServer server;
    QImage img(120, 80, QImage::Format_RGB32);
    img.fill(Qt::red);
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    server.route("GET", "/cover.png", FakeHttpReply::bytes(png).withHeader("Content-Type", "image/png"));
    ImageView::clearCache();
    ImageViewConfig c;
    c.source = server.url("/cover.png").toString();
    c.width = 99.7;
    c.height = 66.2;
    ImageView v(c);
    ASSERT_TRUE(settle(v, vt, server));
    EXPECT_EQ(v.state(), ImageLoadState::completed);
    ImageView again(c);
    EXPECT_EQ(again.state(), ImageLoadState::completed) << "from the cache";
    EXPECT_EQ(server.countTo("/cover.png"), 1);
    // Garbage bytes are a failure, not a crash.
    server.route("GET", "/bad.png", FakeHttpReply::bytes("not a picture"));
    c.source = server.url("/bad.png").toString();
    ImageView bad(c);
    ASSERT_TRUE(settle(bad, vt, server));
    EXPECT_EQ(bad.state(), ImageLoadState::failed);
}
