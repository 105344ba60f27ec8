/*
 * Tests the download manager against a local fake HTTP server that can cut, delay, redirect or
 * withhold its answers. A request passes through enqueue(), which returns a task that waits for a
 * free slot, transfers into a .part file and ends with a result the tests await. They then compare
 * that result with the destination folder and with the requests the server saw. Cut transfers, for
 * instance, must resume to the exact bytes, while failures and cancels must leave no partial file
 * behind.
 */
#include "app/models/site/model_download_manager.h"
#include "app/models/site/site_addresses.h"
#include "tests/support/await_task.h"
#include "tests/support/fake_http_server.h"
#include "tests/support/virtual_timers.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::models;
using testkit::FakeHttpReply;
using testkit::FakeHttpRequest;

namespace {

// Gives 7, 138, 13 and so on, since 2 * 131 + 7 = 269 wraps to 13. The factor is odd, so all 256
// values appear before the pattern repeats, and bytes joined at a wrong offset show up unless the
// error is a multiple of 256.
QByteArray modelBytes(int n) {
    QByteArray b;
    b.reserve(n);
    for (int i = 0; i < n; ++i) b.append(char((i * 131 + 7) & 0xFF));
    return b;
}

// Comparing digests keeps the message short when large files differ.
QByteArray md5(const QByteArray &b) {
    return QCryptographicHash::hash(b, QCryptographicHash::Md5).toHex();
}

// A missing file reads as empty, so tests that care about absence ask QFile::exists instead.
QByteArray fileBytes(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class ModelDownload : public ::testing::Test {
protected:
    void SetUp() override {
        setAllowLoopbackHttp(true);
        ASSERT_TRUE(server.isListening());
    }
    // Hanging replies are released while the server and the manager still exist, as the members
    // are destroyed after this.
    void TearDown() override {
        server.releaseHanging();
        setAllowLoopbackHttp(false);
    }
    // The cache subfolder is not created here, so the manager has to make it before writing.
    QString dest(const QString &name) { return dir.filePath("cache/" + name); }
    // Waits for the end of the download. A task that does not finish is reported and returned as a
    // default result.
    DownloadResult download(const QString &path, const QString &to) {
        auto task = manager.enqueue(server.url(path).toString(), to);
        const auto r = testkit::awaitTask(task->result());
        EXPECT_TRUE(r);
        return r.value_or(DownloadResult());
    }

    QTemporaryDir dir;
    testkit::FakeHttpServer server;
    // Declared last and so destroyed first, while the server and the folder are still there.
    ModelDownloadManager manager;
};

} // namespace

TEST_F(ModelDownload, wholeFileLandsAtTheDestinationAndNoPartFileStays) {
    const QByteArray body = modelBytes(300000);
    server.route("GET", "/files/m.nam", FakeHttpReply::bytes(body));
    std::vector<qint64> seen;
    auto task = manager.enqueue(server.url("/files/m.nam").toString(), dest("m.nam"),
                                [&](const DownloadTask &t) { seen.push_back(t.receivedBytes); throw std::runtime_error("ignored"); });
    const auto r = testkit::awaitTask(task->result());
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->success) << r->error.value_or("").toStdString();
    EXPECT_EQ(r->status, DownloadStatus::success);
    EXPECT_EQ(r->size, body.size());
    EXPECT_EQ(fileBytes(dest("m.nam")), body);
    EXPECT_FALSE(QFile::exists(dest("m.nam.part")));
    EXPECT_EQ(task->totalBytes, body.size());
    EXPECT_FALSE(seen.empty());
    // Compressed answers would make received bytes and file offsets disagree, which progress and
    // resuming depend on, so the request asks for the plain body.
    EXPECT_EQ(server.requests()[0].header("accept-encoding"), "identity");
}

TEST_F(ModelDownload, aCutTransferResumesToTheExactBytes) {
    const QByteArray body = modelBytes(200000);
    int calls = 0;
    server.route("GET", "/files/big.nam", [&](const FakeHttpRequest &r) {
        ++calls;
        const QByteArray range = r.header("Range");
        // The first request has no Range header and is cut after 100000 of the 200000 bytes.
        if (range.isEmpty()) return FakeHttpReply::truncated(body, 100000);
        // Takes the digits between "bytes=" and the dash: in "bytes=100000-" the dash is at index
        // 12, so 12 - 6 = 6 characters give 100000.
        const qint64 from = range.mid(6, range.indexOf('-') - 6).toLongLong();
        // Resuming at 100000 is answered with status 206 and "bytes 100000-199999/200000", which
        // tells the client where the piece belongs.
        return FakeHttpReply::bytes(body.mid(from), 206)
            .withHeader("Content-Range", "bytes " + QByteArray::number(from) + "-" + QByteArray::number(body.size() - 1) + "/" +
                                             QByteArray::number(body.size()));
    });
    const auto r = download("/files/big.nam", dest("big.nam"));
    EXPECT_TRUE(r.success) << r.error.value_or("").toStdString();
    EXPECT_EQ(md5(fileBytes(dest("big.nam"))), md5(body));
    ASSERT_EQ(calls, 2);
    EXPECT_TRUE(server.requests()[1].header("Range").startsWith("bytes="));
    // A range from 0 would also produce the right file, so this check proves that the bytes
    // already received were kept.
    EXPECT_NE(server.requests()[1].header("Range"), "bytes=0-");
}

TEST_F(ModelDownload, aServerIgnoringTheRangeRestartsTheFile) {
    const QByteArray body = modelBytes(150000);
    int calls = 0;
    server.route("GET", "/files/x.nam", [&](const FakeHttpRequest &) {
        // The second answer is a full body, not a partial one. Appending it to the 70000 bytes on
        // disk would give 220000 instead of 150000, so the partial file has to be started over.
        return ++calls == 1 ? FakeHttpReply::truncated(body, 70000) : FakeHttpReply::bytes(body);
    });
    const auto r = download("/files/x.nam", dest("x.nam"));
    EXPECT_TRUE(r.success);
    EXPECT_EQ(fileBytes(dest("x.nam")), body);
}

TEST_F(ModelDownload, aTransferThatKeepsBreakingFailsAndLeavesNothing) {
    const QByteArray body = modelBytes(100000);
    server.route("GET", "/files/y.nam", [&](const FakeHttpRequest &) { return FakeHttpReply::truncated(body, 1000); });
    const auto r = download("/files/y.nam", dest("y.nam"));
    EXPECT_FALSE(r.success);
    EXPECT_EQ(r.status, DownloadStatus::failed);
    EXPECT_EQ(r.error, QString("The download was cut short."));
    // The first attempt plus the allowed resumes; after that the manager gives up.
    EXPECT_EQ(server.countTo("/files/y.nam"), 1 + ModelDownloadManager::kMaxResumes);
    EXPECT_FALSE(QFile::exists(dest("y.nam")));
    EXPECT_FALSE(QFile::exists(dest("y.nam.part")));
}

TEST_F(ModelDownload, aFailedDownloadKeepsTheFileThatWasThereAndAGoodOneReplacesIt) {
    // The folder is made here because the test writes the old file before the manager has run.
    QDir().mkpath(dir.filePath("cache"));
    QFile old(dest("z.nam"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("the good old model");
    old.close();
    const QByteArray body = modelBytes(50000);
    server.route("GET", "/files/cut.nam", [&](const FakeHttpRequest &) { return FakeHttpReply::truncated(body, 1000); });
    EXPECT_FALSE(download("/files/cut.nam", dest("z.nam")).success);
    // The broken transfer was aimed at this same path, so the destination may be touched only once
    // the new file is complete.
    EXPECT_EQ(fileBytes(dest("z.nam")), QByteArray("the good old model"));

    server.route("GET", "/files/whole.nam", FakeHttpReply::bytes(body));
    EXPECT_TRUE(download("/files/whole.nam", dest("z.nam")).success);
    EXPECT_EQ(fileBytes(dest("z.nam")), body);
    EXPECT_FALSE(QFile::exists(dest("z.nam.part")));
}

TEST_F(ModelDownload, redirectsAreFollowedFiveTimesAndOnlyToSafeTargets) {
    const QByteArray body = modelBytes(1000);
    // Address i points to i + 1, so the number of redirects followed depends on where a download
    // enters the chain.
    for (int i = 0; i < 6; ++i)
        server.route("GET", QString("/r%1").arg(i), FakeHttpReply::status(302).withHeader("Location", QString("r%1").arg(i + 1).toUtf8()));
    server.route("GET", "/r6", FakeHttpReply::bytes(body));
    // Five redirects (r1 → r6) succeed, six (r0 → r6) do not. The targets are relative to the redirecting address.
    EXPECT_TRUE(download("/r1", dest("five.nam")).success);
    EXPECT_EQ(fileBytes(dest("five.nam")), body);
    EXPECT_EQ(download("/r0", dest("six.nam")).error, QString("Too many redirects."));

    // The loopback switch does not open plain HTTP to other hosts, so this target is refused even
    // though the redirecting server itself uses HTTP.
    server.route("GET", "/to-http", FakeHttpReply::status(301).withHeader("Location", "http://example.com/m.nam"));
    server.route("GET", "/to-file", FakeHttpReply::status(301).withHeader("Location", "file:///etc/passwd"));
    server.route("GET", "/no-location", FakeHttpReply::status(302));
    EXPECT_EQ(download("/to-http", dest("a.nam")).error, QString("Unsupported redirect target."));
    EXPECT_EQ(download("/to-file", dest("b.nam")).error, QString("Unsupported redirect target."));
    // A redirect status without a Location header has its own message, apart from the one for a
    // refused target.
    EXPECT_EQ(download("/no-location", dest("c.nam")).error, QString("Invalid redirect."));
    EXPECT_FALSE(QFile::exists(dest("a.nam")));
}

TEST_F(ModelDownload, statusesAndBadAddressesFailWithTheirTexts) {
    server.route("GET", "/401", FakeHttpReply::status(401));
    server.route("GET", "/403", FakeHttpReply::status(403));
    server.route("GET", "/500", FakeHttpReply::status(500, "oops"));
    EXPECT_EQ(download("/401", dest("1")).error, QString("Download rejected (401)."));
    EXPECT_EQ(download("/403", dest("2")).error, QString("Download forbidden (403)."));
    // 401 and 403 have their own wording, while 500 gets the general text with its number. The
    // response body is not part of the message.
    EXPECT_EQ(download("/500", dest("3")).error, QString("Download failed (500)."));
    // These fail with the same text whether the address is malformed, uses plain HTTP to another
    // host or has a file scheme.
    for (const char *bad : {"not a url", "http://example.com/m.nam", "file:///etc/passwd"}) {
        auto task = manager.enqueue(bad, dest("bad"));
        const auto r = testkit::awaitTask(task->result());
        ASSERT_TRUE(r);
        EXPECT_EQ(r->error, QString("Invalid download URL.")) << bad;
    }
    // The three requests are the ones for the status codes above.
    EXPECT_EQ(server.requests().size(), 3);
}

TEST_F(ModelDownload, missingLengthLeavesTheTotalAbsentAndStillCompletes) {
    server.route("GET", "/empty-length", FakeHttpReply::bytes(modelBytes(10)).withHeader("Content-Length", "0"));
    auto task = manager.enqueue(server.url("/empty-length").toString(), dest("n.nam"));
    const auto r = testkit::awaitTask(task->result());
    ASSERT_TRUE(r);
    // A stated length of 0 is not taken as a real total, so code showing progress has to cope with
    // having none.
    EXPECT_FALSE(task->totalBytes);
}

TEST_F(ModelDownload, sameRequestSharesOneTaskAndAThirdWaitsForAFreeSlot) {
    testkit::ScopedVirtualTime vt;
    const QByteArray body = modelBytes(5000);
    server.route("GET", "/slow", FakeHttpReply::bytes(body).after(1000));
    server.route("GET", "/third", FakeHttpReply::bytes(body));
    auto a = manager.enqueue(server.url("/slow").toString(), dest("a"));
    auto again = manager.enqueue(server.url("/slow").toString(), dest("a"));
    // Address and destination together identify a request, so the repeated call returns the very
    // same task. The next one has the same address but another destination and becomes a task of
    // its own.
    EXPECT_EQ(a, again);
    auto b = manager.enqueue(server.url("/slow").toString(), dest("b"));
    auto c = manager.enqueue(server.url("/third").toString(), dest("c"));
    // Two downloads run at a time, a and b here, and c stays queued behind them.
    EXPECT_EQ(manager.runningCount(), 2);
    EXPECT_EQ(manager.waitingCount(), 1);
    // Both slow requests must be at the server before time moves, or their one-second delay would
    // not yet be under way.
    ASSERT_TRUE(server.waitForRequests(2));
    EXPECT_EQ(c->status, DownloadStatus::queued);
    // The two slow answers are held back for a second of virtual time; the third request only starts
    // once one of them is in, and time stands still while it is on the wire.
    EXPECT_TRUE(testkit::waitRepliesThenAdvance(server, &manager, vt.timers,
                                                [&] { return c->status == DownloadStatus::success; }, 1000));
    // Three calls asked for this address, but two of them shared a task.
    EXPECT_EQ(server.countTo("/slow"), 2);
    EXPECT_EQ(a->status, DownloadStatus::success);
}

TEST_F(ModelDownload, cancelWhileWaitingOrRunningEndsCancelledAndLeavesNothing) {
    server.route("GET", "/hang", FakeHttpReply::hang());
    auto one = manager.enqueue(server.url("/hang").toString(), dest("1"));
    auto two = manager.enqueue(server.url("/hang").toString(), dest("2"));
    auto three = manager.enqueue(server.url("/hang").toString(), dest("3"));
    // The first two hold both slots, so this one is cancelled while still in the queue.
    three->cancel();
    auto r3 = testkit::awaitTask(three->result());
    ASSERT_TRUE(r3);
    EXPECT_EQ(r3->status, DownloadStatus::cancelled);
    EXPECT_TRUE(r3->cancelled);
    // Ensures that the next cancel interrupts a transfer that is already on the wire.
    ASSERT_TRUE(server.waitForRequests(2));
    one->cancel();
    const auto r1 = testkit::awaitTask(one->result());
    ASSERT_TRUE(r1);
    EXPECT_EQ(r1->status, DownloadStatus::cancelled);
    // Cancelling is not reported as an error: the status says so and the error text stays unset.
    EXPECT_FALSE(r1->error);
    EXPECT_FALSE(QFile::exists(dest("1")));
    EXPECT_FALSE(QFile::exists(dest("1.part")));
    // Ends the last open transfer before the fixture is torn down.
    two->cancel();
    EXPECT_TRUE(testkit::awaitTask(two->result()));
    // The third request did not go out, even after cancelling the others freed their slots.
    EXPECT_EQ(server.countTo("/hang"), 2);
}
