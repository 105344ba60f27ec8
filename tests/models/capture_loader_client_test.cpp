/*
 * Drives CaptureLoaderClient through the imagelib channels, mostly against a scripted fake, and
 * checks what a load returns and when it ends. A test fills the fake's script and starts a load;
 * the fake answers the method call and later sends the scripted events to the client's event
 * channel. The fixture's run helper moves virtual time on one poll at a time until the task is
 * ready, so elapsed time can be compared exactly. The last two tests leave the fake aside: one
 * checks the capture info record by itself, the other runs a model file through the native plugin.
 */
#include "app/models/captures/capture_loader_client.h"
#include "engine/engine.h"
#include "host/core/imagelib/imagelib_plugin.h"
#include "tests/support/nam_model_files.h"
#include "tests/support/virtual_timers.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zyvo;
using models::CaptureCurves;
using models::CaptureInfo;
using models::CaptureLoaderClient;

namespace {

// Consecutive values make a position recognisable after lists are joined: reals(1024, 5000) starts
// at 5000 and ends at 6023.
QVariantList reals(int n, double base) {
    QVariantList l;
    for (int i = 0; i < n; ++i) l << base + i;
    return l;
}

// Builds a 112-byte record: the name "A" padded with zeros, the type at byte 32, the layer count
// at byte 33 and zeros after that.
QByteArray infoBytes(int layer, int type = 1) {
    QByteArray b(112, '\0');
    b[0] = 'A';
    b[32] = char(type);
    b[33] = char(layer);
    return b;
}

// Stands in for the native loader: answers loads as told and sends scripted events some virtual
// milliseconds after the answer.
class FakeImagelib {
public:
    explicit FakeImagelib(engine::Engine &engine) : m_engine(engine) {
        engine.methodChannel("imagelib")->setMethodCallHandler([this](const engine::MethodCall &call, engine::MethodResultPtr r) {
            calls << call.method;
            if (call.method.startsWith("load")) {
                const QString key = call.arguments.toMap().value("filePath").toString();
                // The answer goes out before any event is scheduled, so the client knows the load
                // was accepted before its data arrives. A refused load sends no events at all.
                r->success(answer);
                if (!answer) return;
                for (const auto &[delay, event] : script) {
                    QVariantMap e = event;
                    // An event without a key of its own gets the path being loaded; a script that
                    // sets one can pose as another file's load.
                    if (!e.contains("key")) e.insert("key", key);
                    // The event is copied into the closure because the timer fires long after this
                    // loop has ended.
                    engine::timers().singleShot(delay, [this, e] { m_engine.eventChannel("com.zyvo.imagelib/events")->sink()->success(e); });
                }
            } else {
                r->success(true);
            }
        });
    }
    QStringList calls;
    bool answer = true;
    std::vector<std::pair<int, QVariantMap>> script;

private:
    engine::Engine &m_engine;
};

class CaptureLoader : public ::testing::Test {
protected:
    // Steps time until the task is ready. The 400 steps must cover more than the client's 20000 ms
    // limit, or a load that times out would fail here instead of returning nothing.
    template <typename T>
    std::optional<T> run(QCoro::Task<std::optional<T>> task, std::function<void()> between = {}) {
        for (int i = 0; i < 400 && !task.isReady(); ++i) {
            vt.advanceBy(CaptureLoaderClient::kPollMs);
            if (between) between();
            QCoreApplication::processEvents();
        }
        EXPECT_TRUE(task.isReady());
        return QCoro::waitFor(task);
    }
    CaptureLoaderClient::InfoHook keepInfo() {
        return [this](const CaptureInfo &i) { infos << i; };
    }

    // Declaration order matters: virtual time is in place before the engine exists and outlives
    // it, and the fake has registered its handler before the client is fetched.
    testkit::ScopedVirtualTime vt;
    engine::Engine engine;
    FakeImagelib fake{engine};
    CaptureLoaderClient &client = CaptureLoaderClient::instance(engine);
    QList<CaptureInfo> infos;
};

QVariantMap event(const char *type, const QVariantMap &fields) {
    QVariantMap e = fields;
    e.insert("type", type);
    return e;
}

} // namespace

TEST_F(CaptureLoader, refusedLoadGivesNothingWithoutPollingAndClearsOnce) {
    fake.answer = false;
    // The task must be ready before time has moved at all, so the refusal itself ends the load,
    // not a poll.
    auto task = client.loadNamCurves("/x/a.nam", keepInfo(), true);
    ASSERT_TRUE(task.isReady());
    EXPECT_FALSE(QCoro::waitFor(task));
    EXPECT_EQ(fake.calls, (QStringList{"loadNamFile", "clearLoadNam"}));
    EXPECT_EQ(vt.now(), 0);
}

TEST_F(CaptureLoader, namDataAndInfoInOnePollEndAtThatPoll) {
    // Both events, at 40 and 60 ms, come before the first poll at 100 ms, so a single poll finds
    // the load complete.
    fake.script = {{40, event("NamInfo", {{"typeData", infoBytes(1, 0)}})},
                   {60, event("NamData", {{"g1", reals(1024, 0)}, {"g2", reals(1024, 5000)}, {"factor", 1.0}})}};
    const auto r = run(client.loadNamCurves("/x/a.nam", keepInfo(), true));
    ASSERT_TRUE(r);
    EXPECT_EQ(vt.now(), 100);
    EXPECT_EQ(r->first.size(), 1024);
    EXPECT_EQ(r->second.size(), 1024);
    // The values are joined as g1 then g2 and split after 1024, so the second curve starts with
    // g2's first value.
    EXPECT_DOUBLE_EQ(r->second[0], 5000.0);
    EXPECT_DOUBLE_EQ(r->factor, 1.0);
    ASSERT_EQ(infos.size(), 1);
    EXPECT_EQ(infos[0].type, 0);
    EXPECT_EQ(infos[0].blackboxInfoBytes(), infoBytes(1, 0));
    EXPECT_EQ(fake.calls, (QStringList{"loadNamFile", "clearLoadNam", "clearLoadNam"}));
    EXPECT_FALSE(client.pendingKey());
}

TEST_F(CaptureLoader, deepImageWaitsOnePollPerLayerAndPadsTo22528Values) {
    // Layer byte 3 asks for three data parts. They arrive at 50, 150 and 250 ms, one in each poll
    // interval, and the load ends at 300 ms.
    fake.script = {{40, event("DeepImageInfo", {{"typeData", infoBytes(3, 2)}})}};
    for (int part = 0; part < 3; ++part)
        fake.script.push_back({50 + 100 * part, event("DeepImageData", {{"g1", reals(1024, part * 10000)}, {"g2", reals(1024, part * 10000 + 5000)}})});
    const auto r = run(client.loadDeepImageCurves("/x/d.deepImage", keepInfo()));
    ASSERT_TRUE(r);
    EXPECT_EQ(vt.now(), 300);
    // Three parts of 2048 values make 6144, which are filled up to 22528 and halved into two
    // curves of 11264.
    ASSERT_EQ(r->first.size(), 11264);
    ASSERT_EQ(r->second.size(), 11264);
    // None of the parts carries a factor, and the result then reports -1.
    EXPECT_DOUBLE_EQ(r->factor, -1.0);
    EXPECT_DOUBLE_EQ(r->first[2048], 10000.0); // second part's g1
    // 6144 values then zeros: the last 16384 of the combined list.
    EXPECT_DOUBLE_EQ(r->first[6143], 25000.0 + 1023);
    EXPECT_DOUBLE_EQ(r->first[6144], 0.0);
    for (double v : r->second) ASSERT_EQ(v, 0.0);
}

TEST_F(CaptureLoader, imageEndsAtItsDataAndNeedsItsInfo) {
    // Data without an info record ends the load at the next poll with no result, well before the
    // time limit.
    fake.script = {{30, event("ImageData", {{"g1", reals(1024, 0)}, {"g2", reals(1024, 1)}, {"factor", 0.5}})}};
    EXPECT_FALSE(run(client.loadImageCurves("/x/i.image", keepInfo())));
    EXPECT_EQ(vt.now(), 100);

    // Now the info is there, but g2 is one value short, and an image needs all 2048.
    fake.script = {{10, event("ImageInfo", {{"typeData", infoBytes(1)}})},
                   {30, event("ImageData", {{"g1", reals(1024, 0)}, {"g2", reals(1023, 1)}, {"factor", "0.5"}})}};
    EXPECT_FALSE(run(client.loadImageCurves("/x/i.image", keepInfo()))); // 2047 values

    // The same load with full lists succeeds; the factor arrives as text and is still read as 0.5.
    fake.script = {{10, event("ImageInfo", {{"typeData", infoBytes(1)}})},
                   {30, event("ImageData", {{"g1", reals(1024, 0)}, {"g2", reals(1024, 1)}, {"factor", "0.5"}})}};
    const auto r = run(client.loadImageCurves("/x/i.image", keepInfo()));
    ASSERT_TRUE(r);
    EXPECT_DOUBLE_EQ(r->factor, 0.5);
    EXPECT_EQ(r->first.size(), 1024);
}

TEST_F(CaptureLoader, wrongSizedInfoOrForeignKeysTimeOutAfterTwentySeconds) {
    // One byte short of 112, the info record is dropped and the hook is not called. The valid data
    // alone does not complete a NAM load, so it runs into the limit.
    fake.script = {{10, event("NamInfo", {{"typeData", infoBytes(1).left(111)}})},
                   {20, event("NamData", {{"g1", reals(1024, 0)}, {"g2", reals(1024, 0)}, {"factor", 1.0}})}};
    EXPECT_FALSE(run(client.loadNamCurves("/x/a.nam", keepInfo(), true)));
    EXPECT_EQ(vt.now(), 20000);
    EXPECT_TRUE(infos.isEmpty());

    // Virtual time runs on from the first load, so the second is measured from here.
    const qint64 start = vt.now();
    // Both events are well formed and in time, but their key names another file, so they must not
    // complete this load.
    fake.script = {{10, event("NamInfo", {{"typeData", infoBytes(1)}, {"key", "/other.nam"}})},
                   {20, event("NamData", {{"g1", reals(1024, 0)}, {"g2", reals(1024, 0)}, {"factor", 1.0}, {"key", "/other.nam"}})}};
    EXPECT_FALSE(run(client.loadNamCurves("/x/a.nam", keepInfo(), true)));
    EXPECT_EQ(vt.now() - start, 20000);
}

TEST_F(CaptureLoader, exactly1024NamValuesLeaveTheSecondListEmpty) {
    // 512 + 512 values just fill the first curve. Unlike an image, a NAM load accepts this and
    // leaves the second curve empty.
    fake.script = {{10, event("NamInfo", {{"typeData", infoBytes(1)}})},
                   {20, event("NamData", {{"g1", reals(512, 0)}, {"g2", reals(512, 0)}, {"factor", 1.0}})}};
    const auto r = run(client.loadNamCurves("/x/a.nam", keepInfo(), true));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->first.size(), 1024);
    EXPECT_TRUE(r->second.isEmpty());
}

TEST_F(CaptureLoader, liteModelIsReadByTheApplicationWithoutThePlugin) {
    QTemporaryDir dir;
    const QString path = dir.filePath("My.Lead.v2.nam");
    nlohmann::json layer = {
        {"channels", 8},
        {"kernel_sizes", {6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 15, 15, 6, 6, 6, 6, 6, 6, 6}},
        {"dilations", {1, 3, 7, 17, 41, 101, 239, 1, 3, 7, 17, 41, 101, 239, 1, 13, 1, 3, 7, 17, 41, 101, 239}},
        {"activation", {{"type", "LeakyReLU"}, {"negative_slope", 0.01}}},
        {"head", {{"kernel_size", 16}, {"out_channels", 1}, {"bias", true}}},
        {"layer1x1", {{"active", true}}}};
    ASSERT_TRUE(testkit::writeJsonFile(path, testkit::namFile("WaveNet", {{"layers", {layer}}}, std::vector<float>(12146, 0.25f))));
    auto task = client.loadNamCurves(path, keepInfo());
    // The file is read within the call itself: the task is ready with no time advanced, and the
    // call list below holds no load.
    ASSERT_TRUE(task.isReady());
    const auto r = QCoro::waitFor(task);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->first.size(), 1024);
    // The first curve takes 1024 of the 12146 weights, the second the remaining 11122, with no
    // padding.
    EXPECT_EQ(r->second.size(), 12146 - 1024);
    EXPECT_DOUBLE_EQ(r->factor, 1.0);
    ASSERT_EQ(infos.size(), 1);
    EXPECT_EQ(infos[0].type, 3);
    const QByteArray header = infos[0].blackboxInfoBytes();
    EXPECT_TRUE(header.startsWith("My.Lead.v2\0"));
    // The explicit length keeps the closing zero byte in the comparison; without it the literal
    // would end before that byte.
    EXPECT_EQ(header.mid(100, 6), QByteArray("\x32\x32\x32\x32\x32\x00", 6));
    EXPECT_EQ(fake.calls, (QStringList{"clearLoadNam"}));
}

TEST_F(CaptureLoader, startUpSendsInitOnce) {
    client.ensureCaptureLoaderStarted();
    client.ensureCaptureLoaderStarted();
    EXPECT_EQ(fake.calls, (QStringList{"init"}));
}

TEST(CaptureInfoRecord, namNamesKeepAllButTheLastDotAndFitThirtyTwoBytes) {
    auto nameOf = [](const QString &path) {
        const QByteArray field = models::namFileCaptureInfo(path).blackboxInfoBytes().left(32);
        // A name that fills the field has no zero to end it, so all 32 bytes are taken.
        return field.left(field.indexOf('\0') < 0 ? 32 : field.indexOf('\0'));
    };
    EXPECT_EQ(nameOf("/a/b/My.Amp.v2.nam"), "My.Amp.v2");
    EXPECT_EQ(nameOf("/a/.hidden"), ".hidden");
    EXPECT_EQ(nameOf(QString(40, 'x') + ".nam"), QByteArray(32, 'x'));
    // This character takes three bytes in UTF-8. Ten of them make 30 bytes and an eleventh would
    // need 33, so the name is cut between characters and not at byte 32.
    EXPECT_EQ(nameOf(QString(12, QChar(0x4E2D)) + ".nam"), QString(10, QChar(0x4E2D)).toUtf8());
    // A list decodes with exactly 112 entries that each fit a byte: 111 entries fail, and so does
    // the value 300.
    EXPECT_FALSE(models::decodeCaptureInfo(QVariant(QVariantList(111, 0))));
    EXPECT_FALSE(models::decodeCaptureInfo(QVariant(QVariantList(112, 300))));
    EXPECT_TRUE(models::decodeCaptureInfo(QVariant(QVariantList(112, 7))));
}

TEST(CaptureLoaderWithNativePlugin, modelFileComesBackThroughTheRealLoader) {
    testkit::ScopedVirtualTime vt;
    engine::Engine engine;
    auto plugin = std::make_unique<host::imagelib::ImagelibPlugin>();
    // The engine takes ownership below, so the pointer is kept for reaching the plugin afterwards.
    auto *p = plugin.get();
    ASSERT_TRUE(engine.registerPlugin(std::move(plugin)));
    auto &client = CaptureLoaderClient::instance(engine);
    client.ensureCaptureLoaderStarted();
    QTemporaryDir dir;
    const QString path = dir.filePath("Clean.nam");
    ASSERT_TRUE(testkit::writeJsonFile(path, testkit::linearGainModel(0.5f)));
    std::optional<CaptureInfo> info;
    auto task = client.loadNamCurves(path, [&](const CaptureInfo &i) { info = i; });
    // 50 steps of 100 ms make 5000 ms, under the 20000 ms limit, so a ready task here cannot be a
    // timeout.
    for (int i = 0; i < 50 && !task.isReady(); ++i) {
        // The computation takes real time while the clock is virtual. Waiting for it and
        // delivering its posted events first lets the next poll see the result.
        p->bridge().utility().waitForComputation();
        QCoreApplication::sendPostedEvents();
        vt.advanceBy(100);
    }
    ASSERT_TRUE(task.isReady());
    const auto r = QCoro::waitFor(task);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->first.size(), 1024);
    EXPECT_EQ(r->second.size(), 1024);
    EXPECT_NEAR(r->first.last(), 1.0, 0.01);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->type, 0);
    // An empty path shows that the clear sent after the load reached the plugin.
    EXPECT_TRUE(p->filePath().isEmpty());
}
