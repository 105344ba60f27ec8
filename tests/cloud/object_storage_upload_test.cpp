/*
 * Drives uploads to object storage against a fake HTTP server that plays both the cloud API and
 * the storage host. An upload first announces its content key in a pre-request, whose reply either
 * says the object is already stored or hands out a token. With a token the bytes go out as one
 * form or as blocks joined by a mkfile request, and a post request then registers the object. Each
 * upload test sets its routes before the upload starts, then judges the returned map or the thrown
 * error, the recorded requests and the events. A later route for the same path replaces the
 * earlier one, which the retry and resume tests rely on.
 */
#include "app/cloud/object_storage_upload.h"

#include "tests/cloud/cloud_fixture.h"
#include "tests/support/virtual_timers.h"

#include <QFile>
#include <QJsonArray>

using namespace zyvo;
using namespace zyvo::cloud;
using zyvo::testkit::FakeHttpReply;
using zyvo::testkit::FakeHttpRequest;

namespace {

constexpr qint64 kMiB = 1024 * 1024;

// Data that is not all one byte, so a block put in the wrong place changes every digest.
QByteArray pattern(qint64 n) {
    // The array starts with undefined contents, which is fine because the loop below writes each
    // byte before anyone reads it.
    QByteArray out(qsizetype(n), Qt::Uninitialized);
    // 251 is prime, so the values repeat every 251 bytes, and 4 MiB is not a multiple of that. The
    // first block therefore starts with 3 and the second, at offset 4194304, with (29360128 + 3) %
    // 251 = 159.
    for (qint64 i = 0; i < n; ++i) out[qsizetype(i)] = char((i * 7 + 3) % 251);
    return out;
}

// Uses the URL alphabet, so the result holds no slash and stays a single path segment in the
// mkfile address. Trailing padding is kept, as Qt does by default, so "user/42/obj-1" (13 bytes)
// gives 20 characters ending in two equals signs.
QString b64(const QString &text) { return QString::fromLatin1(text.toUtf8().toBase64(QByteArray::Base64UrlEncoding)); }

// The put's error as kind and message; none when the upload did not throw. (Waiting on a task that throws
// must happen inside a coroutine: the blocking wait does not hand exceptions back.)
struct Failure {
    StorageUploadError::Kind kind{};
    QString message;
};
// Takes over the task and awaits it, turning a StorageUploadError into a value that a test can
// compare. The task's own result is dropped, and an exception of another type is not caught here.
template <typename T>
QCoro::Task<std::optional<Failure>> failureOf(QCoro::Task<T> task) {
    try {
        co_await task;
    } catch (const StorageUploadError &e) {
        co_return Failure{e.kind(), e.message()};
    }
    co_return std::nullopt;
}

// One call of the upload callback. For "progress" the value is a fraction that ends at 1.0, for
// "upload" it is a map with the url and key.
struct Event {
    QString name;
    QVariant value;
};

class ObjectStorageUploadTest : public cloudtest::CloudFixture {
protected:
    // The base fixture has to be set up first, because signing in and the upload service both
    // build on it. Pointing the storage host at the fake server under /store keeps storage
    // requests apart from the API routes.
    void SetUp() override {
        CloudFixture::SetUp();
        signIn();
        ASSERT_TRUE(uploads().uploader().client().setUploadHost(server.baseUrl() + "/store"));
    }

    UploadService &uploads() { return services->uploads(); }

    // The pre-reply of an object that is not stored yet.
    void preNew(const QString &key = "obj-1", bool global = true) {
        // The storage name is uploadRoot followed by key, here "user/42/obj-1". That full name
        // goes to the storage host, while the registration request uses the bare key.
        server.route("POST", cloudApi("/qiniu/upload/pre"),
                     FakeHttpReply::json(QJsonObject{{"success", true},
                                                     {"fileExists", false},
                                                     {"domain1", "https://cdn.example"},
                                                     {"uploadRoot", "user/42/"},
                                                     {"key", key},
                                                     {"token", "up-token"},
                                                     {"global", global}}));
    }
    void postOk() {
        // The key here differs on purpose from the "obj-1" of the pre-reply, so a test can tell
        // which of the two ends up in the "upload" event.
        server.route("POST", cloudApi("/qiniu/upload/post"),
                     FakeHttpReply::json(QJsonObject{{"success", true}, {"url", "https://cdn.example/user/42/obj-1"},
                                                     {"key", "server-key"}}));
    }
    // Block puts answered with a context naming the block's size and its first byte.
    void blocksOk() {
        // These two sizes are the blocks of a 5 MiB upload: one full block and the remainder. The
        // size is part of the path, so an upload cut in other places would find no route here.
        for (qint64 size : {4 * kMiB, 1 * kMiB}) {
            server.route("POST", "/store/mkblk/" + QString::number(size), [](const FakeHttpRequest &r) {
                return FakeHttpReply::json(QJsonObject{
                    {"ctx", QString("ctx-%1-%2").arg(r.body.size()).arg(int(uchar(r.body.at(0))))}});
            });
        }
    }
    // The total size and the encoded object name are both in the path. A 5 MiB upload of the
    // default object goes to /store/mkfile/5242880/key/ plus the encoded name, so a wrong size or
    // name misses the route.
    QString mkfilePath(qint64 size, const QString &objectName = "user/42/obj-1") const {
        return "/store/mkfile/" + QString::number(size) + "/key/" + b64(objectName);
    }

    // Passes an empty path, which makes the bytes the source, and waits for the reply map.
    // Failures that throw need failureOf instead. The callback writes through the caller's list,
    // which therefore has to outlive the upload; without a list the callback stays empty.
    ReplyMap upload(const QByteArray &bytes, QList<Event> *events = nullptr) {
        UploadEventCallback cb;
        if (events) cb = [events](const QString &n, const QVariant &v) { events->append({n, v}); };
        return run(uploads().uploadToObjectStorage({}, bytes, cb));
    }
};

} // namespace

// The sizes sit on both sides of the 4 MiB limit where the key changes form. In this table the
// keys up to one block start with F and the two-block keys with l, so the first character already
// shows which form was taken.
TEST(ObjectContentKey, matchesDigestsComputedElsewhere) {
    // Expected keys computed with an independent SHA-1 and Base64 implementation.
    const struct {
        qint64 size;
        const char *key;
    } cases[] = {
        {0, "Fto5o-5ea0sNMlW_75VgGJCv2AcJ"},
        {3, "FkIB3p-YywqbjPUjmL54ArVdRSZq"},
        {4 * kMiB, "FsVbD9ZbBquHBJqBeUPiINpnOxGY"},     // exactly one block still hashes whole
        {4 * kMiB + 1, "lsA-UbKI2LrlJyENKvZkbE7-ANVT"}, // one byte more: two blocks
        {5 * kMiB, "lpXzcWQdJ6VxUQOzR0DfgDnPYYgv"},
    };
    for (const auto &c : cases) {
        const QString key = objectContentKey(pattern(c.size));
        EXPECT_EQ(key, QString::fromLatin1(c.key)) << c.size;
        // 28 Base64 characters without padding hold 21 bytes, one more than the 20 bytes of a
        // SHA-1 digest. The length is the same for empty data and for several blocks.
        EXPECT_EQ(key.size(), 28);
    }
    EXPECT_EQ(objectContentKey("abc"), "FqmZPjZHBoFquj4lcXhQwmyc0Nid");
}

TEST_F(ObjectStorageUploadTest, smallDataGoesInOneFormRequestAndIsRegistered) {
    preNew();
    postOk();
    // The form is posted to the host's root path. Requests are counted by exact path, so a block
    // put under /store/mkblk does not count as one to /store/.
    server.route("POST", "/store/", FakeHttpReply::json(QJsonObject{{"key", "user/42/obj-1"}, {"hash", "h1"}}));
    const QByteArray data = pattern(1000);
    QList<Event> events;
    const ReplyMap result = upload(data, &events);

    EXPECT_EQ(result.value("success"), true);
    // The result carries the content key of the data, not the "obj-1" from the pre-reply or the
    // "server-key" from the registration.
    EXPECT_EQ(result.value("key"), objectContentKey(data));
    EXPECT_EQ(result.value("length").toLongLong(), 1000);
    EXPECT_EQ(result.value("url"), "https://cdn.example/user/42/obj-1");

    const auto pre = server.requestsTo(cloudApi("/qiniu/upload/pre"));
    ASSERT_EQ(pre.size(), 1);
    EXPECT_EQ(pre[0].jsonObject().value("key").toString(), objectContentKey(data));
    // The API call sends the session token as it is, while block puts to the storage host carry
    // the upload token with an "UpToken" prefix.
    EXPECT_EQ(pre[0].header("Authorization"), "tok-1");

    const auto form = server.requestsTo("/store/");
    ASSERT_EQ(form.size(), 1);
    EXPECT_TRUE(form[0].header("Content-Type").startsWith("multipart/form-data; boundary="));
    // The blank line between part header and value is what multipart form data requires, so
    // matching it together with the value proves that the token is a field of its own.
    EXPECT_TRUE(form[0].body.contains("name=\"token\"\r\n\r\nup-token\r\n"));
    EXPECT_TRUE(form[0].body.contains("name=\"key\"\r\n\r\nuser/42/obj-1\r\n"));
    EXPECT_TRUE(form[0].body.contains(data));

    const auto post = server.requestsTo(cloudApi("/qiniu/upload/post"));
    ASSERT_EQ(post.size(), 1);
    // Registration repeats the key and the global flag from the pre-reply. Comparing whole objects
    // also catches an extra field.
    EXPECT_EQ(post[0].jsonObject(), (QJsonObject{{"global", true}, {"key", "obj-1"}}));

    QStringList names;
    for (const Event &e : events) names << e.name;
    EXPECT_EQ(names, (QStringList{"progress", "upload", "end"}));
    // Indexing is only meaningful because the order of the three names was checked just above:
    // "upload" is the middle event.
    EXPECT_EQ(events[1].value.toMap().value("url"), "https://cdn.example/user/42/obj-1");
    EXPECT_EQ(events[1].value.toMap().value("key"), "obj-1");
}

// 5 MiB is one full block of 4194304 bytes plus 1048576 bytes, the smallest shape here that shows
// both the splitting and the order in which contexts are joined.
TEST_F(ObjectStorageUploadTest, fiveMebibytesGoInBlocksAndTheKeyIsTheBlockDigestForm) {
    preNew();
    postOk();
    blocksOk();
    const QByteArray data = pattern(5 * kMiB);
    server.route("POST", mkfilePath(data.size()), FakeHttpReply::json(QJsonObject{{"key", "user/42/obj-1"}, {"hash", "h"}}));
    QList<Event> events;
    const ReplyMap result = upload(data, &events);

    ASSERT_EQ(result.value("success"), true) << uploadFailureText(result).toStdString();
    // The key the pre-request announced is the block-digest form computed elsewhere.
    EXPECT_EQ(result.value("key"), "lpXzcWQdJ6VxUQOzR0DfgDnPYYgv");
    EXPECT_EQ(server.requestsTo(cloudApi("/qiniu/upload/pre"))[0].jsonObject().value("key"),
              "lpXzcWQdJ6VxUQOzR0DfgDnPYYgv");
    EXPECT_EQ(result.value("length").toLongLong(), 5 * kMiB);

    const auto big = server.requestsTo("/store/mkblk/4194304");
    const auto rest = server.requestsTo("/store/mkblk/1048576");
    ASSERT_EQ(big.size(), 1);
    ASSERT_EQ(rest.size(), 1);
    EXPECT_EQ(big[0].body, data.left(4 * kMiB));
    EXPECT_EQ(rest[0].body, data.mid(4 * kMiB));
    EXPECT_EQ(big[0].header("Authorization"), "UpToken up-token");
    // Zero form requests shows that the block path replaces the single form and does not run
    // beside it.
    EXPECT_EQ(server.countTo("/store/"), 0);

    const auto mkfile = server.requestsTo(mkfilePath(data.size()));
    ASSERT_EQ(mkfile.size(), 1);
    // The contexts are joined by commas in block order. Each one names the block's size and first
    // byte, so the expected body is "ctx-4194304-3,ctx-1048576-159", and swapped blocks would
    // change it.
    EXPECT_EQ(mkfile[0].body, QByteArray("ctx-4194304-3,ctx-1048576-") +
                                  QByteArray::number(int(uchar(data.at(4 * kMiB)))));

    QList<double> progress;
    for (const Event &e : events)
        if (e.name == "progress") progress << e.value.toDouble();
    // Two blocks give two progress events. The first stays below 1.0 because the second block is
    // still to come.
    ASSERT_EQ(progress.size(), 2);
    EXPECT_DOUBLE_EQ(progress.back(), 1.0);
    EXPECT_LT(progress.front(), 1.0);
    EXPECT_EQ(events.back().name, "end");
}

TEST_F(ObjectStorageUploadTest, storedObjectIsNotSentAgain) {
    // The reply has no token, since none is needed when the object is already there.
    server.route("POST", cloudApi("/qiniu/upload/pre"),
                 FakeHttpReply::json(QJsonObject{{"success", true},
                                                 {"fileExists", true},
                                                 {"domain1", "https://cdn.example"},
                                                 {"uploadRoot", "r/"},
                                                 {"key", "k9"}}));
    QList<Event> events;
    const QByteArray data = pattern(10);
    const ReplyMap result = upload(data, &events);
    // The url is joined from domain1, a slash, uploadRoot and key, while the key entry is still
    // the content key and not "k9". Comparing the whole map also rules out additional entries.
    EXPECT_EQ(result, (ReplyMap{{"key", objectContentKey(data)}, {"length", qint64(10)}, {"success", true},
                                {"url", "https://cdn.example/r/k9"}}));
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].name, "upload");
    EXPECT_EQ(server.countTo(cloudApi("/qiniu/upload/post")), 0);
    EXPECT_EQ(server.countTo("/store/"), 0);
}

// A plain refusal gives a failed result without an error text. A reply that claims success but has
// a token of the wrong type or lacks the domain gives one with an error. None of them throws or
// sends an event.
TEST_F(ObjectStorageUploadTest, unusablePreRepliesEndWithoutAPut) {
    const struct {
        const char *what;
        QJsonObject reply;
        bool hasError;
    } cases[] = {
        {"refused", QJsonObject{{"success", false}}, false},
        {"token not text",
         QJsonObject{{"success", true}, {"fileExists", false}, {"domain1", "d"}, {"uploadRoot", ""}, {"key", "k"}, {"token", 5}},
         true},
        {"no domain",
         QJsonObject{{"success", true}, {"fileExists", false}, {"uploadRoot", ""}, {"key", "k"}, {"token", "t"}},
         true},
    };
    for (const auto &c : cases) {
        // The server keeps its request log between the rounds, so it is emptied to make the count
        // below belong to this case.
        server.clearRequests();
        server.route("POST", cloudApi("/qiniu/upload/pre"), FakeHttpReply::json(c.reply));
        QList<Event> events;
        const ReplyMap result = upload("abc", &events);
        EXPECT_EQ(result.value("success"), false) << c.what;
        EXPECT_EQ(result.contains("error"), c.hasError) << c.what;
        EXPECT_TRUE(events.isEmpty()) << c.what;
        EXPECT_EQ(server.countTo("/store/"), 0) << c.what;
    }
}

TEST_F(ObjectStorageUploadTest, refusedRegistrationSaysUploadFail) {
    preNew();
    server.route("POST", "/store/", FakeHttpReply::json(QJsonObject{{"key", "user/42/obj-1"}, {"hash", "h1"}}));
    server.route("POST", cloudApi("/qiniu/upload/post"), FakeHttpReply::json(QJsonObject{{"success", false}}));
    QList<Event> events;
    const ReplyMap result = upload("abc", &events);
    EXPECT_EQ(result, (ReplyMap{{"success", false}, {"error", "upload fail"}}));
    ASSERT_FALSE(events.isEmpty());
    // The bytes did reach storage, so "upload" is still reported. The "end" event is missing
    // because it follows an accepted registration.
    EXPECT_EQ(events.back().name, "upload");
}

TEST_F(ObjectStorageUploadTest, aBlockCutOffOnceIsSentAgainAndTheUploadCompletes) {
    preNew();
    postOk();
    blocksOk();
    int tries = 0;
    // Replaces the route from blocksOk for the second block, so that its first request is cut off
    // and later ones succeed.
    server.route("POST", "/store/mkblk/1048576", [&tries](const FakeHttpRequest &r) {
        if (++tries == 1) return FakeHttpReply::drop();
        return FakeHttpReply::json(QJsonObject{{"ctx", QString("ctx-%1").arg(r.body.size())}});
    });
    const QByteArray data = pattern(5 * kMiB);
    server.route("POST", mkfilePath(data.size()), FakeHttpReply::json(QJsonObject{{"key", "user/42/obj-1"}}));
    const ReplyMap result = upload(data);
    EXPECT_EQ(result.value("success"), true) << uploadFailureText(result).toStdString();
    // A lower bound and not an exact count, because the network layer may repeat a dropped request
    // on its own. The first block is counted exactly, as a retry must not send it again.
    EXPECT_GE(tries, 2);
    EXPECT_EQ(server.countTo("/store/mkblk/4194304"), 1);
    EXPECT_EQ(server.countTo(cloudApi("/qiniu/upload/post")), 1);
}

TEST_F(ObjectStorageUploadTest, aBlockThatKeepsFailingFailsClearlyRegistersNothingAndLaterResumes) {
    preNew();
    postOk();
    blocksOk();
    server.route("POST", "/store/mkblk/1048576", FakeHttpReply::drop());
    const QByteArray data = pattern(5 * kMiB);
    server.route("POST", mkfilePath(data.size()), FakeHttpReply::json(QJsonObject{{"key", "user/42/obj-1"}}));

    // After its tries run out the put throws instead of returning a failed map, so this goes
    // through failureOf and not through the upload helper.
    const auto failure = run(failureOf(uploads().uploadToObjectStorage({}, data)));
    ASSERT_TRUE(failure.has_value());
    EXPECT_TRUE(failure->message.startsWith("Upload failed at block 2 of 2: ")) << failure->message.toStdString();
    EXPECT_EQ(failure->kind, StorageUploadError::Kind::network);
    // Each try reaches the storage (the network layer may itself send a dropped request once more).
    EXPECT_GE(server.countTo("/store/mkblk/1048576"), ObjectStorageClient::kBlockTries);
    EXPECT_LE(server.countTo("/store/mkblk/1048576"), 2 * ObjectStorageClient::kBlockTries);
    EXPECT_EQ(server.countTo(mkfilePath(data.size())), 0);
    EXPECT_EQ(server.countTo(cloudApi("/qiniu/upload/post")), 0);
    auto &client = uploads().uploader().client();
    // Finished blocks are remembered under the identity of the bytes together with the object
    // name. The retry below finds them because the pre-reply names the same object again.
    EXPECT_EQ(client.storedBlocks(ObjectStorageClient::bytesIdentity(data), "user/42/obj-1"), 1);
    // The running mark has to be gone after a failure, or the next upload of the same bytes would
    // be refused as already in the queue.
    EXPECT_FALSE(client.isRunning(ObjectStorageClient::bytesIdentity(data)));

    // The network is back: only the missing block goes out.
    blocksOk();
    server.clearRequests();
    const ReplyMap result = upload(data);
    EXPECT_EQ(result.value("success"), true) << uploadFailureText(result).toStdString();
    EXPECT_EQ(server.countTo("/store/mkblk/4194304"), 0);
    EXPECT_EQ(server.countTo("/store/mkblk/1048576"), 1);
    EXPECT_EQ(server.countTo(cloudApi("/qiniu/upload/post")), 1);
    // Completing the object drops the remembered blocks, so a later upload of the same bytes would
    // not build on contexts that were already used.
    EXPECT_EQ(client.storedBlocks(ObjectStorageClient::bytesIdentity(data), "user/42/obj-1"), 0);
}

TEST_F(ObjectStorageUploadTest, aRefusedTokenIsNotTriedAgain) {
    preNew();
    server.route("POST", "/store/", FakeHttpReply::json(QJsonObject{{"error", "expired token"}}, 401));
    const auto failure = run(failureOf(uploads().uploadToObjectStorage({}, QByteArray("abc"))));
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->kind, StorageUploadError::Kind::refused);
    EXPECT_EQ(failure->message, "Upload refused (401): expired token");
    // Exactly one request: a refusal is an answer from the storage, unlike a dropped connection,
    // so it is not repeated.
    EXPECT_EQ(server.countTo("/store/"), 1);
    EXPECT_EQ(server.countTo(cloudApi("/qiniu/upload/post")), 0);
}

TEST_F(ObjectStorageUploadTest, aSecondPutOfTheSameResourceWhileTheFirstRunsIsRefused) {
    // The reply is held back for 100 ms of virtual time, so the first put cannot finish before the
    // test moves the clock.
    server.route("POST", "/store/", FakeHttpReply::json(QJsonObject{{"key", "o"}, {"hash", "h"}}).after(100));
    testkit::ScopedVirtualTime vt;
    auto &uploader = uploads().uploader();
    const QByteArray data("same bytes");
    // A QCoro task starts running when it is created, so the put is under way without being
    // awaited. Calling the uploader directly leaves out the pre-request and the registration.
    auto first = uploader.uploadBytesToStorage(data, "o", "https://d", "t", {}, {});
    // Makes sure the first put has reached the server before the second starts, so the refusal
    // does not depend on timing.
    ASSERT_TRUE(server.waitForRequests(1));
    const auto second = run(failureOf(uploader.uploadBytesToStorage(data, "o", "https://d", "t", {}, {})));
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(second->kind, StorageUploadError::Kind::inProgress);
    EXPECT_EQ(second->message, ObjectStorageClient::bytesIdentity(data) + " is already in upload queue");
    vt.advanceBy(100);
    // The first put goes on undisturbed.
    ASSERT_TRUE(testkit::awaitDone(first));
    EXPECT_FALSE(uploader.client().isRunning(ObjectStorageClient::bytesIdentity(data)));
}

TEST_F(ObjectStorageUploadTest, aFileIsReadForTheKeyAndPutAsAFile) {
    preNew();
    postOk();
    server.route("POST", "/store/", FakeHttpReply::json(QJsonObject{{"key", "user/42/obj-1"}, {"hash", "h1"}}));
    const QString path = dir.filePath("picture.png");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(pattern(2048));
    // Closing flushes the buffered bytes, without which the upload could read a shorter file and
    // get another key.
    f.close();
    const ReplyMap result = run(uploads().uploadToObjectStorage(path));
    EXPECT_EQ(result.value("success"), true);
    EXPECT_EQ(result.value("key"), objectContentKey(pattern(2048)));
    EXPECT_TRUE(server.requestsTo("/store/").value(0).body.contains(pattern(2048)));

    // An unreadable file ends in a failed map whose error names the file, not in an exception.
    const ReplyMap missing = run(uploads().uploadToObjectStorage(dir.filePath("nope.png")));
    EXPECT_EQ(missing.value("success"), false);
    EXPECT_TRUE(missing.value("error").toString().contains("nope.png"));
}

TEST_F(ObjectStorageUploadTest, theUploadTokenOnlyGoesToASafeHost) {
    auto &client = uploads().uploader().client();
    const QString before = client.uploadHost();
    // A refused host must leave the old one in place, so a failed change does not break uploads
    // that follow.
    EXPECT_FALSE(client.setUploadHost("http://upload.example.com"));
    EXPECT_EQ(client.uploadHost(), before);
    EXPECT_TRUE(client.setUploadHost("https://upload.example.com/"));
    // The trailing slash is dropped because request paths such as /mkblk/ bring their own.
    EXPECT_EQ(client.uploadHost(), "https://upload.example.com");
}
