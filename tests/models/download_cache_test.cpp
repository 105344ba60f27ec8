/*
 * Exercises the on-disk cache for downloaded models against a local fake HTTP server and a
 * temporary folder. A fetch derives the cache path from the model and tone, returns a valid file
 * found there, and otherwise downloads through the manager and writes a new one. The server's
 * request count tells a cache hit from a download. Tests also damage, replace or block the cache
 * file to see what survives.
 */
#include "app/models/downloads/download_cache.h"
#include "app/models/site/site_addresses.h"
#include "tests/support/await_task.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/fake_http_server.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::models;
using testkit::FakeHttpReply;

namespace {

class DownloadCache : public ::testing::Test {
protected:
    void SetUp() override {
        // The fake server speaks plain HTTP on loopback, which the address checks accept while
        // this switch is on. It is global, so TearDown turns it off again.
        setAllowLoopbackHttp(true);
        folder = dir.filePath("TONE 3000/");
        // The pattern wraps within a byte, so i = 37 gives 259, stored as 3. A shifted or
        // shortened copy will not compare equal.
        for (int i = 0; i < 5000; ++i) body.append(char(i * 7));
        server.route("GET", "/api/files/models/5/Plexi.nam", FakeHttpReply::bytes(body));
        model.id = 5;
        model.name = "Plexi";
        model.modelUrl = server.url("/api/files/models/5/Plexi.nam").toString();
        tone->id = 31;
    }
    void TearDown() override { setAllowLoopbackHttp(false); }
    // A task that does not finish is reported here and yields a default result, so the calling
    // test goes on without reading an empty optional.
    DownloadResult fetch(std::function<void(const DownloadProgress &)> p = {}) {
        auto r = testkit::awaitTask(cache.fetchModel(model, tone, std::move(p)));
        EXPECT_TRUE(r);
        return r.value_or(DownloadResult());
    }

    QTemporaryDir dir;
    QString folder;
    testkit::FakeHttpServer server;
    ModelDownloadManager manager;
    // The cache is constructed before SetUp assigns folder, so the path is spelled out again here.
    // It also takes the manager, which must be declared above it.
    ModelDownloadCache cache{manager, dir.filePath("TONE 3000/")};
    QByteArray body;
    ToneModel model;
    // Starts out holding a value because SetUp writes the id through the arrow operator.
    std::optional<ToneSummary> tone = ToneSummary();
};

} // namespace

TEST_F(DownloadCache, firstRequestDownloadsAndTheSecondIsACacheHit) {
    std::vector<DownloadProgress> seen;
    const auto first = fetch([&](const DownloadProgress &p) { seen.push_back(p); });
    ASSERT_TRUE(first.success) << first.error.value_or("").toStdString();
    EXPECT_EQ(first.bytes, body);
    const QString path = cache.cacheFilePath(model, tone);
    EXPECT_EQ(first.path, path);
    EXPECT_EQ(QFileInfo(path).fileName().size(), 32);
    EXPECT_FALSE(QFile::exists(path + ".tmp"));
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back().status, DownloadDialogStatus::done);
    EXPECT_EQ(seen.back().percent, 100);

    // The cache file holds more than the model: reading it back gives the original bytes and a
    // record with the model key and tone id.
    const auto content = getZYVODownloadFile(path);
    ASSERT_TRUE(content);
    EXPECT_EQ(content->modelBytes, body);
    ASSERT_TRUE(content->info);
    EXPECT_EQ(content->info->value("modelKey").toString(), "id:5");
    EXPECT_EQ(content->info->value("toneId").toInt(), 31);

    const auto second = fetch();
    EXPECT_TRUE(second.success);
    EXPECT_EQ(second.bytes, body);
    // Still one request after two fetches, so the second was answered from disk.
    EXPECT_EQ(server.countTo("/api/files/models/5/Plexi.nam"), 1);
}

TEST_F(DownloadCache, aDamagedOrForeignCacheFileIsDeletedAndFetchedAgain) {
    const QString path = cache.cacheFilePath(model, tone);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(500, 'x'));
    f.close();
    // The lookup has a side effect: a file it cannot accept is removed, which clears the path for
    // the next download.
    EXPECT_FALSE(findCachedDownload(path));
    EXPECT_FALSE(QFile::exists(path));

    ASSERT_TRUE(fetch().success);
    // Flip one byte of the sealed part: the check fails and the file goes.
    QFile g(path);
    ASSERT_TRUE(g.open(QIODevice::ReadWrite));
    QByteArray bytes = g.readAll();
    // XOR with 0x55 changes the byte whatever its value was. The length stays the same, so writing
    // from offset 0 replaces the whole file.
    bytes[bytes.size() - 3] = char(bytes[bytes.size() - 3] ^ 0x55);
    g.seek(0);
    g.write(bytes);
    g.close();
    EXPECT_FALSE(findCachedDownload(path));
    EXPECT_TRUE(fetch().success);
    // One request followed the foreign file and one the damaged file.
    EXPECT_EQ(server.countTo("/api/files/models/5/Plexi.nam"), 2);
}

TEST_F(DownloadCache, aFailedDownloadCachesNothing) {
    // No route exists for this name, so the server answers 404 and the message carries that
    // number.
    model.modelUrl = server.url("/api/files/models/5/missing.nam").toString();
    std::vector<DownloadProgress> seen;
    const auto r = fetch([&](const DownloadProgress &p) { seen.push_back(p); });
    EXPECT_FALSE(r.success);
    EXPECT_EQ(r.error, QString("Download failed (404)."));
    EXPECT_FALSE(QFile::exists(cache.cacheFilePath(model, tone)));
    EXPECT_FALSE(QFile::exists(cache.cacheFilePath(model, tone) + ".tmp"));
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back().status, DownloadDialogStatus::failed);
}

TEST_F(DownloadCache, aFailedCacheWriteKeepsTheGoodCacheFile) {
    ASSERT_TRUE(fetch().success);
    const QString path = cache.cacheFilePath(model, tone);
    const OrderedJson record = downloadInfoMap(model, tone);
    {
        // The disk fills up while the new copy is written.
        testkit::ScopedFileSizeLimit full(256);
        // The new copy goes to the path of the existing cache file, with a 20000-byte model
        // against a 256-byte limit. The block ends before the checks so that the limit no longer
        // applies to them.
        EXPECT_FALSE(genDownloadFile(QByteArray(20000, 'z'), QFileInfo(path).fileName(), record, path));
    }
    const auto content = getZYVODownloadFile(path);
    ASSERT_TRUE(content) << "the cached file is still whole";
    EXPECT_EQ(content->modelBytes, body);
    // Counting all files in the folder catches a leftover under any name, not just one ending in
    // .tmp.
    EXPECT_EQ(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files).size(), 1) << "no temporary file left";
}

TEST_F(DownloadCache, modelsWithEqualRecordsShareOneFile) {
    ToneModel twin = model;
    // The address plays no part in the path: the twin has the same id and name and shares the
    // file. Changing the tone id from 31 to 32 does give another path.
    twin.modelUrl = "https://elsewhere.example/x.nam";
    EXPECT_EQ(cache.cacheFilePath(model, tone), cache.cacheFilePath(twin, tone));
    ToneSummary other;
    other.id = 32;
    EXPECT_NE(cache.cacheFilePath(model, tone), cache.cacheFilePath(model, other));
}

TEST(DownloadCacheFolder, liesUnderTheApplicationData) {
    const QString folder = downloadCacheFolder();
    EXPECT_TRUE(folder.endsWith("ZYVO/Download/Third party/TONE 3000/")) << folder.toStdString();
    // The test does not create the folder itself, so it must exist by the time the function
    // returns.
    EXPECT_TRUE(QFileInfo(folder).isDir());
}
