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

namespace {

// A reply with no network behind it: it is in flight until the test finishes it or someone aborts it. An
// abort ends it as Qt's own replies do, with the error and finished() at once, to whoever still listens.
class HeldReply : public QNetworkReply {
public:
    HeldReply(const QNetworkRequest &request, QObject *parent, int *aborts) : QNetworkReply(parent), m_aborts(aborts) {
        setRequest(request);
        setUrl(request.url());
        setOperation(QNetworkAccessManager::GetOperation);
        open(QIODevice::ReadOnly);
    }
    void abort() override {
        ++*m_aborts;
        if (isFinished()) return;
        finishWith(OperationCanceledError);
    }
    void finishWith(NetworkError error) {
        setError(error, QStringLiteral("held reply ended"));
        setFinished(true);
        emit errorOccurred(error);
        emit finished();
    }

protected:
    qint64 readData(char *, qint64) override { return -1; }

private:
    int *m_aborts;
};

// Hands out held replies, keeps a guarded handle on each and counts their aborts.
class HeldReplies : public QNetworkAccessManager {
public:
    QList<QPointer<HeldReply>> replies;
    int aborts = 0;

protected:
    QNetworkReply *createRequest(Operation, const QNetworkRequest &request, QIODevice *) override {
        auto *reply = new HeldReply(request, this, &aborts);
        replies << reply;
        return reply;
    }
};

} // namespace

// A view that goes while its picture downloads must not leave the download behind: its reply would finish
// later, in whatever runs next in the process, for a view that is no more. Nor may the view's own handler
// of that reply run while the view is being destroyed.
TEST(ImageViewNetwork, aViewThatGoesWhileItsPictureDownloadsAbortsAndDeletesTheReply) {
    ScopedVirtualTime vt;
    HeldReplies manager;
    ImageView::setNetworkAccessManager(&manager);
    ImageView::clearCache();
    ImageViewConfig c;
    c.source = QStringLiteral("https://pictures.invalid/slow.png");
    c.width = 40;
    c.height = 40;
    c.errorView = [] { return new QLabel("broken"); };
    auto view = std::make_unique<ImageView>(c);
    // Its tries but the last fail at once, so that an answer to the last one would end the view "failed".
    for (int i = 0; i < ImageView::kRetries; ++i) {
        ASSERT_EQ(manager.replies.size(), i + 1);
        manager.replies.last()->finishWith(QNetworkReply::ConnectionRefusedError);
        vt.advanceBy(ImageView::kRetryDelayMs);
    }
    ASSERT_EQ(manager.replies.size(), 1 + ImageView::kRetries);
    const QPointer<HeldReply> last = manager.replies.last();
    ASSERT_TRUE(last && last->isRunning()) << "the last try is in flight";
    ASSERT_EQ(view->state(), ImageLoadState::loading);
    QObject watcher;
    int stateChanges = 0;
    QObject::connect(view.get(), &ImageView::stateChanged, &watcher, [&stateChanges] { ++stateChanges; });
    view.reset();
    // The reply was aborted (had it run, the view's handler would have failed the view on the way out) and
    // goes with the view or at the next turn of the event loop.
    EXPECT_EQ(manager.aborts, 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_TRUE(last.isNull()) << "the reply outlived its view";
    EXPECT_EQ(stateChanges, 0) << "a handler of the view ran while it went";
    // Nothing asks again for the picture later either.
    vt.advanceBy(10 * ImageView::kRetryDelayMs);
    EXPECT_EQ(manager.replies.size(), 1 + ImageView::kRetries);
    for (const auto &r : manager.replies) {
        if (r) r->deleteLater();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ImageView::setNetworkAccessManager(nullptr);
}
