/*
 * Drives ImagelibPlugin over its method and event channels on a real engine. A load call answers
 * true or false, and its results follow as events that carry the file's path as their key. Image
 * files are answered within the call, while an accepted model file is read on a worker whose
 * answer waits in the main thread's queue. The plugin's filePath() doubles as the busy mark: an
 * accepted load sets it, and a refusal, the final data event of a model or plain image, or
 * clearLoadNam empties it. Events need both init and a listener, and tests call settle() before
 * looking at them.
 */
#include "engine/engine.h"
#include "host/core/imagelib/imagelib_plugin.h"
#include "tests/host/capture_file_builders.h"
#include "tests/support/nam_model_files.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zyvo;
using host::imagelib::ImagelibPlugin;

namespace {

// GoogleTest builds a new fixture for each test, so no busy mark, listener or event carries over.
// The plugin and channel pointers are borrowed from the engine.
class ImagelibChannel : public ::testing::Test {
protected:
    void SetUp() override {
        auto p = std::make_unique<ImagelibPlugin>();
        // Taken before the move, after which p is empty.
        plugin = p.get();
        ASSERT_TRUE(engine.registerPlugin(std::move(p)));
        channel = engine.methodChannel("imagelib");
    }

    // The flag is separate because a default reply alone does not show whether an answer came.
    struct Pending {
        bool answered = false;
        engine::MethodReply reply;
    };
    // A call whose answer may come later, from the main thread's queue.
    std::shared_ptr<Pending> start(const QString &method, const QVariant &args = {}) {
        auto p = std::make_shared<Pending>();
        // The callback holds its own share of p, so an answer that arrives after the test dropped
        // its copy still has a place to go.
        channel->invokeMethod(method, args, [p](engine::MethodReply r) {
            p->reply = std::move(r);
            p->answered = true;
        });
        return p;
    }
    // A call answered before it returns.
    engine::MethodReply call(const QString &method, const QVariant &args = {}) {
        const auto p = start(method, args);
        // A fatal ASSERT cannot be used in a function that returns a value. A late answer is
        // recorded as a failure and the default reply is returned.
        EXPECT_TRUE(p->answered) << method.toStdString();
        return p->reply;
    }
    // Fits image files, and model loads refused on the spot, such as those made while busy or with
    // an empty path. An accepted model file needs startModel() or loadModel().
    engine::MethodReply load(const QString &method, const QString &path) {
        return call(method, QVariantMap{{"filePath", path}});
    }
    // A model file is read on the worker: the answer is posted from there.
    std::shared_ptr<Pending> startModel(const QString &path) {
        auto p = start("loadNamFile", QVariantMap{{"filePath", path}});
        // Holds even if the worker is already done, since its answer is delivered only when this
        // thread runs its queue.
        EXPECT_FALSE(p->answered) << "a model file must not be read on the caller's thread";
        return p;
    }
    engine::MethodReply loadModel(const QString &path) {
        const auto p = startModel(path);
        // The wait must come first: until the worker has read the file, there may be no answer in
        // the queue to deliver. Only the read is waited for, so the computation may go on after
        // this returns.
        plugin->bridge().utility().waitForLoad();
        QCoreApplication::sendPostedEvents();
        EXPECT_TRUE(p->answered);
        return p->reply;
    }
    // Records events from here on; what was sent earlier is not made up for.
    void listen() {
        engine.eventChannel("com.zyvo.imagelib/events")
            ->listen(nullptr, {[this](const QVariant &e) { events << e.toMap(); }, {}, {}});
    }
    // Lets the model's worker finish and delivers what it posted to the main thread.
    void settle() {
        // Waiting first makes sure the results are in the queue before it is emptied. The image
        // tests use this too, for the events that follow their answer.
        plugin->bridge().utility().waitForComputation();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    QString write(const QString &name, const QByteArray &bytes) {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(capture_test::writeFile(path, bytes));
        return path;
    }
    QString writeModel(const QString &name, const nlohmann::json &model) {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(testkit::writeJsonFile(path, model));
        return path;
    }
    // The types in order of arrival, so that one comparison checks number, kind and order.
    QStringList types() const {
        QStringList t;
        for (const auto &e : events) t << e.value("type").toString();
        return t;
    }

    // Declared first and so destroyed last: the files outlive the engine and the plugin it owns.
    QTemporaryDir dir;
    engine::Engine engine;
    ImagelibPlugin *plugin = nullptr;
    engine::MethodChannel *channel = nullptr;
    QList<QVariantMap> events;
};

} // namespace

TEST_F(ImagelibChannel, modelFileGivesSlotHeaderThenTwoFiltersFromTheWorker) {
    listen();
    ASSERT_TRUE(call("init").value.toBool());
    const QString path = writeModel("Plexi Lead.nam", testkit::linearGainModel(0.5f));
    const auto r = startModel(path);
    // The mark is set when the load is accepted, before any answer is delivered.
    EXPECT_EQ(plugin->filePath(), path);
    settle();
    ASSERT_TRUE(r->answered);
    ASSERT_TRUE(r->reply.ok());
    EXPECT_TRUE(r->reply.value.toBool());
    ASSERT_EQ(types(), (QStringList{"NamInfo", "NamData"}));
    const QByteArray header = events[0].value("typeData").toByteArray();
    // The header is read by byte offset: bytes 52 to 55 must hold 1.0 and bytes 100 to 104 must
    // each be 0x32, so a field that moves or changes length fails here.
    ASSERT_EQ(header.size(), 112);
    EXPECT_TRUE(header.startsWith("Plexi Lead\0"));
    EXPECT_EQ(header[32], 0);
    EXPECT_EQ(header[33], 1);
    EXPECT_EQ(header.mid(52, 4), capture_test::f32(1.0f));
    EXPECT_EQ(header.mid(100, 5), QByteArray(5, 0x32));
    const QVariantMap &data = events[1];
    EXPECT_EQ(data.value("key").toString(), path);
    EXPECT_EQ(events[0].value("key").toString(), path);
    ASSERT_EQ(data.value("g1").toList().size(), 1024);
    ASSERT_EQ(data.value("g2").toList().size(), 1024);
    EXPECT_DOUBLE_EQ(data.value("factor").toDouble(), 1.0);
    // The model was built with a gain of 0.5, yet the factor is 1.0 and the first filter ends
    // within 0.01 of 1.0.
    EXPECT_NEAR(data.value("g1").toList().last().toDouble(), 1.0, 0.01);
    // The data event ends the load.
    EXPECT_TRUE(plugin->filePath().isEmpty());
}

TEST_F(ImagelibChannel, aLoadWhileBusyIsRefusedAndLeavesTheRunningLoadAlone) {
    listen();
    call("init");
    const QString a = writeModel("a.nam", testkit::linearGainModel(0.5f));
    const QString b = writeModel("b.nam", testkit::linearGainModel(0.25f));
    const auto first = startModel(a);
    // Busy from the moment the load is accepted, before the worker has read the file.
    EXPECT_FALSE(load("loadNamFile", b).value.toBool());
    // The mark is shared by the kinds of file: a model load in progress refuses an image too, and
    // at once, which load() relies on.
    EXPECT_FALSE(load("loadImageFile", b).value.toBool());
    settle();
    EXPECT_TRUE(first->reply.value.toBool());
    ASSERT_EQ(types(), (QStringList{"NamInfo", "NamData"}));
    EXPECT_EQ(events[1].value("key").toString(), a);
}

TEST_F(ImagelibChannel, clearingMidComputationDropsItsResultsFromTheNextLoad) {
    listen();
    call("init");
    // The computation for this model must outlast the clear below. Results delivered before it
    // would show up as extra events with the wrong key.
    const QString slow = writeModel("slow.nam", testkit::standardWaveNet());
    const QString quick = writeModel("quick.nam", testkit::linearGainModel(0.5f));
    ASSERT_TRUE(loadModel(slow).value.toBool());
    // Frees the loader without waiting for the worker, so the next load is accepted while the old
    // computation may still run.
    EXPECT_TRUE(call("clearLoadNam").value.toBool());
    ASSERT_TRUE(loadModel(quick).value.toBool());
    settle();
    ASSERT_EQ(types(), (QStringList{"NamInfo", "NamData"}));
    for (const auto &e : events) EXPECT_EQ(e.value("key").toString(), quick);
}

TEST_F(ImagelibChannel, aLoadClearedBeforeItsFileIsReadLeavesTheNextLoadAlone) {
    listen();
    call("init");
    // Well-formed JSON, but no usable model, so the refusal comes only once the worker has read
    // it.
    const QString bad = write("bad.nam", "{\"version\":\"0.5.4\"}");
    const QString good = writeModel("good.nam", testkit::linearGainModel(0.5f));
    const auto first = startModel(bad);
    EXPECT_TRUE(call("clearLoadNam").value.toBool());
    // The first file's answer cannot be delivered before settle(), even if the worker has read it
    // already. Its refusal therefore always arrives while this second load holds the mark.
    const auto second = startModel(good);
    settle();
    // The refused first file answers false but does not free the loader the second load holds.
    ASSERT_TRUE(first->answered && second->answered);
    EXPECT_FALSE(first->reply.value.toBool());
    EXPECT_TRUE(second->reply.value.toBool());
    ASSERT_EQ(types(), (QStringList{"NamInfo", "NamData"}));
    EXPECT_EQ(events[1].value("key").toString(), good);
}

TEST_F(ImagelibChannel, hostileModelFilesAreRefusedOnTheWorkerWithoutEvents) {
    listen();
    call("init");
    const std::pair<const char *, std::string> files[] = {
        {"deep.nam", testkit::deeplyNestedModelText()},
        {"linear.nam", testkit::hugeLinearModelText()},
        {"wavenet.nam", testkit::hugeWaveNetModelText()},
    };
    for (const auto &[name, text] : files) {
        const QString path = dir.filePath(name);
        ASSERT_TRUE(testkit::writeTextFile(path, text));
        EXPECT_FALSE(loadModel(path).value.toBool()) << name;
        // A loader left busy would refuse the next file whatever it held, so the mark is checked
        // after each one.
        EXPECT_TRUE(plugin->filePath().isEmpty()) << name;
    }
    settle();
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(ImagelibChannel, refusedFilesAnswerFalseAndFreeTheLoader) {
    listen();
    call("init");
    const QString notModel = write("bad.nam", "{\"version\":\"0.5.4\"}");
    const QString shortImage = write("short.img", QByteArray(9187, 0));
    EXPECT_FALSE(loadModel(notModel).value.toBool());
    // Checked before the image loads, which would also answer false if the loader were still busy.
    EXPECT_TRUE(plugin->filePath().isEmpty());
    EXPECT_FALSE(load("loadImageFile", shortImage).value.toBool());
    EXPECT_FALSE(load("loadDeepImageFile", shortImage).value.toBool());
    // An empty path is refused within the call and never gets as far as the worker.
    EXPECT_FALSE(load("loadNamFile", "").value.toBool());
    EXPECT_TRUE(plugin->filePath().isEmpty());
    settle();
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(ImagelibChannel, imageFileAnswersFirstThenSendsInfoAndData) {
    listen();
    call("init");
    const QString path = write("amp.img", capture_test::imageFile(0.5f));
    EXPECT_TRUE(load("loadImageFile", path).value.toBool());
    EXPECT_TRUE(events.isEmpty()); // the events follow the answer
    settle();
    ASSERT_EQ(types(), (QStringList{"ImageInfo", "ImageData"}));
    EXPECT_DOUBLE_EQ(events[1].value("factor").toDouble(), 0.5);
    EXPECT_DOUBLE_EQ(events[1].value("g1").toList().first().toDouble(), 383.0);
    EXPECT_TRUE(plugin->filePath().isEmpty());
}

TEST_F(ImagelibChannel, deepImageSendsOneInfoAndOneDataPerCaptureAndStaysBusyUntilCleared) {
    listen();
    call("init");
    // Three captures make four events: one info and three data.
    const QString path = write("deep.dimg", capture_test::deepImageFile(capture_test::captures(3)));
    EXPECT_TRUE(load("loadDeepImageFile", path).value.toBool());
    settle();
    ASSERT_EQ(types(), (QStringList{"DeepImageInfo", "DeepImageData", "DeepImageData", "DeepImageData"}));
    for (const auto &e : events) EXPECT_EQ(e.value("key").toString(), path);
    EXPECT_FALSE(events[1].contains("factor"));
    // Unlike a plain image, a deep image keeps its mark after its last data event, so even the
    // same file is refused until the clear.
    EXPECT_FALSE(load("loadDeepImageFile", path).value.toBool());
    EXPECT_TRUE(call("clearLoadNam").value.toBool());
    EXPECT_TRUE(load("loadDeepImageFile", path).value.toBool());
}

TEST_F(ImagelibChannel, loadBeforeInitSendsNothingAndStaysBusyUntilCleared) {
    listen();
    const QString path = write("amp.img", capture_test::imageFile(0.5f));
    // Accepted although init has not run: the answer is true, but no callback is there to send
    // events, so nothing empties the mark.
    EXPECT_TRUE(load("loadImageFile", path).value.toBool());
    settle();
    EXPECT_TRUE(events.isEmpty());
    EXPECT_FALSE(load("loadImageFile", path).value.toBool());
    call("clearLoadNam");
    call("init");
    // Were the callbacks registered a second time, the load below would give four events instead
    // of two.
    call("init"); // registers its callbacks once
    EXPECT_TRUE(load("loadImageFile", path).value.toBool());
    settle();
    EXPECT_EQ(types(), (QStringList{"ImageInfo", "ImageData"}));
}

TEST_F(ImagelibChannel, withoutAListenerDataIsDroppedAndTheLoadStaysMarked) {
    call("init");
    const QString path = write("amp.img", capture_test::imageFile(0.5f));
    EXPECT_TRUE(load("loadImageFile", path).value.toBool());
    settle();
    // Data that reaches no listener does not end the load, so the mark stays.
    EXPECT_EQ(plugin->filePath(), path);
    // Listening afterwards brings nothing back: the dropped events were not kept.
    listen();
    settle();
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(ImagelibChannel, illFormedArgumentsAreAnInvalidArgumentsError) {
    const struct {
        const char *name;
        QVariant args;
    } cases[] = {
        {"a list", QVariantList{"/tmp/x.nam"}},
        {"nothing", QVariant()},
        {"no filePath", QVariantMap{{"path", "/tmp/x.nam"}}},
        {"filePath not text", QVariantMap{{"filePath", 5}}},
    };
    for (const char *method : {"loadNamFile", "loadImageFile", "loadDeepImageFile"}) {
        for (const auto &c : cases) {
            // call() expects the answer before it returns, so the arguments of loadNamFile too are
            // checked before any work goes to the worker.
            const auto r = call(method, c.args);
            EXPECT_EQ(r.kind, engine::MethodReply::Kind::Error) << method << " " << c.name;
            EXPECT_EQ(r.errorCode, "INVALID_ARGUMENTS");
            EXPECT_EQ(r.errorMessage, "Arguments are invalid or missing");
        }
    }
    // None of the twelve refused calls may leave the loader marked as busy.
    EXPECT_TRUE(plugin->filePath().isEmpty());
}

TEST_F(ImagelibChannel, otherMethodsAnswerAsTheyShould) {
    const auto capt = call("loadCaptFile", QVariantMap{{"filePath", "/tmp/x.capt"}});
    EXPECT_TRUE(capt.ok());
    EXPECT_FALSE(capt.value.toBool());
    // Here a wrong argument type gives a plain false, where the three other loaders answer with an
    // error.
    EXPECT_FALSE(call("loadCaptFile", 42).value.toBool());
    EXPECT_EQ(call("loadSomething").kind, engine::MethodReply::Kind::NotImplemented);
    const QString version = call("getPlatformVersion").value.toString();
    // Asks for a word, one whitespace character and more text: "Linux 6" would match, "Linux"
    // alone would not.
    EXPECT_TRUE(QRegularExpression("^\\S+ \\S").match(version).hasMatch()) << version.toStdString();
    // Clearing with no load in progress answers true as well.
    EXPECT_TRUE(call("clearLoadNam").value.toBool());
}
